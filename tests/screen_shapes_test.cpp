#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "game_support.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services.h"

namespace dig::test {
namespace {

struct Shape {
  const char* name;
  int w, h;
};

// The shapes children play on, from a tablet to the widest phone, and a tablet and a phone held upright.
const Shape kShapes[] = {
    {"4x3", 1024, 768},  {"16x10", 1280, 800}, {"16x9", 1280, 720},     {"19.5x9", 1560, 720},
    {"20x9", 1600, 720}, {"21x9", 1680, 720},  {"portrait", 768, 1024}, {"phone_upright", 1080, 2400},
};

// Where a control sits: in the design frame with the play (it stays inside the screen), or on the
// screen, inside its safe area (in a corner of it, or with a panel that hangs from one).
enum class Corner { Frame, Anchored, TopLeft, TopRight };

struct Control {
  const char* target;
  Corner corner;
};

struct Screenful {
  const char* name;
  const char* start;
  const char* select;
  const char* play;
  std::vector<Control> controls;
  // What the taps of `play` have brought up: they land at every shape, held upright too.
  const char* shown = nullptr;
  bool advert = false;  // the advertisement card is up, waiting for a grown-up to close it
};

const std::vector<Screenful>& screenfuls() {
  static const std::vector<Screenful> all = {
      {"menu",
       "MainScene",
       "",
       "wait 0.5\ntap Canvas/PrivacyPanel/Card/Accept\nwait 1",
       {{"Canvas/Settings", Corner::TopRight}}},
      {"settings",
       "MainScene",
       "",
       "wait 0.5\ntap Canvas/PrivacyPanel/Card/Accept\nwait 0.5\ntap Canvas/Settings\nwait 1.5",
       {{"Canvas/Settings", Corner::TopRight}, {"Canvas/SettingPanel/Board/Privacy", Corner::Anchored}},
       "Canvas/SettingPanel/Board"},
      {"houses", "HouseSelectionScene", "", "wait 1", {{"Canvas/HUD/Home", Corner::TopLeft}}},
      {"levels",
       "HouseSelectionScene",
       "",
       "wait 0.5\ntap Canvas/Carousel/House1\nwait 1",
       {{"Canvas/HUD/Home", Corner::TopLeft}},
       "Canvas/LevelSelectionPanel"},
      {"assembly", "AssemblingScene", "1:1", "wait 2", {{"Workshop/AssemblingPanel/Next", Corner::TopRight}}},
      {"fueling",
       "AssemblingScene",
       "1:1",
       "wait 0.5\ntap Workshop/AssemblingPanel/Next\nwait 7.5",
       {{"Workshop/FuelingPanel/PumpButton", Corner::Frame}},
       "Workshop/FuelingPanel"},
      {"site",
       "ConstructionScene",
       "1:1",
       "wait 2.5",
       {{"Site/UI/Home", Corner::TopLeft},
        {"Site/UI/Next", Corner::TopRight},
        {"LandPlowing2.handle", Corner::Frame}}},
      // Every house's site is in a place of its own, which goes on to every edge as well.
      {"site2",
       "ConstructionScene",
       "2:10",
       "wait 2.5",
       {{"Site/UI/Home", Corner::TopLeft},
        {"Site/UI/Next", Corner::TopRight},
        {"TreeCutting2.handle", Corner::Frame}}},
      {"site3",
       "ConstructionScene",
       "3:11",
       "wait 2.5",
       {{"Site/UI/Home", Corner::TopLeft},
        {"Site/UI/Next", Corner::TopRight},
        {"DemolishHouse2.handle", Corner::Frame}}},
      {"site4",
       "ConstructionScene",
       "4:9",
       "wait 2.5",
       {{"Site/UI/Home", Corner::TopLeft},
        {"Site/UI/Next", Corner::TopRight},
        {"DecoreHouse4.tap", Corner::Frame}}},
      {"wash", "WashingScene", "1:1", "wait 2", {{"Canvas/UI/Home", Corner::TopLeft}}},
      {"loading",
       "HouseSelectionScene",
       "",
       "wait 0.5\ntap Canvas/Carousel/House1\nwait 1\n"
       "tap Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1\nwait 1",
       {},
       "Canvas/LoadingPanel/Screen"},
      {"advert", "ConstructionScene", "1:1", "wait 1\ntap Site/UI/Home\nwait 5.5", {}, nullptr, true},
  };
  return all;
}

// A safe area that keeps clear of a notch at each side and of system bars at the top and bottom.
Rect safeAreaOf(const Shape& s) { return {s.w * 0.04f, s.h * 0.03f, s.w * 0.92f, s.h * 0.94f}; }

// How many pixels of a band of the picture show the bare screen: not one should, not even a seam
// between two pieces of scenery.
int barePixels(const sdl::Picture& pic, int x0, int y0, int x1, int y1) {
  int bare = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      auto p = pic.at(x, y);
      bare += std::abs(p.r - sdl::Letterbox::r) <= 2 && std::abs(p.g - sdl::Letterbox::g) <= 2 &&
              std::abs(p.b - sdl::Letterbox::b) <= 2;
    }
  return bare;
}

// How many colours a band of the picture shows (every other pixel looked at): scenery has many, a
// plain band one.
size_t coloursIn(const sdl::Picture& pic, int x0, int y0, int x1, int y1) {
  std::set<std::tuple<int, int, int>> seen;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      auto p = pic.at(x, y);
      seen.insert({p.r, p.g, p.b});
    }
  return seen.size();
}

