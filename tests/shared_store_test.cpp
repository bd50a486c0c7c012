// The store as it lives on a real machine: shared by several games at once, with odd files planted
// beside it and in the sprite cache, and on a disk that fills up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

namespace fs = std::filesystem;

// Starts the game headless on the test scenes, its standard error to `errors`.
pid_t startGame(const std::vector<std::string>& args, const std::string& errors) {
  pid_t child = fork();
  if (child == 0) {
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    setenv("DIG_AND_BUILD_DATA", DIG_TEST_DATA, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv = {const_cast<char*>(DIG_BINARY), const_cast<char*>("--headless")};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(DIG_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

int exitCode(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<nlohmann::json> traceOf(const std::string& file, const std::string& ev) {
  std::vector<nlohmann::json> out;
  std::istringstream lines(readFile(file));
  for (std::string line; std::getline(lines, line);)
    if (auto j = nlohmann::json::parse(line); j["ev"] == ev) out.push_back(j);
  return out;
}

TEST(SharedStore, EightGamesOnOneStoreEachOpeningALevelLeaveAllEightOnDisk) {
  constexpr int kGames = 8;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string dir = tempDir();
    std::vector<pid_t> games;
    for (int k = 0; k < kGames; ++k) {
      std::string n = std::to_string(k);
      writeFile(dir + "/" + n + ".play", "tap Unlock " + n + "\nquit\n");
      games.push_back(startGame({"--start", "Unlocks", "--play", dir + "/" + n + ".play", "--prefs",
                                 dir + "/prefs.json", "--trace", dir + "/" + n + ".jsonl"},
                                dir + "/" + n + ".err"));
    }
    for (pid_t g : games) EXPECT_EQ(exitCode(g), 0);
    auto stored = nlohmann::json::parse(readFile(dir + "/prefs.json"));
    for (int k = 0; k < kGames; ++k) {
      std::string key = "Key " + std::to_string(k);
      EXPECT_EQ(stored.value(key, 0), 1) << key << " missing from " << stored.dump();
      // A game that starts after another's write finds that record open, and writes it again.
      auto prefs = traceOf(dir + "/" + std::to_string(k) + ".jsonl", "pref");
      EXPECT_EQ(std::count_if(prefs.begin(), prefs.end(), [&](auto& e) { return e["key"] == key; }), 1);
      for (auto& e : prefs) EXPECT_EQ(e["saved"], true) << e.dump();
    }
    // Nothing is left beside the store but the lock every game shares.
    for (auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find("prefs.json.tmp"), std::string::npos) << e.path();
  }
}

TEST(SharedStore, EachWriteMergesWhatTheOtherGamesWrote) {
  std::string file = tempDir() + "/prefs.json";
  double t = 0;
  Trace trace(t);
  PreferenceStore a(trace), b(trace);
  ASSERT_EQ(a.open(file), "");
  ASSERT_EQ(b.open(file), "");
  using M = PreferenceStore::Merge;
  a.set("AdButton", 1, M::Higher);
  b.set("AdButton (1)", 1, M::Higher);
  // b's write kept a's record, and b now knows it.
  EXPECT_EQ(b.get("AdButton"), 1);
  // A setting takes the latest change; a write of another record never puts an old one back.
  a.set("SoundOff", 1);
  b.set("SoundOff", 0);
  a.set("AdButton (2)", 1, M::Higher);
  EXPECT_EQ(a.get("SoundOff"), 0);
  // An unlock record keeps the higher value whoever writes last.
  b.set("AdButton (3)", 3, M::Higher);
  a.set("AdButton (3)", 1, M::Higher);
  auto stored = nlohmann::json::parse(readFile(file));
  EXPECT_EQ(stored, nlohmann::json::parse(
                        R"js({"AdButton": 1, "AdButton (1)": 1, "AdButton (2)": 1, "AdButton (3)": 3,
                            "SoundOff": 0})js"));
  // A wipe is a wipe: the records another game knows are not written back after it.
  a.deleteAll();
  b.set("PrivacyAccepted", 1);
  EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::parse(R"({"PrivacyAccepted": 1})"));
  EXPECT_EQ(b.values(), (std::map<std::string, int>{{"PrivacyAccepted", 1}}));
}

// What can be planted at a name the game reads or writes; a symlink points at "elsewhere" beside it.
struct Odd {
  const char* kind;
  std::function<void(const std::string&)> make;
};
const std::vector<Odd> kOddFiles = {
    {"a named pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
    {"a folder", [](const std::string& f) { fs::create_directory(f); }},
    {"a symlink",
     [](const std::string& f) { fs::create_symlink(fs::path(f).parent_path() / "elsewhere", f); }},
    {"a socket", makeSocket},
};

// Left alone means the very same file, and whatever a symlink points at unchanged.
struct Untouched {
  std::string at, dir;
  struct stat before {};
  Untouched(std::string file, std::string folder) : at(std::move(file)), dir(std::move(folder)) {
    EXPECT_EQ(lstat(at.c_str(), &before), 0);
  }
  void check() const {
    struct stat after {};
    ASSERT_EQ(lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(readFile(dir + "/elsewhere"), "not the game's\n");
  }
};

TEST(SharedStore, AnOddFileBesideTheStoreIsSaidOnceAndLeftAlone) {
  // The lock every game takes, and the temporary name games used to write through.
  for (std::string name : {"prefs.json.lock", "prefs.json.tmp"}) {
    for (auto& odd : kOddFiles) {
      SCOPED_TRACE(name + " is " + odd.kind);
      std::string dir = tempDir();
      writeFile(dir + "/elsewhere", "not the game's\n");
      odd.make(dir + "/" + name);
      Untouched planted(dir + "/" + name, dir);
      writeFile(dir + "/u.play", "tap Unlock 0\ntap Unlock 1\nquit\n");
      pid_t game = startGame({"--start", "Unlocks", "--play", dir + "/u.play", "--prefs", dir + "/prefs.json",
                              "--trace", dir + "/t.jsonl"},
                             dir + "/err.txt");
      ASSERT_EQ(exitCode(game), 0) << readFile(dir + "/err.txt");
      std::string errors = readFile(dir + "/err.txt");
      bool used = name == "prefs.json.lock";
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), used ? 1 : 0) << errors;
      if (used) {
        EXPECT_NE(errors.find(std::string("is ") + odd.kind + ", not a file"), std::string::npos) << errors;
      }
      planted.check();
      // The store is still written whole, beside it.
      for (auto& e : traceOf(dir + "/t.jsonl", "pref")) EXPECT_EQ(e["saved"], true) << e.dump();
      EXPECT_EQ(nlohmann::json::parse(readFile(dir + "/prefs.json")).value("Key 1", 0), 1);
    }
  }
  // The analytics file is appended to only when it is a file of its own.
  for (auto& odd : kOddFiles) {
    SCOPED_TRACE(std::string("analytics.jsonl is ") + odd.kind);
    std::string dir = tempDir();
    std::string file = dir + "/analytics.jsonl";
    writeFile(dir + "/elsewhere", "not the game's\n");
    odd.make(file);
    Untouched planted(file, dir);
    // A pipe with a reader opens at once; one without never would, if it were waited for.
    int reader = std::string(odd.kind) == "a named pipe" ? open(file.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    double t = 0;
    Trace trace(t);
    Analytics analytics(trace, t);
    analytics.setFile(file);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) analytics.progression("start", {"Main_Level0"});
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(std::string("is ") + odd.kind + ", not a file"), std::string::npos) << errors;
    if (reader >= 0) {
      char buf[64];
      EXPECT_LE(read(reader, buf, sizeof buf), 0);  // nothing went down the pipe
      close(reader);
    }
    planted.check();
  }
}

// A small disk of its own, filled to the last byte, or a message saying why there is none.
struct FullDisk {
  std::string dir = tempDir() + "/disk";
  std::string why;
  FullDisk() {
    fs::create_directory(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why = std::string("no small disk can be mounted here (") + std::strerror(errno) +
            "); CI runs this as root";
      return;
    }
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  ~FullDisk() {
    if (why.empty()) umount(dir.c_str());
  }
};

TEST(SharedStore, AFullDiskSaysTheRecordWasNotSavedWithOneWarning) {
  FullDisk disk;
  if (!disk.why.empty()) GTEST_SKIP() << disk.why;
  std::string dir = tempDir();
  writeFile(dir + "/u.play", "tap Unlock 0\ntap Unlock 1\ntap Unlock 2\nquit\n");
  pid_t game = startGame({"--start", "Unlocks", "--play", dir + "/u.play", "--prefs",
                          disk.dir + "/prefs.json", "--trace", dir + "/t.jsonl"},
                         dir + "/err.txt");
  ASSERT_EQ(exitCode(game), 0) << readFile(dir + "/err.txt");
  auto prefs = traceOf(dir + "/t.jsonl", "pref");
  ASSERT_EQ(prefs.size(), 3u);
  for (auto& e : prefs) EXPECT_EQ(e["saved"], false) << e.dump();
  std::string errors = readFile(dir + "/err.txt");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
  EXPECT_NE(errors.find("lives in memory for this run only"), std::string::npos) << errors;
  // Nothing half-written is left on the full disk.
  for (auto& e : fs::directory_iterator(disk.dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace dig::test
