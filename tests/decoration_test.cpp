#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "activities/finishing/DecoreHouse.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/trace.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

using nlohmann::json;

struct Thrown {
  int part;
  float x, y, seconds;
};
// One decoration tap: what is thrown where, what just appears, which load pieces go, and what
// comes after: nothing (the prompt stays), a cheer 1 s later, or the end.
enum class After { Nothing, Cheer, End };
struct DecorationStep {
  std::vector<Thrown> throws;
  std::vector<int> shown;
  std::vector<int> hidden;
  After after;
};
struct HouseCase {
  int house;
  std::vector<int> grassLoad;
  std::vector<int> gardenLoad;  // in the order the truck brings them back
  int wheelBack;
  std::vector<DecorationStep> steps;
};

const std::vector<HouseCase>& houses() {
  static const std::vector<HouseCase> all = [] {
    std::vector<HouseCase> h;
    h.push_back(
        {1,
         {0, 1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10},
         12,
         {{{}, {0}, {8}, After::Nothing},
          {{{1, 863, -112, 0.3f}, {2, -852, -112, 0.6f}, {3, -281, -132, 1}}, {}, {6, 7}, After::Cheer},
          {{{4, -30, -271, 0.3f}}, {5, 6}, {9, 10}, After::End}}});
    h.push_back(
        {2,
         {0, 1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10, 11},
         13,
         {{{{0, -465, -133, 0.3f}}, {}, {8}, After::Nothing},
          {{{1, -749, -132, 0.3f}, {2, -231, -303, 0.6f}, {3, -137, -303, 1}}, {}, {6, 7}, After::Cheer},
          {{{4, 737, -303, 0.3f}, {7, -280.6204f, -455, 0.3f}}, {5, 6}, {9, 10}, After::Cheer},
          {{}, {10, 8, 9}, {11}, After::End}}});
    for (int n : {3, 4})
      h.push_back({n, {0, 1, 2, 3, 4}, {6, 7, 5}, 9, {{{}, {0, 1, 2}, {6, 7, 5}, After::End}}});
    return h;
  }();
  return all;
}

// The six rows the rolls land in, and how long each one flies.
const std::vector<std::pair<float, float>> kRows = {{-116, 0.3f}, {-203, 0.6f}, {-288, 1},
                                                    {-366, 1.3f}, {-442, 1.6f}, {-526, 2}};

std::string panelOf(int house) { return "Site/Panels/House" + std::to_string(house) + "Decoration"; }
std::string script(int house) { return "DecoreHouse" + std::to_string(house); }

// The activity's scene data as the trace lists it when the script is created.
json fieldsOf(GameRun& run, int house) {
  for (auto& e : run.events("script"))
    if (e["class"] == script(house)) return e["fields"];
  ADD_FAILURE() << "no " << script(house);
  return json::object();
}

std::string childPath(GameRun& run, const std::string& truck, int i) {
  GameObject* c = run.at(truck).child(i);
  return c ? objectPath(*c) : "(no child " + std::to_string(i) + ")";
}

Match driveTo(const std::string& truck, float x) {
  return {{"obj", truck}, {"kind", "localMove"}, {"to", {x, -171, 0}}, {"dur", 2}};
}
Match jump(const std::string& obj, float x, float y, float seconds) {
  return {{"obj", obj}, {"kind", "jump"}, {"to", {x, y, 0}}, {"dur", seconds}, {"power", 500}, {"jumps", 1}};
}

// Plays a whole decoration: the lawn at 2.5 s, then every decoration step once the prompt is up
// (at once after a step that keeps it). Returns the time of each tap.
std::vector<double> decorate(GameRun& run, const HouseCase& c) {
  const std::string tap = "tap " + script(c.house) + ".tap\n";
  EXPECT_EQ(run.play("wait 2.5\n" + tap + "wait 11.2\n"), 0) << run.message();
  for (const DecorationStep& s : c.steps)
    EXPECT_EQ(run.play(tap + (s.after == After::Nothing ? "wait 0.1\n" : "wait 1.2\n")), 0) << run.message();
  EXPECT_EQ(run.play("wait 2.5"), 0) << run.message();
  return timesOf(run, "sound", {{"clip", "controller"}});
}

