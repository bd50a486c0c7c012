#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "flow/SelectionManager2.h"
#include "platform/engine.h"

namespace dig::bench {

// The game headless in `scene` as `--select H:S` picks it, on a fresh preference store, playing
// `commands`; returns an error message, empty when the play file ran to its end.
inline std::string playGame(Engine& engine, const char* scene, const char* select,
                            const std::string& commands) {
  auto dir = std::filesystem::temp_directory_path() / ("dig-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string playFile = (dir / "bench.play").string();
  std::ofstream(playFile) << commands;
  registerGameScripts(engine);
  engine.app().setQuietLog(true);
  Options o;
  o.headless = true;
  o.start = scene;
  o.select = {select[0] - '0', std::atoi(select + 2)};
  o.prefs = (dir / "prefs.json").string();
  o.adsFill = false;
  o.maxSeconds = 600;
  std::filesystem::remove(*o.prefs);
  SelectionManager2::resetSelection();
  if (std::string err = setUpSession(engine, o); !err.empty()) return err;
  Player player(engine);
  std::string err;
  if (!player.load(playFile, err)) return err;
  if (runHeadless(engine, o, &player) != 0) return player.message();
  return {};
}

}  // namespace dig::bench
