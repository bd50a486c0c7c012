#include <gtest/gtest.h>

#include "activities/structure/RodFilling2.h"
#include "flow/Rotator.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/RodFilling";
const std::string kTruck = kPanel + "/Lane/Carrier";
const std::string kTap = kPanel + "/Controls/Tap";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kLoading = kPanel + "/Loading";

// Where every rod lands and how long its arc takes, tap by tap, and the bundles each tap takes off.
struct Landing {
  int rod;
  float x, y, seconds;
};
struct Step {
  std::vector<Landing> rods;
  std::vector<int> bundles;
};
const std::vector<Step> kSteps = {
    {{{0, 146, -194, 1}, {1, 146, -238, 1.5}, {2, 146, -272, 2}}, {0}},
    {{{3, -134, -240, 1}, {4, -22, -240, 1.5}, {5, 91, -240, 2}}, {1}},
    {{{6, 208, -240, 1}, {7, 330, -240, 1.5}, {8, 434, -240, 2}}, {2}},
    {{{9, 139, -177, 1}, {10, 139, -318, 1.5}}, {3}},
    {{{11, 511, -245, 1}, {12, -221, -245, 1.5}}, {}},
    {{{13, -48, -147, 1}, {14, 159, -147, 1.5}, {15, 364, -147, 1.5}}, {4}},
    {{{16, -48, -287, 1}, {17, 159, -287, 1.5}, {18, 364, -287, 1.5}}, {6, 7, 5}},
};

std::string rodPath(int i) { return kPanel + "/Rods/Rod" + std::to_string(i); }
std::string bundlePath(int i) { return kTruck + "/bundle" + std::to_string(i); }

Match spinner(const char* wheel, bool on) {
  return {{"comp", "Rotator"}, {"obj", kTruck + "/" + wheel}, {"on", on}};
}
Match drive(float x) { return {{"obj", kTruck}, {"kind", "localMove"}, {"to", {x, -93, 0}}, {"dur", 2}}; }
Match jump(const Landing& l) {
  return {{"obj", rodPath(l.rod)}, {"kind", "jump"}, {"to", {l.x, l.y, 0}},
          {"dur", l.seconds},      {"power", 500},   {"jumps", 1}};
}

// Times of the one-shot sounds whose clip starts with this name ("particle[3]", "voiceOver[7]").
std::vector<double> soundsNamed(GameRun& run, const std::string& prefix) {
  std::vector<double> t;
  for (auto& e : run.events("sound"))
    if (e["clip"].get<std::string>().rfind(prefix, 0) == 0) t.push_back(e["t"]);
  return t;
}

double driveIn(GameRun& run) { return timesOf(run, "tween", drive(-455)).at(0); }

// Seven taps, each as soon as the prompt is back.
std::string sevenTaps() {
  std::string p = "wait 2.2\n";
  for (int i = 0; i < 7; ++i) p += "tap RodFilling2.tap\nwait 1\n";
  return p;
}

