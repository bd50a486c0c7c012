#include <gtest/gtest.h>

#include <optional>

#include "flow/ConstructionManager2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"

namespace dig::test {
namespace {

using S = SelectionManager2;

struct Shown {
  std::string list;
  int index;
  bool operator==(const Shown&) const = default;
};

// The plan: which panel the site shows for a sub-level of a house (1 to 4).
std::optional<Shown> planned(int house, int sub) {
  if (sub == 1) return Shown{"constructionPanel", 0};
  if (sub >= 2 && sub <= 6) return Shown{"constructionPanel", sub};
  if (sub == 10) return Shown{"constructionPanel", 1};
  if (sub == 11) return Shown{"constructionPanel", 7};
  if (sub >= 7 && sub <= 9) return Shown{"house" + std::to_string(house), sub - 7};
  return std::nullopt;
}

std::vector<Shown> shownPanels(ConstructionManager2& d) {
  std::vector<Shown> out;
  auto scan = [&](const char* name, const std::vector<GameObject*>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf()) out.push_back({name, static_cast<int>(i)});
  };
  scan("constructionPanel", d.constructionPanel);
  scan("house1", d.house1);
  scan("house2", d.house2);
  scan("house3", d.house3);
  scan("house4", d.house4);
  return out;
}

TEST(Construction, TheDirectorShowsThePanelOfTheSubLevelAndHouseOnly) {
  for (int house = 1; house <= 4; ++house) {
    GameRun run("ConstructionScene", std::to_string(house) + ":0");
    for (int sub : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
      SCOPED_TRACE("house " + std::to_string(house) + ", sub-level " + std::to_string(sub));
      S::select(house - 1, sub);
      ASSERT_EQ(run.engine.world().loadNow("ConstructionScene"), "");
      run.play("wait 0.05");
      auto& director = run.script<ConstructionManager2>();
      std::vector<Shown> expected;
      if (auto p = planned(house, sub)) expected.push_back(*p);
      EXPECT_EQ(shownPanels(director), expected);
      EXPECT_EQ(ConstructionManager2::instance.get(), &director);
    }
  }
}

TEST(Construction, TheHouseJobsNeedAHouse) {
  GameRun run("ConstructionScene");
  S::sceneNum = 8;  // no house flag set
  run.play("wait 0.05");
  EXPECT_TRUE(shownPanels(run.script<ConstructionManager2>()).empty());
}

TEST(Construction, HomeGoesBackToTheHousesWithASoundAndAnAdvertisement) {
  GameRun run("ConstructionScene", "1:0");
  run.play("wait 0.1");
  SoundManager2* sounds = SoundManager2::instance(run.engine);
  ASSERT_NE(sounds, nullptr);
  sounds->PlayTruckIdleSound();
  // The advertisement holds the house screen still until it closes; then its start silences the loops.
  run.play("tap Site/UI/Home\nuntil-scene HouseSelectionScene 1\nwait 5.1");
  EXPECT_EQ(run.times("ad", "kind", "interstitial").size(), 1u);
  EXPECT_EQ(run.events("ad")[0]["placement"], "TestAds");
  EXPECT_EQ(run.events("sound").back()["clip"], "otherbtn");
  // The same manager plays on, and the new screen's start silenced the idling truck.
  EXPECT_EQ(SoundManager2::instance(run.engine), sounds);
  EXPECT_FALSE(sounds->truckIdle->isPlaying());
  EXPECT_EQ(run.times("loop", "source", "truckIdle").size(), 2u);
}

TEST(Construction, NextReportsTheTaskOfTheHouseAsComplete) {
  GameRun run("ConstructionScene", "2:3");
  run.play("wait 0.1\ntap Site/UI/Next\nwait 0.1");
  auto& sent = run.engine.analytics().sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "complete");
  EXPECT_EQ(sent[0].second, (std::vector<std::string>{"Main_Level1", "Sub_Level3"}));
}

