#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.h"

extern char** environ;

namespace dig::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The game as a user starts it: a whole process, timed from outside, with its own sprite cache
// and preference store in a folder of the benchmark's.
class GameProcess {
 public:
  // `binary`: another build of the game to run instead, as a reference beside this one.
  GameProcess(const fs::path& dir, std::vector<std::string> args, const std::vector<std::string>& env,
              const std::string& binary = DIG_BINARY) {
    args.insert(args.begin(), binary);
    args.push_back("--prefs");
    args.push_back((dir / "prefs.json").string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      bool replaced = v.rfind("XDG_CACHE_HOME=", 0) == 0;
      for (const std::string& mine : env)
        replaced = replaced || v.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
      if (!replaced) vars.push_back(v);
    }
    vars.push_back("XDG_CACHE_HOME=" + (dir / "cache").string());
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    // What it says (no sound device, say) would only clutter the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    started_ = posix_spawn(&pid_, binary.c_str(), &quiet, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&quiet);
  }
  bool started() const { return started_; }
  pid_t pid() const { return pid_; }
  bool exited() {
    if (!started_ || status_) return true;
    int s = 0;
    if (waitpid(pid_, &s, WNOHANG) != pid_) return false;
    status_ = s;
    return true;
  }
  // The exit code, or -1 when it ended otherwise.
  int wait() {
    if (!started_) return -1;
    if (!status_) {
      int s = 0;
      waitpid(pid_, &s, 0);
      status_ = s;
    }
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
  std::optional<int> status_;
};

struct Folder {
  fs::path dir;
  explicit Folder(const std::string& name)
      : dir(fs::temp_directory_path() / ("dig-process-bench-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  // The game's own cache; what the system keeps there (Mesa's compiled shaders) stays.
  void forgetCache() const { fs::remove_all(dir / "cache" / "dig-and-build"); }
};

// Headless, from the spawn until the first screenshot's frame has been drawn and read back: the
// screenshot goes into a pipe, and its writer opens its file only then, before any PNG encoding.
// Empty when the game ended without a picture.
std::optional<double> headlessFirstFrame(const Folder& f, const std::vector<std::string>& scene) {
  fs::path pipe = f.dir / "first.png", play = f.dir / "first.play";
  fs::remove(pipe);
  if (mkfifo(pipe.c_str(), 0600) != 0) return std::nullopt;
  std::ofstream(play) << "screenshot " << pipe.string() << "\nquit\n";
  Clock::time_point start = Clock::now();
  std::vector<std::string> args = {"--headless", "--play", play.string()};
  args.insert(args.end(), scene.begin(), scene.end());
  GameProcess game(f.dir, args, {});
  if (!game.started()) return std::nullopt;
  std::optional<double> ms;
  std::thread reader([&] {
    int fd = open(pipe.c_str(), O_RDONLY);  // returns once the game opens the file to write it
    if (fd < 0) return;
    double opened = msSince(start);
    char buf[1 << 16];
    if (read(fd, buf, sizeof buf) > 0) ms = opened;
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
  });
  int code = game.wait();
  // A game that ended without writing leaves the reader waiting for a writer: this one lets it go.
  if (int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
  reader.join();
  return code == 0 ? ms : std::nullopt;
}

bool centreShowsSomething(Display* d) {
  Window root = DefaultRootWindow(d);
  int x = DisplayWidth(d, DefaultScreen(d)) / 2, y = DisplayHeight(d, DefaultScreen(d)) / 2;
  XImage* img = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  unsigned long px = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return (px & 0xffffff) != 0;
}

// True once the screen's middle column shows a picture: many colours, where the game's background
// alone, or a black screen, is one.
bool centreShowsPicture(Display* d) {
  Window root = DefaultRootWindow(d);
  int h = DisplayHeight(d, DefaultScreen(d));
  XImage* img = XGetImage(d, root, DisplayWidth(d, DefaultScreen(d)) / 2, 0, 1, h, AllPlanes, ZPixmap);
  if (!img) return false;
  std::vector<unsigned long> colours;
  for (int y = 0; y < h && colours.size() < 16; ++y)
    if (unsigned long px = XGetPixel(img, 0, y) & 0xffffff;
        px != 0 && std::find(colours.begin(), colours.end(), px) == colours.end())
      colours.push_back(px);
  XDestroyImage(img);
  return colours.size() >= 16;
}

// In a window on the virtual display, from the spawn until the screen, black before, `shows` the
// window's first frame. Empty when the game ended first or took over five seconds.
std::optional<double> windowFirstFrame(const Folder& f, bool (*shows)(Display*) = centreShowsSomething,
                                       const std::string& binary = DIG_BINARY) {
  VirtualDisplay& x = VirtualDisplay::get();
  Clock::time_point start = Clock::now();
  GameProcess game(f.dir, {"--max-seconds", "1"}, {"DISPLAY=" + x.name()}, binary);
  if (!game.started()) return std::nullopt;
  std::optional<double> ms;
  while (!game.exited() && msSince(start) < 5000) {
    if (shows(x.connection())) {
      ms = msSince(start);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // The window closes before the next run starts, so each run's first frame lands on black.
  int code = game.wait();
  for (Clock::time_point closed = Clock::now();
       centreShowsSomething(x.connection()) && msSince(closed) < 5000;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return code == 0 ? ms : std::nullopt;
}

// `start`: where the game starts, when not at its first scene (headless only).
void firstFrame(benchmark::State& state, bool windowed, bool cached, std::vector<std::string> start = {}) {
  if (windowed && VirtualDisplay::get().name().empty()) {
    state.SkipWithError("no virtual display: Xvfb could not be started");
    return;
  }
  Folder f(std::string(windowed ? "window" : "headless") + (cached ? "-cached" : "-cold"));
  auto once = [&] { return windowed ? windowFirstFrame(f) : headlessFirstFrame(f, start); };
  if (cached) once();
  for (auto _ : state) {
    if (!cached) f.forgetCache();
    std::optional<double> ms = once();
    if (!ms) {
      state.SkipWithError("the game did not show its first frame and end cleanly");
      break;
    }
    state.SetIterationTime(*ms / 1000);
  }
}

// Seconds of CPU the process has had so far, user and system, as the kernel counts them.
std::optional<double> cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which is in brackets and may hold spaces.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// The share of a core the game takes in a window on the virtual display while it rests in a scene,
// measured from outside over 20 s after 5 s to settle; empty when it did not run.
std::optional<double> restingShare(const std::string& binary, const std::vector<std::string>& scene) {
  Folder f("rest");
  std::ofstream(f.dir / "prefs.json") << R"({"PrivacyAccepted": 1})";
  std::vector<std::string> args = {"--windowed"};
  args.insert(args.end(), scene.begin(), scene.end());
  GameProcess game(f.dir, args, {"DISPLAY=" + VirtualDisplay::get().name(), "SDL_AUDIODRIVER=dummy"}, binary);
  if (!game.started()) return std::nullopt;
  std::this_thread::sleep_for(std::chrono::seconds(5));
  std::optional<double> before = cpuSeconds(game.pid());
  Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(20));
  std::optional<double> after = cpuSeconds(game.pid());
  double seconds = msSince(start) / 1000;
  kill(game.pid(), SIGTERM);
  game.wait();
  if (!before || !after) return std::nullopt;
  return 100 * (*after - *before) / seconds;
}

// The smallest, the middle and the largest of `v` as the benchmark's counters `name`_min, ….
void counterRange(benchmark::State& state, std::vector<double> v, const std::string& name) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  state.counters[name + "_min"] = v.front();
  state.counters[name + "_median"] = v[v.size() / 2];
  state.counters[name + "_max"] = v.back();
}

// Resting in a scene in a window: the share of a core, and with DIG_BENCH_REFERENCE=BINARY that of
// another build run in turn beside it. Each run takes 25 s, so only with DIG_BENCH_WINDOW_REST=1.
void resting(benchmark::State& state, const std::vector<std::string>& scene) {
  if (!windowRunAsked(state, "DIG_BENCH_WINDOW_REST", "measure a window at rest (25 s a run)")) return;
  const char* reference = std::getenv("DIG_BENCH_REFERENCE");
  std::vector<double> shares, references;
  for (auto _ : state) {
    for (const char* binary : {DIG_BINARY, reference}) {
      if (!binary) continue;
      std::optional<double> share = restingShare(binary, scene);
      if (!share) {
        state.SkipWithError("the game did not run in the window");
        return;
      }
      (binary == reference ? references : shares).push_back(*share);
    }
  }
  counterRange(state, shares, "cpu_percent");
  counterRange(state, references, "reference_cpu_percent");
}

// The main menu at rest: only its ambient life moves.
void BM_WindowRestingOnTheMenu(benchmark::State& state) { resting(state, {"--start", "MainScene"}); }
// The wash waiting for its first tool.
void BM_WindowWashWaiting(benchmark::State& state) {
  resting(state, {"--start", "WashingScene", "--select", "1:1"});
}
BENCHMARK(BM_WindowRestingOnTheMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_WindowWashWaiting)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The whole process from its start to its first frame, as a user waits for it, timed from outside.
void BM_ProcessStartToFirstFrameCold(benchmark::State& state) { firstFrame(state, false, false); }
void BM_ProcessStartToFirstFrameCached(benchmark::State& state) { firstFrame(state, false, true); }
// Straight into the building site, every job's panel in it.
const std::vector<std::string> kSite = {"--start", "ConstructionScene", "--select", "1:1"};
void BM_ProcessStartInSiteToFirstFrameCold(benchmark::State& state) {
  firstFrame(state, false, false, kSite);
}
void BM_ProcessStartInSiteToFirstFrameCached(benchmark::State& state) {
  firstFrame(state, false, true, kSite);
}
void BM_WindowStartToFirstFrameCold(benchmark::State& state) { firstFrame(state, true, false); }
void BM_WindowStartToFirstFrameCached(benchmark::State& state) { firstFrame(state, true, true); }
// In a window, from the spawn until the splash's picture is shown, not only the background's
// colour; with DIG_BENCH_REFERENCE=BINARY each run is followed by the same run of another build,
// A B A B, each with a sprite cache of its own.
void splashPicture(benchmark::State& state, bool cached) {
  if (VirtualDisplay::get().name().empty()) {
    state.SkipWithError("no virtual display: Xvfb could not be started");
    return;
  }
  const char* reference = std::getenv("DIG_BENCH_REFERENCE");
  Folder mine(cached ? "picture-cached" : "picture-cold"),
      theirs(cached ? "reference-cached" : "reference-cold");
  std::vector<double> own, references;
  for (auto _ : state) {
    for (const char* binary : {DIG_BINARY, reference}) {
      if (!binary) continue;
      const Folder& f = binary == reference ? theirs : mine;
      if (!cached) f.forgetCache();
      if (cached && (binary == reference ? references : own).empty())
        windowFirstFrame(f, centreShowsPicture, binary);
      std::optional<double> ms = windowFirstFrame(f, centreShowsPicture, binary);
      if (!ms) {
        state.SkipWithError("the game did not show the splash's picture and end cleanly");
        return;
      }
      (binary == reference ? references : own).push_back(*ms);
      if (binary != reference) state.SetIterationTime(*ms / 1000);
    }
  }
  counterRange(state, own, "picture_ms");
  counterRange(state, references, "reference_picture_ms");
}
void BM_WindowStartToSplashPictureCold(benchmark::State& state) { splashPicture(state, false); }
void BM_WindowStartToSplashPictureCached(benchmark::State& state) { splashPicture(state, true); }
BENCHMARK(BM_WindowStartToSplashPictureCold)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(BM_WindowStartToSplashPictureCached)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseManualTime();

#define DIG_PROCESS_BENCHMARK(name, runs) \
  BENCHMARK(name)                         \
      ->Unit(benchmark::kMillisecond)     \
      ->Iterations(1)                     \
      ->Repetitions(runs)                 \
      ->UseManualTime()                   \
      ->ReportAggregatesOnly()
DIG_PROCESS_BENCHMARK(BM_ProcessStartToFirstFrameCold, 9);
DIG_PROCESS_BENCHMARK(BM_ProcessStartToFirstFrameCached, 15);
DIG_PROCESS_BENCHMARK(BM_ProcessStartInSiteToFirstFrameCold, 9);
DIG_PROCESS_BENCHMARK(BM_ProcessStartInSiteToFirstFrameCached, 15);
DIG_PROCESS_BENCHMARK(BM_WindowStartToFirstFrameCold, 9);
DIG_PROCESS_BENCHMARK(BM_WindowStartToFirstFrameCached, 15);

}  // namespace
}  // namespace dig::bench
