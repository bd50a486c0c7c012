#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_support.h"
#include "platform/draw.h"
#include "platform/frame_pace.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "test_support.h"

namespace dig::test {
namespace {

constexpr int kW = 960, kH = 540;

// The frames a window makes of the real game: each frame stepped, paced, and shown only where it
// changed; beside it, the same frames drawn whole, which is what every shown picture must be.
struct WindowFrames {
  explicit WindowFrames(GameRun& r) : run(r) {}
  GameRun& run;
  std::unique_ptr<Renderer> window = makeSoftwareRenderer(run.engine, kW, kH);
  std::unique_ptr<Renderer> whole = makeSoftwareRenderer(run.engine, kW, kH);
  FramePace pace;

  sdl::SdlRenderer& shown() { return dynamic_cast<sdl::SdlRenderer&>(*window); }
  // Steps one frame and shows it; the areas shown, none when the frame was not shown.
  std::vector<Rect> frame() {
    run.engine.stepFixed();
    DrawList list = buildDrawList(run.engine);
    if (!pace.due(run.engine)) return {};
    std::vector<Rect> areas = shown().show(list);
    if (!areas.empty()) whole->draw(list);
    return areas;
  }
  std::vector<uint32_t> picture(Renderer& r) {
    std::string file = run.dir() + "/frame.png", error;
    if (!dynamic_cast<sdl::SdlRenderer&>(r).savePicture(file, error)) throw std::runtime_error(error);
    return sdl::readPicture(file).value().argb;
  }
  void expectShownAsDrawnWhole() { EXPECT_EQ(picture(*window), picture(*whole)); }
};

float covered(const std::vector<Rect>& areas) {
  float n = 0;
  for (const Rect& a : areas) n += a.w * a.h;
  return n;
}

Rect onScreen(GameRun& run, const std::string& target) {
  // The game's screen is 1920 × 1080; the window's picture half of it each way.
  Rect r = run.engine.input().screenRect(run.at(target)).value();
  float k = float(kW) / 1920;
  return {r.x * k, r.y * k, r.w * k, r.h * k};
}

// Resting on the menu, only its ambient life moves (the trucks bob, the title rocks, the play
// button breathes): every other frame is shown, and only the areas where those move are drawn
// again, never the settings control that stands still. Each shown picture is the whole frame's.
TEST(CalmFrames, AMenuAtRestShowsOnlyWhatMovesEveryOtherFrame) {
  GameRun run("MainScene");
  run.engine.prefs().set("PrivacyAccepted", 1);
  WindowFrames w(run);
  for (int i = 0; i < 90; ++i) w.frame();
  Rect settings = onScreen(run, "Settings");
  int shownFrames = 0;
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    std::vector<Rect> areas = w.frame();
    if (areas.empty()) continue;
    ++shownFrames;
    EXPECT_LT(covered(areas), 0.6f * kW * kH);
    for (const Rect& a : areas) EXPECT_TRUE(a.intersect(settings).empty());
    w.expectShownAsDrawnWhole();
  }
  EXPECT_EQ(shownFrames, 30);
}

// A tap shows in the very next frame, whichever frame of the calm pace it lands in, and what it
// sets moving (the settings board slides out) is shown every frame.
TEST(CalmFrames, ATapShowsInTheNextFrame) {
  for (int parity : {0, 1}) {
    SCOPED_TRACE(parity);
    GameRun run("MainScene");
    run.engine.prefs().set("PrivacyAccepted", 1);
    WindowFrames w(run);
    for (int i = 0; i < 90 + parity; ++i) w.frame();
    ASSERT_EQ(run.play("tap Settings"), 0);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(w.frame().empty());
      w.expectShownAsDrawnWhole();
    }
  }
}

// Where nothing moves, nothing is drawn or shown after the first frame; a tap that changes nothing
// shows nothing either.
TEST(CalmFrames, AStillSceneIsShownOnce) {
  GameRun run("MainScene");
  run.loadScene(R"({"objects": [{"name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
    "children": [
      {"name": "Sky", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "components": [{"type": "Image", "color": [140, 200, 240]}]},
      {"name": "Play", "rect": {"size": [300, 300]}, "components": [{"type": "Image", "sprite": "ui/btn_play"}, {"type": "Button"}]}
    ]}]})");
  WindowFrames w(run);
  int shownFrames = 0;
  for (int i = 0; i < 60; ++i) shownFrames += !w.frame().empty();
  EXPECT_EQ(shownFrames, 1);
  w.expectShownAsDrawnWhole();
  ASSERT_EQ(run.play("tap Play"), 0);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(w.frame().empty());
}

}  // namespace
}  // namespace dig::test