TEST(Decoration, EveryHousePlaysItsLawnAndItsGardenStepByStep) {
  for (const HouseCase& c : houses()) {
    SCOPED_TRACE("house " + std::to_string(c.house));
    GameRun run("ConstructionScene", std::to_string(c.house) + ":9");
    std::vector<double> taps = decorate(run, c);
    // One click a tap, and a tap for the lawn and every step.
    ASSERT_EQ(taps.size(), c.steps.size() + 1);

    json fields = fieldsOf(run, c.house);
    const std::string truck = fields["truck"], tapTarget = fields["tap"], hint = fields["Indicator"];
    const std::string turf = fields["grassRoll"], lawn = fields["grass"];
    std::vector<std::string> decore = fields["decore"];
    auto load = [&](int i) { return childPath(run, truck, i); };
    const std::string back = load(c.wheelBack), front = load(c.wheelBack + 1);
    const double start = timesOf(run, "tween", driveTo(truck, -471)).at(0);
    EXPECT_LE(start, 2 * kFrame);
    const double lawnTap = taps[0];

    std::vector<Expected> expected = {
        {start, 2, "enabled", enabled("Rotator", back, false)},
        {start, 2, "enabled", enabled("Rotator", front, false)},
        {start, 2, "loop", {{"source", "truckIdle"}, {"action", "play"}}},
        {start, 2, "enabled", enabled("AudioSource", truck, false)},
        {start, 2, "active", shown(hint, true)},
        {start, 2, "active", shown(tapTarget, true)},

        {lawnTap, 0, "active", shown(hint, false)},
        {lawnTap, 0, "active", shown(tapTarget, false)},
        {lawnTap, 1, "tween", driveTo(truck, -1588)},
        {lawnTap, 1, "enabled", enabled("Rotator", back, true)},
        {lawnTap, 1, "enabled", enabled("Rotator", front, true)},
        {lawnTap, 2, "enabled", enabled("AnimationController", turf, true)},
        {lawnTap, 2, "active", shown(lawn, true)},
        {lawnTap, 9, "tween", driveTo(truck, -471), 1},
        {lawnTap, 11, "enabled", enabled("Rotator", back, false), 1},
        {lawnTap, 11, "loop", {{"source", "truckIdle"}, {"action", "play"}}, 1},
        {lawnTap, 11, "active", shown(hint, true), 1},
        {lawnTap, 11, "active", shown(tapTarget, true), 1},
    };
    for (size_t i = 0; i < kRows.size(); ++i) {
      std::string roll = objectPath(*run.at(turf).child(static_cast<int>(i)));
      expected.push_back({lawnTap, 0, "tween", jump(roll, 887, kRows[i].first, kRows[i].second)});
      expected.push_back({lawnTap, 0, "active", shown(roll, true)});
      expected.push_back({lawnTap, 2, "tweenAnim", {{"obj", roll}, {"action", "play"}}});
    }
    for (int i : c.grassLoad) expected.push_back({lawnTap, 0, "active", shown(load(i), false)});
    for (int i : c.gardenLoad) expected.push_back({lawnTap, 9, "active", shown(load(i), true)});

    size_t prompts = 2, cheers = 0;
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const DecorationStep& s = c.steps[k];
      const double t = taps[k + 1];
      for (const Thrown& th : s.throws) {
        expected.push_back({t, 0, "tween", jump(decore.at(th.part), th.x, th.y, th.seconds)});
        expected.push_back({t, 0, "active", shown(decore.at(th.part), true)});
      }
      for (int i : s.shown) expected.push_back({t, 0, "active", shown(decore.at(i), true)});
      for (int i : s.hidden) expected.push_back({t, 0, "active", shown(load(i), false)});
      if (s.after == After::Nothing) {
        // The prompt stays up, and no cheer follows.
        for (double off : timesOf(run, "active", shown(tapTarget, false)))
          EXPECT_GT(std::abs(off - t), kFrame);
        for (double cheer : timesOf(run, "particle", {{"obj", "Site/Effects/taskComplete"}}))
          EXPECT_GT(std::abs(cheer - t - 1), kFrame);
        continue;
      }
      expected.push_back({t, 0, "active", shown(hint, false), prompts - 1});
      expected.push_back({t, 0, "active", shown(tapTarget, false), prompts - 1});
      if (s.after == After::Cheer) {
        expected.push_back({t, 1, "active", shown(hint, true), prompts});
        expected.push_back({t, 1, "active", shown(tapTarget, true), prompts});
        expected.push_back(
            {t, 1, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}, cheers});
        expectCheerSoundsAt(run, t + 1);
        ++prompts;
        ++cheers;
      } else {
        expected.push_back({t, 1, "tween", driveTo(truck, -1588), 1});
        expected.push_back({t, 1, "enabled", enabled("Rotator", back, true), 1});
        expected.push_back(
            {t, 1, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}, cheers});
        expected.push_back({t, 1, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}});
        expected.push_back({t, 1, "loop", {{"source", "truckIdle"}, {"action", "pause"}}});
        expected.push_back({t, 3, "active", shown(panelOf(c.house) + "/Loading", true)});
        EXPECT_EQ(soundsAt(run, t + 1), (std::vector<std::string>{"levelComplete", "truckExit"}));
      }
    }
    expectTimeline(run, expected);

    // The garden load comes back in the truck's order, and leaves nothing on the truck.
    std::vector<std::string> broughtBack, gardenLoad;
    for (auto& e : matching(run, "active", {{"on", true}}))
      if (std::abs(e["t"].get<double>() - (lawnTap + 9)) < kFrame) broughtBack.push_back(e["obj"]);
    for (int i : c.gardenLoad) gardenLoad.push_back(load(i));
    EXPECT_EQ(broughtBack, gardenLoad);
    for (int i : c.grassLoad) EXPECT_FALSE(run.at(load(i)).activeSelf());
    for (int i : c.gardenLoad) EXPECT_FALSE(run.at(load(i)).activeSelf());
    // Only a cheer step brings the prompt back; after the last step it stays away.
    EXPECT_EQ(timesOf(run, "active", shown(tapTarget, true)).size(), prompts);
    EXPECT_FALSE(run.at(tapTarget).activeSelf());
    EXPECT_FALSE(run.at(hint).activeSelf());
    for (const std::string& d : decore) EXPECT_TRUE(run.at(d).activeSelf()) << d;
    // The truck's own engine sound, off since it first parked, stays off.
    EXPECT_EQ(timesOf(run, "enabled", {{"comp", "AudioSource"}, {"obj", truck}}).size(), 1u);
  }
}

