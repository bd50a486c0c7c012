#include <gtest/gtest.h>

#include "activities/site/TreeCutting2.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/TreeCutting";
const std::string kCutter = kPanel + "/Road/Cutter";
const std::string kLoader = kPanel + "/Road/Loader";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";

// The four taps of a whole job, each soon after the handle comes back.
const char* kFourTaps =
    "wait 1.5\ntap TreeCutting2.handle\n"
    "wait 2.5\ntap TreeCutting2.handle\n"
    "wait 3\ntap TreeCutting2.handle\n"
    "wait 3\ntap TreeCutting2.handle\n";

Match move(const std::string& obj, float x, float y, float seconds) {
  return {{"obj", obj}, {"kind", "localMove"}, {"to", {x, y, 0}}, {"dur", seconds}};
}
std::string tree(int i) { return kPanel + "/Grove/Tree" + std::to_string(i); }
std::string log(int i) { return kLoader + "/Log" + std::to_string(i); }

// The wheels of both vehicles, all four turned on or off together.
std::vector<Expected> wheels(double base, double after, bool on, size_t nth) {
  std::vector<Expected> out;
  for (const std::string& wheel :
       {kCutter + "/wheel_back", kCutter + "/wheel_front", kLoader + "/wheel_back", kLoader + "/wheel_front"})
    out.push_back({base, after, "enabled", enabled("Rotator", wheel, on), nth});
  return out;
}

std::vector<std::string> objectsSwitched(GameRun& run, const std::string& prefix, bool on) {
  std::vector<std::string> out;
  for (auto& e : run.events("active"))
    if (e["on"] == on && e["obj"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(e["obj"]);
  return out;
}

TEST(TreeCutting, FourTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "2:10");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 6.5\n"), 0) << run.message();
  double start = timesOf(run, "tween", move(kCutter, -478, -110, 1)).at(0);
  EXPECT_LE(start, 2 * kFrame);
  auto taps = run.times("sound", "clip", "controller");
  ASSERT_EQ(taps.size(), 4u);

  std::vector<Expected> steps = {
      {start, 0, "tween", move(kLoader, 640, -138, 2)},
      {start, 1, "active", shown(kHint, true)},
      {start, 1, "enabled", enabled("AudioSource", kCutter, false)},
      {start, 1, "loop", loop("truckIdle", "play")},
      {start, 1, "enabled", enabled("Button", kHandle, true)},
  };
  auto parked = wheels(start, 1, false, 0);
  steps.insert(steps.end(), parked.begin(), parked.end());

  // Each cut: when the cutter steps on and its tree goes, when the log lands, when the handle is back.
  struct Cut {
    const char* state;
    double step;
    float x;
    int tree;
    double logAt, backAt;
  };
  const Cut cuts[] = {{"cutTree1", 0.5, -423, 2, 1.8, 2.3},
                      {"cutTree2", 0.7, -375, 3, 2.1, 2.6},
                      {"cutTree3", 0.7, -346, 0, 2.1, 2.6},
                      {"cutTree4", 1.3, -236, 1, 2.3, 0}};
  for (size_t i = 0; i < 4; ++i) {
    const Cut& c = cuts[i];
    double t = taps[i];
    steps.push_back({t, 0, "anim", {{"obj", kCutter}, {"state", c.state}}});
    steps.push_back({t, 0, "enabled", enabled("Button", kHandle, false), i});
    steps.push_back({t, 0, "active", shown(kHint, false), i});
    steps.push_back({t, 0, "loop", loop("treeCutting", "play"), i});
    steps.push_back({t, c.step, "tween", move(kCutter, c.x, -110, 1)});
    steps.push_back({t, c.step, "active", shown(tree(c.tree), false)});
    steps.push_back({t, c.logAt, "active", shown(log(static_cast<int>(i)), true)});
    steps.push_back({t, c.logAt, "loop", loop("treeCutting", "pause"), i});
    if (c.backAt > 0) {
      steps.push_back({t, c.backAt, "enabled", enabled("Button", kHandle, true), i + 1});
      steps.push_back({t, c.backAt, "active", shown(kHint, true), i + 1});
    }
  }
  const double last = taps[3];
  for (const Expected& e : std::vector<Expected>{
           {last, 3.3, "tween", move(kCutter, 2312, -110, 5)},
           {last, 3.3, "tween", move(kLoader, 2312, -138, 3)},
           {last, 3.3, "loop", loop("truckIdle", "pause")},
           {last, 3.3, "sound", {{"clip", "truckExit"}}},
           {last, 3.3, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
           {last, 3.3, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
           {last, 3.3, "sound", {{"clip", "levelComplete"}}},
           {last, 5.3, "active", shown(kPanel + "/Loading", true)},
           {last, 5.3, "analytics", {{"status", "complete"}, {"names", {"Main_Level1", "Sub_Level10"}}}},
       })
    steps.push_back(e);
  auto leaving = wheels(last, 3.3, true, 0);
  steps.insert(steps.end(), leaving.begin(), leaving.end());
  expectTimeline(run, steps);

  // The trees go from the nearest on, and the logs pile up on the loader from the bottom.
  EXPECT_EQ(objectsSwitched(run, kPanel + "/Grove/Tree", false),
            (std::vector<std::string>{tree(2), tree(3), tree(0), tree(1)}));
  EXPECT_EQ(objectsSwitched(run, kLoader + "/Log", true),
            (std::vector<std::string>{log(0), log(1), log(2), log(3)}));
  // The loader has left the site while the cutter is still on its way out.
  EXPECT_NEAR(run.at(kLoader).localPosition().x, 2312, 0.01);
  EXPECT_LT(run.at(kCutter).localPosition().x, 2300);
}

TEST(TreeCutting, TapsBeforeParkingOrDuringACutNeverReachTheHandle) {
  GameRun run("ConstructionScene", "2:10");
  // Before the cutter parks, then twice during the first cut and once just before the handle is back.
  ASSERT_EQ(run.play("wait 0.5\ntap TreeCutting2.handle\n"
                     "wait 1\ntap TreeCutting2.handle\n"
                     "wait 0.5\ntap TreeCutting2.handle\ntap TreeCutting2.handle\n"
                     "wait 1.7\ntap TreeCutting2.handle\n"),
            0)
      << run.message();
  auto& cutting = run.script<TreeCutting2>();
  EXPECT_EQ(cutting.taps(), 1);
  EXPECT_EQ(run.times("sound", "clip", "controller").size(), 1u);
  EXPECT_TRUE(timesOf(run, "anim", {{"state", "cutTree2"}}).empty());
  // 2.3 s after the first cut the handle is back, and the second cut goes.
  ASSERT_EQ(run.play("wait 0.2\ntap TreeCutting2.handle\n"), 0);
  EXPECT_EQ(cutting.taps(), 2);
  EXPECT_EQ(timesOf(run, "anim", {{"state", "cutTree2"}}).size(), 1u);
}

TEST(TreeCutting, PressesAfterTheLastCutOnlyClickAndTheEndComesOnce) {
  GameRun run("ConstructionScene", "2:10");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 1\n"), 0) << run.message();
  auto& cutting = run.script<TreeCutting2>();
  size_t before = run.events().size();
  // The handle sleeps now, so further presses can only come from direct calls.
  cutting.onClickHandle();
  cutting.onClickHandle();
  EXPECT_EQ(cutting.taps(), 4);
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 2);
  for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]["clip"], "controller");

  // The report carries the selection as it is when the loading screen comes.
  SelectionManager2::HouseNum = 3;
  run.play("wait 5");
  auto reports = matching(run, "analytics", {{"status", "complete"}});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["names"], (nlohmann::json{"Main_Level3", "Sub_Level10"}));
  EXPECT_GE(reports[0]["t"].get<double>(), timesOf(run, "active", shown(kPanel + "/Loading", true)).at(0));
  EXPECT_EQ(timesOf(run, "tween", move(kCutter, 2312, -110, 5)).size(), 1u);
  EXPECT_EQ(timesOf(run, "loop", loop("treeCutting", "play")).size(), 4u);
}

