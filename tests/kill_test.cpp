// The game binary killed from outside while it writes its preference store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/prefs.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kUnlocks = 24;  // the buttons of the test scene, each writing one record

// Every trace line the game wrote before it ended: killed with SIGKILL as soon as its trace has
// reported killAtPref writes, or once killAfter has passed, or never when both are zero.
std::vector<nlohmann::json> runAndKill(const std::string& dir, int killAtPref, Clock::duration killAfter) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    setenv("DIG_AND_BUILD_DATA", DIG_TEST_DATA, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string play = dir + "/unlock.play", prefs = dir + "/prefs.json";
    execl(DIG_BINARY, DIG_BINARY, "--headless", "--start", "Unlocks", "--play", play.c_str(), "--prefs",
          prefs.c_str(), "--trace", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  bool killed = false;
  if (killAfter.count() > 0) {
    // A trace this short fits the pipe: the game never waits on it before the kill.
    std::this_thread::sleep_for(killAfter);
    kill(child, SIGKILL);
    killed = true;
  }
  std::vector<nlohmann::json> lines;
  std::string pending;
  int prefs = 0;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
    pending.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      lines.push_back(nlohmann::json::parse(pending.substr(0, eol)));
      pending.erase(0, eol + 1);
      if (!killed && lines.back()["ev"] == "pref" && ++prefs == killAtPref) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return lines;
}

// What a killed run leaves must be what its next start reads: a whole store holding every record
// the trace reported, and no temporary file once that start has opened it.
void expectEveryReportedRecordOnDisk(const std::string& dir, const std::vector<nlohmann::json>& trace) {
  std::string file = dir + "/prefs.json";
  double t = 0;
  Trace quiet(t);
  PreferenceStore next(quiet);
  EXPECT_EQ(next.open(file), "");
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  for (auto& e : trace) {
    if (e["ev"] != "pref") continue;
    EXPECT_EQ(next.get(e["key"]), e["value"].get<int>()) << e.dump();
  }
}

TEST(KillTest, EveryRecordTheTraceReportedIsOnDiskWheneverTheGameIsKilled) {
  std::string dir = tempDir();
  std::string play;
  for (int k = 0; k < kUnlocks; ++k) play += "tap Unlock " + std::to_string(k) + "\n";
  writeFile(dir + "/unlock.play", play + "quit\n");
  auto fresh = [&] {
    fs::remove(dir + "/prefs.json");
    fs::remove(dir + "/prefs.json.tmp");
  };

  // A whole run, to see that it writes every record and how long it takes to.
  fresh();
  Clock::time_point started = Clock::now();
  auto whole = runAndKill(dir, 0, {});
  Clock::duration span = Clock::now() - started;
  int writes = 0;
  for (auto& e : whole) writes += e["ev"] == "pref";
  ASSERT_EQ(writes, kUnlocks);
  expectEveryReportedRecordOnDisk(dir, whole);

  std::mt19937 random(20);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("killed at the trace's write " + std::to_string(round % kUnlocks + 1));
    fresh();
    auto trace = runAndKill(dir, round % kUnlocks + 1, {});
    expectEveryReportedRecordOnDisk(dir, trace);
  }
  // At any instant of a run, from its start to past its last write.
  std::uniform_int_distribution<long> at(1,
                                         std::chrono::duration_cast<std::chrono::microseconds>(span).count());
  for (int round = 0; round < 150; ++round) {
    long micros = at(random);
    SCOPED_TRACE("killed after " + std::to_string(micros) + " us");
    fresh();
    auto trace = runAndKill(dir, 0, std::chrono::microseconds(micros));
    expectEveryReportedRecordOnDisk(dir, trace);
  }
}

}  // namespace
}  // namespace dig::test