TEST(Decoration, StrayTapsWhileTheLawnIsLaidFindNoPrompt) {
  for (int house : {1, 3}) {
    SCOPED_TRACE("house " + std::to_string(house));
    GameRun run("ConstructionScene", std::to_string(house) + ":9");
    const std::string tap = "tap " + script(house) + ".tap\n";
    // Before the truck has parked, then all through the lawn step.
    std::string play = "wait 0.5\n" + tap + "wait 1.6\n" + tap;
    for (int i = 0; i < 10; ++i) play += "wait 1\n" + tap;
    ASSERT_EQ(run.play(play), 0) << run.message();
    EXPECT_EQ(timesOf(run, "sound", {{"clip", "controller"}}).size(), 1u);
    json fields = fieldsOf(run, house);
    for (const std::string d : fields["decore"]) EXPECT_FALSE(run.at(d).activeSelf()) << d;
    EXPECT_TRUE(matching(run, "active", shown(panelOf(house) + "/Loading", true)).empty());
    // Once the truck is back, the prompt is there for the next step.
    ASSERT_EQ(run.play("wait 1.2\n" + tap + "wait 0.1"), 0) << run.message();
    EXPECT_EQ(timesOf(run, "sound", {{"clip", "controller"}}).size(), 2u);
  }
}

