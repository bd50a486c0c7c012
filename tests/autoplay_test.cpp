#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game_support.h"
#include "guide/autoplay.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "restless_child.h"
#include "test_support.h"

namespace dig::test {
namespace {

using nlohmann::json;

// The sub-levels of the whole game in the order a child builds them: each house from its opening.
std::vector<json> wholeGame() {
  std::vector<json> out;
  for (int house = 1; house <= 4; ++house)
    for (int step = 1; step <= 9; ++step) {
      int sub = step > 1 ? step : house == 2 ? 10 : house == 3 ? 11 : 1;
      out.push_back({{"house", house}, {"sub", sub}});
    }
  return out;
}

// Every unlock record the game writes: eight a house, and the cards of houses 2 to 4.
std::vector<std::string> everyRecord() {
  std::vector<std::string> keys = {"AdButton", "house2Button (1)", "house3Button (1)", "house4Button (1)"};
  for (int i = 1; i <= 31; ++i) keys.push_back("AdButton (" + std::to_string(i) + ")");
  return keys;
}

std::vector<json> finished(const std::vector<json>& trace) {
  std::vector<json> out;
  for (auto& e : trace)
    if (e["ev"] == "autoplay") out.push_back({{"house", e["house"]}, {"sub", e["sub"]}});
  return out;
}

std::vector<std::string> scenes(const std::vector<json>& trace) {
  std::vector<std::string> out;
  for (auto& e : trace)
    if (e["ev"] == "scene") out.push_back(e["name"]);
  return out;
}

std::vector<json> analytics(const std::vector<json>& trace) {
  std::vector<json> out;
  for (auto& e : trace)
    if (e["ev"] == "analytics") out.push_back({e["status"], e["names"]});
  return out;
}

// The workshop's next control plays the interface click: a workshop that clicks was skipped.
int workshopClicks(const std::vector<json>& trace) {
  int n = 0;
  bool inWorkshop = false;
  for (auto& e : trace) {
    if (e["ev"] == "scene") inWorkshop = e["name"] == "AssemblingScene";
    n += inWorkshop && e["ev"] == "sound" && e["clip"] == "otherbtn";
  }
  return n;
}

// A whole run of the real binary on the real data.
struct BinaryRun {
  int code;
  std::string errors;
  std::vector<json> trace;
  json prefs;
  std::vector<json> analytics;  // as the analytics file beside the preferences holds them
};
BinaryRun autoplayBinary(const std::string& args, const std::string& data = "") {
  std::string dir = tempDir();
  std::string cmd = (data.empty() ? "" : "DIG_AND_BUILD_DATA=" + data + " ") + DIG_BINARY +
                    " --headless --autoplay --prefs " + dir + "/p.json --trace " + dir + "/t.jsonl " + args +
                    " >/dev/null 2>" + dir + "/err.txt";
  int status = std::system(cmd.c_str());
  BinaryRun r{
      WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir + "/err.txt"), {}, json::object(), {}};
  std::ifstream trace(dir + "/t.jsonl");
  for (std::string line; std::getline(trace, line);) r.trace.push_back(json::parse(line));
  if (std::ifstream prefs(dir + "/p.json"); prefs) r.prefs = json::parse(prefs);
  std::ifstream sent(dir + "/analytics.jsonl");
  for (std::string line; std::getline(sent, line);) {
    json e = json::parse(line);
    r.analytics.push_back({e["status"], e["names"]});
  }
  return r;
}

// Plays the game in this process with the autoplayer, and a restless child when given, until
// `done` says so or the autoplayer ends; returns its exit code, or -1 when `done` stopped it.
// With `everyMove`, the child does not wait for the autoplayer's finger to lift.
int autoplay(GameRun& run, RestlessChild* child, const std::function<bool(const Autoplay&)>& done,
             bool everyMove = false) {
  Autoplay a(run.engine, false);
  while (true) {
    if (!(child && child->busy()) && !a.betweenFrames()) return a.exitCode();
    if (child) child->betweenFrames(everyMove || a.idle());
    run.keys->betweenFrames();
    if (done && done(a)) return -1;
    run.engine.stepFixed();
  }
}

bool pastTheFirstSubLevel(const Autoplay& a) { return a.progress().step > 1; }

TEST(Autoplay, FromLaunchThroughTheFirstSubLevelByWhatTheScreensOffer) {
  GameRun run("SplashScene");
  ASSERT_EQ(autoplay(run, nullptr, pastTheFirstSubLevel), -1);
  auto trace = run.events();
  EXPECT_EQ(scenes(trace),
            (std::vector<std::string>{"SplashScene", "MainScene", "HouseSelectionScene", "AssemblingScene",
                                      "ConstructionScene", "WashingScene"}));
  EXPECT_EQ(run.engine.prefs().get("PrivacyAccepted"), 1);
  EXPECT_EQ(run.engine.prefs().get("AdButton"), 1);
  EXPECT_EQ(analytics(trace), (std::vector<json>{{"start", {"Main_Level0"}}, {"start", {"Sub_Level1"}}}));
  EXPECT_EQ(finished(trace), (std::vector<json>{{{"house", 1}, {"sub", 1}}}));
  EXPECT_EQ(matching(run, "autoplay", {{"scene", "WashingScene"}}).size(), 1u);
  // Every part was placed by hand and the truck fuelled full, not skipped.
  EXPECT_EQ(workshopClicks(trace), 0);
  size_t slotsFilled = 0, partsPlaced = 0;
  for (auto& e : trace) {
    std::string obj = e.value("obj", "");
    slotsFilled +=
        e["ev"] == "enabled" && e["on"] == true && obj.find("/truckbody/slot_") != std::string::npos;
    partsPlaced += e["ev"] == "active" && e["on"] == false && obj.find("/Content/") != std::string::npos;
  }
  EXPECT_GE(slotsFilled, 3u);
  EXPECT_EQ(slotsFilled, partsPlaced);
  EXPECT_FALSE(timesOf(run, "fill", {{"obj", "Workshop/FuelingPanel/Gauge/Fill"}, {"value", 1.0}}).empty());
}

// Its own record of the building: a house's opening counts as its first step, the ninth ends the
// house, and a sub-level washed out of turn (a restless child chose it) moves nothing on.
TEST(Autoplay, CountsOnlyTheSubLevelItIsAtAndMovesToTheNextHouseAfterTheNinth) {
  Progress p{2, 1};
  p.finished(2, 3);
  p.finished(1, 1);
  EXPECT_EQ(p.step, 1);
  p.finished(2, 10);
  EXPECT_EQ(p.step, 2);
  for (int sub = 2; sub <= 9; ++sub) p.finished(2, sub);
  EXPECT_EQ(p.house, 3);
  EXPECT_EQ(p.step, 1);
  p = {4, 9};
  p.finished(4, 9);
  EXPECT_TRUE(p.allBuilt());
}

// On the house screen it turns the carousel to the house it builds next and starts its opening.
TEST(Autoplay, StartsEachHouseFromItsCardAndOpeningButton) {
  struct Case {
    const char* select;  // as the house's opening selects it: house and first sub-level
    std::vector<json> events;
  };
  for (const Case& c : {Case{"1:1", {{"start", {"Main_Level0"}}, {"start", {"Sub_Level1"}}}},
                        Case{"2:10", {{"start", {"Main_Level1"}}, {"start", {"Sub_Level10"}}}},
                        Case{"3:11", {{"start", {"Main_Level2"}}, {"start", {"Sub_Level11"}}}},
                        Case{"4:1", {{"start", {"Main_Level3"}}, {"start", {"Sub_Level1"}}}}}) {
    SCOPED_TRACE(c.select);
    GameRun run("HouseSelectionScene", c.select);
    for (const char* card : {"house2Button (1)", "house3Button (1)", "house4Button (1)"})
      run.engine.prefs().set(card, 1);
    ASSERT_EQ(autoplay(run, nullptr,
                       [&](const Autoplay&) { return run.engine.world().sceneName() == "AssemblingScene"; }),
              -1);
    EXPECT_EQ(analytics(run.events()), c.events);
  }
}

// A sub-level still locked: the autoplayer holds the lock as a grown-up would, waits out the video
// and closes it, and goes in by the button the reward opened. A tap alone would open nothing.
TEST(Autoplay, HoldsALockedButtonsLockForTheVideoThatOpensIt) {
  GameRun run("HouseSelectionScene", "1:2");
  ASSERT_EQ(autoplay(run, nullptr,
                     [&](const Autoplay&) { return run.engine.world().sceneName() == "AssemblingScene"; }),
            -1);
  EXPECT_EQ(run.times("ad", "kind", "rewarded").size(), 1u);
  EXPECT_EQ(run.times("ad", "kind", "reward").size(), 1u);
  EXPECT_EQ(run.engine.prefs().get("AdButton"), 1);
  EXPECT_EQ(analytics(run.events()),
            (std::vector<json>{{"start", {"Main_Level0"}}, {"start", {"Sub_Level2"}}}));
}

// Every truck of the plan, built, fuelled and then washed by what the workshop and the wash show.
TEST(Autoplay, BuildsFuelsAndWashesEveryTruckOfThePlan) {
  for (int sub : {2, 4, 6, 3, 10, 5, 8, 1, 11}) {
    SCOPED_TRACE(sub);
    GameRun run("AssemblingScene", "1:" + std::to_string(sub));
    ASSERT_EQ(
        autoplay(run, nullptr,
                 [&](const Autoplay&) { return run.engine.world().sceneName() == "ConstructionScene"; }),
        -1);
    EXPECT_EQ(workshopClicks(run.events()), 0);
    ASSERT_TRUE(run.engine.world().requestLoad("WashingScene"));
    ASSERT_EQ(autoplay(run, nullptr,
                       [sub](const Autoplay& a) { return a.progress().step > Progress::stepOf(sub); }),
              -1);
    EXPECT_EQ(finished(run.events()), (std::vector<json>{{{"house", 1}, {"sub", sub}}}));
  }
}

TEST(Autoplay, ARestlessChildStillGetsThroughTheFirstSubLevel) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    GameRun run("SplashScene");
    RestlessChild child(run.engine, seed);
    ASSERT_EQ(autoplay(run, &child, pastTheFirstSubLevel), -1);
    EXPECT_GT(child.fidgets(), 10);
    EXPECT_EQ(run.engine.prefs().get("AdButton"), 1);
  }
}

