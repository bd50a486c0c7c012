/*
 * Exercises scripted play files, the trace and the command-line options, partly inside the test
 * process and partly through the built binary. In process, play() turns a string of commands into
 * a file, runs it headless with a trace open, and returns the exit code, the message and the
 * parsed events; tests about parsing call Player::load directly and run nothing. The rest go
 * through runBinary(), which judges the program by its exit code, its merged output and the files
 * it leaves. Across both, 0 means a finished run, 2 a bad line, target or option, and 3 a scene
 * that did not come in time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

// A trace holds one JSON value a line. A malformed line makes parse throw, which fails the test,
// while a file that can't be opened gives an empty vector, so callers assert that the result isn't
// empty before they index it.
std::vector<nlohmann::json> readTrace(const std::string& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Plays a play file against the test scenes in this process, with a trace.
struct Played {
  // What runHeadless returned: 0 after quit, 2 when a command failed, 3 when until-scene ran out
  // of time.
  int code;
  std::string message;
  std::vector<nlohmann::json> trace;
  // The temporary directory that holds both play.txt and trace.jsonl.
  std::string dir;
};

// The order matters. The trace is opened before the scene loads, so that the events of loading
// First are in it, and closed before it is read back, so that the file is complete. The caller
// owns the game and can still inspect it after the run.
Played play(const std::string& commands, TestGame& g) {
  Played r;
  r.dir = tempDir();
  std::string traceFile = r.dir + "/trace.jsonl";
  writeFile(r.dir + "/play.txt", commands);
  std::string err;
  EXPECT_TRUE(g.engine.trace().open(traceFile, err));
  g.load("First");
  Player player(g.engine);
  // Commands given here must parse. A failure that a test expects from play() therefore comes from
  // running the commands, not from loading them.
  EXPECT_TRUE(player.load(r.dir + "/play.txt", err)) << err;
  Options o;
  o.headless = true;
  r.code = runHeadless(g.engine, o, &player);
  r.message = player.message();
  g.engine.trace().close();
  r.trace = readTrace(traceFile);
  return r;
}

// Keeps the order of the trace, so element 0 is the earliest event of that kind.
std::vector<nlohmann::json> events(const Played& p, const std::string& ev) {
  std::vector<nlohmann::json> out;
  for (auto& e : p.trace)
    if (e["ev"] == ev) out.push_back(e);
  return out;
}

// One run covers a success and a failure: the tap on Canvas/Front works, then the tap on
// Probe.list[0] ends the run before quit is reached.
TEST(Driver, TapsWaitsAndTheTraceWithItsTimes) {
  TestGame g;
  Played p = play(
      "# a comment, then a blank line\n\n"
      "wait 0.5\n"
      "tap Canvas/Front\n"
      "tap Probe.list[0]\n"  // Child has no rectangle: this must fail the run
      "quit\n",
      g);
  EXPECT_EQ(p.code, 2);
  EXPECT_NE(p.message.find("play.txt:5:"), std::string::npos) << p.message;
  EXPECT_NE(p.message.find("has no rectangle"), std::string::npos) << p.message;
  auto scripts = events(p, "script");
  ASSERT_FALSE(scripts.empty());
  EXPECT_EQ(scripts[0]["class"], "Probe");
  EXPECT_EQ(scripts[0]["obj"], "Keeper");
  nlohmann::json rootFields;
  // Should Root have several script events, the last one's fields are kept.
  for (auto& s : scripts)
    if (s["obj"] == "Root") rootFields = s["fields"];
  // References to objects appear in the trace as paths, an empty list entry as null, and an event
  // without listeners as an empty array.
  EXPECT_EQ(rootFields["other"], "Root/Hidden/Deep");
  EXPECT_EQ(rootFields["list"], nlohmann::json::parse(R"(["Root/Child", null])"));
  EXPECT_EQ(rootFields["onPing"], nlohmann::json::array());
  EXPECT_EQ(events(p, "scene")[0]["name"], "First");
  EXPECT_EQ(events(p, "scene")[0]["t"], 0.0);
  // The press and click happen between frames, at the time of the last one.
  bool pinged = false;
  // The number after @ is the frame: a wait of 0.5 s at 60 frames a second is 30 frames, and the
  // tap that follows adds none before its click.
  for (auto& e : Probe::log) pinged = pinged || e == "root:ping front@30";
  EXPECT_TRUE(pinged);
}

TEST(Driver, TargetsByFieldPathAndNameAndADumpThatNamesEveryObject) {
  TestGame g2;
  std::string dir = tempDir();
  // The first tap gives a bare name and the drag gives paths. The wait after quit must not run, or
  // the time checked below would be over 100 s.
  Played q = play(
      "tap Front\ndrag Canvas/Item to Canvas/Slot 0.25\ndump " + dir + "/dump.json\nquit\nwait 100\n", g2);
  EXPECT_EQ(q.code, 0);
  EXPECT_NEAR(g2.engine.time(), 16.0 / 60, 1e-9);  // the drag's 15 steps and the frame before the release
  auto d = nlohmann::json::parse(readFile(dir + "/dump.json"));
  EXPECT_EQ(d["scene"], "First");
  // Points into d, so d has to outlive it. It stays null when the dump has no Canvas, which the
  // assertion catches before the dereference.
  const nlohmann::json* canvas = nullptr;
  for (auto& o : d["objects"])
    if (o["name"] == "Canvas") canvas = &o;
  ASSERT_NE(canvas, nullptr);
  std::vector<std::string> paths;
  for (auto& c : (*canvas)["children"]) paths.push_back(c["path"]);
  // Siblings that share a name get an index, as the two Slots do, while a name used once stays
  // bare. The comparison also fixes the order of the children.
  EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Back", "Canvas/Front", "Canvas/Ghost", "Canvas/Corner",
                                             "Canvas/Item", "Canvas/Slot[0]", "Canvas/Slot[1]"}));
  auto& front = (*canvas)["children"][1];
  EXPECT_EQ(front["rect"], nlohmann::json::parse("[860, 440, 200, 200]"));
  // A binding is written as class, method and argument; this is the call that logs "root:ping
  // front" in the test above.
  EXPECT_EQ(front["components"][1]["bindings"]["click"], "Probe.Ping(front)");
  EXPECT_EQ(front["components"][0]["color"], nlohmann::json::parse("[40, 200, 40, 255]"));
  EXPECT_EQ(g2.script<Dragger>("Canvas/Item").events.front(), "begin");
}

// Nothing in this play file asks for Second, so the wait can end only by its limit of 0.5 s of
// game time, give or take one frame.
TEST(Driver, UntilSceneWaitsForALoadAndTimesOutWithExitCode3) {
  TestGame g;
  Played p = play("until-scene Second 0.5\n", g);
  EXPECT_EQ(p.code, 3);
  EXPECT_NEAR(g.engine.time(), 0.5, 1.0 / 60);
}

TEST(Driver, ALineThatCantBeParsedStopsTheRunNamingTheLine) {
  std::string dir = tempDir();
  struct Case {
    std::string text;
    std::string line;
  };
  std::vector<Case> cases = {{"wait\n", ":1:"},
                             {"wait 1\nfly away\n", ":2:"},
                             {"wait -1\n", ":1:"},
                             {"drag A B\n", ":1:"},
                             {"safe-area 1 2 3\n", ":1:"},
                             {"until-scene\n", ":1:"},
                             {"quit now\n", ":1:"},
                             {"key\n", ":1:"},
                             {"key spacebar\n", ":1:"},
                             {"wait 1\nbutton x1\n", ":2:"},
                             {"key-down\n", ":1:"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(dir + "/p.txt", c.text);
    // A new game and player for each case, so that no state carries over from the previous one.
    TestGame g;
    Player player(g.engine);
    std::string err;
    EXPECT_FALSE(player.load(dir + "/p.txt", err));
    EXPECT_NE(err.find("p.txt" + c.line), std::string::npos) << err;
  }
}

TEST(Driver, ABadValueIsOneLineNamingTheFileTheLineAndTheField) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The numbers probe what a lenient conversion would let through: 1e-400 underflows a double,
  // 1e400 overflows it, and 0x10, inf and nan are forms strtod accepts. The texts with a NUL need
  // an explicit length, 10 and 14 bytes, since a plain literal would end at the NUL. Literals are
  // split after \0 and \x01 because the characters that follow would otherwise be read as part of
  // the escape.
  std::vector<Case> cases = {
      {"wait 1e-400\n", "p.txt:1: wait: seconds: expected a duration from 0 to 86400 s: wait 1e-400"},
      {"wait 0x10\n", ":1: wait: seconds: expected a duration"},
      {"wait 1e18\n", ":1: wait: seconds: expected a duration"},
      {"wait inf\n", ":1: wait: seconds: expected a duration"},
      {"wait nan\n", ":1: wait: seconds: expected a duration"},
      {"wait 1\nwait 0.1 s\n", ":2: wait: seconds: expected a duration"},
      {std::string("wait \0"
                   "0.1\n",
                   10),
       ":1: the line holds a NUL byte: wait \\x000.1"},
      {std::string("wait 0.1\0"
                   "junk\n",
                   14),
       ":1: the line holds a NUL byte"},
      {"tap A\x01"
       "B\n",
       ":1: the line holds a control byte: tap A\\x01B"},
      {"tap " + std::string(26000, 'x') + "\n", ":1: the line is longer than 4096 bytes"},
      {"until-scene Main 1e400\n", ":1: until-scene: seconds: expected a duration"},
      {"safe-area 1e39 0 100 100\n", ":1: safe-area: X: expected a number of pixels from -100000 to 100000"},
      {"safe-area 0 0 -5 100\n", ":1: safe-area: W: expected a number of pixels from 0 to 100000"},
      {"safe-area 0 0 5 0x10\n", ":1: safe-area: H: expected a number of pixels"},
  };
  std::string dir = tempDir();
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    writeFile(dir + "/p.txt", c.text);
    TestGame g;
    Player player(g.engine);
    std::string err;
    EXPECT_FALSE(player.load(dir + "/p.txt", err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Holds even for the line of 26000 characters and those with control bytes: the message has to
    // shorten the one and escape the others.
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    EXPECT_LT(err.size(), 400u) << err;
  }
  TestGame g;
  Player player(g.engine);
  std::string err;
  // The path is a directory, which exists but can't be read as a play file.
  EXPECT_FALSE(player.load(dir, err));
  EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
}

TEST(Driver, TargetsAndFilesThatCantBeUsedStopTheRunWithTheirLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  // These lines parse and fail when run. 4294967296 is 2^32, which cut to 32 bits would become 0
  // and wrongly pick the first element; the index of twenty 9s doesn't fit in 64 bits either. The
  // names of 4000 characters stay under the line limit of 4096 bytes, so they get as far as the
  // lookup. /dev/full can be opened, but writing to it fails as on a full disk.
  std::vector<Case> cases = {
      {"tap Probe.list[4294967296]", ":1: Probe.list[4294967296] refers to no object"},
      {"tap Probe.list[99999999999999999999]", "refers to no object"},
      {"tap Canvas/Front[4294967296]", ":1: no object Canvas/Front[4294967296]"},
      {"tap " + std::string(4000, 'a') + ".b", "no object aaaa"},
      {"tap " + std::string(4000, '/'), "no object ////"},
      {"dump /dev/full", ":1: cannot write all of /dev/full"},
      {"screenshot /dev/full", ":1: cannot write /dev/full"},
      {"dump /nonexistent/dir/d.json", ":1: cannot write /nonexistent/dir/d.json"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    TestGame g;
    Played p = play(c.line + "\n", g);
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    EXPECT_LT(p.message.size(), 400u);
  }
}

// The real binary, for what only the command line shows.
struct BinaryRun {
  // The exit status, or -1 when the child did not exit normally; no test expects -1.
  int code;
  std::string out;
};
// `env`: more of the environment, as NAME=VALUE words.
BinaryRun runBinary(const std::string& args, const std::string& env = {}) {
  std::string cmd = std::string("DIG_AND_BUILD_DATA=") + DIG_TEST_DATA + " " + env + " " + DIG_BINARY + " " +
                    args + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  BinaryRun r{-1, {}};
  char buf[512];
  while (fgets(buf, sizeof buf, f)) r.out += buf;
  int status = pclose(f);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Driver, BadOptionsGiveOneLineAndExitCode2) {
  // Besides malformed numbers and values out of range, the list has paths that can't serve:
  // directories, missing folders and files under /proc.
  std::vector<std::string> bad = {"--bogus",
                                  "--select 5:1",
                                  "--select 1",
                                  "--seed x",
                                  "--ads maybe",
                                  "--safe-area 1,2,3",
                                  "--screen 10",
                                  "--max-seconds -1",
                                  "--speed 0",
                                  "--headless --start Nowhere",
                                  "--headless --play /nonexistent/file",
                                  "--headless --play /tmp",
                                  "--safe-area 1e39,0,10,10",
                                  "--safe-area 0,0,-10,10",
                                  "--max-seconds 1e400",
                                  "--max-seconds 0x10",
                                  "--seed 1e3",
                                  "--speed nan",
                                  "--select 1:99999999999",
                                  "--select 1:0",
                                  "--select 1:12",
                                  "--select 0:1",
                                  "--prefs /tmp/store/prefs.json/",
                                  "--trace /tmp/",
                                  "--headless --trace /proc/version",
                                  "--headless --play /proc/version",
                                  "--screen 1920,1080x",
                                  "--frame-log /nonexistent/frames.jsonl"};
  for (auto& a : bad) {
    SCOPED_TRACE(a);
    BinaryRun r = runBinary(a);
    EXPECT_EQ(r.code, 2);
    // Exactly one newline: no output fails this as surely as a second line of usage text would.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  BinaryRun help = runBinary("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--safe-area X,Y,W,H"), std::string::npos);
}

TEST(Driver, AStoreTheGameCantUseIsOneWarningAndTheGamePlaysOn) {
  std::string dir = tempDir();
  std::filesystem::create_directory(dir + "/folder");
  // Opening a pipe to read normally blocks until a writer appears, so this store would hang a
  // program that simply opened it.
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  writeFile(dir + "/huge.json", R"({"AdButton": 1e400})");
  // The JSON is 15 characters and the NUL makes 16. The length is passed because the string would
  // otherwise stop before the NUL.
  writeFile(dir + "/nul.json", std::string("{\"AdButton\": 1}\0", 16));
  for (std::string store : {dir + "/folder", dir + "/pipe", dir + "/huge.json", dir + "/nul.json"}) {
    SCOPED_TRACE(store);
    BinaryRun r = runBinary("--headless --start Plain --max-seconds 1 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // rfind with position 0 tests for a prefix: the warning has to be the very start of the
    // output.
    EXPECT_EQ(r.out.rfind("dig-and-build: preferences " + store + ": ", 0), 0u) << r.out;
  }
  // What was there is kept: the folder and huge.json stay in place, and the contents of nul.json
  // survive under a new name.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
  EXPECT_EQ(readFile(dir + "/huge.json"), R"({"AdButton": 1e400})");
  EXPECT_EQ(readFile(dir + "/nul.json.unreadable-1"), std::string("{\"AdButton\": 1}\0", 16));
}

TEST(Driver, TheBinaryRunsHeadlessToItsTimeLimitAndWritesItsTrace) {
  std::string dir = tempDir();
  BinaryRun r = runBinary("--headless --start Plain --max-seconds 2 --prefs " + dir + "/p.json --trace " +
                          dir + "/t.jsonl");
  EXPECT_EQ(r.code, 0) << r.out;
  auto t = readTrace(dir + "/t.jsonl");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0]["ev"], "scene");
  EXPECT_EQ(t[0]["name"], "Plain");
}

// A scene's frames in a window on SDL's off-screen video driver (a window without a display), as
// the frame log gives them, one line a presented frame.
std::vector<nlohmann::json> loggedFrames(const std::string& scene) {
  std::string dir = tempDir();
  // Preferences, frame log and cache all go to the temporary directory, and the dummy audio driver
  // means no sound device is needed.
  BinaryRun r = runBinary(
      "--start " + scene + " --max-seconds 1 --prefs " + dir + "/p.json --frame-log " + dir + "/frames.jsonl",
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=" + dir + "/cache");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream in(dir + "/frames.jsonl");
  std::vector<nlohmann::json> frames;
  for (std::string line; std::getline(in, line);) {
    SCOPED_TRACE(line);
    // Game time to the millisecond, wall-clock to the hundredth of one.
    static const std::regex shape(R"(\{"t":\d+\.\d{3},"work_ms":\d+\.\d{2},"gap_ms":\d+\.\d{2}\})");
    // Checks the raw text, since a parsed number no longer shows how many decimals were written:
    // 0.500 and 0.5 parse alike.
    EXPECT_TRUE(std::regex_match(line, shape));
    frames.push_back(nlohmann::json::parse(line));
  }
  return frames;
}

// A scene where nothing moves is shown once: every frame after its first would look the same.
TEST(Driver, AWindowShowsAStillSceneOnce) { EXPECT_EQ(loggedFrames("Plain").size(), 1u); }

TEST(Driver, AWindowLogsEveryPresentedFrameWithItsGameTimeWorkAndGap) {
  // A box glides across the screen, pixels a frame, for longer than the run: every frame looks new.
  std::vector<nlohmann::json> frames = loggedFrames("Gliding");
  // At least two frames are needed for the comparison of neighbours, and this also guards back()
  // at the end.
  ASSERT_GE(frames.size(), 2u);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(frames[i].dump());
    // The gap between frames covers the work done in it. Both are printed to 0.01 ms, so the slack
    // of 0.011 allows one unit of the last digit plus floating-point error.
    EXPECT_GE(frames[i]["gap_ms"].get<double>() + 0.011, frames[i]["work_ms"].get<double>());
    if (i > 0) {
      EXPECT_GT(frames[i]["t"].get<double>(), frames[i - 1]["t"].get<double>());
    }
  }
  // The run ends on the frame that reaches its time limit, and that frame is in the log.
  EXPECT_GE(frames.back()["t"].get<double>(), 1.0 - 1e-9);
}

}  // namespace
}  // namespace dig::test
