#include <gtest/gtest.h>

#include "platform/components.h"
#include "platform/loader.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

std::vector<std::string> only(const std::string& label) {
  std::vector<std::string> out;
  for (auto& e : Probe::log)
    if (e.rfind(label + ":", 0) == 0) out.push_back(e);
  return out;
}

TEST(Lifecycle, CreatedEnabledThenStartOnTheNextFrameBeforeUpdate) {
  TestGame g;
  g.load("First");
  Probe::logUpdates = true;
  // Created and enabled during the load (frame 0); start and the first update come on frame 1.
  g.frames(2);
  EXPECT_EQ(only("child"), (std::vector<std::string>{"child:awake@0", "child:enable@0", "child:start@1",
                                                     "child:update@1", "child:update@2"}));
  // An inactive object is created with its scene but neither enabled nor started.
  EXPECT_EQ(only("hidden"), (std::vector<std::string>{"hidden:awake@0"}));
}

// A frame walks only what is live, in scene order: what an animation shows takes its first step in
// the same frame when it comes later in that order, and what it hides stops at once.
TEST(Lifecycle, WhatAnAnimationShowsOrHidesTicksFromThatVeryFrame) {
  TestGame g;
  const char* scene = R"({"objects": [{"name": "Show",
    "components": [{"type": "AnimationController", "states": {
      "show": {"tracks": [{"target": "Pulse", "prop": "active", "keys": [[0, true]]}]},
      "hide": {"tracks": [{"target": "Pulse", "prop": "active", "keys": [[0, false]]}]}}}],
    "children": [{"name": "Pulse", "active": false, "components": [
      {"type": "TweenAnimation", "kind": "scale", "to": 2, "duration": 1, "autoplay": true}]}]}]})";
  g.engine.world().adopt(SceneReader(g.engine).loadText(scene, "show.json"), "Show");
  auto* controller = g.at("Show").get<AnimationController>();
  GameObject& pulse = *g.at("Show").child(0);
  auto* tween = pulse.get<TweenAnimation>();
  g.frames(3);
  EXPECT_FALSE(tween->playing());
  controller->play("show");
  g.frames(1);
  EXPECT_TRUE(pulse.activeSelf());
  EXPECT_TRUE(tween->playing());
  float grown = pulse.localScale().x;
  EXPECT_GT(grown, 1.f);
  controller->play("hide");
  g.frames(1);
  EXPECT_FALSE(pulse.activeSelf());
  g.frames(5);
  EXPECT_EQ(pulse.localScale().x, grown);
}

TEST(Lifecycle, EffectiveActivationFollowsTheParents) {
  TestGame g;
  g.load("First");
  g.frames(1);
  GameObject& hidden = g.at("Root/Hidden");
  GameObject& deep = g.at("Root/Hidden/Deep");
  EXPECT_TRUE(deep.activeSelf());
  EXPECT_FALSE(deep.activeInHierarchy());

  Probe::log.clear();
  hidden.setActive(true);
  EXPECT_TRUE(deep.activeInHierarchy());
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"hidden:enable@1", "deep:enable@1"}));
  g.frames(1);
  EXPECT_EQ(only("deep"), (std::vector<std::string>{"deep:enable@1", "deep:start@2"}));

  // Hiding the parent disables the child without touching its own flag; showing it again enables it
  // again but starts nothing a second time.
  Probe::log.clear();
  g.at("Root").setActive(false);
  EXPECT_TRUE(deep.activeSelf());
  EXPECT_FALSE(deep.activeInHierarchy());
  g.at("Root").setActive(true);
  g.frames(1);
  EXPECT_EQ(only("deep"), (std::vector<std::string>{"deep:disable@2", "deep:enable@2"}));
}

// Hides its own object as soon as it is enabled, as a lock overlay that finds its level open does.
class HideOnEnable : public Script {
 public:
  static constexpr const char* kTypeName = "HideOnEnable";
  const char* className() const override { return kTypeName; }
  void onEnable() override { object().setActive(false); }
};

TEST(Lifecycle, AnObjectThatHidesItselfWhenEnabledTakesItsChildrenWithIt) {
  TestGame g;
  g.load("First");
  GameObject& hidden = g.at("Root/Hidden");
  hidden.addComponent(std::make_unique<HideOnEnable>());
  g.engine.world().markAwoken(*hidden.get<HideOnEnable>());
  Probe::log.clear();
  hidden.setActive(true);
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_FALSE(g.at("Root/Hidden/Deep").activeInHierarchy());
  for (auto& e : Probe::log) EXPECT_EQ(e.find("deep:enable"), std::string::npos) << e;
}

TEST(Lifecycle, ADisabledScriptIsNotUpdatedAndAReEnabledOneIsNotRestarted) {
  TestGame g;
  g.load("First");
  g.frames(1);
  Probe::logUpdates = true;
  Probe& child = g.script<Probe>("Root/Child");
  child.setEnabled(false);
  Probe::log.clear();
  g.frames(2);
  EXPECT_TRUE(only("child").empty());
  child.setEnabled(true);
  g.frames(1);
  EXPECT_EQ(only("child"), (std::vector<std::string>{"child:enable@3", "child:update@4"}));
}

TEST(Lifecycle, FindByNameSeesOnlyActiveObjects) {
  TestGame g;
  g.load("First");
  EXPECT_EQ(g.engine.world().find("Deep"), nullptr);
  EXPECT_EQ(g.engine.world().find("Child"), &g.at("Root/Child"));
  g.at("Root/Hidden").setActive(true);
  EXPECT_EQ(g.engine.world().find("Deep"), &g.at("Root/Hidden/Deep"));
  // Siblings that share a name are told apart by index.
  EXPECT_NE(&g.at("Canvas/Slot[1]"), &g.at("Canvas/Slot"));
  EXPECT_EQ(&g.at("Canvas/Slot[0]"), &g.at("Canvas/Slot"));
  EXPECT_EQ(objectPath(g.at("Canvas/Slot[1]")), "Canvas/Slot[1]");
}

}  // namespace
}  // namespace dig::test
