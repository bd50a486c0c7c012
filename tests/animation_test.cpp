/*
 * Checks keyed animation and particle effects by stepping a test game a known number of frames and
 * comparing the result with values worked out from the settings. The animation tests share a
 * fixture with a truck, its wheel and one looping state; the particle test builds its own game and
 * emitter. Time runs at 60 frames a second and adds up within a test, so changing one frame count
 * shifts the checks after it.
 */
#include <gtest/gtest.h>

#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

struct AnimationTest : ::testing::Test {
  TestGame g;
  GameObject* truck = nullptr;
  GameObject* wheel = nullptr;
  AnimationController* anim = nullptr;
  void SetUp() override {
    truck = &addRoot(g.engine, "Truck");
    wheel = &truck->addChild(std::make_unique<GameObject>(g.engine, "wheel"));
    wheel->addComponent(std::make_unique<Image>());
    auto a = std::make_unique<AnimationController>();
    AnimationState bob;
    bob.duration = 1;
    bob.loop = true;
    AnimationTrack move;
    move.property = AnimationTrack::Property::Position;
    move.keys = {{0, {0, 0, 0}, ""}, {0.5f, {100, 0, 0}, ""}, {1, {0, 0, 0}, ""}};
    AnimationTrack hide;
    hide.target = "wheel";
    hide.property = AnimationTrack::Property::Active;
    hide.keys = {{0, {1, 0, 0}, ""}, {0.75f, {0, 0, 0}, ""}};
    bob.tracks = {move, hide};
    a->states["bob"] = bob;
    // Taken before the move: the truck then owns the controller, and this pointer still reaches
    // it.
    anim = a.get();
    truck->addComponent(std::move(a));
    anim->resolveTargets();
    g.engine.world().registerWalked(*anim);
  }
};

TEST_F(AnimationTest, AStatePlaysItsKeysLoopsAndRestartsWhenPlayedAgain) {
  anim->play("bob");
  g.frames(15);  // a quarter of the way: half way to the first key
  EXPECT_NEAR(truck->localPosition().x, 50, 1e-3);
  EXPECT_TRUE(wheel->activeSelf());
  g.frames(32);  // past 0.75 s the wheel is hidden
  EXPECT_FALSE(wheel->activeSelf());
  g.frames(18);  // the loop starts over: shown again
  EXPECT_TRUE(wheel->activeSelf());
  anim->play("bob");
  g.frames(1);
  // One frame is 1/60 s of the 0.5 s climb to 100, so 100/30; without the restart the loop would
  // stand at 0.1 s, x = 20.
  EXPECT_NEAR(truck->localPosition().x, 100.f / 30, 1e-3);
}

TEST_F(AnimationTest, ADisabledControllerFreezesThePoseItReached) {
  anim->play("bob");
  g.frames(15);
  anim->setEnabled(false);
  g.frames(20);
  EXPECT_NEAR(truck->localPosition().x, 50, 1e-3);
  anim->setEnabled(true);
  g.frames(15);
  // Only the 30 enabled frames count: 0.5 s, the key at 100. Had time run on while disabled, x
  // would be about 33.
  EXPECT_NEAR(truck->localPosition().x, 100, 1e-3);
}

TEST(Particles, AnEffectIsAPureFunctionOfTimeAndStopsEmittingWhenStopped) {
  TestGame g;
  GameObject& o = addRoot(g.engine, "Burst");
  auto p = std::make_unique<ParticleEffect>();
  p->settings.burst = 10;
  p->settings.rate = 20;
  p->settings.loop = true;
  p->settings.lifeMin = p->settings.lifeMax = 1;
  ParticleEffect* fx = p.get();
  o.addComponent(std::move(p));
  fx->moveTo({300, 200, 0});
  fx->play();
  std::vector<ParticleEffect::Particle> a, b;
  fx->particlesAt(g.engine.time() + 0.5, a);
  fx->particlesAt(g.engine.time() + 0.5, b);
  ASSERT_EQ(a.size(), 20u);  // the burst and 10 streamed
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].pos, b[i].pos);
  // By default they move with their emitter.
  o.setPosition({400, 200, 0});
  std::vector<ParticleEffect::Particle> moved;
  fx->particlesAt(g.engine.time() + 0.5, moved);
  EXPECT_NEAR(moved[0].pos.x - a[0].pos.x, 100, 1e-3);
  g.frames(30);
  fx->stop();
  // Particles emitted just before the stop still live out their 1 s, so the effect ends with them.
  EXPECT_TRUE(fx->isPlaying(g.engine.time() + 0.9));
  EXPECT_FALSE(fx->isPlaying(g.engine.time() + 1.01));
}

}  // namespace
}  // namespace dig::test
