/*
 * Plays the fueling panel through play commands and checks, from the trace, the truck's arrival,
 * the taking of the nozzle, the filling of the tank and the drive-off. The Pump fixture opens the
 * panel and, unless told otherwise, waits until the truck has parked; a test then has to take the
 * nozzle before a press counts. Many checks compare whole lists of event times with one exact
 * time. That works because events of one frame carry the same game time, and it also proves that
 * the event happened once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_support.h"
#include "platform/components.h"
#include "workshop/fueling2.h"

namespace dig::test {
namespace {

using nlohmann::json;

const std::string kPanel = "Workshop/FuelingPanel";
const std::string kLane = kPanel + "/Lanes/loaderLane";
const std::string kTruck = kLane + "/loader";
// Two objects stand for the nozzle: this one at the truck and kPumpNozzle on the pump. Taking the
// nozzle shows this one and hides the other, and a full tank swaps them back.
const std::string kNozzleAtTruck = kTruck + "/nozzle";
const std::string kPumpNozzle = kPanel + "/PumpNozzle";
// The control that play files press as fueling2.pump[0]; its color events show the press and the
// release.
const std::string kControl = kPanel + "/PumpButton";
const std::string kFlow = kPanel + "/FuelFlow";
const std::string kPump = kPanel + "/Pump";
const std::string kGaugeFill = kPanel + "/Gauge/Fill";
const std::string kCount = kPanel + "/CountText";

// These helpers build the fields an event has to match. The kind of event, such as "active" or
// "enabled", is passed separately, and fields not listed here are ignored.
Match shown(const std::string& obj, bool on) { return {{"obj", obj}, {"on", on}}; }
Match enabled(const char* comp, const std::string& obj, bool on) {
  return {{"comp", comp}, {"obj", obj}, {"on", on}};
}
Match petrolLoop(const char* action) { return {{"source", "petrolFill"}, {"action", action}}; }

// The texts in trace order, so a skipped, repeated or reset count shows up in the sequence.
std::vector<std::string> counterTexts(GameRun& run) {
  std::vector<std::string> out;
  for (auto& e : matching(run, "text", {{"obj", kCount}})) out.push_back(e["text"]);
  return out;
}

std::vector<float> gaugeFills(GameRun& run) {
  std::vector<float> out;
  for (auto& e : matching(run, "fill", {{"obj", kGaugeFill}})) out.push_back(e["value"].get<float>());
  return out;
}

// The loader (sub-level 2) at the pump: the next control opens the fueling panel at once, and the
// truck has parked 7 s later.
struct Pump {
  GameRun run{"AssemblingScene", "1:2"};
  // Game time right after the tap on Next, from which the start of the drive is measured.
  double opened = 0;
  // The drive starts a frame after the panel opens and lasts 7 s, so a wait of 7.2 s ends shortly
  // after the truck has parked. Pass false to act while it is still driving.
  explicit Pump(bool waitForTheTruck = true) {
    EXPECT_EQ(run.play("wait 0.2\ntap Workshop/AssemblingPanel/Next"), 0);
    opened = run.engine.time();
    if (waitForTheTruck) {
      EXPECT_EQ(run.play("wait 7.2"), 0);
    }
  }
  fueling2& fuel() { return run.script<fueling2>(); }
  // Works once the truck has parked, since the nozzle's button is off until then. The short wait
  // lets the change take effect before the test goes on.
  void takeNozzle() { EXPECT_EQ(run.play("tap fueling2.pumpNozel\nwait 0.1"), 0); }
};

TEST(FuelingArrival, TheTruckDrivesToItsStopThenTheNozzleCanBeTaken) {
  Pump pump(false);
  // Too early: the nozzle's button is still off, and drawn dimmed.
  ASSERT_EQ(pump.run.play("wait 3"), 0);
  expectDimmed(pump.run, kPumpNozzle, true);
  // This tap comes about 3 s into the drive and must be ignored. With the wait of 4.2 s the total
  // is again 7.2 s, just past the arrival.
  ASSERT_EQ(pump.run.play("tap fueling2.pumpNozel\nwait 4.2"), 0);
  auto drive = matching(pump.run, "tween", {{"obj", kTruck}, {"kind", "localMove"}});
  ASSERT_EQ(drive.size(), 1u);
  // Truck and StopPoint are both children of the lane, so the stop's local position is directly
  // the tween's target.
  Vec3 stop = pump.run.at(kLane + "/StopPoint").localPosition();
  EXPECT_EQ(drive[0]["to"], json({stop.x, stop.y, 0.0}));
  EXPECT_DOUBLE_EQ(drive[0]["dur"].get<double>(), 7.0);
  double start = drive[0]["t"].get<double>();
  EXPECT_NEAR(start - pump.opened, 1.0 / 60, kFrame);
  // Taking the nozzle plays this sound, so its absence shows that the early tap did nothing.
  EXPECT_TRUE(matching(pump.run, "sound", {{"clip", "petrolGun"}}).empty());
  EXPECT_FALSE(pump.run.at(kNozzleAtTruck).activeSelf());

  auto parked = timesOf(pump.run, "enabled", enabled("Rotator", kTruck + "/wheel_back", false));
  ASSERT_EQ(parked.size(), 1u);
  EXPECT_NEAR(parked[0] - start, 7, kFrame);
  // Comparing with the whole list requires the same frame and a single event, for both wheels, the
  // hint, the engine loop and the button alike.
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("Rotator", kTruck + "/wheel_front", false)), parked);
  EXPECT_EQ(timesOf(pump.run, "active", shown(kPanel + "/NozzleHint", true)), parked);
  EXPECT_EQ(timesOf(pump.run, "loop", {{"source", "truckIdle"}, {"action", "play"}}), parked);
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("Button", kPumpNozzle, true)), parked);
  expectDimmed(pump.run, kPumpNozzle, false);

  pump.takeNozzle();
  EXPECT_TRUE(pump.run.at(kNozzleAtTruck).activeSelf());
  EXPECT_FALSE(pump.run.at(kPumpNozzle).activeSelf());
  EXPECT_FALSE(pump.run.at(kPanel + "/NozzleHint").activeSelf());
  EXPECT_TRUE(pump.run.at(kPanel + "/PumpHint").activeSelf());
  EXPECT_EQ(matching(pump.run, "sound", {{"clip", "petrolGun"}}).size(), 1u);
}

TEST(FuelingPump, PressesBeforeTheNozzleIsTakenDoNothing) {
  Pump pump(false);
  // The first press comes while the truck is still driving; the waits then add up to 8 s, so the
  // tap and press below come after it has parked but with the nozzle still on the pump.
  ASSERT_EQ(pump.run.play("press fueling2.pump[0]\nwait 1\nrelease fueling2.pump[0]\nwait 7"), 0);
  ASSERT_EQ(pump.run.play("tap fueling2.pump[0]\npress fueling2.pump[0]\nwait 1\nrelease fueling2.pump[0]"),
            0);
  EXPECT_EQ(pump.fuel().presses(), 0);
  EXPECT_EQ(pump.fuel().counter(), 0);
  EXPECT_TRUE(matching(pump.run, "color", {{"obj", kControl}}).empty());
  EXPECT_TRUE(matching(pump.run, "loop", {{"source", "petrolFill"}}).empty());
  EXPECT_TRUE(matching(pump.run, "tween", {{"kind", "jump"}}).empty());
  EXPECT_TRUE(gaugeFills(pump.run).empty());
  EXPECT_FALSE(pump.run.at(kFlow).activeSelf());
}

// With a tank of 10 steps, holding the control fills it at the eleventh step: everything stops in
// that frame, the nozzle goes back, and the release that follows changes nothing.
TEST(FuelingPump, HoldingUntilFullStopsAtOnceAndSendsTheTruckOff) {
  Pump pump;
  // Has to be set before the press. A small tank keeps the run short and its steps countable.
  pump.fuel().countdownValue = 10;
  pump.takeNozzle();
  ASSERT_EQ(pump.run.play("press fueling2.pump[0]"), 0);
  double pressed = pump.run.engine.time();
  EXPECT_EQ(timesOf(pump.run, "color", {{"obj", kControl}, {"rgba", json({0, 0, 0, 0})}}),
            std::vector<double>{pressed});
  EXPECT_EQ(timesOf(pump.run, "active", shown(kFlow, true)), std::vector<double>{pressed});
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("AnimationController", kPump, true)),
            std::vector<double>{pressed});
  EXPECT_EQ(timesOf(pump.run, "loop", petrolLoop("play")), std::vector<double>{pressed});
  // Longer than filling can take: 11 steps of at most 0.06 s plus a frame are about 0.84 s, so the
  // control is still held when the tank is full.
  ASSERT_EQ(pump.run.play("wait 2"), 0);
  double releasedAt = pump.run.engine.time();
  ASSERT_EQ(pump.run.play("release fueling2.pump[0]\nwait 0.5"), 0);

  std::vector<std::string> want;
  // The count goes to 11 because the tank is full at the step past its size, not at the step that
  // equals it.
  for (int k = 1; k <= 11; ++k) want.push_back(std::to_string(k));
  EXPECT_EQ(counterTexts(pump.run), want);
  auto fills = gaugeFills(pump.run);
  ASSERT_EQ(fills.size(), 11u);
  // Step 1 gives 1 / 10 × 0.99 = 0.099 and step 10 gives 0.99. The eleventh step writes exactly 1
  // instead of 1.089.
  for (int k = 1; k <= 10; ++k) EXPECT_FLOAT_EQ(fills[k - 1], static_cast<float>(k) / 10.f * 0.99f);
  EXPECT_EQ(fills[10], 1.f);

  double full = timesOf(pump.run, "fill", {{"obj", kGaugeFill}}).back();
  // A step takes at least 0.06 s and ends on a frame, which can add up to one frame. Eleven steps
  // therefore take between 0.66 s and about 0.84 s.
  EXPECT_GE(full - pressed, 11 * 0.06 - 1e-6);
  EXPECT_LE(full - pressed, 11 * (0.06 + 1.0 / 60));
  EXPECT_EQ(timesOf(pump.run, "active", shown(kNozzleAtTruck, false)), std::vector<double>{full});
  EXPECT_EQ(timesOf(pump.run, "active", shown(kPumpNozzle, true)), std::vector<double>{full});
  EXPECT_EQ(timesOf(pump.run, "color", {{"obj", kControl}, {"rgba", json({255, 255, 255, 255})}}),
            std::vector<double>{full});
  EXPECT_EQ(timesOf(pump.run, "active", shown(kFlow, false)), std::vector<double>{full});
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("AnimationController", kPump, false)),
            std::vector<double>{full});
  EXPECT_EQ(timesOf(pump.run, "loop", petrolLoop("pause")), std::vector<double>{full});
  // The release a while later: nothing of it shows.
  EXPECT_LT(full, releasedAt);
  // The drive-off, a second after the tank is full, falls before the release at 2 s, and the
  // loading screen comes later than this point. So an event other than the two kinds let through
  // would be an effect of the release.
  for (auto& e : pump.run.events()) {
    bool before = e["t"].get<double>() < releasedAt - 1e-6;
    EXPECT_TRUE(before || e["ev"] == "script" || e["ev"] == "tweenAnim") << e;
  }
  EXPECT_FALSE(pump.run.at(kPanel + "/PumpHint").activeSelf());

  // The nozzle is back on the pump for good: taking it again does nothing.
  ASSERT_EQ(pump.run.play("tap fueling2.pumpNozel\nwait 4"), 0);
  EXPECT_FALSE(pump.run.at(kNozzleAtTruck).activeSelf());
  EXPECT_TRUE(pump.run.at(kPumpNozzle).activeSelf());

  // A second later the truck drives off with a cheer; 3 s after that, the loading screen.
  auto off = matching(pump.run, "tween",
                      {{"obj", kTruck}, {"kind", "localMove"}, {"to", json({2644.0, -103.0, 0.0})}});
  // The target is part of the match because the arrival is also a localMove of the same truck.
  ASSERT_EQ(off.size(), 1u);
  double leaves = off[0]["t"].get<double>();
  EXPECT_NEAR(leaves - full, 1, kFrame);
  EXPECT_DOUBLE_EQ(off[0]["dur"].get<double>(), 7.0);
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("Rotator", kTruck + "/wheel_back", true)),
            std::vector<double>{leaves});
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("Rotator", kTruck + "/wheel_front", true)),
            std::vector<double>{leaves});
  EXPECT_EQ(timesOf(pump.run, "sound", {{"clip", "truckExit"}}), std::vector<double>{leaves});
  EXPECT_EQ(timesOf(pump.run, "loop", {{"source", "truckIdle"}, {"action", "pause"}}),
            std::vector<double>{leaves});
  EXPECT_EQ(timesOf(pump.run, "particle", {{"obj", "Workshop/Effects/levelComplete"}}),
            std::vector<double>{leaves});
  EXPECT_EQ(timesOf(pump.run, "sound", {{"clip", "levelComplete"}}), std::vector<double>{leaves});
  auto loading = timesOf(pump.run, "active", shown("Workshop/Loading", true));
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_NEAR(loading[0] - leaves, 3, kFrame);
  ASSERT_EQ(pump.run.play("until-scene ConstructionScene 5"), 0);
}

// Letting go keeps the counter; the next press goes on from there. The gauge leaps onto the pump
// on the first press only.
TEST(FuelingPump, AReleaseKeepsTheCounterAndOnlyTheFirstPressMovesTheGauge) {
  Pump pump;
  pump.takeNozzle();
  ASSERT_EQ(pump.run.play("press fueling2.pump[0]\nwait 0.35\nrelease fueling2.pump[0]"), 0);
  double released = pump.run.engine.time();
  float reached = pump.fuel().counter();
  // A step takes at most about 0.077 s, so 0.35 s holds at least four.
  ASSERT_GE(reached, 4);
  EXPECT_EQ(counterTexts(pump.run).back(), std::to_string(static_cast<int>(reached)));
  // The hint has been shown before, when the nozzle was taken, so the last time is the one
  // compared here.
  EXPECT_EQ(timesOf(pump.run, "active", shown(kPanel + "/PumpHint", true)).back(), released);
  EXPECT_EQ(timesOf(pump.run, "enabled", enabled("AnimationController", kPump, false)),
            std::vector<double>{released});
  EXPECT_EQ(timesOf(pump.run, "loop", petrolLoop("pause")), std::vector<double>{released});
  EXPECT_EQ(timesOf(pump.run, "active", shown(kFlow, false)), std::vector<double>{released});

  // Standing still while released.
  ASSERT_EQ(pump.run.play("wait 1"), 0);
  EXPECT_EQ(pump.fuel().counter(), reached);

  ASSERT_EQ(pump.run.play("press fueling2.pump[0]\nwait 0.2\nrelease fueling2.pump[0]"), 0);
  auto texts = counterTexts(pump.run);
  // The texts of both presses run 1, 2, 3 and on without a gap or a restart, which shows that the
  // second press continued the count.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], std::to_string(i + 1));
  EXPECT_GT(pump.fuel().counter(), reached);
  EXPECT_EQ(pump.fuel().presses(), 2);

  auto jumps = matching(pump.run, "tween", {{"kind", "jump"}});
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0]["obj"], kPanel + "/Gauge");
  EXPECT_EQ(jumps[0]["to"], json({-669.0, 304.0, 0.0}));
  EXPECT_DOUBLE_EQ(jumps[0]["power"].get<double>(), 1000.0);
  EXPECT_EQ(jumps[0]["jumps"], 1);
  EXPECT_DOUBLE_EQ(jumps[0]["dur"].get<double>(), 1.0);
}

// Whatever the size of the tank, it is full at the step that takes the counter past it; below
// full the gauge reads k / c × 0.99 as before. At 99 and more that reading alone never reaches 1.
TEST(FuelingPump, EveryTankSizeFillsAtTheStepPastIt) {
  // By the formula alone, step c + 1 would read 1.089 for 10, about 1.0001 for 98 and 0.9999 for
  // 100, so the sizes lie on both sides of the point where it stops reaching 1.
  for (float c : {10.f, 98.f, 99.f, 100.f}) {
    Pump pump;
    pump.fuel().countdownValue = c;
    pump.takeNozzle();
    // A step of 0.06 s takes four frames, about 0.0667 s. The tank needs c + 1 steps, so c + 4
    // leaves three to spare, and the 1.2 s after the release cover the second before the truck
    // leaves.
    ASSERT_EQ(pump.run.play("press fueling2.pump[0]\nwait " + std::to_string((c + 4) * 0.0667f) +
                            "\nrelease fueling2.pump[0]\nwait 1.2"),
              0);
    int steps = static_cast<int>(c) + 1;
    auto fills = gaugeFills(pump.run);
    ASSERT_EQ(fills.size(), static_cast<size_t>(steps)) << c;
    for (int k = 1; k < steps; ++k)
      EXPECT_FLOAT_EQ(fills[k - 1], static_cast<float>(k) / c * 0.99f) << c << " step " << k;
    EXPECT_EQ(fills.back(), 1.f) << c;
    EXPECT_EQ(counterTexts(pump.run).back(), std::to_string(steps)) << c;
    EXPECT_FALSE(pump.run.at(kNozzleAtTruck).activeSelf()) << c;
    // Filling must send the truck off once, whatever the size of the tank.
    EXPECT_EQ(matching(pump.run, "tween", {{"obj", kTruck}, {"to", json({2644.0, -103.0, 0.0})}}).size(), 1u)
        << c;
  }
}

}  // namespace
}  // namespace dig::test