// The next control ends every job as its own end does: the job's loading screen comes up and
// leads to the wash, and the task is reported once.
TEST(Construction, NextGoesOnToTheWashFromEveryJob) {
  struct Case {
    const char* select;
    const char* panel;
  };
  for (const Case& c :
       {Case{"1:1", "LandPlowing"}, Case{"2:10", "TreeCutting"}, Case{"3:11", "Demolition"},
        Case{"1:2", "StoneRemoving"}, Case{"1:6", "CementFilling"}, Case{"2:7", "House2Structure"},
        Case{"3:8", "House3Painting"}, Case{"4:9", "House4Decoration"}}) {
    SCOPED_TRACE(c.select);
    GameRun run("ConstructionScene", c.select);
    ASSERT_EQ(run.play("wait 0.5\ntap Site/UI/Next\nuntil-scene WashingScene 10"), 0) << run.message();
    EXPECT_EQ(
        timesOf(run, "active", {{"obj", std::string("Site/Panels/") + c.panel + "/Loading"}, {"on", true}})
            .size(),
        1u);
    EXPECT_EQ(run.engine.analytics().sent().size(), 1u);
    EXPECT_EQ(run.engine.analytics().sent()[0].first, "complete");
  }
}

TEST(Construction, BothCelebrationsAreTheDirectors) {
  GameRun run("ConstructionScene", "1:0");
  run.play("wait 0.05");
  auto& director = run.script<ConstructionManager2>();
  ASSERT_NE(director.taskComplete, nullptr);
  ASSERT_NE(director.levelComplete, nullptr);
  director.taskComplete->play();
  director.levelComplete->play();
  run.play("wait 0.5");
  std::vector<ParticleEffect::Particle> task, level;
  director.taskComplete->particlesAt(run.engine.time(), task);
  director.levelComplete->particlesAt(run.engine.time(), level);
  // Plenty of sparkle, and in more than one colour of sprite.
  EXPECT_GE(task.size(), 40u);
  EXPECT_GE(level.size(), 100u);
  EXPECT_GE(director.levelComplete->settings.sprites.size(), 4u);
}

// A small scene of spinners and a freezing animation, with the real services.
const char* kUtilities = R"({"objects": [
  {"instance": "prefabs/services.json"},
  {"name": "Wheel", "components": [{"type": "Rotator", "fields": {"_speed": 90}}]},
  {"name": "Back", "components": [{"type": "Rotator", "fields": {"_speed": -45}}]},
  {"name": "Still", "components": [{"type": "Rotator", "enabled": false, "fields": {"_speed": 90}}]},
  {"name": "Flag", "components": [
    {"type": "AnimationController", "default": "wave",
     "states": {"wave": {"duration": 2, "loop": true,
                         "tracks": [{"target": "", "prop": "position", "keys": [[0, [0, 0, 0]], [2, [200, 0, 0]]]}]}}},
    {"type": "ContentAnimatorController"}]}
]})";

TEST(Construction, ASpinnerTurnsBySpeedTimesTimeWhateverTheFrameRate) {
  GameRun run("ConstructionScene");
  run.loadScene(kUtilities);
  run.play("wait 1");
  auto z = [&](const char* name) { return run.at(name).localRotation().z; };
  EXPECT_NEAR(z("Wheel"), -90, 1.5);  // a quarter turn clockwise
  EXPECT_NEAR(z("Back"), 45, 0.75);
  EXPECT_EQ(z("Still"), 0);
  // Thirty frames of 1/30 s turn it just as far as sixty of 1/60 s.
  float before = z("Wheel");
  for (int i = 0; i < 30; ++i) run.engine.step(1.0 / 30);
  EXPECT_NEAR(z("Wheel") - before, -90, 0.01);
}

TEST(Construction, AFrozenAnimationKeepsThePoseOfItsFirstSecond) {
  GameRun run("ConstructionScene");
  run.loadScene(kUtilities);
  run.play("wait 2");
  auto off = run.times("enabled", "comp", "AnimationController");
  ASSERT_EQ(off.size(), 1u);
  // It starts on the first frame and freezes a second later.
  EXPECT_NEAR(off[0], 1 + 1.0 / 60, kFrame);
  EXPECT_NEAR(run.at("Flag").localPosition().x, 100, 200.0 / 2 / 60 + 0.01);
  run.play("wait 1");
  EXPECT_NEAR(run.at("Flag").localPosition().x, 100, 200.0 / 2 / 60 + 0.01);
}

}  // namespace
}  // namespace dig::test
