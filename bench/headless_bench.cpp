#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "flow/SelectionManager2.h"
#include "platform/engine.h"

namespace dig::bench {
namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Plays a job headless, nothing drawn, and reports the CPU it took per minute of game time.
void playJob(benchmark::State& state, const char* start, const char* select, const char* commands) {
  auto dir = std::filesystem::temp_directory_path() / ("dig-bench-play-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string playFile = (dir / "job.play").string();
  std::ofstream(playFile) << commands;
  double cpu = 0, game = 0;
  for (auto _ : state) {
    Engine engine;
    registerGameScripts(engine);
    engine.app().setQuietLog(true);
    Options o;
    o.headless = true;
    o.start = start;
    o.select = {select[0] - '0', std::atoi(select + 2)};
    o.prefs = (dir / "prefs.json").string();
    SelectionManager2::resetSelection();
    double before = cpuSeconds();
    if (!setUpSession(engine, o).empty()) {
      state.SkipWithError("the scene did not load");
      return;
    }
    Player player(engine);
    std::string err;
    if (!player.load(playFile, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    o.maxSeconds = 600;
    runHeadless(engine, o, &player);
    cpu += cpuSeconds() - before;
    game += engine.time();
  }
  state.counters["cpu_ms_per_game_minute"] = cpu * 1000 / (game / 60);
  state.counters["game_s"] = game / state.iterations();
}

void BM_LandPlowingHeadless(benchmark::State& state) {
  playJob(state, "ConstructionScene", "1:1",
          "wait 1.5\ntap LandPlowing2.handle\nwait 6.2\ntap LandPlowing2.handle\nwait 7\n");
}
BENCHMARK(BM_LandPlowingHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dig::bench
