#include <gtest/gtest.h>

#include <string>

#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "workshop/Assembling2.h"

namespace dig::test {
namespace {

const std::string kTruck = "Workshop/AssemblingPanel/Trucks/loader";

// A finger (or a palm) resting anywhere on the screen, even on a control, leaves another finger free
// to drag a part to its slot.
TEST(Fingers, ARestingFingerNeverStopsAnotherFingersDrag) {
  struct Case {
    const char* restOn;
    long resting, dragging;
  };
  for (const Case& c : {Case{"Workshop/AssemblingPanel/ToolBoard", 1, 2},
                        Case{"Workshop/AssemblingPanel/Trucks/loader/truckbody/chassis", 0, 3},
                        Case{"Workshop/AssemblingPanel/Next", 4, 0}}) {
    SCOPED_TRACE(c.restOn);
    GameRun run("AssemblingScene", "1:2");
    ASSERT_EQ(run.play("wait 0.5"), 0);
    Vec2 rest = centreOf(run, c.restOn);
    run.engine.input().down(c.resting, rest);
    run.engine.stepFixed();
    dragTogether(run, {{c.dragging, centreOf(run, kTruck + "/bar/Viewport/Content/engine")}},
                 centreOf(run, kTruck + "/truckbody/slot_engine"));
    EXPECT_EQ(run.script<Assembling2>().partsCount, 1);
    EXPECT_FALSE(run.at(kTruck + "/bar/Viewport/Content/engine").activeSelf());
    run.engine.input().up(c.resting, rest);
    run.engine.stepFixed();
    // The resting finger lifted off the next control: it counts as the tap it was.
    EXPECT_EQ(run.at("Workshop/AssemblingPanel").activeSelf(),
              std::string(c.restOn).find("Next") == std::string::npos);
  }
}

// Two fingers on one part: the first has it, the second drags nothing, and the part lands once.
TEST(Fingers, ThePartGoesWithTheFingerThatTouchedItFirst) {
  GameRun run("AssemblingScene", "1:2");
  ASSERT_EQ(run.play("wait 0.5"), 0);
  const std::string engine = kTruck + "/bar/Viewport/Content/engine";
  Vec2 part = centreOf(run, engine);
  Vec2 slot = centreOf(run, kTruck + "/truckbody/slot_engine");
  Input& in = run.engine.input();
  in.down(1, part);
  in.down(2, part + Vec2{4, 0});
  in.move(2, part + Vec2{60, 40});
  run.engine.stepFixed();
  EXPECT_FALSE(in.drags(run.at(engine)));
  for (int step = 1; step <= 30; ++step) {
    in.move(1, part + (slot - part) * (step / 30.f));
    run.engine.stepFixed();
  }
  EXPECT_TRUE(in.drags(run.at(engine)) || !run.at(engine).activeSelf());
  in.up(1, slot);
  in.up(2, part);
  run.engine.stepFixed();
  EXPECT_EQ(run.script<Assembling2>().partsCount, 1);
}

// A child's other hand taps the pump control while a finger holds it: the fuel keeps flowing, and
// the tank fills while the first finger stays.
TEST(Fingers, ASecondFingersTapOnTheHeldPumpDoesNotStopTheFuel) {
  GameRun run("AssemblingScene", "1:2");
  ASSERT_EQ(run.play("wait 0.5\ntap Workshop/AssemblingPanel/Next\nwait 8\ntap fueling2.pumpNozel\nwait 0.2"),
            0);
  Vec2 pump = centreOf(run, "Workshop/FuelingPanel/PumpButton");
  Input& in = run.engine.input();
  in.down(1, pump);
  for (int frame = 0; frame < 60 * 4; ++frame) {
    if (frame % 20 == 10) {
      in.down(2, pump + Vec2{5, 5});
      in.up(2, pump + Vec2{5, 5});
    }
    run.engine.stepFixed();
  }
  EXPECT_FALSE(timesOf(run, "fill", {{"obj", "Workshop/FuelingPanel/Gauge/Fill"}, {"value", 1.0}}).empty());
  in.up(1, pump);
}

// Two fingers tap two level buttons in the same frame as the loading screen is about to come up:
// one choice, one event, one scene load.
TEST(Fingers, TwoTapsInOneFrameStartOneSubLevel) {
  GameRun run("HouseSelectionScene");
  run.engine.prefs().set("AdButton", 1);
  ASSERT_EQ(run.play("wait 0.1\ntap SelectionManager2.selection[0]\nwait 0.3"), 0);
  const std::string levels = "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/";
  Vec2 first = centreOf(run, levels + "Level1"), second = centreOf(run, levels + "Level2");
  Input& in = run.engine.input();
  in.down(1, first);
  in.down(2, second);
  in.up(1, first);
  in.up(2, second);
  ASSERT_EQ(run.play("until-scene AssemblingScene 10\nwait 0.5"), 0);
  EXPECT_EQ(run.times("analytics", "status", "start").size(), 2u);  // the house, and one sub-level
  EXPECT_EQ(timesOf(run, "analytics", {{"names", nlohmann::json::array({"Sub_Level1"})}}).size(), 1u);
  EXPECT_EQ(SelectionManager2::sceneNum, 1);
  EXPECT_EQ(run.times("scene", "name", "AssemblingScene").size(), 1u);
}

}  // namespace
}  // namespace dig::test
