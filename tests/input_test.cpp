#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/services.h"
#include "test_support.h"

namespace dig::test {
namespace {

struct InputTest : ::testing::Test {
  TestGame g;
  void SetUp() override {
    g.load("First");
    g.frames(1);
    Probe::log.clear();
  }
  std::vector<std::string> pings() {
    std::vector<std::string> out;
    for (auto& e : Probe::log)
      if (e.find(":ping ") != std::string::npos)
        out.push_back(e.substr(e.find("ping ") + 5, e.find('@') - e.find("ping ") - 5));
    return out;
  }
};

TEST_F(InputTest, TheTopMostDrawnObjectTakesTheTap) {
  g.tap("Canvas/Front");  // drawn after Back, on top of it
  EXPECT_EQ(pings(), (std::vector<std::string>{"front-press", "front-release", "front"}));
  Probe::log.clear();
  // Beside Front, Back is what is under the pointer.
  auto r = *g.engine.input().screenRect(g.at("Canvas/Back"));
  g.engine.input().down({r.x + 20, r.y + 20});
  g.engine.input().up({r.x + 20, r.y + 20});
  EXPECT_EQ(pings(), (std::vector<std::string>{"back"}));
}

TEST_F(InputTest, HiddenObjectsAndButtonsThatTakeNoTapsGetNothing) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> change;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"hidden", [](GameObject& f) { f.setActive(false); }, {"back"}},  // the tap falls through to Back
      {"disabled button", [](GameObject& f) { f.get<Button>()->setEnabled(false); }, {}},
      {"not interactable", [](GameObject& f) { f.get<Button>()->setInteractable(false); }, {}},
      {"no image", [](GameObject& f) { f.get<Image>()->setEnabled(false); }, {"back"}},
      {"squashed to nothing",
       [](GameObject& f) {
         f.setLocalScale({0, 0, 1});
       },
       {"back"}},
  };
  auto centre = g.engine.input().screenRect(g.at("Canvas/Front"))->centre();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame fresh;
    fresh.load("First");
    fresh.frames(1);
    Probe::log.clear();
    c.change(fresh.at("Canvas/Front"));
    fresh.engine.input().down(centre);
    fresh.engine.input().up(centre);
    std::vector<std::string> got;
    for (auto& e : Probe::log)
      if (e.find(":ping ") != std::string::npos)
        got.push_back(e.substr(e.find("ping ") + 5, e.find('@') - e.find("ping ") - 5));
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(InputTest, AReleaseAwayFromThePressedButtonIsNoClick) {
  auto front = g.engine.input().screenRect(g.at("Canvas/Front"))->centre();
  g.engine.input().down(front);
  g.engine.input().up({5, 5});
  EXPECT_EQ(pings(), (std::vector<std::string>{"front-press", "front-release"}));
}

TEST_F(InputTest, DragBeginsPastTheThresholdAndContactsStartOncePerOverlap) {
  Dragger& d = g.script<Dragger>("Canvas/Item");
  Input& in = g.engine.input();
  Vec2 a = in.screenRect(g.at("Canvas/Item"))->centre();
  Vec2 slot = in.screenRect(g.at("Canvas/Slot"))->centre();
  in.down(a);
  in.move(a + Vec2{4, 0});  // a small wobble is still a tap
  EXPECT_TRUE(d.events.empty());
  for (int i = 1; i <= 10; ++i) {
    in.move(a + (slot - a) * (i / 10.f));
    g.frames(1);
  }
  // Staying on the slot does not start the contact again.
  g.frames(5);
  in.up(slot);
  EXPECT_EQ(d.events, (std::vector<std::string>{"begin", "drag", "contact Slot", "end"}));

  // A circle collider takes contacts too, and leaving and coming back starts a new one.
  d.events.clear();
  GameObject& item = g.at("Canvas/Item");
  Vec3 circle = g.at("Canvas/Slot[1]").position();
  item.setPosition(circle);
  g.frames(1);
  item.setPosition({-700, -400, 0});
  g.frames(1);
  item.setPosition(circle);
  g.frames(1);
  EXPECT_EQ(d.events, (std::vector<std::string>{"contact Slot", "contact Slot"}));
}

TEST_F(InputTest, ScreenRectanglesFollowAnchorsAndLetterboxing) {
  // Corner is pinned 20 units in from the top-left corner of the canvas.
  auto r = *g.engine.input().screenRect(g.at("Canvas/Corner"));
  EXPECT_NEAR(r.x, 20, 1e-3);
  EXPECT_NEAR(r.y, 20, 1e-3);
  EXPECT_NEAR(r.w, 100, 1e-3);
  EXPECT_NEAR(r.h, 50, 1e-3);
  // On a screen twice as wide, the canvas is scaled by 1080/1080 and centred, scenery at the sides.
  g.engine.app().setScreen(3840, 1080);
  r = *g.engine.input().screenRect(g.at("Canvas/Corner"));
  EXPECT_NEAR(r.x, 960 + 20, 1e-3);
  Vec2 w = g.engine.input().screenToWorld({1920, 540});
  EXPECT_NEAR(w.x, 0, 1e-3);
  EXPECT_NEAR(w.y, 0, 1e-3);
}

}  // namespace
}  // namespace dig::test
