#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_support.h"
#include "platform/draw.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl_backend.h"
#include "test_support.h"

namespace dig::test {
namespace {

// Small pictures are enough to tell one place from another.
constexpr int kWidth = 480, kHeight = 270;
constexpr float kPixelsPerUnit = kWidth / 1920.f;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A house's place: its sky and ground, and their pieces past the frame.
bool ofThePlace(const DrawItem& item) {
  return item.kind == DrawItem::Kind::Sprite &&
         (startsWith(item.sprite, "surroundings/") || startsWith(item.sprite, "surround/house"));
}

// The site's first frame, and which of its pixels show nothing but the place around the job: no
// machine, no load, no prompt, no button, none of the job's own things, with a margin.
struct Frame {
  sdl::Picture picture;
  std::vector<bool> place;
};

Frame firstFrame(int house, int sub) {
  GameRun run("ConstructionScene", std::to_string(house) + ":" + std::to_string(sub));
  EXPECT_EQ(run.play("wait 0.02"), 0) << run.message();
  DrawList list = buildDrawList(run.engine);
  std::unique_ptr<Renderer> renderer = makeSoftwareRenderer(run.engine, kWidth, kHeight);
  std::string file = run.dir() + "/frame.png", error;
  EXPECT_TRUE(renderer->screenshot(list, file, error)) << error;
  Frame frame{sdl::readPicture(file).value_or(sdl::Picture{}), std::vector<bool>(kWidth * kHeight, true)};
  for (const DrawItem& item : list.items) {
    if (ofThePlace(item)) continue;
    const Rect& r = item.local;
    int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
    for (Vec2 corner :
         {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
      Vec2 c = item.transform.apply(corner);
      int px = static_cast<int>(kWidth / 2 + c.x * kPixelsPerUnit),
          py = static_cast<int>(kHeight / 2 - c.y * kPixelsPerUnit);
      x0 = std::min(x0, px - 3), y0 = std::min(y0, py - 3);
      x1 = std::max(x1, px + 3), y1 = std::max(y1, py + 3);
    }
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) frame.place[y * kWidth + x] = false;
  }
  return frame;
}

struct Compared {
  int seen = 0;       // pixels that show the place alone in both frames
  int differing = 0;  // of those, the ones that differ beyond a little blending
};

Compared compare(const Frame& a, const Frame& b) {
  Compared c;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!a.place[y * kWidth + x] || !b.place[y * kWidth + x]) continue;
      ++c.seen;
      sdl::Picture::Rgba p = a.picture.at(x, y), q = b.picture.at(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48) ++c.differing;
    }
  return c;
}

// Each house's jobs, in the order its plan builds it.
struct HouseJobs {
  int house;
  std::vector<int> subs;
};
const HouseJobs kHouses[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                             {2, {10, 2, 3, 4, 5, 6, 7, 8, 9}},
                             {3, {11, 2, 3, 4, 5, 6, 7, 8, 9}},
                             {4, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};

// Every house is built in a place of its own: behind each of its nine jobs the same sky, hills and
// ground, and behind the same job of any other house another place, wherever the job leaves the
// place to be seen.
TEST(SiteSurroundings, EachHouseHasAPlaceOfItsOwnThroughAllItsJobs) {
  OwnPictureCache cache;
  std::vector<std::vector<Frame>> frames;
  for (const HouseJobs& h : kHouses) {
    frames.emplace_back();
    for (int sub : h.subs) frames.back().push_back(firstFrame(h.house, sub));
  }
  for (size_t h = 0; h < frames.size(); ++h)
    for (size_t j = 1; j < frames[h].size(); ++j) {
      SCOPED_TRACE("house " + std::to_string(h + 1) + ", sub-level " + std::to_string(kHouses[h].subs[j]));
      Compared c = compare(frames[h][0], frames[h][j]);
      // Most of the screen is the place around the job.
      EXPECT_GT(c.seen, kWidth * kHeight / 3);
      EXPECT_LE(c.differing, c.seen / 200) << "of " << c.seen;
    }
  // Sub-levels 2 to 9 are in every house's plan, at the same places of its list.
  for (size_t a = 0; a < frames.size(); ++a)
    for (size_t b = a + 1; b < frames.size(); ++b)
      for (size_t j = 1; j < frames[a].size(); ++j) {
        SCOPED_TRACE("houses " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + ", sub-level " +
                     std::to_string(kHouses[a].subs[j]));
        Compared c = compare(frames[a][j], frames[b][j]);
        EXPECT_GT(c.differing, c.seen / 2) << "of " << c.seen;
      }
}

}  // namespace
}  // namespace dig::test
