#pragma once

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace dig::bench {

// One virtual display for the windowed runs, started once; none when Xvfb can't be started.
class VirtualDisplay {
 public:
  static VirtualDisplay& get() {
    static VirtualDisplay d;
    return d;
  }
  const std::string& name() const { return name_; }
  Display* connection() const { return display_; }
  ~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    int pair[2];
    if (pipe(pair) != 0) return;
    // Both ends above 3, closed in the server but for the copy of the writing end that becomes its 3.
    int fds[2] = {fcntl(pair[0], F_DUPFD_CLOEXEC, 10), fcntl(pair[1], F_DUPFD_CLOEXEC, 10)};
    close(pair[0]);
    close(pair[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // A black root: a window counts as shown once it has drawn something else.
    std::vector<std::string> args = {"Xvfb",         "-displayfd", "3",         "-screen", "0",
                                     "1920x1080x24", "-br",        "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!spawned) pid_ = 0;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (spawned && poll(&p, 1, 5000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) name_.clear();
  }
  pid_t pid_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

// A long run in a window goes only when asked for by its variable, and only with a virtual display:
// otherwise the benchmark is skipped, saying `why` it waits to be asked (`variable`=1 to ...).
inline bool windowRunAsked(benchmark::State& state, const char* variable, const std::string& why) {
  if (!std::getenv(variable)) {
    state.SkipWithError(("set " + std::string(variable) + "=1 to " + why).c_str());
    return false;
  }
  if (VirtualDisplay::get().name().empty()) {
    state.SkipWithError("no virtual display: Xvfb could not be started");
    return false;
  }
  return true;
}

}  // namespace dig::bench
