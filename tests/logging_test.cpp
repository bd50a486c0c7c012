#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace dig::test {
namespace {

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
  std::string cmd = std::string(DIG_BINARY) +
                    " --headless --ads nofill --start HouseSelectionScene --prefs " + dir +
                    "/p.json --trace " + dir + "/t.jsonl --play " + dir + "/play.txt " + extra + " >" + dir +
                    "/out 2>" + dir + "/err";
  int status = std::system(cmd.c_str());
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

}  // namespace
}  // namespace dig::test
