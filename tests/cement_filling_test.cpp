/*
 * Drives the cement job by scripted taps and by direct calls to its click handler, then checks the
 * recorded events and the state of the objects. The job keeps a fixed order: the mixer drives in
 * and parks, the first pull pours for 3 s, the second for 5 s, then the truck leaves and the
 * loading screen comes up. A tap counts only while the lever's button is enabled, whereas a direct
 * call skips the button and reaches states a tap cannot. Expected times are mostly counted from a
 * pull.
 */
#include <gtest/gtest.h>

#include "activities/structure/CementFilling2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

// These paths serve both to look objects up and to match the obj of recorded events, so moving an
// object in the scene means changing its path here.
const std::string kPanel = "Site/Panels/CementFilling";
const std::string kTruck = kPanel + "/Lane/Mixer";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kPour = kPanel + "/Pour";
const std::string kCement = kPanel + "/Cement";
const std::string kLoading = kPanel + "/Loading";

Match button(bool on) { return {{"comp", "Button"}, {"obj", kHandle}, {"on", on}}; }
Match spinner(const char* wheel, bool on) {
  return {{"comp", "Rotator"}, {"obj", kTruck + "/" + wheel}, {"on", on}};
}
Match mixing(const char* action) { return {{"source", "cementMixing"}, {"action", action}}; }
// Both drives share the height 12 and the 2 s duration, so x alone tells them apart: -317 is the
// drive-in, -1666 the drive-out.
Match drive(float x) { return {{"obj", kTruck}, {"kind", "localMove"}, {"to", {x, 12, 0}}, {"dur", 2}}; }

// With no drive-in recorded, at(0) throws and the test fails instead of reading past the end.
double driveIn(GameRun& run) { return timesOf(run, "tween", drive(-317)).at(0); }

const char* kTwoPulls =
    "wait 1.5\n"
    "tap CementFilling2.handle\n"
    "wait 3.5\n"
    "tap CementFilling2.handle\n";
// The pull times are the running sum of the waits above, 1.5 and 1.5 + 3.5 = 5.0, and must change
// with them. The second falls after the first pour's end at 1.5 + 3 = 4.5, when the lever is
// enabled again.
constexpr double kFirst = 1.5, kSecond = 5.0;

TEST(CementFilling, TwoPullsPourTheSlabAndTheMixerLeaves) {
  GameRun run("ConstructionScene", "1:6");
  // The last wait must outlast the loading screen's entry 8 s after the second pull: that is due
  // at 5.0 + 8 = 13.0, and play stops at 13.5.
  ASSERT_EQ(run.play(std::string(kTwoPulls) + "wait 8.5\n"), 0) << run.message();
  EXPECT_EQ(run.script<CementFilling2>().pulls(), 2);
  const double start = driveIn(run);
  EXPECT_LE(start, 2 * kFrame);
  const double First = kFirst, Second = kSecond;
  // A row holds a base time, the seconds after it, the kind of event and what it must match. A
  // trailing 1 asks for the second such event: the hint is shown first at parking and again 3 s
  // after the first pull.
  expectTimeline(run, {
                          // Parked while the last stretch of the drive-in still rolls.
                          {start, 1, "enabled", spinner("wheel_back", false)},
                          {start, 1, "enabled", spinner("wheel_front", false)},
                          {start, 1, "loop", {{"source", "truckIdle"}, {"action", "play"}}},
                          {start, 1, "enabled", {{"comp", "AudioSource"}, {"obj", kTruck}, {"on", false}}},
                          {start, 1, "active", shown(kHint, true)},
                          {start, 1, "enabled", button(true)},

                          {First, 0, "active", shown(kPour, true)},
                          {First, 0, "active", shown(kCement, true)},
                          {First, 0, "loop", mixing("play")},
                          {First, 0, "enabled", button(false)},
                          {First, 0, "active", shown(kHint, false)},
                          {First, 3, "loop", mixing("pause")},
                          {First, 3, "active", shown(kPour, false)},
                          {First, 3, "active", shown(kHint, true), 1},
                          {First, 3, "enabled", button(true), 1},

                          {Second, 0, "active", shown(kPour, true), 1},
                          {Second, 0, "anim", {{"obj", kCement}, {"state", "cement1"}}},
                          {Second, 0, "loop", mixing("play"), 1},
                          {Second, 0, "enabled", button(false), 1},
                          {Second, 0, "active", shown(kHint, false), 1},
                          {Second, 5, "active", shown(kPour, false), 1},
                          {Second, 5, "loop", mixing("pause"), 1},
                          {Second, 6, "tween", drive(-1666)},
                          {Second, 6, "enabled", spinner("wheel_back", true)},
                          {Second, 6, "enabled", spinner("wheel_front", true)},
                          {Second, 6, "particle", {{"obj", "Site/Effects/taskComplete"}}},
                          {Second, 6, "particle", {{"obj", "Site/Effects/levelComplete"}}},
                          {Second, 6, "sound", {{"clip", "truckExit"}}},
                          {Second, 6, "loop", {{"source", "truckIdle"}, {"action", "pause"}}},
                          {Second, 6, "sound", {{"clip", "levelComplete"}}},
                          {Second, 8, "active", shown(kLoading, true)},
                      });
  // The first pour's end is quiet: no celebration before the drive-out.
  EXPECT_EQ(timesOf(run, "particle", {{"obj", "Site/Effects/taskComplete"}}).size(), 1u);
  EXPECT_EQ(run.times("sound", "clip", "controller"), (std::vector<double>{kFirst, kSecond}));
  // The lever is offered twice and never again.
  EXPECT_EQ(timesOf(run, "enabled", button(true)).size(), 2u);
  // The drive-out starts at 5.0 + 6 = 11 s and takes 2 s, so by 13.5 s the truck rests at its
  // target.
  EXPECT_NEAR(run.at(kTruck).localPosition().x, -1666, 0.01);
}

