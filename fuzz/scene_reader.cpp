// Scene text as the loader reads it, with the game's own scripts and the real prefabs to instance.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/session.h"
#include "fuzz_support.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/loader.h"

namespace {
dig::Engine& engine() {
  static dig::Engine* e = [] {
    auto* made = new dig::Engine;
    dig::registerGameScripts(*made);
    made->assets().setRoot(dig::defaultDataRoot());
    return made;
  }();
  return *e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto roots = dig::SceneReader(engine()).loadText(text, "fuzz.json");
  } catch (const dig::LoadError& e) {
    // Errors naming no object and no field carry only the loader's own words after the file.
    if (e.path.empty() && e.field.empty())
      dig::fuzz::noUnexpectedFault(e.what(), "fuzz.json: cannot be loaded (an unexpected fault");
  }
  return 0;
}
