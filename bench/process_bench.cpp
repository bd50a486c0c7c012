#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace dig::bench {
namespace {

namespace fs = std::filesystem;

// The game as a user starts it: a whole process, from its start to the first frame drawn into a
// picture (headless, so the PNG encoding of that frame is counted in), timed from outside.
int runOnce(const fs::path& dir, const fs::path& cache) {
  fs::path play = dir / "first.play";
  std::ofstream(play) << "screenshot " << (dir / "first.png").string() << "\nquit\n";
  std::vector<std::string> args = {DIG_BINARY,    "--headless", "--play",
                                   play.string(), "--prefs",    (dir / "prefs.json").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.push_back(*e);
  env.push_back("XDG_CACHE_HOME=" + cache.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, DIG_BINARY, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void processStart(benchmark::State& state, bool cached) {
  fs::path dir = fs::temp_directory_path() / ("dig-process-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path cache = dir / "cache";
  if (cached) runOnce(dir, cache);
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      fs::remove_all(cache);
      state.ResumeTiming();
    }
    if (runOnce(dir, cache) != 0) {
      state.SkipWithError("the game did not run to its end");
      break;
    }
  }
  fs::remove_all(dir);
}

void BM_ProcessStartToFirstFrameCold(benchmark::State& state) { processStart(state, false); }
void BM_ProcessStartToFirstFrameCached(benchmark::State& state) { processStart(state, true); }
BENCHMARK(BM_ProcessStartToFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ProcessStartToFirstFrameCached)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace dig::bench