TEST(RodFilling, SevenTapsThrowEveryRodToItsPlaceAndTheTruckLeaves) {
  GameRun run("ConstructionScene", "1:5");
  ASSERT_EQ(run.play(sevenTaps() + "wait 4\n"), 0) << run.message();
  EXPECT_EQ(run.script<RodFilling2>().taps(), 7);
  std::vector<double> taps = run.times("sound", "clip", "controller");
  ASSERT_EQ(taps.size(), 7u);

  const double start = driveIn(run);
  EXPECT_LE(start, 2 * kFrame);
  std::vector<Expected> timeline = {
      {start, 2, "enabled", spinner("wheel_back", false)},
      {start, 2, "enabled", spinner("wheel_front", false)},
      {start, 2, "loop", {{"source", "truckIdle"}, {"action", "play"}}},
      {start, 2, "enabled", {{"comp", "AudioSource"}, {"obj", kTruck}, {"on", false}}},
      {start, 2, "active", shown(kTap, true)},
      {start, 2, "active", shown(kHint, true)},
  };
  for (size_t s = 0; s < kSteps.size(); ++s) {
    const double tap = taps[s];
    for (const Landing& l : kSteps[s].rods) {
      timeline.push_back({tap, 0, "tween", jump(l)});
      timeline.push_back({tap, 0, "active", shown(rodPath(l.rod), true)});
    }
    for (int b : kSteps[s].bundles) timeline.push_back({tap, 0, "active", shown(bundlePath(b), false)});
    timeline.push_back({tap, 0, "active", shown(kTap, false), s});
    timeline.push_back({tap, 0, "active", shown(kHint, false), s});
    if (s + 1 < kSteps.size()) {
      timeline.push_back({tap, 0.8, "active", shown(kTap, true), s + 1});
      timeline.push_back({tap, 0.8, "active", shown(kHint, true), s + 1});
      timeline.push_back({tap, 0.8, "particle", {{"obj", "Site/Effects/taskComplete"}}, s});
      timeline.push_back({tap, 0.8, "sound", {{"clip", "enter"}}, s});
    }
  }
  const double last = taps[6];
  timeline.insert(timeline.end(), {
                                      {last, 2, "enabled", spinner("wheel_back", true)},
                                      {last, 2, "enabled", spinner("wheel_front", true)},
                                      {last, 2, "particle", {{"obj", "Site/Effects/taskComplete"}}, 6},
                                      {last, 2, "particle", {{"obj", "Site/Effects/levelComplete"}}},
                                      {last, 2, "sound", {{"clip", "levelComplete"}}},
                                      {last, 2, "loop", {{"source", "truckIdle"}, {"action", "pause"}}},
                                      {last, 2, "sound", {{"clip", "truckExit"}}},
                                      {last, 2, "tween", drive(-2018)},
                                      {last, 4, "active", shown(kLoading, true)},
                                  });
  expectTimeline(run, timeline);

  // Every rod is thrown once, in the order of the table, and lands exactly on its spot.
  std::vector<std::string> thrown, expected;
  for (auto& e : matching(run, "tween", {{"kind", "jump"}})) thrown.push_back(e["obj"]);
  for (const Step& s : kSteps)
    for (const Landing& l : s.rods) {
      expected.push_back(rodPath(l.rod));
      EXPECT_NEAR(run.at(rodPath(l.rod)).localPosition().x, l.x, 0.01) << l.rod;
      EXPECT_NEAR(run.at(rodPath(l.rod)).localPosition().y, l.y, 0.01) << l.rod;
    }
  EXPECT_EQ(thrown, expected);
  // The last tap takes its three bundles off in this order, and the bed is empty.
  std::vector<std::string> gone;
  for (auto& e : matching(run, "active", {{"on", false}}))
    if (e["obj"].get<std::string>().rfind(kTruck + "/bundle", 0) == 0) gone.push_back(e["obj"]);
  EXPECT_EQ(gone, (std::vector<std::string>{bundlePath(0), bundlePath(1), bundlePath(2), bundlePath(3),
                                            bundlePath(4), bundlePath(6), bundlePath(7), bundlePath(5)}));
  // Six cheers with their sparkle and praise, none after the last throw; the prompt never returns.
  EXPECT_EQ(soundsNamed(run, "particle[").size(), 6u);
  EXPECT_EQ(soundsNamed(run, "voiceOver[").size(), 6u);
  EXPECT_EQ(timesOf(run, "active", shown(kTap, true)).size(), 7u);
  EXPECT_FALSE(run.at(kTap).activeSelf());
  EXPECT_NEAR(run.at(kTruck).localPosition().x, -2018, 0.01);
}

TEST(RodFilling, TheRodsWaitHiddenOnTheParkedTrucksBedAndThePromptStartsHidden) {
  GameRun run("ConstructionScene", "1:5");
  run.play("wait 0.1");
  EXPECT_FALSE(run.at(kTap).activeSelf());
  EXPECT_FALSE(run.at(kHint).activeSelf());
  run.play("wait 2");
  GameObject& truck = run.at(kTruck);
  for (int i = 0; i < 19; ++i) {
    GameObject& rod = run.at(rodPath(i));
    EXPECT_FALSE(rod.activeSelf()) << i;
    EXPECT_NE(rod.parent(), &truck) << i;
    // Over the parked truck, so each throw starts from its load.
    EXPECT_LT(std::abs(rod.position().x - truck.position().x), 350) << i;
  }
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(run.at(bundlePath(i)).activeSelf()) << i;
}

