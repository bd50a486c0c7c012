#include <gtest/gtest.h>

#include "platform/sequence.h"
#include "test_support.h"

namespace dig::test {
namespace {

Sequence steps(Probe* p, std::vector<float> waits) {
  for (float w : waits) {
    co_await dig::wait(w);
    p->note("step");
  }
}

struct SequenceTest : ::testing::Test {
  TestGame g;
  Probe* probe = nullptr;
  void SetUp() override {
    g.load("First");
    g.frames(1);
    probe = &g.script<Probe>("Root/Child");
    Probe::log.clear();
  }
};

TEST_F(SequenceTest, ResumesOnTheFirstFrameAtOrAfterItsTime) {
  // From frame 1 (t = 1/60): 0.05 s is due at t = 4/60 exactly; 0.01 s more lands between frames 4 and 5.
  probe->startSequence("s", steps(probe, {0.05f, 0.01f, 0.f}));
  g.frames(10);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"child:step@4", "child:step@5", "child:step@6"}));
}

TEST_F(SequenceTest, StopsByNameAndWithItsObject) {
  probe->startSequence("a", steps(probe, {0.1f, 0.1f}));
  probe->startSequence("b", steps(probe, {0.1f, 0.1f}));
  probe->stopSequence("a");
  g.frames(7);
  EXPECT_EQ(Probe::log.size(), 1u);  // only b's first step

  // Deactivating an ancestor ends the sequence for good, even once the object is shown again.
  g.at("Root").setActive(false);
  g.at("Root").setActive(true);
  Probe::log.clear();
  g.frames(30);
  for (auto& e : Probe::log) EXPECT_EQ(e.find("step"), std::string::npos) << e;
}

TEST_F(SequenceTest, EndsWhenItsSceneUnloads) {
  probe->startSequence("s", steps(probe, {0.5f}));
  g.load("Second");
  g.frames(60);
  for (auto& e : Probe::log) EXPECT_EQ(e.find("step"), std::string::npos) << e;
  EXPECT_EQ(g.engine.scheduler().count(), 0);
}

TEST_F(SequenceTest, TimedInvocationCallsADeclaredMethodLater) {
  probe->invoke("Poke", 1.0f);
  g.frames(59);
  EXPECT_TRUE(Probe::log.empty());
  g.frames(1);
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"child:poke@61"}));
}

Sequence hideSelfThenGoOn(Probe* p) {
  co_await dig::wait(0.1f);
  p->object().setActive(false);
  p->note("after hiding");  // the step that hid the object still runs to its end
  co_await dig::wait(0.1f);
  p->note("never");
}

TEST_F(SequenceTest, ASequenceThatHidesItsOwnObjectFinishesItsStepAndStops) {
  probe->startSequence("s", hideSelfThenGoOn(probe));
  g.frames(30);
  ASSERT_EQ(Probe::log.size(), 2u);
  EXPECT_EQ(Probe::log[0], "child:disable@7");
  EXPECT_EQ(Probe::log[1], "child:after hiding@7");
}

}  // namespace
}  // namespace dig::test
