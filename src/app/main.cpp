#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

using namespace dig;

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    std::cerr << "dig-and-build: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << helpText();
    return 0;
  }
  Engine engine;
  registerGameScripts(engine);
  engine.app().setQuietLog(!o.verbose);

  std::unique_ptr<Player> player;
  if (o.play) {
    player = std::make_unique<Player>(engine);
    if (!player->load(*o.play, error)) {
      std::cerr << "dig-and-build: " << error << "\n";
      return 2;
    }
  }
  if (!o.headless && !o.screen) engine.app().setScreen(1280, 720);
  if (std::string err = setUpSession(engine, o); !err.empty()) {
    std::cerr << "dig-and-build: " << err << "\n";
    return 2;
  }
  std::unique_ptr<Autoplay> autoplay;
  if (o.autoplay) autoplay = std::make_unique<Autoplay>(engine, !o.headless);
  if (o.headless) return runHeadless(engine, o, player.get(), autoplay.get());

  WindowOptions w;
  w.width = engine.app().screenWidth();
  w.height = engine.app().screenHeight();
  w.speed = o.speed;
  w.windowed = o.windowed;
  w.safeArea = o.safeArea;
  std::unique_ptr<Renderer> renderer;
  auto between = [&]() {
    if (player) {
      if (renderer) player->setRenderer(renderer.get());
      if (!player->betweenFrames()) return false;
    }
    if (autoplay && !autoplay->betweenFrames()) return false;
    return !(o.maxSeconds && engine.time() + 1e-9 >= *o.maxSeconds);
  };
  int code = runWindow(engine, w, between, &renderer);
  if (player && code == 0) code = player->exitCode();
  if (autoplay && code == 0) code = autoplay->exitCode();
  return code;
}
