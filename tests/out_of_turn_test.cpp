/*
 * Plays impatient input against the wash, the building site and the workshop, and checks that each
 * screen still does its work once and in turn. A single table drives it: a row gives the scene to
 * start, a function that performs the touches, and the outcome to expect. The loop builds a fresh
 * run for each row, lets the row act on it, and then reads the recorded events for the scenes
 * loaded and the reports, adverts and records made. Touches are play-file commands where those
 * suffice, and go in by finger number where two must be down together. Rows that care about a
 * state midway check it themselves, as the shared checks see only the finished run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/site/LandPlowing2.h"
#include "game_support.h"
#include "platform/input.h"
#include "washing_support.h"
#include "workshop/ApplicatorListener.h"

namespace dig::test {
namespace {

// A row's touches when they are play-file commands alone.
std::function<void(GameRun&)> plays(const std::string& commands) {
  // The commands are captured by value because the function is called later, from the loop, when
  // the argument may be gone. A failed assertion leaves only this lambda, so the row's shared
  // checks still run and report.
  return [commands](GameRun& run) { ASSERT_EQ(run.play(commands), 0) << run.message(); };
}

// A child who taps everything, fast and twice, whenever: on things not on offer yet, on controls
// that have just done their work, with two fingers at once. Each screen still plays every step in
// turn, reports and records once, asks for one advert when it is left, and goes on to the one scene
// it leads to.
TEST(OutOfTurn, FastDoubleAndEarlyTouchesSkipNothingAndFinishNothingEarly) {
  // No real count is negative, so -1 can mark an outcome that a row leaves unchecked.
  constexpr int kAny = -1;
  struct Case {
    const char* what;
    const char* scene;
    const char* select;
    std::vector<std::string> args;
    std::function<void(GameRun&)> touches;
    // Use an empty string for none, not null: the check reads its first character.
    const char* leadsTo;  // the scenes loaded after the first: this one, once, or none
    int reports = kAny;   // sub-levels reported complete
    int adverts = kAny;   // interstitials asked for
    int records = kAny;   // unlock records written
  };
  // Some rows capture these two strings by reference and use them when the loop calls them, so
  // they must outlive the table.
  const std::string truck = truckPath(1);
  const std::string pump = "Workshop/FuelingPanel/PumpButton";
  const std::vector<Case> cases = {
      {"the wash: one finger on the blower, another where the tools wait their turn",
       "WashingScene",
       "1:1",
       {},
       [&](GameRun& run) {
         ASSERT_EQ(run.play("wait 1"), 0);
         const Vec2 blower = centreOf(run, "Canvas/Tools/blower"),
                    waiting = centreOf(run, "Canvas/Tools/cuttingTool");
         // Both fingers head for the truck, but only the blower is on offer. The counts below must
         // therefore stay at zero for the later tools, and nothing may be recorded before washAll
         // does the job properly.
         dragTogether(run, {{1, blower}, {2, waiting}}, centreOf(run, truck + "/sprinkle[1]"));
         ASSERT_EQ(run.play("wait 1"), 0);
         for (const char* tool : {"cuttingTool", "sponge", "splashRemover"})
           EXPECT_EQ(toolScript(run, tool).count, 0) << tool;
         EXPECT_TRUE(run.events("pref").empty());
         washAll(run, 1);
         ASSERT_EQ(run.play("until-scene AssemblingScene 12"), 0);
       },
       "AssemblingScene",
       0,
       kAny,
       1},
      {"the wash: home twice in one frame",
       "WashingScene",
       "1:1",
       {"--ads", "nofill"},
       plays("wait 1\ntap Canvas/UI/Home\ntap Canvas/UI/Home\nwait 1"),
       "HouseSelectionScene",
       0,
       1,
       0},
      {"the site: next twice at once, and again over its loading screen",
       "ConstructionScene",
       "1:1",
       {},
       plays("wait 3\ntap Site/UI/Next\ntap Site/UI/Next\nwait 0.5\ntap Site/UI/Next\nuntil-scene "
             "WashingScene 10"),
       "WashingScene",
       1},
      {"the site: next as the tree cutter drives off, before its own end",
       "ConstructionScene",
       "2:10",
       {},
       plays("wait 1.5\ntap TreeCutting2.handle\nwait 2.5\ntap TreeCutting2.handle\nwait 3\n"
             "tap TreeCutting2.handle\nwait 3\ntap TreeCutting2.handle\nwait 4\ntap Site/UI/Next\n"
             "until-scene WashingScene 10"),
       "WashingScene",
       1},
      {"the site: home and next in one frame",
       "ConstructionScene",
       "1:1",
       {"--ads", "nofill"},
       plays("wait 3\ntap Site/UI/Home\ntap Site/UI/Next\ntap Site/UI/Home\nwait 3"),
       "HouseSelectionScene",
       0,
       1},
      {"the site: two fingers on the prompt at once, then twice fast",
       "ConstructionScene",
       "1:1",
       {},
       [](GameRun& run) {
         ASSERT_EQ(run.play("wait 2.5"), 0);
         Vec2 handle = centreOf(run, "LandPlowing2.handle");
         Input& in = run.engine.input();
         // The second finger lands slightly off the first and lifts while the first is still down.
         // No play command comes between these calls, so no time is run between them.
         in.down(1, handle);
         in.down(2, handle + Vec2{6, 4});
         in.up(2, handle + Vec2{6, 4});
         in.up(1, handle);
         ASSERT_EQ(run.play("tap LandPlowing2.handle\nwait 0.1\ntap LandPlowing2.handle"), 0);
         // Two fingers and two quick taps make four touches on the prompt, yet the job may count
         // only one.
         EXPECT_EQ(run.script<LandPlowing2>().taps(), 1);
       },
       ""},
      {"the workshop: a finger rests on the pump, another takes the nozzle",
       "AssemblingScene",
       "1:2",
       {},
       [&](GameRun& run) {
         ASSERT_EQ(run.play("wait 0.5\ntap Workshop/AssemblingPanel/Next\nwait 8"), 0);
         Vec2 at = centreOf(run, pump);
         // This finger goes down before the nozzle is taken and stays down. The gauge must still
         // reach 1.0 without a fresh press.
         run.engine.input().down(1, at);
         ASSERT_EQ(run.play("wait 0.2\ntap fueling2.pumpNozel\ntap fueling2.pumpNozel\nwait 4"), 0);
         EXPECT_FALSE(
             timesOf(run, "fill", {{"obj", "Workshop/FuelingPanel/Gauge/Fill"}, {"value", 1.0}}).empty());
         run.engine.input().up(1, at);
         ASSERT_EQ(run.play("until-scene ConstructionScene 20"), 0);
       },
       "ConstructionScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run(c.scene, c.select, c.args);
    c.touches(run);
    std::vector<std::string> loaded;
    for (auto& e : run.events("scene")) loaded.push_back(e["name"]);
    // The first scene event is the one the run started in, so it is dropped before comparing.
    loaded.erase(loaded.begin());
    // The whole list is compared, so loading the right scene twice fails just as loading a wrong
    // one does.
    EXPECT_EQ(loaded, *c.leadsTo ? std::vector<std::string>{c.leadsTo} : std::vector<std::string>{});
    auto expectCount = [&](int expected, size_t counted, const char* what) {
      if (expected != kAny) {
        EXPECT_EQ(counted, static_cast<size_t>(expected)) << what;
      }
    };
    expectCount(c.reports, matching(run, "analytics", {{"status", "complete"}}).size(),
                "sub-levels reported");
    expectCount(c.adverts, matching(run, "ad", {{"kind", "interstitial"}}).size(), "adverts asked for");
    // Every preference write counts here, whatever its key, so a repeated write of the same record
    // shows up as well.
    expectCount(c.records, run.events("pref").size(), "records written");
  }
}

}  // namespace
}  // namespace dig::test
