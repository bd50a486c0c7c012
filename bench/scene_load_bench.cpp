#include <benchmark/benchmark.h>

#include "game_run.h"
#include "platform/engine.h"

namespace dig::bench {
namespace {

// Loading a scene again in a running game, its files already read once, as every sub-level after
// the first does: the building site holds every job's panel, the wash all nine trucks.
void loadScene(benchmark::State& state, const char* scene, const char* select) {
  Engine engine;
  if (std::string err = playGame(engine, scene, select, "wait 0.1\n"); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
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

}  // namespace
}  // namespace dig::bench
