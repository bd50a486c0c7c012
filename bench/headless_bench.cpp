#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "game_run.h"
#include "headless_plays.h"

namespace dig::bench {
namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Plays headless, nothing drawn, and reports the CPU it took per minute of game time.
template <class Play>
void playFor(benchmark::State& state, Play play) {
  double cpu = 0, game = 0;
  for (auto _ : state) {
    Engine engine;
    double before = cpuSeconds();
    if (std::string err = play(engine); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    cpu += cpuSeconds() - before;
    game += engine.time();
  }
  state.counters["cpu_ms_per_game_minute"] = cpu * 1000 / (game / 60);
  state.counters["game_s"] = game / state.iterations();
}

void playJob(benchmark::State& state, const char* start, const char* select, const std::string& commands) {
  playFor(state, [&](Engine& engine) { return playGame(engine, start, select, commands); });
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

// The whole game from launch to the last house, as the autoplayer plays it.
void BM_WholeGameAutoplayHeadless(benchmark::State& state) { playFor(state, autoplayGame); }
BENCHMARK(BM_WholeGameAutoplayHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dig::bench
