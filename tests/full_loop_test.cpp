#include <gtest/gtest.h>

#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "washing_support.h"

namespace dig::test {
namespace {

// A child's first sub-level, from the house screen to the next workshop, through every scene and
// the real input path: the plan moves on and the next level's button opens for good.
TEST(FullLoop, TheFirstSubLevelOfTheFirstHouseOpensTheSecond) {
  GameRun run("HouseSelectionScene", "", {"--ads", "nofill"});
  ASSERT_EQ(run.play("wait 0.5\n"
                     "tap Canvas/Carousel/House1\n"
                     "wait 0.5\n"
                     "tap Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1\n"
                     "until-scene AssemblingScene 10\n"
                     "wait 0.5\n"
                     "tap Workshop/AssemblingPanel/Next\n"
                     "wait 8\n"
                     "tap fueling2.pumpNozel\n"
                     "press Workshop/FuelingPanel/PumpButton\n"
                     "wait 3.5\n"
                     "release Workshop/FuelingPanel/PumpButton\n"
                     "until-scene ConstructionScene 20\n"
                     "wait 1.5\n"
                     "tap LandPlowing2.handle\n"
                     "wait 6.5\n"
                     "tap LandPlowing2.handle\n"
                     "until-scene WashingScene 20\n"
                     "wait 1\n"),
            0)
      << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 1);
  washAll(run, 1);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 2);
  EXPECT_EQ(run.engine.prefs().get("AdButton"), 1);

  // Back on the house screen, the second level's lock has opened.
  ASSERT_EQ(run.play("wait 1"), 0);
  ASSERT_TRUE(run.engine.world().requestLoad("HouseSelectionScene"));
  ASSERT_EQ(run.play("wait 0.5\ntap Canvas/Carousel/House1\nwait 0.5"), 0);
  GameObject& lock = run.at("Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level2/AdButton");
  EXPECT_FALSE(lock.activeSelf());
  std::vector<std::string> scenes;
  for (auto& e : run.events("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"HouseSelectionScene", "AssemblingScene", "ConstructionScene",
                                              "WashingScene", "AssemblingScene", "HouseSelectionScene"}));
}

}  // namespace
}  // namespace dig::test
