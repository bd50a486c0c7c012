#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/site/LandPlowing2.h"
#include "activities/site/stoneRemoving2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

using nlohmann::json;

std::vector<std::string> scenes(GameRun& run) {
  std::vector<std::string> out;
  for (auto& e : run.events("scene")) out.push_back(e["name"]);
  return out;
}

std::vector<json> analytics(GameRun& run) {
  std::vector<json> out;
  for (auto& e : run.events("analytics")) out.push_back({e["status"], e["names"]});
  return out;
}

// Presses once every half second, as a child with a switch would, until `done` (checked before
// each press) or a time no sub-level needs has gone by.
bool pressUntil(GameRun& run, const std::string& press, const std::function<bool()>& done) {
  for (int i = 0; i < 1200; ++i) {
    if (done()) return true;
    if (run.play(press + "\nwait 0.5\n") != 0) return false;
  }
  return done();
}

// The object under the middle of the ring, and its parents: what the next press will work on.
bool ringIsOn(GameRun& run, const std::function<bool(const GameObject&)>& what) {
  const auto& ring = run.engine.keys().ring();
  if (!ring) return false;
  for (GameObject* o = run.engine.input().hit(ring->centre()); o; o = o->parent())
    if (what(*o)) return true;
  return false;
}

TEST(Keys, SpaceAlonePlaysASubLevelFromTheWorkshopToTheNextWorkshop) {
  GameRun run("AssemblingScene", "1:1");
  World& world = run.engine.world();
  const int loads = world.loadCount();
  // Before the first key the game shows no ring; after one, even a key that asks nothing, the
  // ring is on a part in the list.
  ASSERT_EQ(run.play("wait 1"), 0);
  EXPECT_FALSE(run.engine.keys().ring());
  ASSERT_EQ(run.play("key a\nwait 0.2"), 0);
  EXPECT_TRUE(ringIsOn(run, [](const GameObject& o) { return o.tag() == "parts"; }));

  ASSERT_TRUE(pressUntil(run, "key space", [&] {
    return world.sceneName() == "AssemblingScene" && world.loadCount() > loads + 2 && !world.loadPending();
  }));
  EXPECT_EQ(scenes(run), (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                                   "AssemblingScene"}));
  EXPECT_EQ(SelectionManager2::sceneNum, 2);
  EXPECT_EQ(run.engine.prefs().get("AdButton"), 1);
  // Every part went onto its slot and the tank was filled to full: nothing was skipped.
  size_t slotsFilled = 0, partsPlaced = 0, clicks = 0;
  bool inWorkshop = false;
  for (auto& e : run.events()) {
    if (e["ev"] == "scene") inWorkshop = e["name"] == "AssemblingScene";
    std::string obj = e.value("obj", "");
    slotsFilled +=
        e["ev"] == "enabled" && e["on"] == true && obj.find("/truckbody/slot_") != std::string::npos;
    partsPlaced += e["ev"] == "active" && e["on"] == false && obj.find("/Content/") != std::string::npos;
    clicks += inWorkshop && e["ev"] == "sound" && e["clip"] == "otherbtn";
  }
  EXPECT_GE(slotsFilled, 3u);
  EXPECT_EQ(slotsFilled, partsPlaced);
  EXPECT_EQ(clicks, 0u);
  EXPECT_FALSE(timesOf(run, "fill", {{"obj", "Workshop/FuelingPanel/Gauge/Fill"}, {"value", 1.0}}).empty());
  EXPECT_TRUE(run.events("autoplay").empty());
}

// A gamepad's A works a whole job at the building site: every step, then the way to the wash.
TEST(Keys, AGamepadsAWorksAWholeJob) {
  struct Case {
    const char* select;
    std::function<int(GameRun&)> taps;
    int steps;
  };
  for (const Case& c : {Case{"1:1", [](GameRun& r) { return r.script<LandPlowing2>().taps(); }, 2},
                        Case{"1:2", [](GameRun& r) { return r.script<stoneRemoving2>().taps(); }, 5}}) {
    SCOPED_TRACE(c.select);
    GameRun run("ConstructionScene", c.select);
    int taps = 0;
    ASSERT_TRUE(pressUntil(run, "button a", [&] {
      if (run.engine.world().sceneName() != "ConstructionScene") return true;
      taps = c.taps(run);
      return false;
    }));
    EXPECT_EQ(taps, c.steps);
    EXPECT_EQ(scenes(run).back(), "WashingScene");
  }
}