TEST(RodFilling, TapsBeforeParkingOrDuringAThrowDoNothing) {
  GameRun run("ConstructionScene", "1:5");
  ASSERT_EQ(run.play("wait 1\ntap RodFilling2.tap\nwait 1.2\n"
                     "tap RodFilling2.tap\ntap RodFilling2.tap\nwait 0.4\ntap RodFilling2.tap\n"),
            0)
      << run.message();
  EXPECT_EQ(run.script<RodFilling2>().taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  EXPECT_EQ(matching(run, "tween", {{"kind", "jump"}}).size(), 3u);
  // The prompt is back 0.8 s after the throw, and the next tap plays the second step.
  ASSERT_EQ(run.play("wait 0.5\ntap RodFilling2.tap\n"), 0);
  EXPECT_EQ(run.script<RodFilling2>().taps(), 2);
  EXPECT_EQ(timesOf(run, "tween", {{"obj", rodPath(3)}}).size(), 1u);
}

TEST(RodFilling, AThrowBeforeParkingKeepsThePromptAwayUntilItsEnd) {
  GameRun run("ConstructionScene", "1:5");
  // A throw that gets through shortly before the truck parks.
  run.play("wait 1.5");
  run.script<RodFilling2>().onClick();
  run.play("wait 0.6");
  const double start = driveIn(run);
  // The truck still parks, but the prompt stays away while the throw plays.
  EXPECT_NEAR(timesOf(run, "loop", {{"source", "truckIdle"}, {"action", "play"}}).at(0) - start, 2, kFrame);
  EXPECT_FALSE(run.at(kTap).activeSelf());
  EXPECT_FALSE(run.at(kHint).activeSelf());
  run.play("wait 0.3");
  auto back = timesOf(run, "active", shown(kTap, true));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0], 1.5 + 0.8, kFrame);
  EXPECT_TRUE(run.at(kHint).activeSelf());
}

TEST(RodFilling, ALateStepEndNeverBringsThePromptBackAfterTheLastThrow) {
  GameRun run("ConstructionScene", "1:5");
  std::string six = "wait 2.2\n";
  for (int i = 0; i < 5; ++i) six += "tap RodFilling2.tap\nwait 1\n";
  ASSERT_EQ(run.play(six + "tap RodFilling2.tap\nwait 0.3\n"), 0) << run.message();
  // The sixth throw's end is still pending when a seventh tap gets through, and further calls follow.
  auto& rods = run.script<RodFilling2>();
  rods.onClick();
  rods.onClick();
  rods.onClick();
  EXPECT_EQ(rods.taps(), 9);
  run.play("wait 5");
  EXPECT_EQ(matching(run, "tween", {{"kind", "jump"}}).size(), 19u);
  EXPECT_EQ(timesOf(run, "tween", drive(-2018)).size(), 1u);
  EXPECT_EQ(timesOf(run, "active", shown(kLoading, true)).size(), 1u);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 9u);
  // The pending end still cheers, but the prompt stays away for the drive-out and the loading screen.
  EXPECT_EQ(soundsNamed(run, "voiceOver[").size(), 6u);
  EXPECT_EQ(timesOf(run, "active", shown(kTap, true)).size(), 6u);
  EXPECT_FALSE(run.at(kTap).activeSelf());
  EXPECT_FALSE(run.at(kHint).activeSelf());
}

// A scene that lacks most of what the job addresses: one rod for a table that throws more, a truck
// without load or wheels or engine sound, and no director. The job plays on and skips what is missing.
const char* kSparse = R"({"objects": [
  {"instance": "prefabs/services.json"},
  {"name": "Job", "components": [{"type": "RodFilling2", "fields": {
    "tap": "Tap", "truck": "Truck", "Indicator": null, "loading": "Done", "rod": ["Rod"],
    "steps": [{"throws": [[0, 10, 20, 1], [5, 30, 40, 1]], "hide": [0, 9]},
              {"throws": [[3, 50, 60, 1]], "hide": [12]}]}}]},
  {"name": "Truck"},
  {"name": "Rod", "active": false},
  {"name": "Done", "active": false},
  {"name": "Tap", "active": false, "rect": {"size": [200, 200]},
   "components": [{"type": "Image"}, {"type": "Button", "click": "RodFilling2.onClick"}]}
]})";

TEST(RodFilling, WhatTheSceneLacksIsSkippedNeverReadPast) {
  GameRun run("ConstructionScene");
  run.loadScene(kSparse);
  ASSERT_EQ(run.play("wait 2.1\ntap Tap\nwait 1\ntap Tap\nwait 4.1\n"), 0) << run.message();
  EXPECT_EQ(run.script<RodFilling2>().taps(), 2);
  EXPECT_EQ(matching(run, "tween", {{"kind", "jump"}}).size(), 1u);
  EXPECT_NEAR(run.at("Rod").localPosition().x, 10, 0.01);
  EXPECT_TRUE(run.at("Done").activeSelf());
}

TEST(RodFilling, AWholeSubLevelFromTheWorkshopToTheWash) {
  GameRun run("AssemblingScene", "1:5");
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  ASSERT_EQ(run.play("wait 0.1"), 0);
  EXPECT_TRUE(run.at(kPanel).activeSelf());
  ASSERT_EQ(run.play(sevenTaps() + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 5);
  washAll(run, 5);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 6);
}

}  // namespace
}  // namespace dig::test
