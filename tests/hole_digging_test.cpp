#include <gtest/gtest.h>

#include "activities/site/holeMaking2.h"
#include "flow/Rotator.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/world.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/HoleDigging";
const std::string kDigger = kPanel + "/Lane/Digger";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kSmallHole = kPanel + "/Hole/Small";
const std::string kWideHole = kPanel + "/Hole/Wide";

// The three bites of a whole dig, each as soon as the handle is back.
constexpr double kFirstTap = 2.5, kSecondTap = 5.5, kThirdTap = 8.5;
const char* kThreeTaps =
    "wait 2.5\n"
    "tap holeMaking2.handle\n"
    "wait 3\n"
    "tap holeMaking2.handle\n"
    "wait 3\n"
    "tap holeMaking2.handle\n";

double sceneStart(GameRun& run) { return timesOf(run, "tween", moveTo(kDigger, -540, -8, 2)).at(0); }
Match spinner(const char* wheel, bool on) { return enabled("Rotator", kDigger + "/" + wheel, on); }
int count(GameRun& run, const char* ev, const Match& m) {
  return static_cast<int>(timesOf(run, ev, m).size());
}

TEST(HoleDigging, ThreeTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "1:3");
  ASSERT_EQ(run.play(std::string(kThreeTaps) + "wait 6\n"), 0) << run.message();
  const double Start = sceneStart(run), First = kFirstTap, Second = kSecondTap, Third = kThirdTap;
  EXPECT_LE(Start, 2 * kFrame);
  expectTimeline(run,
                 {
                     {Start, 2, "enabled", spinner("wheel_back", false)},
                     {Start, 2, "enabled", spinner("wheel_front", false)},
                     {Start, 2, "loop", loop("truckIdle", "play")},
                     {Start, 2, "enabled", enabled("AudioSource", kDigger, false)},
                     {Start, 2, "active", shown(kHint, true)},
                     {Start, 2, "enabled", enabled("Button", kHandle, true)},

                     {First, 0, "anim", anim(kDigger, "digging")},
                     {First, 0, "sound", clip("digging")},
                     {First, 0, "enabled", enabled("Button", kHandle, false)},
                     {First, 0, "active", shown(kHint, false)},
                     {First, 0.8, "active", shown(kSmallHole, true)},
                     {First, 2.8, "active", shown(kHint, true), 1},
                     {First, 2.8, "enabled", enabled("Button", kHandle, true), 1},

                     {Second, 0, "anim", anim(kDigger, "digging"), 1},
                     {Second, 0, "sound", clip("digging"), 1},
                     {Second, 0, "active", shown(kHint, false), 1},
                     {Second, 0.8, "active", shown(kWideHole, true)},
                     {Second, 2.8, "active", shown(kHint, true), 2},
                     {Second, 2.8, "enabled", enabled("Button", kHandle, true), 2},

                     {Third, 0, "anim", anim(kDigger, "digging"), 2},
                     {Third, 0, "sound", clip("digging"), 2},
                     {Third, 0, "enabled", enabled("Button", kHandle, false), 2},
                     {Third, 0.8, "anim", anim(kWideHole, "hole2")},
                     {Third, 3.8, "enabled", spinner("wheel_back", true)},
                     {Third, 3.8, "enabled", spinner("wheel_front", true)},
                     {Third, 3.8, "tween", moveTo(kDigger, 1637, -8, 6)},
                     {Third, 3.8, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
                     {Third, 3.8, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
                     {Third, 3.8, "sound", clip("levelComplete")},
                     {Third, 3.8, "loop", loop("truckIdle", "pause")},
                     {Third, 3.8, "sound", clip("truckExit")},
                     {Third, 5.8, "active", shown(kPanel + "/Loading", true)},
                 });
  // Every press clicks once; each bite is one dig sound and no machine loop but the idle one.
  EXPECT_EQ(count(run, "sound", clip("controller")), 3);
  EXPECT_EQ(count(run, "sound", clip("digging")), 3);
  for (auto& e : run.events("loop")) EXPECT_EQ(e["source"], "truckIdle");
  // The third bite opens no hole of its own: the two holes are shown once each.
  EXPECT_EQ(count(run, "active", {{"on", true}, {"obj", kSmallHole}}), 1);
  EXPECT_EQ(count(run, "active", {{"on", true}, {"obj", kWideHole}}), 1);
  // The handle is offered three times and never after the third bite.
  EXPECT_EQ(count(run, "enabled", enabled("Button", kHandle, true)), 3);
  // The sounds of the drive-out come in this order.
  std::vector<std::string> order;
  for (auto& e : run.events())
    if (e["t"].get<double>() > kThirdTap + 1 && (e["ev"] == "sound" || e["ev"] == "loop"))
      order.push_back(e.contains("clip")
                          ? e["clip"].get<std::string>()
                          : e["source"].get<std::string>() + " " + e["action"].get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{"levelComplete", "truckIdle pause", "truckExit"}));
}

