#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

Sequence noteAfter(Probe* p, float seconds) {
  co_await dig::wait(seconds);
  p->note("due");
}

Sequence callAfter(float seconds, std::function<void()> f) {
  co_await dig::wait(seconds);
  f();
}

TEST(SequenceTiming, ResumesInTheFrameItIsDueAndNeverInTheFrameThatAsked) {
  // Where a wait is asked for: a script's update, before the frame's sequences run; another
  // sequence's step, while they run; a tap, between two frames (the frame that asked is the last
  // one stepped). A wait that is due at once still waits for the next frame.
  enum class From { Update, Step, Tap };
  const struct {
    From from;
    const char* name;
    float seconds;
    long framesLater;
  } cases[] = {
      {From::Update, "update", 0, 1},
      {From::Update, "update", 1 / 60.f, 1},
      {From::Update, "update", 2.5f / 60, 3},
      {From::Step, "step", 0, 1},
      {From::Step, "step", 1 / 60.f, 1},
      {From::Step, "step", 2.5f / 60, 3},
      {From::Tap, "tap", 0, 1},
      {From::Tap, "tap", 1 / 60.f, 1},
      {From::Tap, "tap", 2.5f / 60, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.seconds * 60) + " frames' time");
    TestGame g;
    g.load("First");
    g.frames(1);
    Probe& root = g.script<Probe>("Root");
    long asked = -1;
    auto ask = [&] {
      asked = g.engine.frame();
      root.startSequence("due", noteAfter(&root, c.seconds));
    };
    Probe::log.clear();
    if (c.from == From::Update) {
      root.then = ask;
      g.frames(1);
    } else if (c.from == From::Step) {
      root.startSequence("asks", callAfter(0.05f, ask));
    } else {
      g.frames(2);
      root.then = ask;
      g.tap("Canvas/Front");
    }
    g.frames(10);
    ASSERT_GT(asked, 0);
    std::vector<std::string> due;
    for (auto& e : Probe::log)
      if (e.find(":due@") != std::string::npos) due.push_back(e);
    EXPECT_EQ(due, (std::vector<std::string>{"root:due@" + std::to_string(asked + c.framesLater)}));
  }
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