// The house screen by the arrows (or a d-pad) and Enter (or A), and back out with Escape (or B).
TEST(Keys, TheHouseScreenByArrowsAndEnter) {
  struct Case {
    const char* keys;
    std::vector<json> analytics;
    const char* scene;
    bool secondHouseOpen = false;
  };
  const std::vector<Case> cases = {
      // The first arrow puts the ring on the card in the middle; down from the card is the first level.
      {"key right\nkey return\nwait 1.5\nkey down\nkey return\nuntil-scene AssemblingScene 10\n",
       {{"start", {"Main_Level0"}}, {"start", {"Sub_Level1"}}},
       "AssemblingScene"},
      {"button dpleft\nbutton a\nwait 1.5\nbutton dpdown\nbutton start\nuntil-scene AssemblingScene 10\n",
       {{"start", {"Main_Level0"}}, {"start", {"Sub_Level1"}}},
       "AssemblingScene"},
      // Right again reaches the carousel's arrow; left from there is the second house's card.
      {"key right\nkey right\nkey return\nwait 1\nkey left\nkey return\nwait 1\n",
       {{"start", {"Main_Level1"}}},
       "HouseSelectionScene",
       true},
      // Back closes the levels, then goes home to the menu.
      {"key up\nkey space\nwait 1.5\nkey escape\nwait 1\nbutton b\nuntil-scene MainScene 10\n",
       {{"start", {"Main_Level0"}}},
       "MainScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    GameRun run("HouseSelectionScene");
    if (c.secondHouseOpen) run.engine.prefs().set("house2Button (1)", 1);
    ASSERT_EQ(run.play(std::string("wait 1.5\n") + c.keys), 0) << run.message();
    EXPECT_EQ(analytics(run), c.analytics);
    EXPECT_EQ(run.engine.world().sceneName(), c.scene);
  }
}

// On the house screen a switch picks what a child would play next: the last level open in the last
// house open.
TEST(Keys, ASwitchPicksTheLastOpenLevelOfTheLastOpenHouse) {
  struct Case {
    std::vector<std::string> open;
    std::vector<json> analytics;
  };
  const std::vector<Case> cases = {
      {{}, {{"start", {"Main_Level0"}}, {"start", {"Sub_Level1"}}}},
      {{"AdButton", "AdButton (1)"}, {{"start", {"Main_Level0"}}, {"start", {"Sub_Level3"}}}},
      {{"AdButton", "house2Button (1)"}, {{"start", {"Main_Level1"}}, {"start", {"Sub_Level10"}}}},
      {{"house2Button (1)", "house3Button (1)", "AdButton (16)"},
       {{"start", {"Main_Level2"}}, {"start", {"Sub_Level2"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open.size());
    GameRun run("HouseSelectionScene");
    for (const std::string& key : c.open) run.engine.prefs().set(key, 1);
    ASSERT_TRUE(
        pressUntil(run, "key return", [&] { return run.engine.world().sceneName() == "AssemblingScene"; }));
    EXPECT_EQ(analytics(run), c.analytics);
  }
}

// On the menu the arrows reach the settings, and Escape puts the board away again.
TEST(Keys, EscapePutsTheMenusSettingsAway) {
  GameRun run("MainScene");
  run.engine.prefs().set("PrivacyAccepted", 1);
  ASSERT_EQ(
      run.play("wait 1.5\nkey up\nkey up\nkey return\nwait 1\nkey escape\nwait 1\nkey escape\nwait 1\n"), 0);
  std::vector<std::string> states;
  for (auto& e : matching(run, "anim", {{"obj", "Canvas/SettingPanel"}})) states.push_back(e["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"panelOpen", "panelClose"}));
  EXPECT_EQ(run.engine.world().sceneName(), "MainScene");
}

// A grown-up's control opens its link only for a key held on it as long as a finger would be; a
// switch's presses never open it.
TEST(Keys, AKeyHeldTwoSecondsOnAGrownUpsControlIsTheHold) {
  struct Case {
    const char* keys;
    bool opened;
  };
  for (const Case& c : {Case{"key left\nkey left\nkey-down return\nwait 2.2\nkey-up return\n", true},
                        Case{"key left\nkey left\nkey-down return\nwait 1\nkey-up return\nwait 2\n", false},
                        Case{"key left\nkey left\nkey space\nkey space\nwait 3\n", false},
                        Case{"key-down space\nwait 3\nkey-up space\n", false}}) {
    SCOPED_TRACE(c.keys);
    GameRun run("MainScene");
    ASSERT_EQ(run.play(std::string("wait 1.5\n") + c.keys), 0) << run.message();
    EXPECT_EQ(!run.events("url").empty(), c.opened);
  }
}

}  // namespace
}  // namespace dig::test
