#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/player.h"
#include "game_run.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/preload.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/world.h"

namespace dig::bench {
namespace {

namespace fs = std::filesystem;

// The worst single frames of a job played at 1920 × 1080 on the software renderer, every frame drawn
// as a window draws it, the first drawing of each sprite included: while the job plays, while its
// loading screen shows, and the first frames of the scene that follows.
struct Worst {
  double playing = 0, loading = 0, next = 0;
};

std::string playDrawn(const char* scene, const char* select, const char* commands, double from,
                      Worst& worst) {
  Engine engine;
  Player player(engine);
  std::string err;
  if (!player.parse("bench.play", commands, err)) return err;
  Options o = startIn(scene, select);
  if (err = setUpGame(engine, o); !err.empty()) return err;
  auto renderer = makeSoftwareRenderer(engine, 1920, 1080);
  if (!renderer) return "no renderer";
  Preloader preload;
  // DIG_BENCH_NO_PREFETCH set: nothing is drawn ahead, for the figures it is compared with.
  bool prefetch = !std::getenv("DIG_BENCH_NO_PREFETCH");
  int nextFrames = 0;
  while (player.betweenFrames()) {
    auto start = std::chrono::steady_clock::now();
    engine.stepFixed();
    DrawList list = buildDrawList(engine);
    renderer->draw(list);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Drawn ahead between frames, as a window does after presenting one.
    if (prefetch) preload.frameDone(engine, *renderer);
    if (engine.world().sceneName() != scene) {
      if (nextFrames++ < 30) worst.next = std::max(worst.next, ms);
    } else if (engine.world().find("Loading")) {
      worst.loading = std::max(worst.loading, ms);
    } else if (engine.time() >= from) {
      worst.playing = std::max(worst.playing, ms);
    }
  }
  return player.exitCode() == 0 ? std::string() : player.message();
}

void worstFrames(benchmark::State& state, const char* scene, const char* select, const char* commands,
                 double from, bool warm) {
  fs::path cache = fs::temp_directory_path() / ("dig-bench-" + std::to_string(getpid())) /
                   (warm ? "cache-warm" : "cache-fresh");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  Worst worst, ignored;
  if (warm) fs::remove_all(cache);
  if (std::string err = warm ? playDrawn(scene, select, commands, from, ignored) : ""; !err.empty())
    return state.SkipWithError(err.c_str());
  for (auto _ : state) {
    if (!warm) fs::remove_all(cache);
    if (std::string err = playDrawn(scene, select, commands, from, worst); !err.empty())
      return state.SkipWithError(err.c_str());
  }
  state.counters["playing_ms"] = worst.playing;
  if (worst.loading > 0) state.counters["loading_ms"] = worst.loading;
  if (worst.next > 0) state.counters["next_scene_ms"] = worst.next;
}

struct Moment {
  const char* name;
  const char* scene;
  const char* select;
  const char* commands;
  double from;  // the scene's own first frames come before
};

const Moment kMoments[] = {
    // The whole job, its loading screen and the wash's first frames.
    {"BM_WorstTreeCuttingToWash", "ConstructionScene", "2:10",
     "wait 1.5\ntap TreeCutting2.handle\nwait 2.5\ntap TreeCutting2.handle\nwait 3\n"
     "tap TreeCutting2.handle\nwait 3\ntap TreeCutting2.handle\nwait 9\n",
     1},
    // The lawn rolls out.
    {"BM_WorstDecorationLawn", "ConstructionScene", "2:9", "wait 2.5\ntap DecoreHouse2.tap\nwait 6\n", 1},
    // Every blow, and the cracks that follow.
    {"BM_WorstDemolition", "ConstructionScene", "3:11",
     "wait 2.5\ntap DemolishHouse2.handle\nwait 2.5\ntap DemolishHouse2.handle\n"
     "wait 2.5\ntap DemolishHouse2.handle\nwait 2\n",
     1},
    // The first cheer.
    {"BM_WorstStructure", "ConstructionScene", "4:7", "wait 2.1\ntap StructureHouse4.tap\nwait 2\n", 1},
    {"BM_WorstPainting", "ConstructionScene", "4:8", "wait 2.1\ntap PaintingHouse3.tap\nwait 2\n", 1},
};

const bool kRegistered = [] {
  for (const Moment& m : kMoments)
    for (bool warm : {false, true})
      benchmark::RegisterBenchmark((std::string(m.name) + (warm ? "/warm" : "/fresh")).c_str(), worstFrames,
                                   m.scene, m.select, m.commands, m.from, warm)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  return true;
}();

}  // namespace
}  // namespace dig::bench