TEST(CementFilling, BothPoursAreSeenAndTheSlabFillsInTwoStages) {
  GameRun run("ConstructionScene", "1:6");
  // A pour counts as seen only if its object and all its parents are active and particles are
  // alive at the current time; an active but empty effect does not pass.
  auto pouring = [&] {
    auto* effect = run.at(kPour).get<ParticleEffect>();
    std::vector<ParticleEffect::Particle> now;
    effect->particlesAt(run.engine.time(), now);
    return run.at(kPour).activeInHierarchy() && !now.empty();
  };
  GameObject& pool = run.at(kCement + "/Pool");
  GameObject& slab = run.at(kCement + "/Slab");
  run.play("wait 1.5");
  EXPECT_FALSE(run.at(kCement).activeSelf());
  run.play("tap CementFilling2.handle\nwait 1");
  EXPECT_TRUE(pouring());
  // Brings the time to 1.5 + 1 + 2.1 = 4.6 s, just past the first pour's end at 4.5 s.
  run.play("wait 2.1");
  EXPECT_FALSE(pouring());
  EXPECT_TRUE(pool.activeInHierarchy());
  EXPECT_FALSE(slab.activeInHierarchy());
  run.play("tap CementFilling2.handle\nwait 1");
  EXPECT_TRUE(pouring());
  // The second pull came at 4.6 s, so its 5 s pour ends at 9.6 s and the checks look at 9.7 s.
  run.play("wait 4.1");
  EXPECT_FALSE(pouring());
  EXPECT_TRUE(slab.activeInHierarchy());
  EXPECT_FALSE(pool.activeInHierarchy());
}

