#include <gtest/gtest.h>

#include "activities/site/DemolishHouse2.h"
#include "flow/Rotator.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/prefs.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/Demolition";
const std::string kTruck = kPanel + "/Lane/Truck";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kHouse = kPanel + "/House";
const std::string kCracks = kHouse + "/Cracks";
const std::string kRubble = kPanel + "/Rubble";
const std::string kDust = kPanel + "/Dust";
const std::vector<std::string> kCrackStates = {"cracks", "crack1", "crack2", "crack3", "crack4"};

// The six presses of a whole demolition, each as soon as the handle is back, at fixed times.
const std::vector<double> kTaps = {2.5, 5.0, 7.5, 10.0, 12.5, 15.0};
std::string sixTaps() {
  std::string play;
  double now = 0;
  for (double t : kTaps) {
    play += "wait " + std::to_string(t - now) + "\ntap DemolishHouse2.handle\n";
    now = t;
  }
  return play;
}

Match spinner(const char* wheel, bool on) { return enabled("Rotator", kTruck + "/" + wheel, on); }
Match tweenAnim(const char* action) { return {{"obj", kHouse}, {"action", action}}; }
Match dust(const char* action) { return {{"obj", kDust}, {"action", action}}; }
Match driveTo(float x, float seconds) {
  return {{"obj", kTruck}, {"kind", "localMove"}, {"to", {x, -133, 0}}, {"dur", seconds}};
}

// What every press that strikes does at once; `n` counts the presses before it.
std::vector<Expected> strikeStarts(double at, size_t n) {
  return {
      {at, 0, "anim", anim(kTruck, "demolishhouse"), n},
      {at, 0, "tweenAnim", tweenAnim("play"), n},
      {at, 0, "particle", dust("play"), n},
      {at, 0, "loop", loop("demolish", "play"), n},
      {at, 0, "enabled", enabled("Button", kHandle, false), n},
      {at, 0, "active", shown(kHint, false), n},
  };
}

TEST(Demolition, SixTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "3:11");
  ASSERT_EQ(run.play(sixTaps() + "wait 5.5\n"), 0) << run.message();
  auto starts = timesOf(run, "tween", driveTo(-588, 2));
  ASSERT_EQ(starts.size(), 1u);
  // The director shows the panel on its first frame; the activity starts on the next.
  const double start = starts[0];
  EXPECT_LE(start, 2 * kFrame);

  std::vector<Expected> steps = {
      {start, 2, "enabled", spinner("wheel_back", false)},
      {start, 2, "enabled", spinner("wheel_front", false)},
      {start, 2, "loop", loop("truckIdle", "play")},
      {start, 2, "enabled", enabled("AudioSource", kTruck, false)},
      {start, 2, "active", shown(kHint, true)},
      {start, 2, "enabled", enabled("Button", kHandle, true)},
  };
  for (size_t i = 0; i < kCrackStates.size(); ++i) {
    const double tap = kTaps[i];
    for (auto& e : strikeStarts(tap, i)) steps.push_back(e);
    std::vector<Expected> strike = {
        {tap, 1, "anim", anim(kCracks, kCrackStates[i])},
        {tap, 2, "anim", anim(kTruck, "truck9"), i},
        {tap, 2, "loop", loop("demolish", "pause"), i},
        {tap, 2, "tweenAnim", tweenAnim("pause"), i},
        {tap, 2, "particle", dust("stop"), i},
        {tap, 2, "enabled", enabled("Button", kHandle, true), i + 1},
        {tap, 2, "active", shown(kHint, true), i + 1},
    };
    steps.insert(steps.end(), strike.begin(), strike.end());
  }
  const double last = kTaps[5];
  for (auto& e : strikeStarts(last, 5)) steps.push_back(e);
  std::vector<Expected> end = {
      {last, 1.5, "tweenAnim", tweenAnim("pause"), 5},
      {last, 1.5, "particle", dust("stop"), 5},
      {last, 1.5, "active", shown(kHouse, false)},
      {last, 1.5, "active", shown(kRubble, true)},
      {last, 1.5, "loop", loop("demolish", "pause"), 5},
      {last, 1.5, "anim", anim(kTruck, "truck9"), 5},
      {last, 3, "tween", driveTo(2425, 3)},
      {last, 3, "enabled", spinner("wheel_back", true)},
      {last, 3, "enabled", spinner("wheel_front", true)},
      {last, 3, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
      {last, 3, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
      {last, 3, "sound", {{"clip", "levelComplete"}}},
      {last, 3, "loop", loop("truckIdle", "pause")},
      {last, 3, "sound", {{"clip", "truckExit"}}},
      {last, 5, "active", shown(kPanel + "/Loading", true)},
  };
  steps.insert(steps.end(), end.begin(), end.end());
  expectTimeline(run, steps);

  // Every press clicks, and nothing clicks without a press.
  auto clicks = run.times("sound", "clip", "controller");
  ASSERT_EQ(clicks.size(), kTaps.size());
  for (size_t i = 0; i < kTaps.size(); ++i) EXPECT_NEAR(clicks[i], kTaps[i], kFrame);
  // The three sounds of the drive-out come in this order.
  std::vector<std::string> order;
  for (auto& e : run.events())
    if (e["t"].get<double>() > last + 2 && (e["ev"] == "sound" || e["ev"] == "loop"))
      order.push_back(e.contains("clip")
                          ? e["clip"].get<std::string>()
                          : e["source"].get<std::string>() + " " + e["action"].get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{"levelComplete", "truckIdle pause", "truckExit"}));
}

// The cracks of the strikes so far, as the child sees them.
int cracksShown(GameRun& run) {
  int shownNow = 0;
  for (auto& c : run.at(kCracks).children()) shownNow += c->activeInHierarchy();
  return shownNow;
}

