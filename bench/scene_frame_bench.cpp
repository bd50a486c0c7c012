#include <benchmark/benchmark.h>

#include "game_run.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace dig::bench {
namespace {

// One frame of a real scene at its busiest moment, drawn at 1920 × 1080 with the software renderer.
void drawScene(benchmark::State& state, const char* scene, const char* select, const char* commands) {
  Engine engine;
  if (std::string err = playGame(engine, scene, select, commands); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  auto renderer = makeSoftwareRenderer(engine, 1920, 1080);
  for (int i = 0; i < 3; ++i) renderer->draw(buildDrawList(engine));
  for (auto _ : state) {
    engine.stepFixed();
    renderer->draw(buildDrawList(engine));
  }
}

void BM_DrawLandPlowingPass(benchmark::State& state) {
  drawScene(state, "ConstructionScene", "1:1", "wait 1.5\ntap LandPlowing2.handle\nwait 2\n");
}
BENCHMARK(BM_DrawLandPlowingPass)->Unit(benchmark::kMillisecond);

void BM_DrawWorkshopAssembly(benchmark::State& state) {
  drawScene(state, "AssemblingScene", "1:3", "wait 1\n");
}
BENCHMARK(BM_DrawWorkshopAssembly)->Unit(benchmark::kMillisecond);

void BM_DrawWashing(benchmark::State& state) { drawScene(state, "WashingScene", "1:3", "wait 1\n"); }
BENCHMARK(BM_DrawWashing)->Unit(benchmark::kMillisecond);

void BM_DrawHouseSelection(benchmark::State& state) {
  drawScene(state, "HouseSelectionScene", "1:1", "wait 1\n");
}
BENCHMARK(BM_DrawHouseSelection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dig::bench