TEST(HoleDigging, TheHoleGrowsBiteByBite) {
  GameRun run("ConstructionScene", "1:3");
  GameObject &small = run.at(kSmallHole), &wide = run.at(kWideHole);
  // Nothing is dug before the first bite.
  run.play("wait 2.4");
  EXPECT_FALSE(small.activeSelf());
  EXPECT_FALSE(wide.activeSelf());
  run.play("tap holeMaking2.handle\nwait 0.9");
  EXPECT_TRUE(small.activeSelf());
  EXPECT_FALSE(wide.activeSelf());
  run.play("wait 2.1\ntap holeMaking2.handle\nwait 0.9");
  EXPECT_TRUE(wide.activeSelf());
  EXPECT_EQ(wide.get<Image>()->sprite(), "site/hole_wide");
  run.play("wait 2.1\ntap holeMaking2.handle\nwait 2");
  EXPECT_EQ(wide.get<Image>()->sprite(), "site/hole_deep");
  EXPECT_TRUE(small.activeSelf());
}

TEST(HoleDigging, TapsBeforeParkingAndDuringABiteNeverReachTheHandle) {
  GameRun run("ConstructionScene", "1:3");
  // While the digger drives in, then during the first bite (also twice in one go, and a frame
  // before the handle is back).
  ASSERT_EQ(run.play("wait 0.5\ntap holeMaking2.handle\nwait 1.3\ntap holeMaking2.handle\n"
                     "wait 0.7\ntap holeMaking2.handle\n"
                     "wait 0.5\ntap holeMaking2.handle\ntap holeMaking2.handle\n"
                     "wait 2.25\ntap holeMaking2.handle\n"),
            0)
      << run.message();
  EXPECT_EQ(run.script<holeMaking2>().taps(), 1);
  EXPECT_EQ(count(run, "sound", clip("controller")), 1);
  EXPECT_EQ(count(run, "anim", anim(kDigger, "digging")), 1);
  EXPECT_NEAR(timesOf(run, "anim", anim(kDigger, "digging")).at(0), 2.5, kFrame);

  // The handle is back 2.8 s after the bite at 2.5 s; the second bite can't be pressed twice.
  ASSERT_EQ(run.play("wait 0.1\ntap holeMaking2.handle\nwait 0.5\ntap holeMaking2.handle\n"), 0);
  EXPECT_EQ(run.script<holeMaking2>().taps(), 2);
  EXPECT_EQ(count(run, "anim", anim(kDigger, "digging")), 2);
}

TEST(HoleDigging, APressAfterTheThirdOnlyClicks) {
  GameRun run("ConstructionScene", "1:3");
  ASSERT_EQ(run.play(std::string(kThreeTaps) + "wait 1\n"), 0) << run.message();
  size_t before = run.events().size();
  // The handle sleeps now, so a fourth press can only come from a direct call.
  auto& digging = run.script<holeMaking2>();
  digging.onClickHandle();
  digging.onClickHandle();
  EXPECT_EQ(digging.taps(), 5);
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 2);
  for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]["clip"], "controller");

  // The end goes on exactly once.
  run.play("wait 5");
  EXPECT_EQ(count(run, "tween", moveTo(kDigger, 1637, -8, 6)), 1);
  EXPECT_EQ(count(run, "active", shown(kPanel + "/Loading", true)), 1);
  EXPECT_EQ(count(run, "anim", {{"state", "hole2"}}), 1);
  EXPECT_EQ(count(run, "anim", anim(kDigger, "digging")), 3);
}

