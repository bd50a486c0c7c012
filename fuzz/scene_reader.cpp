// Scene text as the loader reads it, with the game's own scripts and the real prefabs to instance;
// a scene that loads is started and one frame of it drawn, as the game would.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/session.h"
#include "fuzz_support.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {
struct Game {
  dig::Engine engine;
  std::unique_ptr<dig::Renderer> renderer;
};

Game& game() {
  static Game* g = [] {
    // Rasterised sprites go to a cache of the fuzzer's own, never the user's.
    char cache[] = "/tmp/dig-fuzz-cache-XXXXXX";
    if (mkdtemp(cache)) setenv("XDG_CACHE_HOME", cache, 1);
    auto* made = new Game;
    dig::registerGameScripts(made->engine);
    made->engine.assets().setRoot(dig::defaultDataRoot());
    made->engine.world().loadBuildList(made->engine.assets().scenesDir() + "/build.json");
    made->engine.app().setScreen(320, 180);
    made->renderer = dig::makeSoftwareRenderer(made->engine, 320, 180);
    return made;
  }();
  return *g;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Game& g = game();
  try {
    auto roots = dig::SceneReader(g.engine).loadText(text, "fuzz.json");
  } catch (const dig::LoadError& e) {
    // Errors naming no object and no field carry only the loader's own words after the file.
    if (e.path.empty() && e.field.empty())
      dig::fuzz::noUnexpectedFault(e.what(), "fuzz.json: cannot be loaded (an unexpected fault");
    return 0;
  }
  if (!g.engine.world().loadText(text, "fuzz").empty()) return 0;
  g.engine.stepFixed();
  if (g.renderer) g.renderer->draw(dig::buildDrawList(g.engine));
  return 0;
}