// A child's hand that taps about while the autoplayer's finger holds the pump: the held pump went
// dry under the second finger's tap and stayed dry, with the finger still on it. These seeds did it
// in house 1's last workshop.
TEST(Autoplay, ARestlessChildTappingDuringEveryMoveStillGetsTheLastTruckFuelled) {
  for (unsigned seed : {1u, 2u, 6u}) {
    SCOPED_TRACE(seed);
    GameRun run("AssemblingScene", "1:9");
    RestlessChild child(run.engine, seed);
    ASSERT_EQ(
        autoplay(
            run, &child,
            [&](const Autoplay&) { return run.engine.world().sceneName() == "ConstructionScene"; }, true),
        -1);
    EXPECT_FALSE(timesOf(run, "fill", {{"obj", "Workshop/FuelingPanel/Gauge/Fill"}, {"value", 1.0}}).empty());
  }
}

// A screen that offers nothing: the run stops with one line naming the scene and what it waited for.
TEST(Autoplay, AScreenThatOffersNothingStopsTheRunWithExit4AndOneLine) {
  BinaryRun r = autoplayBinary("--start Plain", DIG_TEST_DATA);
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  EXPECT_NE(r.errors.find("120 s in Plain"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("waited for a shown hint"), std::string::npos) << r.errors;

  // A building site with no job on it names the house and sub-level it was at.
  GameRun site("ConstructionScene", "1:0");
  Autoplay a(site.engine, false);
  while (a.betweenFrames()) site.engine.stepFixed();
  EXPECT_EQ(a.exitCode(), 4);
  EXPECT_NE(a.message().find("120 s in ConstructionScene at house 1, sub-level 0"), std::string::npos)
      << a.message();
}

// Debug messages (the advertisement pacing writes one at every loading screen) reach standard
// error only when asked for, so that a stopped run's one line stands alone.
TEST(Autoplay, WritesDebugMessagesToStandardErrorOnlyWhenVerbose) {
  BinaryRun quiet = autoplayBinary("--max-seconds 40");
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.errors, "");
  BinaryRun verbose = autoplayBinary("--max-seconds 40 --verbose");
  EXPECT_NE(verbose.errors.find("showAd"), std::string::npos) << verbose.errors;
}