// In screen pixels from the top-left, as the safe area would be.
Rect topDown(Rect bottomUp, const Shape& s) {
  return {bottomUp.x, s.h - bottomUp.y - bottomUp.h, bottomUp.w, bottomUp.h};
}

bool inside(const Rect& r, const Rect& in) {
  constexpr float e = 0.5f;
  return r.x >= in.x - e && r.y >= in.y - e && r.x + r.w <= in.x + in.w + e && r.y + r.h <= in.y + in.h + e;
}

std::string show(const Rect& r) {
  return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) +
         ", " + std::to_string(int(r.h)) + "]";
}

// Every screen of the game at every shape: the picture reaches every edge (no band of bare screen),
// the controls lie inside the screen's safe area, those of the corners in its corners, and each is
// big enough for a small finger. The pictures stay in screen-shapes/ to be looked at.
TEST(ScreenShapes, EveryScreenFillsEveryShapeAndKeepsItsControlsInTheSafeArea) {
  std::filesystem::create_directories("screen-shapes");
  for (const Screenful& sf : screenfuls())
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(sf.name) + " at " + shape.name);
      Rect safe = safeAreaOf(shape);
      std::string screen = std::to_string(shape.w) + "," + std::to_string(shape.h);
      std::string area = std::to_string(safe.x) + "," + std::to_string(safe.y) + "," +
                         std::to_string(safe.w) + "," + std::to_string(safe.h);
      GameRun run(sf.start, sf.select, {"--screen", screen, "--safe-area", area});
      if (sf.advert) run.engine.ads().setAutoClose(false);
      std::string file =
          std::filesystem::absolute("screen-shapes").string() + "/" + sf.name + "_" + shape.name + ".png";
      ASSERT_EQ(run.play(std::string(sf.play) + "\nscreenshot " + file), 0) << run.message();
      ASSERT_EQ(run.engine.ads().card().has_value(), sf.advert);
      if (sf.shown) {
        ASSERT_TRUE(run.at(sf.shown).activeInHierarchy()) << sf.shown << " did not come up";
      }

      auto pic = sdl::readPicture(file);
      ASSERT_TRUE(pic);
      ASSERT_EQ(pic->width, shape.w);
      // Each edge's band: all that lies past the frame on that side, and a fiftieth of the short
      // side at least.
      Vec2 frameAt = run.engine.screen().offset();
      int band = std::max(4, std::min(shape.w, shape.h) / 50);
      int side = std::max(band, int(std::ceil(frameAt.x))), above = std::max(band, int(std::ceil(frameAt.y)));
      struct Edge {
        const char* name;
        int x0, y0, x1, y1;
      };
      for (const Edge& e :
           {Edge{"left", 0, 0, side, shape.h}, Edge{"right", shape.w - side, 0, shape.w, shape.h},
            Edge{"top", 0, 0, shape.w, above}, Edge{"bottom", 0, shape.h - above, shape.w, shape.h}})
        EXPECT_EQ(barePixels(*pic, e.x0, e.y0, e.x1, e.y1), 0) << "the " << e.name << " edge is bare";
      // Held upright, the scene goes on far past the frame's reflected edges (180 units deep): more
      // scenery there, never a plain band of colour.
      int reflected = int(std::ceil(180 * run.engine.screen().scale()));
      if (frameAt.y > reflected + band) {
        int past = int(frameAt.y) - reflected;
        EXPECT_GT(coloursIn(*pic, 0, 0, shape.w, past), 8u) << "a plain band above the frame";
        EXPECT_GT(coloursIn(*pic, 0, shape.h - past, shape.w, shape.h), 8u) << "a plain band below the frame";
      }

      Rect safeDown = topDown(safe, shape);
      float finger = 0.045f * std::min(shape.w, shape.h);
      // Near enough to a corner that a finger looks for it there: within a tenth of the short side.
      float reach = 0.1f * std::min(shape.w, shape.h);
      Rect whole{0, 0, float(shape.w), float(shape.h)};
      auto check = [&](const std::string& what, const Rect& r, Corner corner) {
        EXPECT_GE(std::min(r.w, r.h), finger) << what << " is too small to tap";
        EXPECT_TRUE(inside(r, whole)) << what << " at " << show(r) << " off the screen";
        if (corner == Corner::Frame) return;
        EXPECT_TRUE(inside(r, safeDown))
            << what << " at " << show(r) << " outside the safe area " << show(safeDown);
        if (corner == Corner::Anchored) return;
        float side = corner == Corner::TopLeft ? r.x - safeDown.x : safeDown.x + safeDown.w - (r.x + r.w);
        EXPECT_LE(side, reach) << what << " is far from the side of the safe area";
        EXPECT_LE(r.y - safeDown.y, reach) << what << " is far from the top of the safe area";
      };
      // Held upright, the screen asks to be turned, in a picture that covers no control.
      DrawList drawn = buildDrawList(run.engine);
      auto picture = std::find_if(drawn.items.begin(), drawn.items.end(),
                                  [](const DrawItem& it) { return it.sprite == "ui/turn_device"; });
      ASSERT_EQ(picture != drawn.items.end(), shape.h > shape.w);
      std::optional<Rect> turn;
      if (picture != drawn.items.end()) {
        Vec2 a = run.engine.screen().toScreen({picture->local.x, picture->local.y + picture->local.h});
        Vec2 b = run.engine.screen().toScreen({picture->local.x + picture->local.w, picture->local.y});
        turn = Rect{a.x, a.y, b.x - a.x, b.y - a.y};
        EXPECT_TRUE(inside(*turn, safeDown)) << "the picture asking to turn at " << show(*turn);
      }
      for (const Control& c : sf.controls) {
        auto r = run.engine.input().screenRect(run.at(c.target));
        ASSERT_TRUE(r) << c.target;
        check(c.target, *r, c.corner);
        if (turn) {
          Rect both = turn->intersect(*r);
          EXPECT_LE(both.w * both.h, 0) << c.target << " under the picture";
        }
      }
      if (sf.advert) {
        ASSERT_TRUE(run.engine.ads().closable());
        Vec2 at = run.engine.screen().toScreen(AdLayout::close(run.engine));
        float radius = AdLayout::closeRadius * run.engine.screen().scale();
        check("the advertisement's close", {at.x - radius, at.y - radius, 2 * radius, 2 * radius},
              Corner::TopRight);
      }
    }
}

}  // namespace
}  // namespace dig::test