TEST(HoleDigging, TheDiggerReallyDrivesOffAndTheWashOutlivesItsDriveOut) {
  GameRun run("ConstructionScene", "1:3");
  // The loading screen comes 2 s into the 6 s drive-out: the digger is still on its way.
  ASSERT_EQ(run.play(std::string(kThreeTaps) + "wait 5.85\n"), 0) << run.message();
  GameObject& digger = run.at(kDigger);
  EXPECT_TRUE(run.at(kPanel + "/Loading").activeSelf());
  float x = digger.localPosition().x;
  EXPECT_GT(x, 400);
  EXPECT_LT(x, 1637);
  EXPECT_TRUE(digger.child(5)->get<Rotator>()->enabled());
  EXPECT_TRUE(digger.child(6)->get<Rotator>()->enabled());
  // Nothing pins it: a little later it has gone on, past the right edge of the site.
  ASSERT_EQ(run.play("wait 1.5"), 0);
  EXPECT_GT(digger.localPosition().x, x + 100);
  EXPECT_GT(canvasSpan(digger).left, kCanvasHalfWidth);

  // The wash loads before the drive-out would end; the drive-out, its wheels and the dig's
  // sequences end with the site and never reach into it again.
  ASSERT_EQ(run.play("until-scene WashingScene 10"), 0) << run.message();
  double washed = run.times("scene", "name", "WashingScene").at(0);
  EXPECT_LT(washed, kThirdTap + 3.8 + 6);
  ASSERT_EQ(run.play("wait 6"), 0) << run.message();
  EXPECT_EQ(eventsUnder(run, "Site/", washed), 0);
  EXPECT_EQ(run.engine.world().sceneName(), "WashingScene");
}

// The scene data may give fewer holes, or a truck without the children the job turns: the job
// passes over what is missing and still plays to its end.
TEST(HoleDigging, AShortHoleListAndAMissingWheelArePassedOver) {
  GameRun run("ConstructionScene", "1:3");
  run.loadScene(R"({"objects": [{"instance": "prefabs/construction/hole_digging.json", "name": "Dig",
    "overrides": [{"path": "", "script": "holeMaking2",
                   "fields": {"hole": ["Dig/Hole/Small"], "truck": "Dig/Hole"}}]}]})");
  ASSERT_EQ(run.play(std::string(kThreeTaps) + "wait 6\n"), 0) << run.message();
  EXPECT_EQ(run.script<holeMaking2>().taps(), 3);
  EXPECT_TRUE(run.at("Dig/Hole/Small").activeSelf());
  EXPECT_FALSE(run.at("Dig/Hole/Wide").activeSelf());
  EXPECT_EQ(count(run, "anim", {{"state", "hole2"}}), 0);
  EXPECT_EQ(count(run, "tween", moveTo("Dig/Hole", 1637, -8, 6)), 1);
  EXPECT_TRUE(run.at("Dig/Loading").activeSelf());
}

// Sub-level 3 of the first house from the workshop to the next workshop: the digger is built and
// fuelled, digs the hole, is washed, and the plan moves on to the filling.
TEST(HoleDigging, AWholeSubLevelFromTheWorkshopToTheWash) {
  GameRun run("AssemblingScene", "1:3");
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  ASSERT_EQ(run.play(std::string(kThreeTaps) + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  EXPECT_EQ(count(run, "anim", anim(kDigger, "digging")), 3);
  washAll(run, 3);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 4);
  std::vector<std::string> scenes;
  for (auto& e : run.events("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                              "AssemblingScene"}));
}

}  // namespace
}  // namespace dig::test
