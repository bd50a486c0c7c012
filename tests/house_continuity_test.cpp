#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game_support.h"
#include "platform/draw.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl_backend.h"
#include "test_support.h"

namespace dig::test {
namespace {

// Small pictures are enough to see a part that jumps, floats or goes missing.
constexpr int kWidth = 480, kHeight = 270;
constexpr float kPixelsPerUnit = kWidth / 1920.f;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What a frame shows of the house and its site: the machines, their loads, the prompts, the
// buttons and the celebrations come and go between jobs, the house must not.
DrawList houseAndSite(DrawList list) {
  std::erase_if(list.items, [](const DrawItem& item) {
    const std::string& s = item.sprite;
    return item.kind != DrawItem::Kind::Sprite || startsWith(s, "trucks/") ||
           startsWith(s, "houses/loads/") || startsWith(s, "fx/") || startsWith(s, "ui/") ||
           startsWith(s, "site/tap_") || s == "garden/tap_button";
  });
  return list;
}

// The pixels the house covers, its parts and the slab under it, with a margin.
struct Box {
  int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
};
Box aroundTheHouse(const DrawList& list) {
  Box b;
  for (const DrawItem& item : list.items) {
    if (!startsWith(item.sprite, "houses/") && !startsWith(item.sprite, "site/")) continue;
    const Rect& r = item.local;
    for (Vec2 corner :
         {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
      Vec2 c = item.transform.apply(corner);
      int px = static_cast<int>(kWidth / 2 + c.x * kPixelsPerUnit),
          py = static_cast<int>(kHeight / 2 - c.y * kPixelsPerUnit);
      b.x0 = std::min(b.x0, px - 6);
      b.y0 = std::min(b.y0, py - 6);
      b.x1 = std::max(b.x1, px + 6);
      b.y1 = std::max(b.y1, py + 6);
    }
  }
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, kWidth);
  b.y1 = std::min(b.y1, kHeight);
  return b;
}

struct Shot {
  sdl::Picture picture;
  Box house;
};

Shot shoot(GameRun& run) {
  DrawList list = houseAndSite(buildDrawList(run.engine));
  std::unique_ptr<Renderer> renderer = makeSoftwareRenderer(run.engine, kWidth, kHeight);
  std::string file = run.dir() + "/frame.png", error;
  EXPECT_TRUE(renderer->screenshot(list, file, error)) << error;
  return {sdl::readPicture(file).value_or(sdl::Picture{}), aroundTheHouse(list)};
}

// The job of sub-level `sub` of a house played through, the prompt tapped as a child would each
// time it comes back: the frames of the finished job, from its last piece landed and settled (the
// slowest lands 1.6 s after the tap, then squashes and settles for a quarter of a second), through the truck
// driving off, to the one before the loading screen (4 s after the tap).
std::vector<Shot> lastFrames(int house, int sub, const std::string& prompt, int taps) {
  GameRun run("ConstructionScene", std::to_string(house) + ":" + std::to_string(sub));
  std::string play = "wait 2.5\n";
  for (int i = 0; i < taps - 1; ++i) play += "tap " + prompt + "\nwait 1.8\n";
  EXPECT_EQ(run.play(play + "tap " + prompt + "\nwait 1.9"), 0) << run.message();
  std::vector<Shot> shots = {shoot(run)};
  EXPECT_EQ(run.play("wait 1.95"), 0) << run.message();
  shots.push_back(shoot(run));
  return shots;
}

Shot firstFrame(int house, int sub) {
  GameRun run("ConstructionScene", std::to_string(house) + ":" + std::to_string(sub));
  EXPECT_EQ(run.play("wait 0.02"), 0) << run.message();
  return shoot(run);
}

// How many pixels of the box two frames show differently, beyond a little blending.
int differing(const Shot& a, const Shot& b, const Box& box) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      sdl::Picture::Rgba p = a.picture.at(x, y), q = b.picture.at(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48) ++n;
    }
  return n;
}

Box both(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// One job hands the house to the next as it left it: the structure's last frame is the painting's
// first, and the painting's last the decoration's first, around the house and the slab it stands on.
TEST(HouseContinuity, EachJobStartsFromTheHouseThePreviousOneLeft) {
  OwnPictureCache cache;
  struct House {
    int n;
    const char* structure;
    int structureTaps;
    const char* painting;
    int paintingTaps;
  };
  const std::vector<House> houses = {{1, "StructureHouse1.tap", 5, "PaintingHouse.tap", 5},
                                     {2, "StructureHouse2.tap", 9, "PaintingHouse1.tap", 5},
                                     {3, "StructureHouse3.tap", 5, "PaintingHouse2.tap", 6},
                                     {4, "StructureHouse4.tap", 7, "PaintingHouse3.tap", 6}};
  for (const House& h : houses) {
    SCOPED_TRACE("house " + std::to_string(h.n));
    std::vector<Shot> built = lastFrames(h.n, 7, h.structure, h.structureTaps);
    Shot toPaint = firstFrame(h.n, 8);
    std::vector<Shot> painted = lastFrames(h.n, 8, h.painting, h.paintingTaps);
    Shot toDecorate = firstFrame(h.n, 9);
    for (auto [ends, next, seam] : {std::tuple{&built, &toPaint, "structure to painting"},
                                    std::tuple{&painted, &toDecorate, "painting to decoration"}}) {
      for (size_t k = 0; k < ends->size(); ++k) {
        SCOPED_TRACE(std::string(seam) + (k == 0 ? ", the last piece landed" : ", the last frame"));
        const Shot& end = (*ends)[k];
        Box box = both(end.house, next->house);
        ASSERT_GT(box.x1 - box.x0, 40) << "no house drawn";
        int area = (box.x1 - box.x0) * (box.y1 - box.y0);
        // A stray edge of blending may differ; a part that moved, came or went is hundreds.
        EXPECT_LT(differing(end, *next, box), area / 200);
      }
    }
  }
}

}  // namespace
}  // namespace dig::test
