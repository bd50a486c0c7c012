#include <gtest/gtest.h>

#include "activities/structure/StructureHouse.h"
#include "delivery_support.h"
#include "flow/SelectionManager2.h"
#include "washing_support.h"

namespace dig::test {
namespace {

// The four houses' steps, as each house is built: part x y seconds, ... | load pieces that go.
const char* const kTables[] = {
    "0 -68 -405 0.3, 1 143 123 0.6, 2 -283 124 1, 3 -161 -10 1.2, 4 -75 189 1.6 | 0 1;"
    "5 85 -74 0.3, 6 497 -159 0.6, 7 409 -105 1, 8 318 -9 1.2, 9 396 -9 1.6 | 2 3;"
    "10 443 18 0.3, 11 -105 -259 0.6, 12 -71 307 1, 13 -353 -275 1.2, 14 -222 -275 1.6 | 4 5;"
    "15 6 -235 0.3, 16 122 -235 0.6, 17 236 -235 1, 18 -280 -18 1.2, 19 -441 -260 1.6 | 6 7;"
    "20 300 -248 0.3, 21 335 88 0.6, 22 -28.6 246.8 1, 23 -100.8 246.8 1.2, 24 -279 -113 1.6 | 8 9 10",

    "0 27 149 0.3, 1 -274 183 0.6, 2 522 -136 1, 3 -40 -128 1.2, 4 -485 -179 1.6 | 0;"
    "5 347 81 0.3, 6 179 72 0.6, 7 117 192.5 1, 8 -94 170.8 1.2, 9 421 -146 1.6 | 1;"
    "10 104 -155 0.3, 11 423 -318 0.6, 12 109 -318 1, 13 -172 -318 1.2, 14 -223.1 301.9 1.6 | 2;"
    "15 -322 301.9 0.3, 16 561 119 0.3, 17 -564 165 0.6, 18 -273 63 1, 19 -26 14 1.2 | 3;"
    "20 -105 278 1.6, 21 345 155 0.3, 22 -499 163 0.6, 23 523 -341 1, 24 -366 -135 1.2 | 4;"
    "25 -209.2 173.7 1.6, 26 -335.7 177 0.6, 27 -213 -140 1, 28 493 30 1.2, 29 -175 -143 1.6 | 5;"
    "30 262 -347 1.6, 31 -35 -347 0.6, 32 -266 -347 1, 33 -499 -337 1.2, 34 423 189 1.6 | 6;"
    "35 -483 32 1.6, 36 428 117 0.6, 37 505 117 1, 38 244 216 1.2, 39 188 199 1.6 | 7;"
    "40 -117 222 1.6, 41 -389 153 0.6, 42 255 -12 1, 43 -597 -158 1.2, 44 611 -147 1.6 | 8 9 10",

    "0 -21 186 0.3, 1 -324 -141 0.6, 2 324 -137 1, 3 151 -313 1.2, 4 -166 -313 1.6 | 0 1;"
    "5 239 198 0.3, 6 -265 196 0.6, 7 -475 -167 1, 8 477 -167 1.2, 9 2 329 1.6 | 2 3;"
    "10 2 -365 0.3, 11 -167 -110 0.6, 12 148 -110 1, 13 1 43 1.2, 14 224 128 1.6 | 4 5;"
    "15 149 142 0.3, 16 175 277 0.6, 17 -207 277 1, 18 -329 231 1.2, 19 321 231 1.6 | 6 7;"
    "20 444 185 0.3, 21 -440 195 0.6, 22 -167 157 1, 23 -263 126 1.2 | 8 9 10",

    "0 -131 161 0.3, 1 0 -61 0.6, 2 -410 -257 1, 3 404 -257 1.2, 4 -8.2 229.8 1.6 | 0 1;"
    "5 -255.1 229.8 0.3, 6 -2 4 0.6, 7 113 238 1, 8 314 123 1.2, 9 237 123 1.6 | 2 3;"
    "10 152 123 0.3, 11 426 -28 0.6, 12 212 -28 1, 13 55 -28 1.2, 14 -125 -28 1.6 | 4 5;"
    "15 -269 -28 0.3, 16 -432 -28 0.6, 17 -365 61 1, 18 103 61 1.2, 19 -226.5 -412.9 1.6 | 6 7;"
    "20 85 -431 0.3, 21 -320 -440 0.6, 22 -320 -412 1, 23 -320 -382 1.2 | 8;"
    "24 82 -374 0.3, 25 -242 -215 0.6, 26 -94 -215 1, 27 82 -215 1.2 | 9;"
    "28 241 -215 0.3, 29 177 -215 0.6, 30 -91 -215 1 | 10",
};

Delivery structureOf(int house) {
  return {kStructureHouseNames[house - 1], std::to_string(house) + ":7", "structure", -471, -171, 12, 13,
          parseTable(kTables[house - 1])};
}

TEST(HouseStructure, EachHouseRisesStepByStepAsItsTableSays) {
  for (int house = 1; house <= 4; ++house) {
    SCOPED_TRACE("house " + std::to_string(house));
    Delivery d = structureOf(house);
    GameRun run("ConstructionScene", d.select);
    playAndCheckDelivery(run, d);
    // Only this house's panel is up, and the carrier leaves empty.
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(run.at("Site/Panels/House" + std::to_string(other) + "Structure").activeSelf(),
                other == house);
    GameObject& truck = run.at(d.script + ".truck");
    for (int c = 0; c <= 10; ++c) EXPECT_FALSE(truck.child(c)->activeSelf()) << "load piece " << c;
    EXPECT_TRUE(truck.child(11)->activeSelf());
  }
}

TEST(HouseStructure, TapsBeforeParkingAndDuringAStepAreHeldOff) {
  GameRun run("ConstructionScene", "2:7");
  // The prompt stays away while the carrier drives in and while a step's parts fly.
  ASSERT_EQ(
      run.play("wait 0.5\ntap StructureHouse2.truck\ntap Site/Panels/House2Structure/Controls/Tap\n"
               "wait 1.6\ntap StructureHouse2.tap\nwait 0.5\ntap Site/Panels/House2Structure/Controls/Tap\n"
               "wait 0.5\n"),
      0)
      << run.message();
  auto& job = run.script<StructureHouse2>();
  EXPECT_EQ(job.taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
}

TEST(HouseStructure, ATapThatGetsThroughEarlyNeverBringsThePromptBackMidStep) {
  // A tap before the carrier parks starts the first step at once; the parking then leaves the
  // prompt to that step's end, and the end of a step that another has overtaken leaves it too.
  GameRun run("ConstructionScene", "1:7");
  ASSERT_EQ(run.play("wait 0.1"), 0);
  auto& job = run.script<StructureHouse1>();
  job.OnClick();
  std::string tap = pathOf(run, "StructureHouse1.tap");
  ASSERT_EQ(run.play("wait 1.4"), 0);
  EXPECT_TRUE(timesOf(run, "active", {{"obj", tap}, {"on", true}}).empty());
  // The step's end offers the prompt at 1.6 s; the parking at 2 s leaves it be.
  ASSERT_EQ(run.play("wait 0.6"), 0);
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), 1u);
  EXPECT_EQ(timesOf(run, "loop", {{"source", "truckIdle"}, {"action", "play"}}).size(), 1u) << "parked";
  // Two steps in quick succession: only the later one's end offers the prompt.
  job.OnClick();
  ASSERT_EQ(run.play("wait 0.5"), 0);
  job.OnClick();
  ASSERT_EQ(run.play("wait 1.2"), 0);
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), 1u);
  ASSERT_EQ(run.play("wait 0.4"), 0);
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), 2u);
  EXPECT_EQ(timesOf(run, "particle", {{"obj", "Site/Effects/taskComplete"}}).size(), 3u)
      << "every step is cheered";
  // After the last step, taps only click; the prompt never comes back during the drive-off.
  job.OnClick();
  job.OnClick();
  job.OnClick();
  ASSERT_EQ(run.play("wait 4.5"), 0);
  EXPECT_EQ(job.taps(), 6);
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), 2u);
  EXPECT_EQ(matching(run, "tween", {{"kind", "jump"}}).size(), 25u);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 6u);
}

