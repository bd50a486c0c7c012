#include <benchmark/benchmark.h>

#include "game_run.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"

namespace dig::bench {
namespace {

// The moment is played again after this many frames (half a second of game time), so each figure
// stays on the moment it names rather than averaging over the quiet that follows.
constexpr int kFrames = 30;

// The game played up to a moment, with a renderer that has drawn it.
struct AtMoment {
  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::string error;
  AtMoment(const char* scene, const char* select, const char* commands)
      : error(playGame(engine, scene, select, commands)) {
    if (!error.empty()) return;
    renderer = makeSoftwareRenderer(engine, 1920, 1080);
    for (int i = 0; i < 3; ++i) renderer->draw(buildDrawList(engine));
  }
};

// One frame of a real scene at its busiest moment, drawn at 1920 × 1080 with the software renderer.
void drawScene(benchmark::State& state, const char* scene, const char* select, const char* commands) {
  auto at = std::make_unique<AtMoment>(scene, select, commands);
  if (!at->error.empty()) {
    state.SkipWithError(at->error.c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    if (frames++ == kFrames) {
      state.PauseTiming();
      at.reset();
      at = std::make_unique<AtMoment>(scene, select, commands);
      frames = 1;
      state.ResumeTiming();
    }
    at->engine.stepFixed();
    at->renderer->draw(buildDrawList(at->engine));
  }
}

struct Moment {
  const char* name;
  const char* scene;
  const char* select;
  const char* commands;
};

// Each job at its busiest step, played as a child would: what flies, turns and fades then.
const Moment kMoments[] = {
    {"BM_DrawLandPlowingPass", "ConstructionScene", "1:1", "wait 1.5\ntap LandPlowing2.handle\nwait 2\n"},
    {"BM_DrawWorkshopAssembly", "AssemblingScene", "1:3", "wait 1\n"},
    {"BM_DrawWashing", "WashingScene", "1:3", "wait 1\n"},
    {"BM_DrawHouseSelection", "HouseSelectionScene", "1:1", "wait 1\n"},
    // The pump held down: the petrol flows and the gauge fills.
    {"BM_DrawFueling", "AssemblingScene", "1:2",
     "wait 0.2\ntap Workshop/AssemblingPanel/Next\nwait 7.2\ntap fueling2.pumpNozel\n"
     "press Workshop/FuelingPanel/PumpButton\nwait 1\n"},
    // The saw bites the second tree while the first log swings onto the loader.
    {"BM_DrawTreeCutting", "ConstructionScene", "2:10",
     "wait 1.5\ntap TreeCutting2.handle\nwait 2.5\ntap TreeCutting2.handle\nwait 0.7\n"},
    // The first stone is scooped up in a burst of dust.
    {"BM_DrawStoneRemoving", "ConstructionScene", "1:2", "wait 2.5\ntap stoneRemoving2.handle\nwait 0.4\n"},
    // The last bite, the deepest hole.
    {"BM_DrawHoleDigging", "ConstructionScene", "1:3",
     "wait 2.5\ntap holeMaking2.handle\nwait 3\ntap holeMaking2.handle\nwait 3\ntap holeMaking2.handle\n"
     "wait 0.7\n"},
    // The tipper tips its first load into the hole.
    {"BM_DrawHoleFilling", "ConstructionScene", "1:4", "wait 2.5\ntap fillinghole2.handle\nwait 0.5\n"},
    // The last blow: the house comes down in a cloud of dust.
    {"BM_DrawDemolition", "ConstructionScene", "3:11",
     "wait 2.5\ntap DemolishHouse2.handle\nwait 2.5\ntap DemolishHouse2.handle\n"
     "wait 2.5\ntap DemolishHouse2.handle\nwait 2.5\ntap DemolishHouse2.handle\n"
     "wait 2.5\ntap DemolishHouse2.handle\nwait 2.5\ntap DemolishHouse2.handle\nwait 1.5\n"},
    // The first rods land and the site cheers.
    {"BM_DrawRodFilling", "ConstructionScene", "1:5", "wait 2.2\ntap RodFilling2.tap\nwait 0.8\n"},
    // The second pour, cement streaming from the chute.
    {"BM_DrawCementFilling", "ConstructionScene", "1:6",
     "wait 1.5\ntap CementFilling2.handle\nwait 3.5\ntap CementFilling2.handle\nwait 3.9\n"},
    // The biggest house: its first pieces land and the site cheers.
    {"BM_DrawStructure", "ConstructionScene", "4:7", "wait 2.1\ntap StructureHouse4.tap\nwait 1.5\n"},
    // House 4's fourth coat lands with a cheer.
    {"BM_DrawPainting", "ConstructionScene", "4:8",
     "wait 2.1\ntap PaintingHouse3.tap\nwait 1.6\ntap PaintingHouse3.tap\nwait 1.6\n"
     "tap PaintingHouse3.tap\nwait 1.6\ntap PaintingHouse3.tap\nwait 1.5\n"},
    // The lawn is down and the third piece of the garden lands with a cheer.
    {"BM_DrawDecoration", "ConstructionScene", "2:9",
     "wait 2.5\ntap DecoreHouse2.tap\nwait 11.2\ntap DecoreHouse2.tap\nwait 1.2\n"
     "tap DecoreHouse2.tap\nwait 1.2\ntap DecoreHouse2.tap\nwait 1\n"},
    // The garden is done, the fullest screen of all: the truck drives off under the level's confetti.
    {"BM_DrawCelebration", "ConstructionScene", "2:9",
     "wait 2.5\ntap DecoreHouse2.tap\nwait 11.2\ntap DecoreHouse2.tap\nwait 1.2\n"
     "tap DecoreHouse2.tap\nwait 1.2\ntap DecoreHouse2.tap\nwait 1.2\ntap DecoreHouse2.tap\nwait 1\n"},
    // The loading screen over the whole site, the last confetti still falling on it.
    {"BM_DrawLoadingScreen", "ConstructionScene", "2:10",
     "wait 1.5\ntap TreeCutting2.handle\nwait 2.5\ntap TreeCutting2.handle\nwait 3\n"
     "tap TreeCutting2.handle\nwait 3\ntap TreeCutting2.handle\nwait 5.5\n"},
};

const bool kRegistered = [] {
  for (const Moment& m : kMoments)
    benchmark::RegisterBenchmark(m.name, drawScene, m.scene, m.select, m.commands)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace dig::bench