TEST(TreeCutting, AGroveShorterThanTheCutsStillPlaysToTheEnd) {
  GameRun run("ConstructionScene", "2:10");
  run.loadScene(R"({"objects": [
    {"instance": "prefabs/services.json"},
    {"instance": "prefabs/construction/tree_cutting.json", "name": "Job",
     "overrides": [{"path": "", "script": "TreeCutting2",
                    "fields": {"tree": ["Job/Grove/Tree2"], "loadertree": []}}]}
  ]})");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 6\n"), 0) << run.message();
  EXPECT_EQ(run.script<TreeCutting2>().taps(), 4);
  EXPECT_FALSE(run.at("Job/Grove/Tree2").activeSelf());
  EXPECT_TRUE(run.at("Job/Grove/Tree0").activeSelf());
  EXPECT_TRUE(run.at("Job/Loading").activeSelf());
}

// House 2 opens with the cutter: from its workshop through the site to the wash and on.
TEST(TreeCutting, TheWholeSubLevelFromTheWorkshopToTheNextOne) {
  GameRun run("AssemblingScene", "2:10", {"--ads", "nofill"});
  auto scenes = playSubLevel(run, 10, kFourTaps);
  EXPECT_NE(SelectionManager2::sceneNum, 10);
  EXPECT_EQ(scenes, (std::vector<std::string>{"AssemblingScene", "ConstructionScene", "WashingScene",
                                              "AssemblingScene"}));
}

}  // namespace
}  // namespace dig::test
