/*
 * Plays the stone job with scripted taps and holds the recorded events against the times they are
 * due. The loader drives in for two seconds; then each tap starts one scoop, which puts the handle
 * to sleep until the scoop is over. The fifth scoop leads instead to the drive out and the loading
 * screen. The waits in the tests are picked around these times and have to change with them.
 */
#include <gtest/gtest.h>

#include "activities/site/stoneRemoving2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/StoneRemoving";
const std::string kLoader = kPanel + "/Road/Loader";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kBurst = kPanel + "/Burst";
const std::string kWhole = kPanel + "/Patch/Whole", kHalf = kPanel + "/Patch/Half",
                  kCleared = kPanel + "/Patch/Cleared";

// The five taps of a whole job, each soon after the handle comes back.
const char* kFiveTaps =
    "wait 2.5\ntap stoneRemoving2.handle\n"
    "wait 2.5\ntap stoneRemoving2.handle\n"
    "wait 2.5\ntap stoneRemoving2.handle\n"
    "wait 2.5\ntap stoneRemoving2.handle\n"
    "wait 2.5\ntap stoneRemoving2.handle\n";

Match burst(const char* action) { return {{"obj", kBurst}, {"action", action}}; }
Match move(float x, float y) {
  return {{"obj", kLoader}, {"kind", "localMove"}, {"to", {x, y, 0}}, {"dur", 2}};
}
Match spinner(const char* wheel, bool on) { return enabled("Rotator", kLoader + "/" + wheel, on); }

