#include <benchmark/benchmark.h>

#include "game_run.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/scene_plan.h"
#include "platform/world.h"

namespace dig::bench {
namespace {

// Loading a scene in a running game: again, its files already read once, as every sub-level after
// the first does, or for the first time, as the first sub-level does (its files and sprite folder
// read and checked). The building site holds every job's panel, the wash all nine trucks.
void loadScene(benchmark::State& state, const char* scene, const char* select, bool first = false) {
  Engine engine;
  if (std::string err = playGame(engine, scene, select, "wait 0.1\n"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      ScenePlanner::forgetAll();
      engine.assets().setRoot(engine.assets().root());
      state.ResumeTiming();
    }
    if (std::string err = engine.world().loadNow(scene); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine.stepFixed();
  }
}

void BM_LoadConstructionScene(benchmark::State& state) { loadScene(state, "ConstructionScene", "1:1"); }
BENCHMARK(BM_LoadConstructionScene)->Unit(benchmark::kMillisecond);

void BM_LoadWashingScene(benchmark::State& state) { loadScene(state, "WashingScene", "1:1"); }
BENCHMARK(BM_LoadWashingScene)->Unit(benchmark::kMillisecond);

void BM_LoadAssemblingScene(benchmark::State& state) { loadScene(state, "AssemblingScene", "1:1"); }
BENCHMARK(BM_LoadAssemblingScene)->Unit(benchmark::kMillisecond);

void BM_FirstLoadConstructionScene(benchmark::State& state) {
  loadScene(state, "ConstructionScene", "1:1", true);
}
BENCHMARK(BM_FirstLoadConstructionScene)->Unit(benchmark::kMillisecond);

void BM_FirstLoadWashingScene(benchmark::State& state) { loadScene(state, "WashingScene", "1:1", true); }
BENCHMARK(BM_FirstLoadWashingScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dig::bench