TEST(Demolition, TheHouseCracksStageByStageAndFallsWithItsCracks) {
  GameRun run("ConstructionScene", "3:11");
  ASSERT_EQ(run.play("wait 2.5"), 0);
  EXPECT_EQ(cracksShown(run), 0);
  GameObject& house = run.at(kHouse);
  for (int strike = 1; strike <= 5; ++strike) {
    ASSERT_EQ(run.play("tap DemolishHouse2.handle\nwait 0.9"), 0);
    EXPECT_EQ(cracksShown(run), strike - 1) << "before the ball hits, strike " << strike;
    ASSERT_EQ(run.play("wait 1.2"), 0);
    EXPECT_EQ(cracksShown(run), strike) << "strike " << strike;
    // Between strikes the house stands still where its shake stopped.
    Vec3 paused = house.localPosition();
    ASSERT_EQ(run.play("wait 0.4"), 0);
    EXPECT_EQ(house.localPosition().x, paused.x);
  }
  std::vector<std::string> order;
  for (auto& e : matching(run, "anim", {{"obj", kCracks}})) order.push_back(e["state"]);
  EXPECT_EQ(order, kCrackStates);

  // The last strike cracks nothing more: 1.5 s after it the rubble stands in the house's place,
  // and the cracks went down with the house.
  ASSERT_EQ(run.play("tap DemolishHouse2.handle\nwait 1.4"), 0);
  EXPECT_TRUE(house.activeSelf());
  ASSERT_EQ(run.play("wait 0.2"), 0);
  EXPECT_FALSE(house.activeSelf());
  EXPECT_TRUE(run.at(kRubble).activeInHierarchy());
  EXPECT_EQ(cracksShown(run), 0);
  EXPECT_EQ(matching(run, "anim", {{"obj", kCracks}}).size(), kCrackStates.size());

  // The truck's states swing its arm and ball only, so the drive-out takes it all the way.
  ASSERT_EQ(run.play("wait 4.6"), 0);
  GameObject& truck = run.at(kTruck);
  EXPECT_EQ(truck.get<AnimationController>()->current(), "truck9");
  EXPECT_NEAR(truck.localPosition().x, 2425, 0.01);
  EXPECT_NEAR(truck.localPosition().y, -133, 0.01);
  EXPECT_TRUE(truck.child(4)->get<Rotator>()->enabled());
  EXPECT_TRUE(truck.child(5)->get<Rotator>()->enabled());
}

TEST(Demolition, TapsBeforeParkingAndDuringAStrikeNeverReachTheHandle) {
  GameRun run("ConstructionScene", "3:11");
  // Too early (the handle sleeps until the truck parks), then during the first strike.
  ASSERT_EQ(run.play("wait 0.5\ntap DemolishHouse2.handle\n"
                     "wait 1.3\ntap DemolishHouse2.handle\n"
                     "wait 0.5\ntap DemolishHouse2.handle\n"
                     "wait 0.1\ntap DemolishHouse2.handle\ntap DemolishHouse2.handle\n"
                     "wait 1\ntap DemolishHouse2.handle\n"
                     "wait 0.8\ntap DemolishHouse2.handle\n"),
            0)
      << run.message();
  auto& demolition = run.script<DemolishHouse2>();
  EXPECT_EQ(demolition.taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  EXPECT_EQ(timesOf(run, "anim", anim(kTruck, "demolishhouse")).size(), 1u);

  // The handle is back 2 s after the press at 2.3 s.
  ASSERT_EQ(run.play("wait 0.2\ntap DemolishHouse2.handle\n"), 0);
  EXPECT_EQ(demolition.taps(), 2);
  ASSERT_EQ(run.play("wait 2.1\ntap DemolishHouse2.handle\nwait 2.1\ntap DemolishHouse2.handle\n"
                     "wait 2.1\ntap DemolishHouse2.handle\nwait 2.1\ntap DemolishHouse2.handle\n"),
            0);
  ASSERT_EQ(demolition.taps(), 6);
  // Nothing gets through while the house comes down and the truck drives off.
  ASSERT_EQ(run.play("wait 0.5\ntap DemolishHouse2.handle\nwait 1.5\ntap DemolishHouse2.handle\n"), 0);
  EXPECT_EQ(demolition.taps(), 6);

  // A press that gets past the sleeping handle after the sixth only clicks.
  size_t before = run.events().size();
  demolition.onClickHandle();
  EXPECT_EQ(demolition.taps(), 7);
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back()["clip"], "controller");
  ASSERT_EQ(run.play("wait 3.5"), 0);
  EXPECT_EQ(timesOf(run, "tween", driveTo(2425, 3)).size(), 1u);
  EXPECT_EQ(timesOf(run, "active", shown(kPanel + "/Loading", true)).size(), 1u);
  EXPECT_EQ(timesOf(run, "enabled", enabled("Button", kHandle, true)).size(), 6u);
}

// The opening of the third house end to end: the workshop, the demolition, the wash, and on to
// the second sub-level's workshop, with the next level's button open for good.
TEST(Demolition, SubLevelElevenLeadsFromTheWorkshopThroughTheWashToSubLevelTwo) {
  GameRun run("AssemblingScene", "3:11", {"--ads", "nofill"});
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  ASSERT_EQ(run.play(sixTaps()), 0) << run.message();
  EXPECT_EQ(run.script<DemolishHouse2>().taps(), 6);
  ASSERT_EQ(run.play("until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  washAll(run, 11);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 2);
  EXPECT_EQ(run.engine.prefs().get("AdButton (16)"), 1);
  std::vector<std::string> scenes;
  for (auto& e : run.events("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                              "AssemblingScene"}));
}

}  // namespace
}  // namespace dig::test