TEST(HouseStructure, AShortPartListOrABareTruckIsPassedOver) {
  // The table throws parts 0 and 3 and hides load pieces 0 and 12, but there is one part and the
  // truck has a single child: what is missing is skipped, never read past.
  GameRun run("ConstructionScene", "1:1");
  run.loadScene(R"({"objects": [
    {"name": "Job", "components": [{"type": "StructureHouse4", "fields": {
      "tap": "Tap", "truck": "Truck", "Indicator": null, "loading": null, "structure": ["Part"],
      "steps": [{"throws": [[0, 10, 20, 0.3], [3, 0, 0, 1]], "hide": [0, 12]}], "gone": [-1657, -171, 0]}}]},
    {"name": "Tap", "active": false, "size": [100, 100], "components": [
      {"type": "Image"}, {"type": "Button", "click": "StructureHouse4.OnClick"}]},
    {"name": "Truck", "children": [{"name": "Load"}]},
    {"name": "Part", "active": false}]})");
  ASSERT_EQ(run.play("wait 2.1\ntap Tap\nwait 4.5\n"), 0) << run.message();
  auto jumps = matching(run, "tween", {{"kind", "jump"}});
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0]["obj"], "Part");
  EXPECT_TRUE(run.at("Part").activeSelf());
  EXPECT_FALSE(run.at("Truck/Load").activeSelf());
  EXPECT_EQ(timesOf(run, "tween", {{"obj", "Truck"}, {"to", {-1657, -171, 0}}}).size(), 1u);
}

TEST(HouseStructure, AWholeSubLevelFromTheWorkshopToTheWash) {
  GameRun run("AssemblingScene", "3:7", {"--ads", "nofill"});
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  std::string play = "wait 2.1\n";
  for (int i = 0; i < 5; ++i) play += "tap StructureHouse3.tap\nwait 1.6\n";
  ASSERT_EQ(run.play(play), 0) << run.message();
  int thrown = 0;
  for (auto& e : matching(run, "tween", {{"kind", "jump"}}))
    thrown += e["obj"].get<std::string>().starts_with("Site/Panels/House3Structure/House/");
  EXPECT_EQ(thrown, 24);
  ASSERT_EQ(run.play("until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 7);
  washAll(run, 7);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 8);
}

}  // namespace
}  // namespace dig::test
