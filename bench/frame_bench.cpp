#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "busy_scene.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/sdl/sdl_backend.h"

namespace dig::bench {
namespace {

// Each start gets a cache folder of its own, so the cold start has nothing on disk.
std::string freshCacheDir() {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("dig-bench-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::remove_all(dir);
  return dir.string();
}

struct Frame {
  Engine engine;
  std::unique_ptr<BusyScene> scene;
  std::unique_ptr<Renderer> renderer;
  Frame() {
    engine.assets().setRoot(defaultDataRoot());
    scene = std::make_unique<BusyScene>(engine);
    renderer = makeSoftwareRenderer(engine, 1920, 1080);
  }
};

// A frame of a screen where nothing moves: every sprite has its texture at its drawn size.
void BM_StillFrame1920x1080(benchmark::State& state) {
  Frame f;
  for (int i = 0; i < 5; ++i) f.renderer->draw(buildDrawList(f.engine));
  for (auto _ : state) f.renderer->draw(buildDrawList(f.engine));
}
BENCHMARK(BM_StillFrame1920x1080)->Unit(benchmark::kMillisecond);

// A frame while things move: turning wheels, a pulsing button, a filling ring, flying confetti.
void BM_MovingFrame1920x1080(benchmark::State& state) {
  Frame f;
  for (int i = 0; i < 5; ++i) f.renderer->draw(buildDrawList(f.engine));
  for (auto _ : state) {
    f.scene->animate();
    f.engine.stepFixed();
    f.renderer->draw(buildDrawList(f.engine));
  }
}
BENCHMARK(BM_MovingFrame1920x1080)->Unit(benchmark::kMillisecond);

// From nothing to the first frame drawn: the engine, the scene, the renderer and its rasterising.
void startToFirstFrame(benchmark::State& state, bool warmDisk) {
  std::string cache = freshCacheDir();
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  if (warmDisk) {
    Frame f;
    f.renderer->draw(buildDrawList(f.engine));
  }
  for (auto _ : state) {
    if (!warmDisk) {
      state.PauseTiming();
      setenv("XDG_CACHE_HOME", freshCacheDir().c_str(), 1);
      state.ResumeTiming();
    }
    auto f = std::make_unique<Frame>();
    f->renderer->draw(buildDrawList(f->engine));
    state.PauseTiming();  // the disk cache's files are written after the frame, while the game runs
    f.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(cache);
}
void BM_StartToFirstFrameCold(benchmark::State& state) { startToFirstFrame(state, false); }
void BM_StartToFirstFrameDiskCached(benchmark::State& state) { startToFirstFrame(state, true); }
BENCHMARK(BM_StartToFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StartToFirstFrameDiskCached)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace dig::bench

// `dig_bench --screenshot=FILE` writes the busy frame instead, to see what is measured.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
      dig::bench::Frame f;
      std::string error;
      if (!f.renderer->screenshot(dig::buildDrawList(f.engine), argv[i] + 13, error)) {
        std::cerr << error << "\n";
        return 1;
      }
      return 0;
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
