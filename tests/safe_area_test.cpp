#include <gtest/gtest.h>

#include "flow/SafeAreaDetection.h"
#include "game_support.h"
#include "platform/input.h"
#include "platform/world.h"

namespace dig::test {
namespace {

struct Anchors {
  Vec2 min, max;
};

void expectAnchors(GameObject& o, Anchors want) {
  const RectLayout* r = o.rectLayout();
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->anchorMin.x, want.min.x);
  EXPECT_FLOAT_EQ(r->anchorMin.y, want.min.y);
  EXPECT_FLOAT_EQ(r->anchorMax.x, want.max.x);
  EXPECT_FLOAT_EQ(r->anchorMax.y, want.max.y);
}

std::vector<nlohmann::json> anchorsOf(GameRun& run, const std::string& path) {
  std::vector<nlohmann::json> out;
  for (auto& e : run.events("anchors"))
    if (e["obj"] == path) out.push_back(e);
  return out;
}

const char* kHud = "Canvas/HUD";
const char* kLevels = "Canvas/LevelSelectionPanel/Frame";

TEST(SafeArea, PanelsAreFittedToTheSafeAreaWhenTheyAreCreated) {
  struct Case {
    std::vector<std::string> args;
    Anchors want;
  };
  const Case cases[] = {
      {{}, {{0, 0}, {1, 1}}},
      {{"--safe-area", "0,0,1920,1000"}, {{0, 0}, {1, 1000.f / 1080}}},
      // A wider screen shows the frame centred, 240 px of scenery at each side: the safe area
      // reaches past the frame's sides, in fractions of the frame.
      {{"--screen", "2400,1080", "--safe-area", "100,40,2200,1040"},
       {{(100.f - 240) / 1920, 40.f / 1080}, {(2300.f - 240) / 1920, 1}}},
      // A taller one (4:3) shows it 720 px high in the middle, with 120 px above and below.
      {{"--screen", "1280,960", "--safe-area", "0,30,1280,900"},
       {{0, (30.f - 120) / 720}, {1, (930.f - 120) / 720}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "full screen" : c.args.back());
    GameRun run("HouseSelectionScene", "", c.args);
    // Hidden or shown, each panel is fitted as it is made, at the load.
    for (const char* panel : {kHud, kLevels}) {
      expectAnchors(run.at(panel), c.want);
      auto traced = anchorsOf(run, panel);
      ASSERT_EQ(traced.size(), 1u);
      EXPECT_EQ(traced[0]["t"], 0.0);
    }
  }
}

// The other screens with corner controls: each panel fits the safe area at once and follows a
// change, and the control in the corner ends up inside it on screen.
TEST(SafeArea, TheMenuTheWorkshopAndTheWashKeepTheirControlsInTheSafeArea) {
  struct Case {
    const char* scene;
    const char* select;
    std::vector<const char*> panels;
    const char* corner;
  };
  const Case cases[] = {
      {"MainScene", "", {"Canvas"}, "Canvas/Settings"},
      {"AssemblingScene",
       "1:1",
       {"Workshop/AssemblingPanel", "Workshop/FuelingPanel"},
       "Workshop/AssemblingPanel/Next"},
      {"WashingScene", "1:1", {"Canvas/UI"}, "Canvas/UI/Home"},
  };
  // A notch of 120 px on the left, system bars of 60 px at the top and 40 px at the bottom.
  const Anchors notched{{120.f / 1920, 40.f / 1080}, {1, 1020.f / 1080}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    GameRun run(c.scene, c.select, {"--safe-area", "120,40,1800,980"});
    for (const char* panel : c.panels) expectAnchors(run.at(panel), notched);
    auto shown = run.engine.input().screenRect(run.at(c.corner));
    ASSERT_TRUE(shown);
    Rect corner = *shown;
    EXPECT_GE(corner.x, 120);
    EXPECT_GE(corner.y, 60);
    EXPECT_LE(corner.x + corner.w, 1920);
    ASSERT_EQ(run.play("wait 0.2\nsafe-area 0 0 1920 1080\nwait 0.1"), 0) << run.message();
    // The fueling panel is hidden until the truck is built, so only the shown panel hears it.
    expectAnchors(run.at(c.panels[0]), {{0, 0}, {1, 1}});
  }
}

TEST(SafeArea, AChangeReachesTheEnabledPanelsInTheFrameItIsSeen) {
  GameRun run("HouseSelectionScene");
  run.play("wait 0.5\nsafe-area 0 0 1920 1000\nwait 0.2");
  auto hud = anchorsOf(run, kHud);
  ASSERT_EQ(hud.size(), 2u);
  EXPECT_NEAR(hud[1]["t"].get<double>(), 0.5 + 1.0 / 60, kFrame);
  expectAnchors(run.at(kHud), {{0, 0}, {1, 1000.f / 1080}});
  // The levels panel was hidden: it keeps what it had, even once it is shown.
  run.play("tap SelectionManager2.selection[0]\nwait 0.1");
  EXPECT_EQ(anchorsOf(run, kLevels).size(), 1u);
  expectAnchors(run.at(kLevels), {{0, 0}, {1, 1}});
  // Shown, it follows the next change; hidden again, it misses the one after.
  run.play(
      "safe-area 80 0 1760 1080\nwait 0.1\ntap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1\n"
      "safe-area 0 0 1920 1080\nwait 0.1");
  expectAnchors(run.at(kLevels), {{80.f / 1920, 0}, {1840.f / 1920, 1}});
  expectAnchors(run.at(kHud), {{0, 0}, {1, 1}});
  EXPECT_EQ(anchorsOf(run, kLevels).size(), 2u);
  EXPECT_EQ(anchorsOf(run, kHud).size(), 4u);
}

TEST(SafeArea, AChangeNobodyListensToIsStoredAndNotAnnouncedLater) {
  GameRun run("HouseSelectionScene");
  run.loadScene(R"({"objects": [
    {"instance": "prefabs/services.json"},
    {"name": "Watcher", "components": [{"type": "SafeAreaDetection"}]},
    {"name": "Panel", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
     "components": [{"type": "SafeAreaPanel"}]}
  ]})");
  run.play("wait 0.1\nsafe-area 0 0 1920 1040\nwait 0.1");
  ASSERT_NE(run.engine.world().findPath("Panel"), nullptr);
  run.engine.world().findPath("Panel")->setActive(true);
  run.play("wait 0.2");
  // Only the fitting at creation: the change was seen while no one listened, and is not told again.
  EXPECT_EQ(anchorsOf(run, "Panel").size(), 1u);
  expectAnchors(run.at("Panel"), {{0, 0}, {1, 1}});
  run.play("safe-area 0 0 1920 1000\nwait 0.1");
  expectAnchors(run.at("Panel"), {{0, 0}, {1, 1000.f / 1080}});
}

TEST(SafeArea, APanelThatIsGoneHearsNothing) {
  // Panels of an unloaded scene, or of a run that has ended, are never called.
  {
    GameRun first("HouseSelectionScene");
    first.play("wait 0.1");
  }
  GameRun run("HouseSelectionScene");
  run.play("wait 0.1");
  ASSERT_EQ(run.engine.world().loadNow("HouseSelectionScene"), "");
  run.play("wait 0.1\nsafe-area 0 0 1920 900\nwait 0.1");
  EXPECT_EQ(anchorsOf(run, kHud).size(), 3u);  // first load, second load, the change
  expectAnchors(run.at(kHud), {{0, 0}, {1, 900.f / 1080}});
}

}  // namespace
}  // namespace dig::test
