/*
 * Drives the washing scene through simulated play and checks what the player sees, what is
 * recorded and which scene follows. A GameRun starts the scene for a house and sub-level, work
 * drags one tool until its script switches itself off, and the checks then read live objects or
 * the run's log of timed events. The tools have to be worked in the order of steps(), since each
 * one brings in the next. The selection is static state in SelectionManager2, read again when the
 * wash completes, so tests that change it midway change the outcome. The completion table is also
 * checked alone, without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flow/Loading2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"
#include "washing_support.h"
#include "workshop/ApplicatorListener.h"
#include "workshop/washing2.h"

namespace dig::test {
namespace {

using S = SelectionManager2;
// One step at 60 frames a second, used as the tolerance for event times, since an event can only
// land on a frame.
constexpr double kFrame = 1.0 / 60;

// Finds the moment the wash was finished: the first logged event that switches the last tool's
// script off. The completion timings are measured from it. Returns -1 when the tool has not
// finished, so callers first make sure that it has.
double splashDoneAt(GameRun& run) {
  for (auto& e : run.events("enabled"))
    if (e["obj"] == "Canvas/Tools/splashRemover" && e["comp"] == "ApplicatorListener" && e["on"] == false)
      return e["t"].get<double>();
  return -1;
}

// Keeps the keys in the order written, repeats included, so comparing the whole list also catches
// a wrong order, a double write or an extra key.
std::vector<std::string> prefsWritten(GameRun& run) {
  std::vector<std::string> keys;
  for (auto& e : run.events("pref")) keys.push_back(e["key"]);
  return keys;
}

// --- the completion table ---------------------------------------------------------------------------

TEST(WashingCompletion, EveryRowOfThePlanForEveryHouse) {
  struct Row {
    int sceneNum, next;
    std::vector<std::vector<std::string>> records;  // for houses 1 to 4
    std::string sceneToLoad;                        // empty: the scene data's own target stays
  };
  auto plain = [](const char* h1, const char* h2, const char* h3, const char* h4) {
    return std::vector<std::vector<std::string>>{{h1}, {h2}, {h3}, {h4}};
  };
  // Four empty lists, one for each house, so that records[house - 1] works for these rows as well.
  std::vector<std::vector<std::string>> none(4);
  const std::vector<Row> rows = {
      {1, 2, plain("AdButton", "AdButton (8)", "AdButton (16)", "AdButton (24)"), ""},
      {10, 2, plain("AdButton", "AdButton (8)", "AdButton (16)", "AdButton (24)"), ""},
      {11, 2, plain("AdButton", "AdButton (8)", "AdButton (16)", "AdButton (24)"), ""},
      {2, 3, plain("AdButton (1)", "AdButton (9)", "AdButton (17)", "AdButton (25)"), ""},
      {3, 4, plain("AdButton (2)", "AdButton (10)", "AdButton (18)", "AdButton (26)"), ""},
      {4, 5, plain("AdButton (3)", "AdButton (11)", "AdButton (19)", "AdButton (27)"), ""},
      {5, 6, plain("AdButton (4)", "AdButton (12)", "AdButton (20)", "AdButton (28)"), ""},
      {6, 7, plain("AdButton (5)", "AdButton (13)", "AdButton (21)", "AdButton (29)"), ""},
      {7, 8, plain("AdButton (6)", "AdButton (14)", "AdButton (22)", "AdButton (30)"), ""},
      {8,
       9,
       {{"house2Button (1)", "AdButton (7)"},
        {"house3Button (1)", "AdButton (15)"},
        {"house4Button (1)", "AdButton (23)"},
        {"house4Button (1)", "AdButton (31)"}},
       ""},
      {9, 9, none, "HouseSelectionScene"},
      {0, 0, none, "AssemblingScene"},
      {12, 12, none, "AssemblingScene"},
      {-3, -3, none, "AssemblingScene"},
  };
  for (const Row& row : rows) {
    // House 0 means that no house is selected.
    for (int house = 0; house <= 4; ++house) {
      SCOPED_TRACE("sceneNum " + std::to_string(row.sceneNum) + ", house " + std::to_string(house));
      SubLevelCompletion c = SubLevelCompletion::of(row.sceneNum, house);
      // For example, the row for sceneNum 2 with house 3 expects sceneNum 3 next and records[2],
      // which is AdButton (17). House 0 has to be caught before the lookup, because its index
      // would be -1.
      EXPECT_EQ(c.nextSceneNum, row.next);
      // Without a house the sub-level still moves on, but nothing is recorded or sent.
      EXPECT_EQ(c.records, house == 0 ? std::vector<std::string>{} : row.records[house - 1]);
      // Only the eighth sub-level completes a house, and only when there is a house to name;
      // sceneNum 8 with house 2 gives Main_Level2.
      bool houseDone = row.sceneNum == 8 && house > 0;
      EXPECT_EQ(c.houseComplete.value_or(""), houseDone ? "Main_Level" + std::to_string(house) : "");
      EXPECT_EQ(c.sceneToLoad.value_or(""), row.sceneToLoad);
    }
  }
}

// --- the real scene ---------------------------------------------------------------------------------

TEST(Washing, SceneStartShowsTheTruckOfTheSubLevelAndBringsTheBlowerIn) {
  GameRun run("WashingScene", "1:0");
  for (int sub : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE("sub-level " + std::to_string(sub));
    S::sceneNum = sub;
    // The blower sound is started before the load so that the silence checked after it is the work
    // of the scene start and not just a sound that was never played.
    if (auto* sounds = SoundManager2::instance(run.engine)) sounds->PlayblowerSound();
    ASSERT_EQ(run.engine.world().loadNow("WashingScene"), "");
    run.play("wait 0.05");
    auto& washing = run.script<washing2>();
    EXPECT_EQ(washing2::instance.get(), &washing);
    // The index can be negative for a sub-level without a truck. Then k == index holds for none of
    // the nine, so all of them must be hidden, and the lookups in kTrucks below are skipped.
    int index = S::truckIndex(sub);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(washing.truck[k]->activeSelf(), k == index) << kTrucks[k];
    Image* picture = washing.popUpTruck->get<Image>();
    if (index >= 0) {
      // The picture is the truck as it stands here: turned round where the truck faces left, and
      // without the load it has delivered.
      GameObject& art = run.at("Canvas/Trucks/" + kTrucks[index] + "/art");
      const bool turned = art.localScale().x < 0;
      // One hidden part is enough to count the load as delivered. A tipper that is both delivered
      // and turned would need the picture trucks/tipper/empty_left.
      bool delivered = false;
      for (auto& part : run.at("Canvas/Trucks/" + kTrucks[index] + "/art/parts").children())
        delivered = delivered || !part->activeSelf();
      EXPECT_EQ(picture->sprite(),
                "trucks/" + kTrucks[index] + (delivered ? "/empty" : "/full") + (turned ? "_left" : ""));
      EXPECT_EQ(washing.popUpTruck->size(), run.engine.assets().nativeSize(picture->sprite()));
      // Dirty, as it came from the building site.
      EXPECT_TRUE(run.at("Canvas/Trucks/" + kTrucks[index] + "/art/dirt").activeSelf());
    }
    EXPECT_FALSE(SoundManager2::instance(run.engine)->blower->isPlaying());
  }
  // The blower hops in quicker than the other tools, and turns upright.
  auto tweens = run.events("tween");
  // The event log runs on across the reloads, so one jump and one turn for each of the 13
  // sub-levels add up to 13 of each. A higher count would mean that a start brought the blower in
  // twice.
  int jumps = 0, turns = 0;
  for (auto& e : tweens) {
    if (e["obj"] != "Canvas/Tools/blower") continue;
    double dur = e["dur"].get<double>();
    if (e["kind"] == "jump" && e["to"] == nlohmann::json({706, -17, 0}) && std::abs(dur - 0.5) < 1e-6 &&
        e["power"] == 1000 && e["jumps"] == 1)
      ++jumps;
    if (e["kind"] == "localRotate" && e["to"] == nlohmann::json({0, 0, 0}) && std::abs(dur - 1.2) < 1e-6)
      ++turns;
  }
  EXPECT_EQ(jumps, 13);
  EXPECT_EQ(turns, 13);
}

TEST(WashingTools, EachToolCountsItsTargetsAndOnlyItsSizeCompletesIt) {
  GameRun run("WashingScene", "1:1");
  run.play("wait 1");
  std::string truck = truckPath(1);
  for (const Step& step : steps()) {
    SCOPED_TRACE(step.tool);
    ApplicatorListener& tool = toolScript(run, step.tool);
    // Taken before the tool is used, as a baseline: while the tool is unfinished, the number of
    // tweens on the next tool must not grow. The last step has no next tool and keeps 0.
    size_t nextJumps = step.next.empty() ? 0 : run.times("tween", "obj", "Canvas/Tools/" + step.next).size();
    // work calls this after each drag with the number of targets done since it started. One drag
    // may cross several targets, so the tool's own count is compared with that number and not with
    // the number of drags.
    work(run, truck, step, [&](int changed) {
      // Every target counted once, and nothing else: a count short of the size completes nothing.
      EXPECT_EQ(tool.count, changed);
      if (tool.count < step.size) {
        EXPECT_TRUE(tool.enabled());
        // The splash remover is exempt because its collider is on only while it is dragged, and
        // this check runs after the finger has let go.
        EXPECT_TRUE(tool.object().get<Collider>()->enabled() || step.tool == "splashRemover");
        if (!step.next.empty()) {
          EXPECT_EQ(run.times("tween", "obj", "Canvas/Tools/" + step.next).size(), nextJumps);
        }
      }
    });
    EXPECT_EQ(tool.count, step.size);
    EXPECT_FALSE(tool.object().get<Collider>()->enabled());
    EXPECT_FALSE(run.at("Canvas/PopUp").activeSelf());
    EXPECT_FALSE(tool.object().activeSelf());  // sent away and put by
    // The brush is checked only for being active. The other tools that follow a step must have
    // made a 1 s jump to the working place, against 0.5 s for the blower.
    if (step.next == "brushObject") {
      EXPECT_TRUE(run.at("Canvas/Tools/brushObject").activeSelf());
    } else if (!step.next.empty()) {
      auto t = run.events("tween");
      bool broughtIn = false;
      for (auto& e : t)
        broughtIn |= e["obj"] == "Canvas/Tools/" + step.next && e["kind"] == "jump" &&
                     e["to"] == nlohmann::json({706, -17, 0}) && std::abs(e["dur"].get<double>() - 1) < 1e-6;
      EXPECT_TRUE(broughtIn);
    }
  }
}

TEST(WashingTools, BubblesGoFromSpongeToBrushAndBackAndDustIsNotCounted) {
  GameRun run("WashingScene", "1:4");
  run.play("wait 1");
  std::string truck = truckPath(4);
  // The blower and the cutting tool have to finish first, or the sponge would not have been
  // brought in.
  for (int i = 0; i < 2; ++i) work(run, truck, steps()[i]);
  size_t bubbles = onTruck(run, truck, "bubble").size();
  // There must be more bubbles than the 13 the sponge needs, so that some are left over and the
  // test can tell soaped ones from untouched ones. With 14, one would still be called bubble
  // afterwards.
  ASSERT_GT(bubbles, 13u);
  work(run, truck, steps()[2]);
  auto soaped = onTruck(run, truck, "soapbubble");
  ASSERT_EQ(soaped.size(), 13u);
  for (auto& [o, path] : soaped) {
    EXPECT_TRUE(o->get<Image>()->enabled());
    EXPECT_NEAR(o->get<Image>()->color().a, 1, 1e-3) << path;
  }
  EXPECT_EQ(onTruck(run, truck, "bubble").size(), bubbles - 13);
  // Every soap spot sits on the line the brush scrubs.
  for (auto& [o, path] : soaped) EXPECT_NEAR(o->position().y, 0, 40) << path;

  // The objects are collected before the brush works and checked as active first, so their being
  // inactive afterwards is the brush's doing.
  auto dust = onTruck(run, truck, "dust");
  ASSERT_FALSE(dust.empty());
  for (auto& [o, path] : dust) EXPECT_TRUE(o->activeSelf());
  work(run, truck, steps()[3]);  // the brush: its count must equal the soap spots rinsed, dust or not
  for (auto& [o, path] : dust) EXPECT_FALSE(o->activeSelf()) << path;
  EXPECT_EQ(toolScript(run, "brushObject").count, 13);
  EXPECT_TRUE(onTruck(run, truck, "soapbubble").empty());
  // By now this name covers both the 13 rinsed spots, which got it back, and the bubbles the
  // sponge did not soap. All of them must be invisible.
  for (auto& [o, path] : onTruck(run, truck, "bubble")) {
    EXPECT_NEAR(o->get<Image>()->color().a, 0, 1e-3) << path;
    EXPECT_TRUE(o->get<Collider>()->enabled()) << path;  // the sponge could soap it again
  }
}

// How opaque the most opaque mud drawn this frame is; 0 when none is drawn.
float mudDrawn(GameRun& run) {
  // Reads the draw list and not the objects, so mud that is left out of drawing for whatever
  // reason counts as gone.
  float most = 0;
  for (const DrawItem& item : buildDrawList(run.engine).items)
    if (item.sprite.ends_with("/dirty")) most = std::max(most, item.color.a);
  return most;
}

TEST(WashingTools, EveryTruckOfThePlanCanBeWashedClean) {
  // Each sub-level gets a run of its own, so every truck starts with its full mud and no earlier
  // selection carries over.
  for (int sub : {1, 2, 3, 4, 5, 6, 8, 10, 11}) {
    SCOPED_TRACE(kTrucks[S::truckIndex(sub)]);
    GameRun run("WashingScene", "1:" + std::to_string(sub));
    run.play("wait 1");
    EXPECT_NEAR(mudDrawn(run), 1, 1e-3) << "the truck comes in muddy";
    // Each tool takes its share of the mud as it finishes, and none comes back.
    float before = 1;
    for (const Step& step : steps()) {
      work(run, truckPath(sub), step);
      run.play("wait 0.6");
      float now = mudDrawn(run);
      // A visible drop is required, not just any drop: if the blower leaves the mud at 0.8, the
      // cutting tool must bring it below 0.7. Comparing with the previous step also catches mud
      // that returns.
      EXPECT_LT(now, before - 0.1f) << step.tool;
      before = now;
    }
    EXPECT_EQ(mudDrawn(run), 0) << "no mud on the truck once the last tool is done";
    // With the 2 s that end work and the 0.6 s above, this comes about 4.6 s after the last drag.
    // The win panel is up from 2.5 s to 5.5 s after the tool is done, so a much longer wait would
    // miss it.
    run.play("wait 2");
    ASSERT_TRUE(run.at("Canvas/WinPanel").activeSelf());
    EXPECT_EQ(mudDrawn(run), 0) << "the truck matches its clean picture on the win panel";
    std::string truck = truckPath(sub);
    for (auto& [o, path] : onTruck(run, truck, "leaves")) EXPECT_TRUE(colliderOff(*o)) << path;
    for (auto& [o, path] : onTruck(run, truck, "branch")) EXPECT_TRUE(colliderOff(*o)) << path;
    for (const char* gone : {"dust", "sprinkle"})
      for (auto& [o, path] : onTruck(run, truck, gone)) EXPECT_FALSE(o->activeSelf()) << path;
    EXPECT_TRUE(onTruck(run, truck, "soapbubble").empty());
    ASSERT_EQ(run.play("until-scene AssemblingScene 10"), 0);
  }
}

TEST(WashingTools, TheBrushStaysAtWorldHeightZeroWhereverTheFingerGoes) {
  GameRun run("WashingScene", "1:2");
  run.play("wait 1");
  std::string truck = truckPath(2);
  // The blower, the cutting tool and the sponge come first; only then is the brush on offer and
  // able to be picked up.
  for (int i = 0; i < 3; ++i) work(run, truck, steps()[i]);
  GameObject& brush = run.at("Canvas/Tools/brushObject");
  auto rect = run.engine.input().screenRect(brush);
  ASSERT_TRUE(rect);
  Vec2 home = brush.anchoredPosition();
  ScreenMapping screen = run.engine.screen();
  // Presses the middle of the brush, so that the finger and the brush's centre start out together
  // and the x positions can be compared directly.
  run.engine.input().down({rect->x + rect->w / 2, rect->y + rect->h / 2});
  // The finger swings between heights 400 and -480 while it crosses from right to left. The brush
  // must follow its x and ignore its y.
  for (Vec2 finger : {Vec2{500, -20}, Vec2{300, 400}, Vec2{100, -480}, Vec2{-200, 250}, Vec2{-520, -300}}) {
    run.engine.input().move(screen.toScreen(finger));
    run.engine.stepFixed();
    EXPECT_NEAR(brush.position().y, 0, 1e-3);
    EXPECT_NEAR(brush.position().x, finger.x, 1e-3);
  }
  EXPECT_EQ(brush.get<AnimationController>()->current(), "brush");
  // The brush's tween must stop while it is held, since a running one could move it against the
  // finger.
  EXPECT_FALSE(brush.get<TweenAnimation>()->playing());
  run.engine.input().up(screen.toScreen({-520, -300}));
  run.engine.stepFixed();
  // The strokes above may have rinsed enough spots to finish the brush. It is then on its way out,
  // and only an unfinished brush has to be back at its starting place.
  if (brush.get<ApplicatorListener>()->enabled()) {
    EXPECT_EQ(brush.anchoredPosition(), home);
  }
}

TEST(WashingTools, TheSplashRemoverTouchesNothingUnlessItIsDragged) {
  GameRun run("WashingScene", "1:5");
  run.play("wait 1");
  std::string truck = truckPath(5);
  for (int i = 0; i < 4; ++i) work(run, truck, steps()[i]);
  GameObject& splash = run.at("Canvas/Tools/splashRemover");
  auto sprinkles = onTruck(run, truck, "sprinkle");
  // The test aims at the sprinkle with index 3, and four contacts are what finishes the tool.
  ASSERT_GE(sprinkles.size(), 4u);

  // Put down right on a sprinkle: nothing happens.
  auto lay = [&](GameObject& on) {
    Vec3 p = on.position();
    splash.setPosition({p.x, p.y, 0});
    run.play("wait 0.1");
  };
  Vec2 home = splash.anchoredPosition();
  lay(*sprinkles[3].first);
  EXPECT_TRUE(sprinkles[3].first->activeSelf());
  EXPECT_EQ(splash.get<ApplicatorListener>()->count, 0);
  EXPECT_FALSE(splash.child(0)->activeSelf());
  // Back to its own place, so that the drag picks the tool up from where a player would find it.
  splash.setAnchoredPosition(home);
  run.play("wait 0.1");

  // Dragged, it washes; let go, its collider goes off again and it is harmless once more.
  ASSERT_EQ(run.play("drag splashRemover to " + sprinkles[3].second + " 0.3"), 0);
  // The path of the drag can cross more than one sprinkle, so 1 to 3 are all fine. Four would
  // finish the tool and leave nothing to lay it on.
  int washed = splash.get<ApplicatorListener>()->count;
  EXPECT_GE(washed, 1);
  ASSERT_LT(washed, 4) << "one drag washed the whole truck: this test needs a sprinkle left over";
  EXPECT_FALSE(splash.get<Collider>()->enabled());
  EXPECT_FALSE(splash.child(0)->activeSelf());
  for (auto& [o, path] : sprinkles)
    if (o->activeSelf()) {
      lay(*o);
      EXPECT_TRUE(o->activeSelf()) << path;
      // One remaining sprinkle is enough to show that the tool is harmless after a drag as well as
      // before it.
      break;
    }
  EXPECT_EQ(splash.get<ApplicatorListener>()->count, washed);
}

TEST(WashingCompletion, AWashedSubLevelOpensTheNextAndTheWorkshopLoads) {
  // The start is written as house:sub-level, so this is the third sub-level of house 2, whose
  // record in the completion table is AdButton (10).
  GameRun run("WashingScene", "2:3");
  run.play("wait 1");
  washAll(run, 3);
  ASSERT_EQ(run.play("until-scene AssemblingScene 10"), 0);
  EXPECT_EQ(S::sceneNum, 4);
  EXPECT_EQ(prefsWritten(run), (std::vector<std::string>{"AdButton (10)"}));
  EXPECT_EQ(run.engine.prefs().get("AdButton (10)"), 1);
  // Only a completed house is reported, and this is not the eighth sub-level.
  EXPECT_TRUE(run.engine.analytics().sent().empty());

  // Clean, then the cheer: 0.5 + 0.5 + 1 + 0.5 + 3 s from the last tool to the loading screen.
  double done = splashDoneAt(run);
  auto loading = run.times("active", "obj", "Loading");
  ASSERT_FALSE(loading.empty());
  EXPECT_NEAR(loading[0] - done, 5.5, kFrame);
  auto win = run.times("active", "obj", "Canvas/WinPanel");
  // Two events, one for showing the panel and one for hiding it; the second falls together with
  // the loading screen.
  ASSERT_EQ(win.size(), 2u);
  EXPECT_NEAR(win[0] - done, 2.5, kFrame);
  EXPECT_NEAR(win[1] - done, 5.5, kFrame);
  EXPECT_NEAR(run.times("particle", "obj", "Canvas/Effects/levelParticle")[0] - done, 1.0, kFrame);
  EXPECT_NEAR(run.times("sound", "clip", "levelComplete")[0] - done, 1.0, kFrame);
  EXPECT_NEAR(run.times("pref", "key", "AdButton (10)")[0] - done, 2.0, kFrame);
}

TEST(WashingCompletion, TheEighthOpensTheNextHouseAndTheNinthGoesBackToTheHouses) {
  {
    GameRun run("WashingScene", "4:8");
    run.play("wait 1");
    washAll(run, 8);
    ASSERT_EQ(run.play("until-scene AssemblingScene 10"), 0);
    EXPECT_EQ(S::sceneNum, 9);
    // The house card is written before the button. House 4 has no house after it, so its record
    // names house 4's own card again.
    EXPECT_EQ(prefsWritten(run), (std::vector<std::string>{"house4Button (1)", "AdButton (31)"}));
    auto& sent = run.engine.analytics().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "complete");
    EXPECT_EQ(sent[0].second, (std::vector<std::string>{"Main_Level4"}));
  }
  {
    GameRun run("WashingScene", "1:9");
    run.play("wait 1");
    washAll(run, 9);
    // The 2 s wait that ends work reaches the completion step, so the new target must already be
    // set, before the loading screen uses it.
    EXPECT_EQ(run.script<washing2>().myloading->sceneToLoad, "HouseSelectionScene");
    ASSERT_EQ(run.play("until-scene HouseSelectionScene 10"), 0);
    EXPECT_EQ(S::sceneNum, 9);
    EXPECT_TRUE(prefsWritten(run).empty());
  }
}

TEST(WashingCompletion, WithoutAHouseOrASubLevelNothingIsRecordedButTheGameGoesOn) {
  struct Case {
    int sceneNum;
    bool house;
    int next;
  };
  // Without a house, 5 still moves on to 6. The values 0 and 14 have no sub-level to complete and
  // must stay as they are, even with house 3 selected.
  for (Case c : {Case{5, false, 6}, Case{0, true, 0}, Case{14, true, 14}}) {
    SCOPED_TRACE("sceneNum " + std::to_string(c.sceneNum));
    GameRun run("WashingScene", "3:5");
    run.play("wait 1");
    for (int i = 0; i < 4; ++i) work(run, truckPath(5), steps()[i]);
    // The selection changes under the washing: its completion reads it as it is at the end.
    S::sceneNum = c.sceneNum;
    if (!c.house) S::isHouse3 = false;
    // The path still uses sub-level 5, because the scene keeps the truck it was started with when
    // the selection changes.
    work(run, truckPath(5), steps()[4]);
    ASSERT_EQ(run.play("until-scene AssemblingScene 10"), 0);
    EXPECT_EQ(S::sceneNum, c.next);
    EXPECT_TRUE(prefsWritten(run).empty());
    EXPECT_TRUE(run.engine.analytics().sent().empty());
    EXPECT_EQ(run.times("active", "obj", "Canvas/WinPanel").size(), 2u);
  }
}

TEST(WashingCompletion, TheRecordsOpenTheirButtonsOnTheHouseScreen) {
  GameRun run("WashingScene", "1:8");
  run.play("wait 1");
  washAll(run, 8);
  // This wash wrote two records, house2Button (1) and AdButton (7). The house screen has objects
  // with the same names, and a record must hide its object and let the button above it take taps.
  ASSERT_EQ(run.play("until-scene AssemblingScene 10"), 0);
  // Back to the houses: house 1's ninth job and house 2's card are open now, the eighth job is not.
  ASSERT_EQ(run.engine.world().loadNow("HouseSelectionScene"), "");
  ASSERT_EQ(run.play("wait 0.1\ntap SelectionManager2.selection[0]\nwait 0.1"), 0);
  std::string levels = "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/";
  GameObject& ninth = run.at(levels + "Level9/AdButton (7)");
  EXPECT_FALSE(ninth.activeSelf());
  EXPECT_TRUE(ninth.parent()->get<Button>()->takesTaps());
  // AdButton (6) belongs to the seventh sub-level, which was not washed in this run, so it stays
  // in place.
  EXPECT_TRUE(run.at(levels + "Level8/AdButton (6)").activeSelf());
  ASSERT_EQ(
      run.play("tap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1\ntap SelectionManager2.fwd\nwait 0.3"),
      0);
  GameObject& card = run.at("Canvas/Carousel/House2/house2Button (1)");
  EXPECT_FALSE(card.activeSelf());
  EXPECT_TRUE(card.parent()->get<Button>()->takesTaps());
}

TEST(Washing, HomeLeavesAtOnceAndALeftSubLevelIsNotRecorded) {
  GameRun run("WashingScene", "1:6");
  run.play("wait 1");
  for (int i = 0; i < 4; ++i) work(run, truckPath(6), steps()[i]);
  // The last tool finishes; home is pressed while the truck is still being cheered, on the very
  // last frame before the completion step, which would come in the frame the scene changes.
  for (int guard = 0; guard < 10 && toolScript(run, "splashRemover").enabled(); ++guard) {
    std::string aim;
    for (auto& [o, path] : onTruck(run, truckPath(6), "sprinkle"))
      if (o->activeSelf()) aim = path;
    ASSERT_EQ(run.play("drag splashRemover to " + aim + " 0.4"), 0);
  }
  ASSERT_FALSE(toolScript(run, "splashRemover").enabled());
  // The record is due 2.0 s after the last tool. If that was at 10.0 s and it is now 10.2 s, 108
  // frames remain, and one less makes 107. The wait then ends just before the record would be
  // written.
  long frames = std::lround((splashDoneAt(run) + 2.0 - run.engine.time()) * 60) - 1;
  ASSERT_GT(frames, 0);
  ASSERT_EQ(run.play("wait " + std::to_string(frames / 60.0) +
                     "\ntap Canvas/UI/Home\nuntil-scene HouseSelectionScene 1"),
            0);
  // Gives a completion step that outlived its scene the time to run, so that the checks below
  // would catch it.
  run.play("wait 1");
  EXPECT_EQ(S::sceneNum, 6);
  EXPECT_TRUE(prefsWritten(run).empty());
  ASSERT_EQ(run.times("ad", "kind", "interstitial").size(), 1u);
  EXPECT_EQ(run.events("ad")[0]["placement"], "TestAds");
  EXPECT_FALSE(run.times("sound", "clip", "otherbtn").empty());
}

TEST(WashingTools, MashingEveryToolTwiceAndFastBreaksNothing) {
  GameRun run("WashingScene", "1:10");
  std::string truck = truckPath(10);
  ScreenMapping screen = run.engine.screen();
  // True when the tool is active and its middle lies on the screen. Tools that wait off screen are
  // left out, since no finger could reach them.
  auto onScreen = [&](GameObject& o) {
    auto r = run.engine.input().screenRect(o);
    float x = r->x + r->w / 2, y = r->y + r->h / 2;
    return o.activeInHierarchy() && x >= 0 && y >= 0 && x < screen.screenW && y < screen.screenH;
  };
  // Grab whatever a finger can reach, twice and fast, and throw it about.
  for (int round = 0; round < 16; ++round) {
    std::string mash;
    for (const char* tool : {"blower", "cuttingTool", "sponge", "brushObject", "splashRemover"}) {
      if (!onScreen(run.at(std::string("Canvas/Tools/") + tool))) continue;
      // Even rounds aim at sprinkles and odd ones at leaves: round 5 goes to leaves[1] and round 6
      // to sprinkle[2].
      std::string to = truck + "/" + (round % 2 ? "leaves[" : "sprinkle[") + std::to_string(round % 4) + "]";
      mash += std::string("drag Canvas/Tools/") + tool + " to " + to + " 0.05\n";
      mash += std::string("drag Canvas/Tools/") + tool + " to Canvas/UI/Home 0.05\n";
      mash += std::string("tap Canvas/Tools/") + tool + "\n";
    }
    mash += "wait 0.25\n";
    ASSERT_EQ(run.play(mash), 0) << run.message();
  }
  // Whatever state the mashing left, the wash can still be finished and the game moves on.
  run.play("wait 2");
  // The mashing may have finished some tools already. work fails when a tool has nothing left to
  // do, so only tools that are still enabled are worked, in their usual order.
  for (const Step& step : steps())
    if (toolScript(run, step.tool).enabled()) work(run, truck, step);
  ASSERT_EQ(run.play("until-scene AssemblingScene 12"), 0);
  // Sub-level 10 is followed by 2, the same as sub-level 1.
  EXPECT_EQ(S::sceneNum, 2);
}

}  // namespace
}  // namespace dig::test

namespace dig::test {
namespace {

// A child who leaves the wash alone is shown the card of the tool on offer 4 s after the last
// touch, for a moment, and again every few seconds; a touch sends it away at once.
TEST(WashingTools, LeftAloneTheToolOnOfferShowsItsCardEveryFewSeconds) {
  GameRun run("WashingScene", "1:1");
  ASSERT_EQ(run.play("wait 12"), 0);
  // Only the showings are counted; the events that hide the card carry on = false.
  auto shown = timesOf(run, "active", {{"obj", "Canvas/PopUp/blowerTut"}, {"on", true}});
  ASSERT_GE(shown.size(), 2u);
  EXPECT_NEAR(shown[0], 4, kFrame);
  // The second showing comes before about 10 s, so the 12 s of waiting cover both.
  EXPECT_LT(shown[1] - shown[0], 6);

  GameRun touched("WashingScene", "1:1");
  // The card has been up since about 4 s, so the tap at 4.5 s meets it while it is showing.
  ASSERT_EQ(touched.play("wait 4.5\ntap Canvas/PopUp\nwait 0.1"), 0);
  EXPECT_FALSE(touched.at("Canvas/PopUp").activeSelf());
  // Less than 4 s have passed since the touch, so the card must not have come back: the count
  // stays at 1 only if the touch restarted the waiting time.
  ASSERT_EQ(touched.play("wait 3.5"), 0);
  EXPECT_EQ(timesOf(touched, "active", {{"obj", "Canvas/PopUp/blowerTut"}, {"on", true}}).size(), 1u);
}

}  // namespace
}  // namespace dig::test

namespace dig::test {
namespace {

// The tools waiting their turn stand together off screen. An advert that holds the wash as it opens
// puts every step late, and a play file's drag aimed at the cutting tool then starts where it waits,
// under the others: it must take no tool, and the wash must end only after all five have worked.
TEST(WashingTools, AToolWaitingItsTurnTakesNoFingerAndTheWashNeedsAllFive) {
  GameRun run("WashingScene", "1:1");
  const std::string truck = truckPath(1);
  run.engine.ads().showInterstitial("TestAds");
  ASSERT_EQ(run.play("wait 6"), 0);
  // The advert has to be gone before the drags, or it could be what stops the finger and the
  // checks would prove nothing.
  ASSERT_FALSE(run.engine.ads().card());
  for (const char* tool : {"cuttingTool", "sponge", "splashRemover"})
    for (const char* target : {"sprinkle[0]", "sprinkle[3]", "branch[1]", "bubble[4]"}) {
      SCOPED_TRACE(std::string(tool) + " to " + target);
      ASSERT_EQ(run.play(std::string("drag washing2.") + tool + " to " + truck + "/" + target + " 0.4"), 0)
          << run.message();
      // All five counts are checked, not just that of the tool aimed at, because the drag starts
      // where several tools lie on top of each other and could pick up a different one.
      for (const Step& step : steps()) EXPECT_EQ(toolScript(run, step.tool).count, 0) << step.tool;
      for (const char* card : {"cuttingTut", "spongeTut", "splashTut"})
        EXPECT_FALSE(run.at(std::string("Canvas/PopUp/") + card).activeSelf()) << card;
    }
  // Nothing was cleaned: the mud has not faded a step.
  EXPECT_TRUE(timesOf(run, "tween", {{"obj", truck + "/dirt"}}).empty());
  for (const Step& step : steps()) {
    SCOPED_TRACE(step.tool);
    // The record is written only when the wash completes, so an empty list before each tool shows
    // that the tools so far did not end it early.
    EXPECT_TRUE(prefsWritten(run).empty()) << "the wash ended before the " << step.tool;
    work(run, truck, step);
  }
  // The record comes 2 s after the last tool, right where the wait inside work ends; these further
  // 2 s put the check clearly past it.
  ASSERT_EQ(run.play("wait 2"), 0);
  EXPECT_EQ(prefsWritten(run), std::vector<std::string>{"AdButton"});
}

}  // namespace
}  // namespace dig::test
