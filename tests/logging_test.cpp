/*
 * Checks the game's log output from two sides. One test starts the built binary through the shell
 * and inspects its exit code and captured streams. The other calls the trace writer directly and
 * compares the finished file with lines assembled by the JSON library.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

// A file that can't be opened reads as an empty string, just like an empty one.
std::string slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outputs {
  int code;
  std::string out, err;
};

// The real game, from the house screen through one loading screen, whose pacing writes a debug line.
Outputs chooseALevel(const std::string& extra) {
  std::string dir = tempDir();
  writeFile(dir + "/play.txt",
            "wait 0.5\ntap Canvas/Carousel/House1\nwait 0.5\n"
            "tap Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1\n"
            "until-scene AssemblingScene 10\n");
  // The extra arguments stand before the redirections, so they reach the game while both output
  // streams go to files.
  std::string cmd = std::string(DIG_BINARY) +
                    " --headless --ads nofill --start HouseSelectionScene --prefs " + dir +
                    "/p.json --trace " + dir + "/t.jsonl --play " + dir + "/play.txt " + extra + " >" + dir +
                    "/out 2>" + dir + "/err";
  int status = std::system(cmd.c_str());
  // std::system returns an encoded wait status, so the exit code is taken out only after a normal
  // exit. The -1 lies outside the range of exit codes and can't be mistaken for one.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
}

TEST(Logging, DebugLinesGoToTheTraceAndOnlyWithVerboseToStandardErrorAsWholeLines) {
  Outputs quiet = chooseALevel("");
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");

  Outputs verbose = chooseALevel("--verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.err;
  EXPECT_EQ(verbose.out, "");
  EXPECT_NE(verbose.err.find("showAd==--==-=   \n"), std::string::npos) << verbose.err;
  EXPECT_EQ(verbose.err.back(), '\n');
}

// The trace writes its lines itself, field by field: each must be what the JSON library writes for
// those fields, byte for byte, escapes, replaced bad UTF-8 and number forms included.
TEST(Logging, EveryTraceLineIsWhatTheJsonLibraryWritesForItsFields) {
  TestGame g;
  // The quote, the two-byte letter and the two siblings of one name make the object path itself a
  // test of escaping and of telling siblings apart.
  GameObject& root = addRoot(g.engine, "Root \"q\"");
  GameObject& o = root.addChild(std::make_unique<GameObject>(g.engine, "Bagger \xc3\xa9"));
  root.addChild(std::make_unique<GameObject>(g.engine, "Bagger \xc3\xa9"));
  std::string file = tempDir() + "/t.jsonl", err;
  ASSERT_TRUE(g.engine.trace().open(file, err)) << err;
  // Builds the expected line by dropping the opening brace of the dumped fields and putting the
  // time and event name in front. At time 0, {"on":false} becomes
  // {"t":0.0,"ev":"active","on":false}. The library sorts object keys, so n comes before text
  // whatever order they are given in.
  auto line = [&](const char* ev, const nlohmann::json& fields) {
    double t = std::round(g.engine.time() * 1000.0) / 1000.0;
    std::string rest = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "{\"t\":" + nlohmann::json(t).dump() + ",\"ev\":\"" + ev + "\"," + rest.substr(1) + "\n";
  };
  std::string expected;
  for (std::string text : {"plain", "a \"quote\" and a \\", "tab\tnew\nline\x01", "\x7f", "\xff\xfe bad"}) {
    g.engine.trace().text(o, text);
    expected += line("text", {{"obj", objectPath(o)}, {"text", text}});
    // The length minus 3 gives both signs: 2 for "plain" and -2 for the single byte 0x7f. The size
    // itself covers an unsigned number.
    g.engine.trace().write("log",
                           {{"text", text}, {"n", static_cast<int>(text.size()) - 3}, {"u", text.size()}});
    expected += line("log", {{"text", text}, {"n", static_cast<int>(text.size()) - 3}, {"u", text.size()}});
  }
  // These cover a float widened to double (0.1f prints as 0.10000000149011612), a negative zero,
  // an exponent, a large whole number, and NaN, which the library writes as null.
  for (float v : {0.1f, -0.0f, 1e-7f, 123456792.f, std::numeric_limits<float>::quiet_NaN()}) {
    g.engine.trace().fill(o, v);
    expected += line("fill", {{"obj", objectPath(o)}, {"value", v}});
  }
  g.engine.trace().active(o, false);
  expected += line("active", {{"obj", objectPath(o)}, {"on", false}});
  g.engine.trace().enabled(o, "Image", true);
  expected += line("enabled", {{"obj", objectPath(o)}, {"comp", "Image"}, {"on", true}});
  // Closing comes before reading, so that the file holds every line. Comparing it whole also
  // catches extra, missing or reordered lines.
  g.engine.trace().close();
  EXPECT_EQ(readFile(file), expected);
}

}  // namespace
}  // namespace dig::test
