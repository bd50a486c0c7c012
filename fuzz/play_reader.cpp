// A play file as the driver reads it, each of its lines taken as a target in a real scene, and its
// commands played for a few frames against the main menu.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/player.h"
#include "app/session.h"
#include "fuzz_support.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/world.h"

namespace {
dig::Engine& engine() {
  static dig::Engine* e = [] {
    auto* made = new dig::Engine;
    dig::registerGameScripts(*made);
    made->assets().setRoot(dig::defaultDataRoot());
    made->world().loadBuildList(made->assets().scenesDir() + "/build.json");
    return made;
  }();
  return *e;
}

constexpr int kFrames = 120;

// The commands that write files are read but not run: a fuzzed name could be any file at all.
std::string withoutWrites(const std::string& text) {
  std::string out;
  for (size_t start = 0; start < text.size();) {
    size_t eol = text.find('\n', start);
    std::string line = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    size_t word = line.find_first_not_of(" \t");
    bool writes = word != std::string::npos &&
                  (line.compare(word, 10, "screenshot") == 0 || line.compare(word, 4, "dump") == 0);
    out += writes ? "# " + line : line;
    if (eol == std::string::npos) break;
    out += '\n';
    start = eol + 1;
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  dig::Engine& e = engine();
  e.world().loadNow("MainScene");
  dig::Player player(e);
  std::string error;
  // A line's own message starts "fuzz.play:N:"; only the fallback has a space after the name.
  if (!player.parse("fuzz.play", text, error)) {
    dig::fuzz::noUnexpectedFault(error, "fuzz.play: cannot be read (an unexpected fault");
    return 0;
  }
  for (size_t start = 0; start <= text.size();) {
    size_t eol = text.find('\n', start);
    std::string line = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    std::string why;
    player.resolve(line, why);
    if (eol == std::string::npos) break;
    start = eol + 1;
  }
  dig::Player run(e);
  if (!run.parse("fuzz.play", withoutWrites(text), error)) return 0;
  for (int frame = 0; frame < kFrames && run.betweenFrames(); ++frame) e.stepFixed();
  return 0;
}
