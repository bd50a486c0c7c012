#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "flow/SelectionManager2.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace dig::bench {
namespace {

// One frame of a real scene at its busiest moment, drawn at 1920 × 1080 with the software renderer.
void drawScene(benchmark::State& state, const char* scene, const char* select, const char* commands) {
  auto dir = std::filesystem::temp_directory_path() / ("dig-bench-scene-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string playFile = (dir / "setup.play").string();
  std::ofstream(playFile) << commands;
  Engine engine;
  registerGameScripts(engine);
  engine.app().setQuietLog(true);
  Options o;
  o.headless = true;
  o.start = scene;
  o.select = {select[0] - '0', std::atoi(select + 2)};
  o.prefs = (dir / "prefs.json").string();
  o.adsFill = false;
  SelectionManager2::resetSelection();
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
  runHeadless(engine, o, &player);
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
