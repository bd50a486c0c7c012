/*
 * Starts the program: reads the options, registers the scripts, loads a play file if one is named,
 * then runs headless or in a window. Both ways share load, which sets up the first scene; the
 * window is also given between, which steps the player, the key guide and the autoplay. The
 * lambdas reach the shared Run through a raw pointer, so it must outlive the frames.
 */
#include <iostream>
#include <memory>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "guide/autoplay.h"
#include "guide/keys.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_memory.h"
#include "platform/services.h"

using namespace dig;

namespace {
// Everything a run needs, on the heap: in a browser, the frames come after main has been left.
struct Run {
  Options o;
  // Declared before the objects built on it: members are destroyed in reverse order, so those go
  // while the engine still exists.
  Engine engine;
  std::unique_ptr<Player> player;
  std::unique_ptr<Autoplay> autoplay;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<KeyGuide> keys;
};
}  // namespace

int main(int argc, char** argv) {
  useGameMemoryForSdl();
  auto run = std::make_unique<Run>();
  Options& o = run->o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    std::cerr << "dig-and-build: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << helpText();
    return 0;
  }
  Engine& engine = run->engine;
  registerGameScripts(engine);
  engine.app().setQuietLog(!o.verbose);

  std::unique_ptr<Player>& player = run->player;
  if (o.play) {
    player = std::make_unique<Player>(engine);
    // Parsed before the window is asked for, so a bad play file ends the run with code 2 and no
    // window.
    if (!player->load(*o.play, error)) {
      std::cerr << "dig-and-build: " << error << "\n";
      return 2;
    }
  }
  std::unique_ptr<Autoplay>& autoplay = run->autoplay;
  // The first scene and what plays it; in a window this loads beside SDL's start of the video.
  auto load = [r = run.get()]() -> std::string {
    Engine& e = r->engine;
    if (!r->o.headless && !r->o.screen) e.app().setScreen(1280, 720);
    if (std::string err = setUpSession(e, r->o); !err.empty()) return err;
    if (r->o.autoplay) r->autoplay = std::make_unique<Autoplay>(e, !r->o.headless);
    if (!r->o.headless) r->keys = std::make_unique<KeyGuide>(e);
    return {};
  };
  if (o.headless) {
    if (std::string err = load(); !err.empty()) {
      std::cerr << "dig-and-build: " << err << "\n";
      return 2;
    }
    return runHeadless(engine, o, player.get(), autoplay.get());
  }

  WindowOptions w;
  w.speed = o.speed;
  w.windowed = o.windowed;
  w.safeArea = o.safeArea;
  if (o.frameLog) w.frameLog = *o.frameLog;
  auto between = [r = run.get()]() {
    if (r->player) {
      // runWindow gets the address of this slot, so the pointer is handed on only once it has been
      // filled.
      if (r->renderer) r->player->setRenderer(r->renderer.get());
      if (!r->player->betweenFrames()) return false;
    }
    r->keys->betweenFrames();
    if (r->autoplay && !r->autoplay->betweenFrames()) return false;
    // The tolerance absorbs rounding in the clock: a limit of 2 s is met at 1.9999999999 s instead
    // of one frame later.
    return !(r->o.maxSeconds && r->engine.time() + 1e-9 >= *r->o.maxSeconds);
  };
  int code = runWindow(engine, w, load, between, &run->renderer);
  // The window's own failure code wins, then the player's; autoplay's counts only if both are 0.
  if (player && code == 0) code = player->exitCode();
  if (autoplay && code == 0) code = autoplay->exitCode();
  return code;
}
