// A play file as the driver reads it, and each of its lines taken as a target in a real scene.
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
    made->world().loadNow("MainScene");
    return made;
  }();
  return *e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  dig::Player player(engine());
  std::string error;
  // A line's own message starts "fuzz.play:N:"; only the fallback has a space after the name.
  if (!player.parse("fuzz.play", text, error))
    dig::fuzz::noUnexpectedFault(error, "fuzz.play: cannot be read (an unexpected fault");
  for (size_t start = 0; start <= text.size();) {
    size_t eol = text.find('\n', start);
    std::string line = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    std::string why;
    player.resolve(line, why);
    if (eol == std::string::npos) break;
    start = eol + 1;
  }
  return 0;
}
