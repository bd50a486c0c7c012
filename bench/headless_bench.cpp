#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "game_run.h"

namespace dig::bench {
namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Plays a job headless, nothing drawn, and reports the CPU it took per minute of game time.
void playJob(benchmark::State& state, const char* start, const char* select, const std::string& commands) {
  double cpu = 0, game = 0;
  for (auto _ : state) {
    Engine engine;
    double before = cpuSeconds();
    if (std::string err = playGame(engine, start, select, commands); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    cpu += cpuSeconds() - before;
    game += engine.time();
  }
  state.counters["cpu_ms_per_game_minute"] = cpu * 1000 / (game / 60);
  state.counters["game_s"] = game / state.iterations();
}

// A child's whole first sub-level: pick it, build and fuel the tractor, plow, wash, and on to the next.
std::string wholeSubLevel() {
  std::string p =
      "wait 0.5\ntap Canvas/Carousel/House1\nwait 0.5\n"
      "tap Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1\n"
      "until-scene AssemblingScene 10\nwait 0.5\ntap Workshop/AssemblingPanel/Next\nwait 8\n"
      "tap fueling2.pumpNozel\npress Workshop/FuelingPanel/PumpButton\nwait 3.5\n"
      "release Workshop/FuelingPanel/PumpButton\nuntil-scene ConstructionScene 20\n"
      "wait 1.5\ntap LandPlowing2.handle\nwait 6.5\ntap LandPlowing2.handle\n"
      "until-scene WashingScene 20\nwait 1\n";
  const std::string truck = "Canvas/Trucks/plough/";
  auto sweep = [&](const char* tool, const char* target, int times, int stride) {
    for (int i = 0; i < times; ++i)
      p += std::string("drag Canvas/Tools/") + tool + " to " + truck + target + "[" +
           std::to_string(i * stride % 16) + "] 0.4\n";
    p += "wait 2\n";
  };
  sweep("blower", "leaves", 4, 1);
  sweep("cuttingTool", "branch", 3, 1);
  sweep("sponge", "bubble", 13, 0);
  sweep("brushObject", "bubble", 13, 3);
  sweep("splashRemover", "sprinkle", 4, 1);
  return p + "until-scene AssemblingScene 20\n";
}

void BM_WholeSubLevelHeadless(benchmark::State& state) {
  playJob(state, "HouseSelectionScene", "1:1", wholeSubLevel());
}
BENCHMARK(BM_WholeSubLevelHeadless)->Unit(benchmark::kMillisecond);

void BM_LandPlowingHeadless(benchmark::State& state) {
  playJob(state, "ConstructionScene", "1:1",
          "wait 1.5\ntap LandPlowing2.handle\nwait 6.2\ntap LandPlowing2.handle\nwait 7\n");
}
BENCHMARK(BM_LandPlowingHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dig::bench
