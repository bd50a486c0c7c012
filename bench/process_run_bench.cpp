#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"
#include "headless_plays.h"
#include "virtual_display.h"

extern char** environ;

namespace dig::bench {
namespace {

namespace fs = std::filesystem;

struct ChildRun {
  bool ok = false;
  double cpuSeconds = 0;
  double peakMegabytes = 0;
};

// The game as CI runs it: a whole headless process, its CPU (start-up, every scene's first reading
// and every frame) and its peak memory. GNU time starts it and reports the peak: a child started
// from this process directly would be charged this process's own memory, since the kernel keeps the
// peak of what a process held before it became the game. The CPU is the kernel's account of both.
// `display`: the X display of a windowed run; headless without one. `adverts`: the stand-in advert
// shows its card, as on a device; without, it has nothing to show.
ChildRun runChild(std::vector<std::string> args, const std::string& display = {}, bool adverts = false) {
  fs::path dir = fs::temp_directory_path() / ("dig-run-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::remove(dir / "prefs.json");
  std::string report = (dir / "time.txt").string();
  args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", report, DIG_BINARY, "--ads",
                             adverts ? "fill" : "nofill", "--prefs", (dir / "prefs.json").string()});
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (display.empty()) {
    args.insert(args.begin() + 6, "--headless");
  } else {
    // Sound as on a device, so that its clips count; sprites drawn afresh, as on a first day.
    env.push_back("DISPLAY=" + display);
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("XDG_CACHE_HOME=" + (dir / "cache").string());
    fs::remove_all(dir / "cache");
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  ChildRun run;
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  std::ifstream in(report);
  double kilobytes = 0;
  if (!(in >> kilobytes)) return run;
  run.ok = true;
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec * 1e-6;
  run.peakMegabytes = kilobytes / 1024;
  return run;
}

// gameSeconds: how long the same run lasts in game time, found by playing it in this process.
void runProcess(benchmark::State& state, const std::vector<std::string>& args, double gameSeconds,
                const std::string& display = {}) {
  if (!fs::exists("/usr/bin/time")) {
    state.SkipWithError("needs GNU time (/usr/bin/time, Debian's package time)");
    return;
  }
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    ChildRun run = runChild(args, display);
    if (!run.ok) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    cpu += run.cpuSeconds;
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["cpu_ms_per_game_minute"] = cpu * 1000 / state.iterations() / (gameSeconds / 60);
  state.counters["game_s"] = gameSeconds;
  state.counters["peak_MB"] = peak;
}

void BM_ProcessWholeSubLevel(benchmark::State& state) {
  Engine engine;
  if (std::string err = playGame(engine, "HouseSelectionScene", "1:1", wholeSubLevel()); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  fs::path play = fs::temp_directory_path() / ("dig-run-bench-" + std::to_string(getpid()) + ".play");
  std::ofstream(play) << wholeSubLevel();
  runProcess(
      state,
      {"--start", "HouseSelectionScene", "--select", "1:1", "--max-seconds", "600", "--play", play.string()},
      engine.time());
  fs::remove(play);
}
BENCHMARK(BM_ProcessWholeSubLevel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_ProcessWholeGameAutoplay(benchmark::State& state) {
  Engine engine;
  if (std::string err = autoplayGame(engine); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  runProcess(state, {"--autoplay"}, engine.time());
}
BENCHMARK(BM_ProcessWholeGameAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The whole game in a window on a virtual display, drawn by the software renderer at 1920 × 1080
// and played six times faster than real time: eight and a half minutes, so only when asked for.
void BM_WindowWholeGameAutoplay(benchmark::State& state) {
  if (!windowRunAsked(state, "DIG_BENCH_WINDOW_GAME", "play a whole game in a window (8.5 minutes)")) return;
  constexpr double kGameSeconds = 3000;  // the whole game and a little more
  runProcess(state, {"--autoplay", "--speed", "6", "--max-seconds", std::to_string(kGameSeconds)},
             kGameSeconds, VirtualDisplay::get().name());
}
BENCHMARK(BM_WindowWholeGameAutoplay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct LoggedFrame {
  double t = 0, workMs = 0, gapMs = 0;
};

std::vector<LoggedFrame> readFrameLog(const fs::path& file) {
  std::vector<LoggedFrame> frames;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    LoggedFrame f;
    if (std::sscanf(line.c_str(), R"({"t":%lf,"work_ms":%lf,"gap_ms":%lf})", &f.t, &f.workMs, &f.gapMs) == 3)
      frames.push_back(f);
  }
  return frames;
}

// Where in the game a moment of game time falls: the scene the trace last entered before it.
std::string sceneAt(const std::vector<std::pair<double, std::string>>& scenes, double t) {
  std::string at = "?";
  for (auto& [start, name] : scenes)
    if (start <= t + 1e-9) at = name;
  return at;
}

std::vector<std::pair<double, std::string>> scenesOf(const fs::path& trace) {
  std::vector<std::pair<double, std::string>> scenes;
  std::ifstream in(trace);
  char name[256];
  double t = 0;
  for (std::string line; std::getline(in, line);)
    if (std::sscanf(line.c_str(), R"({"t":%lf,"ev":"scene","name":"%255[^"]")", &t, name) == 2)
      scenes.emplace_back(t, name);
  return scenes;
}

// The whole game in a window on a virtual display at normal speed, as a child sees it, with the
// adverts' cards: every frame's work and the wait since the one before, from the game's own log.
// Reports the worst frames after the first, each with its game time and scene, on standard error.
// Three quarters of an hour, so only when asked for.
void BM_WindowWholeGameFrames(benchmark::State& state) {
  if (!windowRunAsked(state, "DIG_BENCH_WINDOW_FRAMES", "play a whole game in a window at normal speed"))
    return;
  // A shorter stretch of the game when asked for: its start holds the first site's arrival.
  double seconds =
      std::getenv("DIG_BENCH_GAME_SECONDS") ? std::atof(std::getenv("DIG_BENCH_GAME_SECONDS")) : 3000;
  fs::path dir = fs::temp_directory_path() / ("dig-frames-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path log = dir / "frames.jsonl", trace = dir / "trace.jsonl";
  std::vector<LoggedFrame> frames;
  for (auto _ : state) {
    // The virtual display has no window manager to make the window fill it when the game asks: the
    // window is the screen's size from the start, as full screen on a desktop.
    ChildRun run = runChild({"--autoplay", "--max-seconds", std::to_string(seconds), "--screen", "1920,1080",
                             "--frame-log", log.string(), "--trace", trace.string()},
                            VirtualDisplay::get().name(), true);
    if (!run.ok) {
      state.SkipWithError("the game did not run to its end");
      return;
    }
    frames = readFrameLog(log);
  }
  if (frames.size() < 2) {
    state.SkipWithError("the frame log has no frames after the first");
    return;
  }
  auto scenes = scenesOf(trace);
  std::vector<LoggedFrame> worst(frames.begin() + 1, frames.end());
  auto byWork = [](auto& a, auto& b) { return a.workMs > b.workMs; };
  size_t shown = std::min<size_t>(12, worst.size());
  std::partial_sort(worst.begin(), worst.begin() + shown, worst.end(), byWork);
  std::ostringstream out;
  out << "first frame: work " << frames[0].workMs << " ms\nworst frames after the first:\n";
  for (size_t i = 0; i < shown; ++i)
    out << "  t " << worst[i].t << " s in " << sceneAt(scenes, worst[i].t) << ": work " << worst[i].workMs
        << " ms, gap " << worst[i].gapMs << " ms\n";
  std::fputs(out.str().c_str(), stderr);
  double worstGap = 0;
  int over50 = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    worstGap = std::max(worstGap, frames[i].gapMs);
    over50 += frames[i].workMs > 50;
  }
  state.counters["frames"] = double(frames.size());
  state.counters["worst_work_ms"] = worst[0].workMs;
  state.counters["worst_at_s"] = worst[0].t;
  state.counters["worst_gap_ms"] = worstGap;
  state.counters["frames_over_50ms"] = over50;
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowWholeGameFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace dig::bench