TEST(StoneRemoving, FiveTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "1:2");
  ASSERT_EQ(run.play(std::string(kFiveTaps) + "wait 5.5\n"), 0) << run.message();
  double start = timesOf(run, "tween", move(-370, -30)).at(0);
  EXPECT_LE(start, 2 * kFrame);
  // Each press that reaches the handle clicks, so the click times stand for the tap times, and a
  // count of five shows that no tap was lost.
  auto taps = run.times("sound", "clip", "controller");
  ASSERT_EQ(taps.size(), 5u);

  std::vector<Expected> steps = {
      {start, 2, "enabled", spinner("wheel_back", false)},
      {start, 2, "enabled", spinner("wheel_front", false)},
      {start, 2, "loop", loop("truckIdle", "play")},
      {start, 2, "enabled", enabled("AudioSource", kLoader, false)},
      {start, 2, "active", shown(kHint, true)},
      {start, 2, "enabled", enabled("Button", kHandle, true)},
  };
  for (size_t i = 0; i < 5; ++i) {
    double t = taps[i];
    steps.push_back({t, 0, "anim", {{"obj", kLoader}, {"state", "stoneRemoving"}}, i});
    steps.push_back({t, 0, "loop", loop("cementMixing", "play"), i});
    steps.push_back({t, 0, "enabled", enabled("Button", kHandle, false), i});
    steps.push_back({t, 0, "active", shown(kHint, false), i});
    steps.push_back({t, 0.2, "particle", burst("play"), i});
    // The first four scoops hand the controls back after 2.2 s; the fifth stops after 1.2 s and
    // gives nothing back.
    double end = i < 4 ? 2.2 : 1.2;
    steps.push_back({t, end, "particle", burst("stop"), i});
    steps.push_back({t, end, "loop", loop("cementMixing", "pause"), i});
    if (i < 4) {
      // Parking has already switched the handle on once, as occurrence 0, so its return after tap
      // i is occurrence i + 1: number 1 after the first tap.
      steps.push_back({t, end, "enabled", enabled("Button", kHandle, true), i + 1});
      steps.push_back({t, end, "active", shown(kHint, true), i + 1});
    }
  }
  const double last = taps[4];
  for (const Expected& e : std::vector<Expected>{
           {taps[0], 2.2, "active", shown(kWhole, false)},
           {taps[0], 2.2, "active", shown(kHalf, true)},
           {last, 1.2, "active", shown(kHalf, false)},
           {last, 1.2, "active", shown(kCleared, true)},
           {last, 3.2, "enabled", spinner("wheel_back", true)},
           {last, 3.2, "enabled", spinner("wheel_front", true)},
           {last, 3.2, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
           {last, 3.2, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
           {last, 3.2, "sound", {{"clip", "levelComplete"}}},
           {last, 3.2, "loop", loop("truckIdle", "pause")},
           {last, 3.2, "sound", {{"clip", "truckExit"}}},
           {last, 3.2, "tween", move(1707, -93)},
           {last, 5.2, "active", shown(kPanel + "/Loading", true)},
       })
    steps.push_back(e);
  expectTimeline(run, steps);
  // The job reports nothing of its own.
  EXPECT_TRUE(matching(run, "analytics", {{"status", "complete"}}).empty());
}

TEST(StoneRemoving, ThePatchIsWholeThenHalfClearedUntilTheLastScoopClearsIt) {
  GameRun run("ConstructionScene", "1:2");
  // Draws whole, half and cleared as three characters, so that #.. is an untouched patch and a
  // wrong mix shows at once.
  auto look = [&] {
    std::string out;
    for (const std::string& p : {kWhole, kHalf, kCleared}) out += run.at(p).activeSelf() ? "#" : ".";
    return out;
  };
  run.play("wait 2.5");
  EXPECT_EQ(look(), "#..");
  // The picture is due to change 2.2 s after the tap. This look comes at 2.1 s and the next at 2.3
  // s, to catch it early or late.
  run.play("tap stoneRemoving2.handle\nwait 2.1");
  EXPECT_EQ(look(), "#..");
  run.play("wait 0.2");
  EXPECT_EQ(look(), ".#.");
  // The next three scoops dig on, and the patch stays as the first left it.
  for (int i = 0; i < 3; ++i) {
    run.play("tap stoneRemoving2.handle\nwait 2.3");
    EXPECT_EQ(look(), ".#.");
  }
  run.play("tap stoneRemoving2.handle\nwait 1.1");
  EXPECT_EQ(look(), ".#.");
  run.play("wait 0.2");
  EXPECT_EQ(look(), "..#");
  // The later scoops must not switch the half picture on again, which the looks above could not
  // tell.
  EXPECT_EQ(timesOf(run, "active", shown(kHalf, true)).size(), 1u);
}

TEST(StoneRemoving, TapsBeforeParkingOrDuringAScoopNeverReachTheHandleAndTheCountStopsAtFive) {
  GameRun run("ConstructionScene", "1:2");
  // Only the tap at 2.5 s counts. The one at 1 s comes before parking at 2 s, the pair at 2.8 s
  // falls inside the scoop, and the one at 4.5 s is still 0.2 s short of the handle's return.
  ASSERT_EQ(run.play("wait 1\ntap stoneRemoving2.handle\n"
                     "wait 1.5\ntap stoneRemoving2.handle\n"
                     "wait 0.3\ntap stoneRemoving2.handle\ntap stoneRemoving2.handle\n"
                     "wait 1.7\ntap stoneRemoving2.handle\n"),
            0)
      << run.message();
  auto& removing = run.script<stoneRemoving2>();
  EXPECT_EQ(removing.taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  EXPECT_EQ(timesOf(run, "anim", {{"state", "stoneRemoving"}}).size(), 1u);

  // Four more scoops finish it; presses after the fifth only click.
  ASSERT_EQ(run.play("wait 0.3\ntap stoneRemoving2.handle\nwait 2.3\ntap stoneRemoving2.handle\n"
                     "wait 2.3\ntap stoneRemoving2.handle\nwait 2.3\ntap stoneRemoving2.handle\nwait 1\n"),
            0);
  EXPECT_EQ(removing.taps(), 5);
  size_t before = run.events().size();
  // Direct calls get past the sleeping button, so here the script's own count has to hold at five.
  // Each call may add its click to the log and nothing else.
  removing.onClickHandle();
  removing.onClickHandle();
  EXPECT_EQ(removing.taps(), 5);
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 2);
  for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]["clip"], "controller");
  // Carries the run to about 6 s after the fifth tap, beyond the loading screen at 5.2 s, so that
  // a second ending would show in the counts.
  run.play("wait 5");
  EXPECT_EQ(timesOf(run, "tween", move(1707, -93)).size(), 1u);
  EXPECT_EQ(timesOf(run, "active", shown(kPanel + "/Loading", true)).size(), 1u);
  EXPECT_EQ(timesOf(run, "loop", loop("cementMixing", "play")).size(), 5u);
}

// The second job of the first house: from its workshop through the site to the wash and on.
TEST(StoneRemoving, TheWholeSubLevelFromTheWorkshopToTheNextOne) {
  GameRun run("AssemblingScene", "1:2", {"--ads", "nofill"});
  // The five taps see to the site alone; the scene list shows that the wash and the next workshop
  // followed.
  auto scenes = playSubLevel(run, 2, kFiveTaps);
  EXPECT_EQ(SelectionManager2::sceneNum, 3);
  EXPECT_EQ(scenes, (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                              "AssemblingScene"}));
}

}  // namespace
}  // namespace dig::test
