/*
 * Checks tweens by starting them on one object, stepping a counted number of frames and reading
 * the object back. Sixty frames make a second, so every expected value follows from the frame
 * count, the duration and the easing. The last test is the exception: it ticks its animation by
 * hand and never steps the engine.
 */
#include <gtest/gtest.h>

#include "platform/tweens.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

struct TweenTest : ::testing::Test {
  TestGame g;
  GameObject* parent = nullptr;
  GameObject* o = nullptr;
  void SetUp() override {
    parent = &addRoot(g.engine, "Parent");
    parent->setLocalPosition({100, 50, 0});
    // The moved and turned parent makes local and world values differ, so a tween that writes the
    // wrong one misses its target.
    parent->setLocalRotation({0, 0, 90});
    o = &parent->addChild(std::make_unique<GameObject>(g.engine, "Thing"));
    o->addComponent(std::make_unique<Image>());
    g.engine.world().activationChanged(*o);
  }
  void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
  }
};

TEST_F(TweenTest, EveryKindLandsExactlyOnItsTarget) {
  struct Case {
    const char* name;
    std::function<void()> start;
    std::function<Vec3()> read;
    Vec3 target;
  };
  Tweens& t = g.engine.tweens();
  std::vector<Case> cases = {
      {"localMove",
       [&] {
         t.localMove(*o, {-1106, -97, 0}, 2);
       },
       [&] { return o->localPosition(); },
       {-1106, -97, 0}},
      {"move",
       [&] {
         t.move(*o, {300, -200, 0}, 0.7f);
       },
       [&] { return o->position(); },
       {300, -200, 0}},
      {"localRotate",
       [&] {
         t.localRotate(*o, {0, 0, -45}, 1);
       },
       [&] { return o->localRotation(); },
       {0, 0, -45}},
      {"rotate",
       [&] {
         t.rotate(*o, {0, 0, 10}, 1);
       },
       [&] { return o->rotation(); },
       {0, 0, 10}},
      {"scale",
       [&] {
         t.scale(*o, {1, 1, 1}, 1);
       },
       [&] { return o->localScale(); },
       {1, 1, 1}},
      {"jump",
       [&] {
         t.jump(*o, {1722, 0, 0}, 500, 1, 0.5f);
       },
       [&] { return o->localPosition(); },
       {1722, 0, 0}},
      {"fade",
       [&] { t.fade(*o->get<Image>(), 0.25f, 0.5f); },
       [&] {
         return Vec3{o->get<Image>()->color().a, 0, 0};
       },
       {0.25f, 0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one object, so the scale is set back each time; this also gives the scale
    // case some way to go.
    o->setLocalScale({0.3f, 0.3f, 1});
    c.start();
    // 150 frames are 2.5 s, longer than the longest tween here, so each has ended before the next
    // case starts.
    g.frames(150);
    Vec3 v = c.read();
    expectNear(v, c.target);
    EXPECT_EQ(g.engine.tweens().count(), 0);
  }
}

TEST_F(TweenTest, AJumpRisesItsPowerAboveTheLineAndFinishesOnTime) {
  o->setLocalPosition({0, 0, 0});
  g.engine.tweens().jump(*o, {600, 0, 0}, 500, 1, 1.0f);
  g.frames(30);  // half way
  // Half the time gives half the way, 300 of 600, so a jump goes along its line evenly; out-quad
  // easing would be at 450 by now.
  expectNear(o->localPosition(), {300, 500, 0});
  g.frames(29);
  EXPECT_GT(o->localPosition().y, 0);
  g.frames(1);
  expectNear(o->localPosition(), {600, 0, 0});

  // Two jumps touch down half way.
  o->setLocalPosition({0, 0, 0});
  g.engine.tweens().jump(*o, {600, 0, 0}, 100, 2, 1.0f);
  // Each of the two jumps takes half a second, so frame 30 is the landing between them, with no
  // height left.
  g.frames(30);
  expectNear(o->localPosition(), {300, 0, 0});
}

TEST_F(TweenTest, TwoTweensOnOnePropertyBothWriteAndTheLaterStartWins) {
  o->setLocalPosition({0, 0, 0});
  g.engine.tweens().localMove(*o, {1000, 0, 0}, 2);
  g.engine.tweens().localMove(*o, {0, 500, 0}, 1);
  g.frames(30);
  // The second was started from the same place and writes last.
  Vec3 p = o->localPosition();
  // At a quarter of its time the first tween alone would put x at 437.5; the second overwrites
  // that with its own 0.
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_GT(p.y, 0);
  g.frames(30);
  expectNear(o->localPosition(), {0, 500, 0});
  // Once the second is done, the first goes on writing from where it would be.
  g.frames(1);
  // The first tween is now at frame 61 of 120, and 1 - (1 - 61/120)² is about 0.758, so x is near
  // 758. Had it been held up by the second, it would be far lower.
  EXPECT_GT(o->localPosition().x, 700);
  EXPECT_NEAR(o->localPosition().y, 0, 1e-3);
}

TEST_F(TweenTest, DefaultEasingIsOutQuadAndTweensOfADestroyedObjectStop) {
  o->setLocalPosition({0, 0, 0});
  g.engine.tweens().localMove(*o, {100, 0, 0}, 1);
  g.frames(30);
  EXPECT_NEAR(o->localPosition().x, 75, 1e-3);  // 1 - (1 - 0.5)²
  g.engine.world().destroy(*o);
  g.frames(2);  // gone at the end of the first frame; its tween is dropped on the next
  EXPECT_EQ(g.engine.tweens().count(), 0);
}

TEST_F(TweenTest, AnAuthoredTweenAnimationPlaysPausesAndLoops) {
  auto anim = std::make_unique<TweenAnimation>();
  anim->kind = TweenAnimation::Kind::Scale;
  anim->value = {2, 2, 1};
  anim->duration = 1;
  anim->loops = -1;
  anim->ease = Ease::Linear;
  // The object takes over the animation below, so this pointer is what the test keeps to drive it.
  TweenAnimation* a = anim.get();
  o->addComponent(std::move(anim));
  o->setLocalScale({1, 1, 1});
  a->play();
  for (int i = 0; i < 30; ++i) a->tick(1.f / 60);
  EXPECT_NEAR(o->localScale().x, 1.5f, 1e-3);
  a->pause();
  for (int i = 0; i < 30; ++i) a->tick(1.f / 60);
  EXPECT_NEAR(o->localScale().x, 1.5f, 1e-3);
  // Playing again has to go on from 1.5. Starting afresh from 1 would reach 2 after these 60
  // ticks, not come back to 1.5.
  a->play();
  for (int i = 0; i < 60; ++i) a->tick(1.f / 60);  // yoyo: up to 2, then half way back
  EXPECT_NEAR(o->localScale().x, 1.5f, 1e-2);
}

}  // namespace
}  // namespace dig::test
