#include <gtest/gtest.h>

#include "activities/finishing/PaintingHouse.h"
#include "delivery_support.h"
#include "flow/SelectionManager2.h"
#include "platform/prefs.h"
#include "washing_support.h"

namespace dig::test {
namespace {

struct House {
  double parkedX, parkedY;
  int backWheel, frontWheel, loads;
  const char* table;
};

// The four houses' paint, as each is painted: part x y seconds, ... | load pieces that go.
const House kHouses[] = {
    {-642, -171, 10, 11, 9,
     "0 -71 122 0.3, 1 -273 -10 0.6, 2 -67 -5 1, 3 334 -10 1.2 | 0 1;"
     "4 -271 -137 1.6, 5 108 -248 0.3, 6 -69 243.6 0.6, 7 -100 -268 1 | 2 3;"
     "8 -270 -237 1.2, 9 4 32 1.6, 10 47.6 -29 0.3, 11 1 -227 0.6 | 4 5;"
     "12 118 -227 1, 13 232 -227 1.2, 14 -71.6 293 1.6, 15 -276 3 0.3 | 6 7;"
     "16 -357 -257 0.6, 17 -227 -257 1, 18 499 -262 1.2, 19 402 -362 1.6, 20 389 -217 0.3 | 8"},
    {-853, -180, 10, 11, 9,
     "0 43 57 0.3, 1 345 27 0.6, 2 841 -262 1 | 0 1;"
     "3 -167 -302 0.2, 4 277 -253 0.6, 5 583 -279 1 | 2 3;"
     "6 739 -314 0.3, 7 424 -314 0.6, 8 150 -314 1 | 4 5;"
     "9 422 -224 0.3, 10 335 25 0.6, 11 59 84 1 | 6 7;"
     "12 37 -273 0.3, 13 327 -283 0.6, 14 210 40 1, 15 411 -5 1.3 | 8"},
    {-667, -167, 9, 10, 8,
     "0 403 114 0.3, 1 236 -244 0.6, 2 553 -244 1 | 0 1;"
     "3 868 -244 0.2, 4 -63 -244 0.6, 5 89.6 -364 1 | 2 3;"
     "6 710 -359 0.3, 7 403 -60 0.3, 8 382 109 1 | 4;"
     "9 401 109 0.3, 10 404 112 0.6, 11 565 262 1 | 6;"
     "12 396 -440 0.3, 13 400 -433 0.6, 14 82 -230 1, 15 729 -227 1.3 | 5;"
     "16 395 -258 0.3, 17 402 -264 0.6 | 7"},
    {-583, -176, 12, 13, 11,
     "0 528.0001 248 0.3, 1 422.0001 -117 0.6, 2 422.0001 -181 1 | 0 1;"
     "3 287.0001 66 0.2, 4 291.0001 102 0.6, 5 426.0001 39 1 | 2 3;"
     "6 825.0001 -334 0.3, 7 617.8001 -334 0.3, 8 402.7001 -334 1 | 4;"
     "9 186.0001 -334 0.3, 10 18.00012 -334 0.6, 11 508.7001 -427 1 | 5 8;"
     "12 292.8001 -422 0.3, 13 720.8001 -425.9 0.6, 14 101 -497 1, 15 424.0001 -492 1.3 | 6 9;"
     "16 103.0001 -351 0.3, 17 354.0001 -296 0.6, 18 664.0001 -299 1, 19 420.0001 -320 1.2 | 7 10"},
};

Delivery paintingOf(int house) {
  const House& h = kHouses[house - 1];
  return {kPaintingHouseNames[house - 1],
          std::to_string(house) + ":8",
          "paintParts",
          h.parkedX,
          h.parkedY,
          h.backWheel,
          h.frontWheel,
          parseTable(h.table)};
}

TEST(Painting, EachHouseIsPaintedStepByStepAsItsTableSays) {
  for (int house = 1; house <= 4; ++house) {
    SCOPED_TRACE("house " + std::to_string(house));
    Delivery d = paintingOf(house);
    GameRun run("ConstructionScene", d.select);
    std::string structure = pathOf(run, d.script + ".structure");
    double last = playAndCheckDelivery(run, d);
    // The bare structure goes as the truck sets off, and only the painted house is left.
    expectTimeline(run, {{last, 2, "active", {{"obj", structure}, {"on", false}}}});
    EXPECT_FALSE(run.at(structure).activeSelf());
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(run.at("Site/Panels/House" + std::to_string(other) + "Painting").activeSelf(),
                other == house);
    // Every load piece has gone; the wheels and the body between them never do.
    GameObject& truck = run.at(d.script + ".truck");
    int loads = kHouses[house - 1].loads;
    for (int c = 0; c < loads; ++c) EXPECT_FALSE(truck.child(c)->activeSelf()) << "load piece " << c;
    for (int c = loads; c <= d.frontWheel; ++c) EXPECT_TRUE(truck.child(c)->activeSelf()) << "child " << c;
  }
}

TEST(Painting, TapsBeforeParkingAndDuringAStepAreHeldOffAndTheCountStopsAtTheLastStep) {
  GameRun run("ConstructionScene", "3:8");
  const std::string tap = "Site/Panels/House3Painting/Controls/Tap";
  ASSERT_EQ(run.play("wait 0.5\ntap " + tap + "\nwait 1.6\ntap PaintingHouse2.tap\nwait 0.5\ntap " + tap +
                     "\nwait 0.5\n"),
            0)
      << run.message();
  auto& job = run.script<PaintingHouse<3>>();
  EXPECT_EQ(job.taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  // Past the last step a tap still clicks, but there is nothing left to count or paint.
  for (int i = 0; i < 8; ++i) job.OnClick();
  ASSERT_EQ(run.play("wait 4.5"), 0);
  EXPECT_EQ(job.taps(), 6);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 9u);
  EXPECT_EQ(matching(run, "tween", {{"kind", "jump"}}).size(), 18u);
  EXPECT_EQ(timesOf(run, "active", {{"obj", pathOf(run, "PaintingHouse2.loading")}, {"on", true}}).size(),
            1u);
  // The prompt came with the parking and never after: the later steps overtook the first one's end.
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), 1u);
}

TEST(Painting, AWholeSubLevelOpensTheNextHouse) {
  GameRun run("AssemblingScene", "1:8", {"--ads", "nofill"});
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  std::string play = "wait 2.1\n";
  for (int i = 0; i < 5; ++i) play += "tap PaintingHouse.tap\nwait 1.6\n";
  ASSERT_EQ(run.play(play + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  washAll(run, 8);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 9);
  // The record that opens the second house's card on the house screen.
  EXPECT_EQ(run.engine.prefs().get("house2Button (1)"), 1);
}

}  // namespace
}  // namespace dig::test
