#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_support.h"
#include "platform/draw.h"

namespace dig::test {
namespace {

bool sameItem(const DrawItem& x, const DrawItem& y) {
  auto affine = [](const Affine& m) { return std::vector<float>{m.a, m.b, m.c, m.d, m.tx, m.ty}; };
  auto rect = [](const Rect& r) { return std::vector<float>{r.x, r.y, r.w, r.h}; };
  return x.kind == y.kind && x.sprite == y.sprite && affine(x.transform) == affine(y.transform) &&
         rect(x.local) == rect(y.local) && x.color == y.color && x.fill == y.fill && x.text == y.text &&
         x.clipped == y.clipped && rect(x.clip) == rect(y.clip);
}

// Only what lands on the screen counts: a truck's wheels spinning on off the edge show nothing.
std::vector<DrawItem> onScreen(const DrawList& list) {
  std::vector<DrawItem> out;
  for (const DrawItem& it : list.items) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const Rect& r = it.local;
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
      Vec2 p = it.transform.apply(c);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (x1 > -960 && x0 < 960 && y1 > -540 && y0 < 540) out.push_back(it);
  }
  return out;
}

bool sameFrame(const DrawList& x, const DrawList& y) {
  std::vector<DrawItem> a = onScreen(x), b = onScreen(y);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameItem);
}

// Plays on with nobody touching the screen and gives the longest time in which no frame drew
// anything different from the frame before.
double longestStill(GameRun& run, double seconds) {
  DrawList last = buildDrawList(run.engine);
  double stillSince = run.engine.time(), longest = 0;
  for (double end = run.engine.time() + seconds; run.engine.time() < end;) {
    run.engine.stepFixed();
    DrawList now = buildDrawList(run.engine);
    if (!sameFrame(now, last)) stillSince = run.engine.time();
    longest = std::max(longest, run.engine.time() - stillSince);
    last = std::move(now);
  }
  return longest;
}

// Every screen that waits for the child keeps showing where to touch: left alone, none of them is
// still for as long as four seconds.
TEST(Stillness, AScreenWaitingForTheChildIsNeverStillForFourSeconds) {
  struct Case {
    const char* scene;
    const char* select;
    const char* before;  // play-file commands that bring the screen to where it waits
  };
  std::vector<Case> cases = {
      {"AssemblingScene", "1:1", ""},
      {"AssemblingScene", "1:9", ""},
      {"AssemblingScene", "2:8", ""},
      {"AssemblingScene", "1:2", "tap Workshop/AssemblingPanel/Next\nwait 8\n"},
      {"AssemblingScene", "1:2", "tap Workshop/AssemblingPanel/Next\nwait 8\ntap fueling2.pumpNozel\n"},
      {"WashingScene", "1:1", ""},
  };
  for (const char* select :
       {"1:1", "1:10", "1:11", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9", "2:7", "3:8", "4:9"})
    cases.push_back({"ConstructionScene", select, ""});
  // The garden's first step is a long one: the lawn unrolls while the truck fetches the rest.
  for (const char* select : {"1:9", "2:9", "3:9", "4:9"})
    cases.push_back({"ConstructionScene", select, "wait 3\ntap Tap\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.select + " " + c.before);
    GameRun run(c.scene, c.select, {"--ads", "nofill"});
    ASSERT_EQ(run.play(std::string(c.before) + "wait 1\n"), 0) << run.message();
    EXPECT_LT(longestStill(run, 30), 4.0);
  }
}

}  // namespace
}  // namespace dig::test
