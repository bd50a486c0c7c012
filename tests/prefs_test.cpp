#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "test_support.h"

namespace dig::test {
namespace {

namespace fs = std::filesystem;

TEST(Prefs, EverySetIsOnDiskWhenItReturns) {
  std::string file = tempDir() + "/sub/prefs.json";
  double t = 0;
  Trace trace(t);
  {
    PreferenceStore p(trace);
    EXPECT_EQ(p.open(file), "");
    EXPECT_EQ(p.get("AdButton (3)"), 0);
    p.set("AdButton (3)", 1);
    p.set("PrivacyAccepted", 2);
    // Nothing is buffered: the file already holds both.
    auto j = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(j["AdButton (3)"], 1);
    EXPECT_EQ(j["PrivacyAccepted"], 2);
  }
  PreferenceStore again(trace);
  again.open(file);
  EXPECT_EQ(again.get("AdButton (3)"), 1);
  again.deleteAll();
  PreferenceStore wiped(trace);
  wiped.open(file);
  EXPECT_TRUE(wiped.values().empty());
  EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(Prefs, AnUnreadableFileIsReportedKeptAsideAndTheRunStartsFromDefaults) {
  struct Case {
    const char* name;
    std::string content;
    std::string place;
  };
  std::vector<Case> cases = {
      {"torn", "{\"AdButton\": 1, \"AdButt", "line 1"},
      {"not integers", "{\"AdButton\": \"yes\"}", "key \"AdButton\""},
      {"not an object", "[1, 2]", "expected an object"},
  };
  double t = 0;
  Trace trace(t);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = tempDir();
    std::string file = dir + "/prefs.json";
    writeFile(file, c.content);
    PreferenceStore p(trace);
    std::string report = p.open(file);
    EXPECT_NE(report.find(file), std::string::npos) << report;
    EXPECT_NE(report.find(c.place), std::string::npos) << report;
    EXPECT_TRUE(p.values().empty());
    // The bad file is untouched under another name; new progress is saved beside it.
    EXPECT_EQ(readFile(file + ".unreadable-1"), c.content);
    p.set("AdButton", 1);
    EXPECT_EQ(nlohmann::json::parse(readFile(file))["AdButton"], 1);
    EXPECT_EQ(readFile(file + ".unreadable-1"), c.content);
  }
}

TEST(Prefs, AKillAtAnyInstantLeavesTheOldFileOrTheNew) {
  std::string file = tempDir() + "/prefs.json";
  double t = 0;
  Trace trace(t);
  {
    PreferenceStore first(trace);
    first.open(file);
    first.set("PrivacyAccepted", 1);
  }
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore p(trace);
      p.open(file);
      for (int i = 0;; ++i) p.set("AdButton (" + std::to_string(i % 32) + ")", 1 + i);
    }
    usleep(2000 + round * 1700);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    PreferenceStore after(trace);
    EXPECT_EQ(after.open(file), "") << "round " << round;
    EXPECT_EQ(after.get("PrivacyAccepted"), 1);
    fs::remove(file + ".tmp");
  }
}

}  // namespace
}  // namespace dig::test