// The whole game from launch, three ways: every house built in order, every record on disk.
TEST(AutoplayWholeGame, BuildsEveryHouseInOrderFromLaunch) {
  for (const char* args : {"", "--ads nofill", "--seed 7"}) {
    SCOPED_TRACE(args);
    BinaryRun r = autoplayBinary(args);
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(finished(r.trace), wholeGame());
    for (const std::string& key : everyRecord()) EXPECT_EQ(r.prefs.value(key, 0), 1) << key;
    std::vector<std::string> expectedScenes = {"SplashScene", "MainScene", "HouseSelectionScene"};
    for (int i = 0; i < 36; ++i) {
      expectedScenes.insert(expectedScenes.end(), {"AssemblingScene", "ConstructionScene", "WashingScene"});
      if (i % 9 == 8) expectedScenes.push_back("HouseSelectionScene");
    }
    EXPECT_EQ(scenes(r.trace), expectedScenes);
    // Each house starts from its card and opening button and completes after its eighth sub-level;
    // only tree cutting reports its own task, and the building site's next control never does.
    std::vector<json> expected = {{"start", {"Main_Level0"}},    {"start", {"Sub_Level1"}},
                                  {"complete", {"Main_Level1"}}, {"start", {"Main_Level1"}},
                                  {"start", {"Sub_Level10"}},    {"complete", {"Main_Level1", "Sub_Level10"}},
                                  {"complete", {"Main_Level2"}}, {"start", {"Main_Level2"}},
                                  {"start", {"Sub_Level11"}},    {"complete", {"Main_Level3"}},
                                  {"start", {"Main_Level3"}},    {"start", {"Sub_Level1"}},
                                  {"complete", {"Main_Level4"}}};
    EXPECT_EQ(analytics(r.trace), expected);
    EXPECT_EQ(r.analytics, expected);
    EXPECT_EQ(workshopClicks(r.trace), 0);
  }
}

TEST(AutoplayWholeGame, ARestlessChildStillBuildsEveryHouse) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    GameRun run("SplashScene");
    RestlessChild child(run.engine, seed);
    EXPECT_EQ(autoplay(run, &child, nullptr), 0);
    for (const std::string& key : everyRecord()) EXPECT_EQ(run.engine.prefs().get(key), 1) << key;
  }
}

}  // namespace
}  // namespace dig::test
