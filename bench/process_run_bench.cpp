#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.h"
#include "headless_plays.h"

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
ChildRun runChild(std::vector<std::string> args) {
  fs::path dir = fs::temp_directory_path() / ("dig-run-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::remove(dir / "prefs.json");
  std::string report = (dir / "time.txt").string();
  args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", report, DIG_BINARY, "--headless", "--ads",
                             "nofill", "--prefs", (dir / "prefs.json").string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ChildRun run;
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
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
void runProcess(benchmark::State& state, const std::vector<std::string>& args, double gameSeconds) {
  if (!fs::exists("/usr/bin/time")) {
    state.SkipWithError("needs GNU time (/usr/bin/time, Debian's package time)");
    return;
  }
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    ChildRun run = runChild(args);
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

}  // namespace
}  // namespace dig::bench