TEST(Decoration, TapsAfterTheLastStepOnlyClick) {
  GameRun run("ConstructionScene", "3:9");
  decorate(run, houses()[2]);
  // The prompt is gone, so a further tap can only come from a direct call.
  auto& activity = run.script<DecoreHouse3>();
  size_t before = run.events().size();
  activity.onClick();
  activity.onClick();
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 2);
  for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]["clip"], "controller");
  // The count rests at the last step.
  EXPECT_EQ(activity.taps(), 2);
}

// Houses 3 and 4 differ in their art and their places only: the same taps give the same events,
// object for object.
TEST(Decoration, HousesThreeAndFourBehaveAlike) {
  std::vector<std::vector<std::string>> runs;
  for (int house : {3, 4}) {
    GameRun run("ConstructionScene", std::to_string(house) + ":9");
    decorate(run, houses()[static_cast<size_t>(house - 1)]);
    const std::string panel = panelOf(house);
    GameObject& root = run.at(panel);
    std::vector<std::string> seen;
    for (json e : run.events()) {
      if (e["ev"] == "script" || e["ev"] == "scene") continue;
      if (e.contains("obj")) {
        std::string path = e["obj"];
        // Each house is built in a place of its own.
        if (path == "Site/Surroundings/House" + std::to_string(house)) e["obj"] = "place";
        if (path.rfind(panel, 0) == 0) {
          // Named by child indices from the panel, so that the houses' own names drop out.
          std::string where;
          for (GameObject* o = &run.at(path); o != &root; o = o->parent()) {
            int i = 0;
            while (o->parent()->child(i) != o) ++i;
            where = "/" + std::to_string(i) + where;
          }
          e["obj"] = "panel" + where;
        }
      }
      seen.push_back(e.dump());
    }
    runs.push_back(seen);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// The garden grows round the house as painting left it: the same place and scale on the site.
TEST(Decoration, ThePaintedHouseStandsWhereEveryHouseJobPutsIt) {
  std::ifstream in(std::string(DIG_DATA_DIR) + "/tools/houses/placement.json");
  json placement = json::parse(in);
  for (int house = 1; house <= 4; ++house) {
    SCOPED_TRACE("house " + std::to_string(house));
    GameRun run("ConstructionScene", std::to_string(house) + ":9");
    GameObject& container = run.at(panelOf(house) + "/House");
    json place = placement["house" + std::to_string(house)];
    EXPECT_FLOAT_EQ(container.localPosition().x, place["position"][0].get<float>());
    EXPECT_FLOAT_EQ(container.localPosition().y, place["position"][1].get<float>());
    EXPECT_FLOAT_EQ(container.localScale().x, place["scale"].get<float>());
    EXPECT_FLOAT_EQ(container.localScale().y, place["scale"].get<float>());
    EXPECT_EQ(container.child(0)->name(), "Painted");
  }
}

TEST(Decoration, AWholeSubLevelNineLeadsFromTheWorkshopBackToTheHouses) {
  GameRun run("AssemblingScene", "2:9", {"--ads", "nofill"});
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  std::string play = "wait 2.5\ntap DecoreHouse2.tap\nwait 11.2\n";
  for (int i = 0; i < 4; ++i) play += "tap DecoreHouse2.tap\nwait 1.2\n";
  ASSERT_EQ(run.play(play + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  EXPECT_EQ(SelectionManager2::sceneNum, 9);
  washAll(run, 9);
  ASSERT_EQ(run.play("until-scene HouseSelectionScene 20"), 0) << run.message();
  std::vector<std::string> scenes;
  for (auto& e : run.events("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                              "HouseSelectionScene"}));
}

}  // namespace
}  // namespace dig::test