// The taps land at about 0.5, 1.5, 1.7, 1.7 and 4.2 s. Parking comes at about 1 s and the pour
// runs from 1.5 to 4.5 s, so only the tap at 1.5 s finds the button enabled.
TEST(CementFilling, PullsBeforeParkingOrDuringAPourDoNothing) {
  GameRun run("ConstructionScene", "1:6");
  ASSERT_EQ(run.play("wait 0.5\ntap CementFilling2.handle\nwait 1\ntap CementFilling2.handle\n"
                     "wait 0.2\ntap CementFilling2.handle\ntap CementFilling2.handle\n"
                     "wait 2.5\ntap CementFilling2.handle\n"),
            0)
      << run.message();
  EXPECT_EQ(run.script<CementFilling2>().pulls(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  // The lever is back 3 s after the pull at 1.5 s.
  ASSERT_EQ(run.play("wait 0.4\ntap CementFilling2.handle\n"), 0);
  EXPECT_EQ(run.script<CementFilling2>().pulls(), 2);
  EXPECT_EQ(timesOf(run, "anim", {{"state", "cement1"}}).size(), 1u);
}

TEST(CementFilling, APullBeforeParkingKeepsTheLeverAwayUntilThePourEnds) {
  GameRun run("ConstructionScene", "1:6");
  run.play("wait 0.5");
  // The button is still disabled at 0.5 s, so only a direct call can start a pour during the
  // drive-in.
  run.script<CementFilling2>().onClickHandle();
  run.play("wait 1");
  // Parking is already over, as the idle loop below shows, yet it must not enable the lever in the
  // middle of a pour.
  EXPECT_TRUE(timesOf(run, "enabled", button(true)).empty());
  EXPECT_FALSE(run.at(kHint).activeSelf());
  EXPECT_EQ(timesOf(run, "loop", {{"source", "truckIdle"}, {"action", "play"}}).size(), 1u);
  run.play("wait 2.1");
  auto offered = timesOf(run, "enabled", button(true));
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_NEAR(offered[0], 0.5 + 3, kFrame);
  EXPECT_TRUE(run.at(kHint).activeSelf());
}

TEST(CementFilling, TheFirstPoursEndNeverCutsTheSecondShort) {
  GameRun run("ConstructionScene", "1:6");
  ASSERT_EQ(run.play("wait 1.5\ntap CementFilling2.handle\nwait 1\n"), 0) << run.message();
  // A second pull gets through while the first pour still runs.
  auto& cement = run.script<CementFilling2>();
  // This pour starts at 2.5 s, while the end of the first is still due at 4.5 s.
  cement.onClickHandle();
  const double second = 2.5;
  run.play("wait 1");
  EXPECT_EQ(timesOf(run, "loop", mixing("pause")).size(), 0u);
  EXPECT_TRUE(run.at(kPour).activeSelf());
  // A third pull is counted and sounds the controller, but it must not replay the animation, start
  // another drive or move the end of the second pour.
  cement.onClickHandle();
  EXPECT_EQ(cement.pulls(), 3);
  run.play("wait 8");
  auto stops = timesOf(run, "loop", mixing("pause"));
  // The single stop is the proof: the first pour's end at 4.5 s has to leave the mixing loop
  // running until 2.5 + 5 = 7.5 s.
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NEAR(stops[0] - second, 5, kFrame);
  EXPECT_NEAR(timesOf(run, "active", shown(kPour, false)).at(0) - second, 5, kFrame);
  EXPECT_NEAR(timesOf(run, "active", shown(kLoading, true)).at(0) - second, 8, kFrame);
  // Offered once at parking, never during the pour, the drive-out or the loading screen.
  EXPECT_EQ(timesOf(run, "enabled", button(true)).size(), 1u);
  EXPECT_EQ(timesOf(run, "active", shown(kHint, true)).size(), 1u);
  EXPECT_EQ(timesOf(run, "anim", {{"state", "cement1"}}).size(), 1u);
  EXPECT_EQ(timesOf(run, "tween", drive(-1666)).size(), 1u);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 3u);
}

// A mixer without wheels or engine sound, cement without its animation, no pour and no director:
// the job plays on and skips what is missing.
const char* kSparse = R"({"objects": [
  {"instance": "prefabs/services.json"},
  {"name": "Job", "components": [{"type": "CementFilling2", "fields": {
    "truck": "Truck", "handle": "Handle", "Indicator": null, "cement": "Cement", "loading": "Done",
    "particleCement": null}}]},
  {"name": "Truck"},
  {"name": "Cement", "active": false},
  {"name": "Done", "active": false},
  {"name": "Handle", "rect": {"size": [200, 200]},
   "components": [{"type": "Image"}, {"type": "Button", "enabled": false, "click": "CementFilling2.onClickHandle"}]}
]})";

TEST(CementFilling, WhatTheSceneLacksIsSkippedNeverReadPast) {
  GameRun run("ConstructionScene");
  run.loadScene(kSparse);
  // The taps follow parking at about 1 s and the first pour's end at 1.1 + 3 = 4.1 s. The loading
  // object is due at 4.2 + 8 = 12.2 s, just before play stops at 12.3 s.
  ASSERT_EQ(run.play("wait 1.1\ntap Handle\nwait 3.1\ntap Handle\nwait 8.1\n"), 0) << run.message();
  EXPECT_EQ(run.script<CementFilling2>().pulls(), 2);
  EXPECT_TRUE(run.at("Cement").activeSelf());
  EXPECT_TRUE(run.at("Done").activeSelf());
}

TEST(CementFilling, AWholeSubLevelFromTheWorkshopToTheWash) {
  GameRun run("AssemblingScene", "1:6");
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  ASSERT_EQ(run.play("wait 0.1"), 0);
  EXPECT_TRUE(run.at(kPanel).activeSelf());
  ASSERT_EQ(run.play(std::string(kTwoPulls) + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  // Leaving the site does not advance the sub-level: it is still 6 in the wash and reads 7 once
  // the workshop is back.
  EXPECT_EQ(SelectionManager2::sceneNum, 6);
  washAll(run, 6);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 7);
}

}  // namespace
}  // namespace dig::test
