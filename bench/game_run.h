#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "flow/SelectionManager2.h"
#include "guide/autoplay.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace dig::bench {

// The game headless as the options set it up, on a fresh preference store, driven by the player or
// the autoplayer; returns an error message, empty when it ran to its end.
// The game set up headless as the options say, on a fresh preference store, its first scene loaded;
// returns an error message, empty when it is ready to play.
inline std::string setUpGame(Engine& engine, Options& o) {
  auto dir = std::filesystem::temp_directory_path() / ("dig-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  registerGameScripts(engine);
  engine.app().setQuietLog(true);
  o.headless = true;
  o.prefs = (dir / "prefs.json").string();
  o.adsFill = false;
  std::filesystem::remove(*o.prefs);
  SelectionManager2::resetSelection();
  return setUpSession(engine, o);
}

inline std::string runGame(Engine& engine, Options o, Player* player, bool autoplay) {
  if (std::string err = setUpGame(engine, o); !err.empty()) return err;
  std::unique_ptr<Autoplay> autoplayer = autoplay ? std::make_unique<Autoplay>(engine, false) : nullptr;
  if (int code = runHeadless(engine, o, player, autoplayer.get()); code != 0)
    return player ? player->message() : "the autoplayer stopped with code " + std::to_string(code);
  return {};
}

// The game headless in `scene` as `--select H:S` picks it, playing `commands`.
inline Options startIn(const char* scene, const char* select) {
  Options o;
  o.start = scene;
  o.select = {select[0] - '0', std::atoi(select + 2)};
  o.maxSeconds = 600;
  return o;
}

inline std::string playGame(Engine& engine, const char* scene, const char* select,
                            const std::string& commands) {
  Player player(engine);
  std::string err;
  if (!player.parse("bench.play", commands, err)) return err;
  return runGame(engine, startIn(scene, select), &player, false);
}

// The whole game from launch, played by the autoplayer.
inline std::string autoplayGame(Engine& engine) { return runGame(engine, Options{}, nullptr, true); }

}  // namespace dig::bench
