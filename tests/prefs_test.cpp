/*
 * Exercises the preference store, which maps string keys to 32-bit integers in a JSON file,
 * against the real file system. The usual path is to put something at a path, open a store on it,
 * compare the text that open returns (empty when there is nothing to report), then set a record
 * and look at the disk again. A second store opened on the same path, or a direct parse of the
 * file, shows what was really saved rather than what the first store remembers. The remaining
 * cases kill a writer process mid-run and check how the default path is chosen from the
 * environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/prefs.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

namespace fs = std::filesystem;

// The path lies in a "sub" folder that the test never creates, so the store has to make it. A
// missing file is no error: open reports nothing and unknown keys read as 0.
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
  // The wipe must reach the disk too, so a third store reads the path afresh instead of asking the
  // one that did the deleting.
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
    // Text the report must contain besides the file's path: the position of the fault, or what was
    // expected.
    std::string place;
  };
  // The columns can be counted by hand. The object {"AdButton": 1} takes 15 characters, so the NUL
  // byte is at column 16. In the nested case 13 characters precede the first bracket and the outer
  // brace is already level 1, so the 128th bracket, at column 13 + 128 = 141, opens level 129. The
  // NUL case is joined from a std::string and a char because a plain literal would be cut at the
  // NUL when converted.
  std::vector<Case> cases = {
      {"torn", "{\"AdButton\": 1, \"AdButt", "line 1"},
      {"not an object", "[1, 2]", "expected an object"},
      {"text after a NUL byte", std::string("{\"AdButton\": 1}") + '\0' + "{\"AdButton (1)\"",
       "line 1, column 16: a NUL byte"},
      {"nested deep", "{\"AdButton\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
       "line 1, column 141: nested deeper than 128"},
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

// Unlike a file that can't be parsed, a valid object with one wrong value stays in place: its
// neighbours load and no .unreadable-1 copy appears. Fractions such as 0.5 and 1.5 are dropped,
// not rounded to an integer.
TEST(Prefs, ABadRecordCostsOnlyItselfWithOneWarningNamingIt) {
  struct Case {
    const char* name;
    std::string record;  // the bad one, beside two good records
    std::string warning;
  };
  std::vector<Case> cases = {
      {"a fraction", "0.5", "key \"Music\" holds 0.5, not a 32-bit integer: dropped that record"},
      {"a setting of 1.5", "1.5", "key \"Music\" holds 1.5, not a 32-bit integer"},
      {"a string", "\"yes\"", "key \"Music\" holds \"yes\", not a 32-bit integer"},
      {"a list", "[1, [2]]", "key \"Music\" holds [1,[2]], not a 32-bit integer"},
      {"an object", "{\"on\": 1}", "key \"Music\" holds {\"on\":1}, not a 32-bit integer"},
      {"null", "null", "key \"Music\" holds null"},
      {"true", "true", "key \"Music\" holds true"},
  };
  double t = 0;
  Trace trace(t);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = tempDir() + "/prefs.json";
    writeFile(file, "{\"AdButton\": 1, \"Music\": " + c.record + ", \"PrivacyAccepted\": 1}");
    PreferenceStore p(trace);
    std::string report = p.open(file);
    EXPECT_NE(report.find(c.warning), std::string::npos) << report;
    // No newline in the report means the bad record gave a single line.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 0) << report;
    EXPECT_EQ(p.values(), (std::map<std::string, int>{{"AdButton", 1}, {"PrivacyAccepted", 1}}));
    EXPECT_FALSE(fs::exists(file + ".unreadable-1"));
    // The next write keeps every good record and leaves the bad one behind.
    p.set("AdButton (1)", 1);
    // Both sides are parsed before comparing, so key order and spacing in the file don't matter.
    EXPECT_EQ(nlohmann::json::parse(readFile(file)),
              nlohmann::json::parse(R"js({"AdButton": 1, "AdButton (1)": 1, "PrivacyAccepted": 1})js"));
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
  // The delay before the kill grows from 2 ms in round 0 to 2000 + 11 * 1700 = 20700 microseconds
  // in round 11, so the signal lands at different points of the child's start and writes.
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore p(trace);
      p.open(file);
      // The loop has no end, so the child never falls through into the parent's half of the test;
      // SIGKILL is what stops it. The value grows with i, so when a key comes round again after 32
      // sets its value differs and the write isn't skipped as unchanged.
      for (int i = 0;; ++i) p.set("AdButton (" + std::to_string(i % 32) + ")", 1 + i);
    }
    usleep(2000 + round * 1700);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child guarantees that it has stopped writing before the file is opened
    // again.
    waitpid(child, &status, 0);
    PreferenceStore after(trace);
    // An empty report means that the file parsed whole. The record saved before the first fork
    // must survive every round, since no child touches that key.
    EXPECT_EQ(after.open(file), "") << "round " << round;
    EXPECT_EQ(after.get("PrivacyAccepted"), 1);
    fs::remove(file + ".tmp");
  }
}

// Seven of the eight records are out of range: the report names A and counts the other six, while
// D passes unchanged. 1e308 still fits a double but 1e400 doesn't, so both ways of being too large
// are covered, with either sign.
TEST(Prefs, ARecordBeyond32BitsIsClampedKeepingItsSignAndReportedOnce) {
  std::string file = tempDir() + "/prefs.json";
  writeFile(
      file,
      R"({"A": 18446744073709551615, "B": -9223372036854775808, "C": 1e10, "D": 1, "E": 1e308, "F": 1e400,)"
      R"( "G": -1e308, "H": -1E+400})");
  double t = 0;
  Trace trace(t);
  PreferenceStore p(trace);
  std::string report = p.open(file);
  EXPECT_NE(
      report.find("key \"A\" holds 18446744073709551615, beyond 32 bits: read as 2147483647 (and 6 more"),
      std::string::npos)
      << report;
  // However it is spelt, a number too large for a record is read the one way.
  EXPECT_EQ(p.values(), (std::map<std::string, int>{{"A", INT32_MAX},
                                                    {"B", INT32_MIN},
                                                    {"C", INT32_MAX},
                                                    {"D", 1},
                                                    {"E", INT32_MAX},
                                                    {"F", INT32_MAX},
                                                    {"G", INT32_MIN},
                                                    {"H", INT32_MIN}}));
  EXPECT_FALSE(fs::exists(file + ".unreadable-1"));
  // The next write stores the clamped records, which then read without a word.
  p.set("D", 1);
  // Reads the file just rewritten by the set; an empty report proves that the clamped values, not
  // the original spellings, were stored.
  PreferenceStore again(trace);
  EXPECT_EQ(again.open(file), "");
  EXPECT_EQ(again.get("A"), INT32_MAX);
}

TEST(Prefs, AnythingButAFileAtThePathIsReportedAndLeftAlone) {
  std::string dir = tempDir();
  struct Case {
    const char* kind;
    std::string path;
    std::function<void(const std::string&)> make;
  };
  std::vector<Case> cases = {
      {"a folder", dir + "/folder", [](const std::string& f) { fs::create_directory(f); }},
      {"a named pipe", dir + "/pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"a socket", dir + "/sock", makeSocket},
      {"a device", "/dev/null", [](const std::string&) {}},
  };
  double t = 0;
  Trace trace(t);
  for (auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A failed ASSERT inside a maker leaves only that lambda, so the lstat below is what stops the
    // test when nothing was created.
    c.make(c.path);
    struct stat before {};
    ASSERT_EQ(lstat(c.path.c_str(), &before), 0);
    PreferenceStore p(trace);
    std::string report = p.open(c.path);
    EXPECT_NE(report.find(std::string("is ") + c.kind + ", not a file; left it alone"), std::string::npos)
        << report;
    p.set("AdButton", 1);
    EXPECT_EQ(p.get("AdButton"), 1);  // this run still plays on with it
    struct stat after {};
    ASSERT_EQ(lstat(c.path.c_str(), &after), 0);
    // The same inode and mode show that the pipe, socket, folder or device was not replaced by a
    // regular file when the record was set.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_FALSE(fs::exists(c.path + ".tmp"));
    EXPECT_FALSE(fs::exists(c.path + ".unreadable-1"));
  }
}

TEST(Prefs, AStoreReachedThroughASymlinkIsWrittenAtItsTarget) {
  std::string dir = tempDir();
  fs::create_directory(dir + "/real");
  writeFile(dir + "/real/store.json", R"({"PrivacyAccepted": 1})");
  // A relative link target is resolved from the folder holding the link, not from the working
  // directory.
  fs::create_symlink("real/store.json", dir + "/prefs.json");
  // Neither the target nor its "nowhere" folder exists yet; the first set has to create both while
  // leaving the link itself in place.
  fs::create_symlink(dir + "/nowhere/new.json", dir + "/dangling.json");
  double t = 0;
  Trace trace(t);
  PreferenceStore p(trace);
  EXPECT_EQ(p.open(dir + "/prefs.json"), "");
  EXPECT_EQ(p.get("PrivacyAccepted"), 1);
  p.set("AdButton", 1);
  EXPECT_TRUE(fs::is_symlink(dir + "/prefs.json"));
  EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/real/store.json"))["AdButton"], 1);
  PreferenceStore q(trace);
  EXPECT_EQ(q.open(dir + "/dangling.json"), "");
  q.set("AdButton", 1);
  EXPECT_TRUE(fs::is_symlink(dir + "/dangling.json"));
  EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/nowhere/new.json"))["AdButton"], 1);

  // A link to somebody's file that is no store: never moved, never written.
  writeFile(dir + "/notes.txt", "shopping: milk, bread\n");
  fs::create_symlink("notes.txt", dir + "/foreign.json");
  // Unparsable content is normally moved aside, but here it was reached through a link, so the
  // store keeps its records in memory only for this run.
  PreferenceStore r(trace);
  std::string report = r.open(dir + "/foreign.json");
  EXPECT_NE(report.find("reached through a symlink, so left it alone"), std::string::npos) << report;
  r.set("AdButton", 1);
  EXPECT_EQ(r.get("AdButton"), 1);
  EXPECT_EQ(readFile(dir + "/notes.txt"), "shopping: milk, bread\n");
  EXPECT_FALSE(fs::exists(dir + "/notes.txt.unreadable-1"));
  EXPECT_TRUE(fs::is_symlink(dir + "/foreign.json"));
}

TEST(Prefs, ALeftoverTemporaryFileGoesAtStartAndAWriteThatChangesNothingIsSkipped) {
  std::string dir = tempDir();
  std::string file = dir + "/prefs.json";
  std::string traceFile = dir + "/trace.jsonl";
  writeFile(file, R"({"AdButton": 1})");
  writeFile(file + ".tmp", R"({"AdButt)");
  double t = 0;
  Trace trace(t);
  std::string err;
  ASSERT_TRUE(trace.open(traceFile, err));
  PreferenceStore p(trace);
  EXPECT_EQ(p.open(file), "");
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  // The inode number tells whether a write happened: a real one puts a new file in place of the
  // old, giving a new number, while a skipped one leaves it as it was.
  auto inode = [&] {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
  };
  auto first = inode();
  p.set("AdButton", 1);  // as a house panel does for every item already open
  EXPECT_EQ(inode(), first);
  p.set("AdButton (1)", 1);
  EXPECT_NE(inode(), first);
  trace.close();
  // The script's set is still reported: the record it reports is on disk either way.
  std::string lines = readFile(traceFile);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
}

TEST(Prefs, TheDefaultStoreIgnoresARelativeDataFolder) {
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"/data", "/home/kid", "/data/dig-and-build/prefs.json"},
      {"data", "/home/kid", "/home/kid/.local/share/dig-and-build/prefs.json"},
      {"./data", "/home/kid", "/home/kid/.local/share/dig-and-build/prefs.json"},
      {"", "/home/kid", "/home/kid/.local/share/dig-and-build/prefs.json"},
      {nullptr, "/home/kid", "/home/kid/.local/share/dig-and-build/prefs.json"},
  };
  // The values are copied into strings because the pointers from getenv may not stay valid once
  // setenv or unsetenv changes the variables.
  std::optional<std::string> oldXdg, oldHome;
  if (const char* x = getenv("XDG_DATA_HOME")) oldXdg = x;
  if (const char* h = getenv("HOME")) oldHome = h;
  for (auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(defaultPrefsFile(), c.expected);
  }
  // Puts the environment back for later tests in this process, keeping "unset" distinct from
  // "empty". The loop uses EXPECT, not ASSERT, so a failed case still gets here.
  oldXdg ? setenv("XDG_DATA_HOME", oldXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldHome ? setenv("HOME", oldHome->c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace dig::test
