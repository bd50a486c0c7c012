#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "activities/site/LandPlowing2.h"
#include "flow/Rotator.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/world.h"
#include "site_support.h"
#include "test_support.h"

namespace dig::test {
namespace {

using nlohmann::json;

const std::string kPanel = "Site/Panels/LandPlowing";
const std::string kTractor = kPanel + "/Lane/Tractor";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";

// The two presses of a whole plowing, at fixed times of the run.
constexpr double kFirstTap = 1.5;
constexpr double kSecondTap = 8.0;
const char* kTwoTaps =
    "wait 1.5\n"
    "tap LandPlowing2.handle\n"
    "wait 6.5\n"
    "tap LandPlowing2.handle\n";

// When the activity started: the resolution request is its very first step.
double sceneStart(GameRun& run) { return timesOf(run, "resolution", {{"w", 1920}}).at(0); }

Match spinner(const char* wheel, bool on) { return enabled("Rotator", kTractor + "/" + wheel, on); }
Match tweenTo(float x, float y) {
  return {{"obj", kTractor}, {"kind", "localMove"}, {"to", {x, y, 0}}, {"dur", 2}};
}

int soundCount(GameRun& run, const std::string& clip) {
  return static_cast<int>(run.times("sound", "clip", clip).size());
}

TEST(LandPlowing, TwoTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "1:1");
  ASSERT_EQ(run.play(std::string(kTwoTaps) + "wait 6.5\n"), 0) << run.message();
  double start = sceneStart(run);
  // The director shows the panel on its first frame; the activity starts on the next.
  EXPECT_LE(start, 2 * kFrame);

  const double Start = start, First = kFirstTap, Second = kSecondTap;
  const std::string field = kPanel + "/Field";
  expectTimeline(run,
                 {
                     {Start, 0, "resolution", {{"w", 1920}, {"h", 1080}, {"full", true}}},
                     {Start, 0, "tween", tweenTo(-1106, -97)},
                     {Start, 0.3, "anim", anim(field, "grass")},
                     {Start, 1.3, "enabled", spinner("wheel_back", false)},
                     {Start, 1.3, "enabled", spinner("wheel_front", false)},
                     {Start, 1.3, "loop", loop("truckIdle", "play")},
                     {Start, 1.3, "enabled", enabled("AudioSource", kTractor, false)},
                     {Start, 1.3, "active", shown(kHint, true)},
                     {Start, 1.3, "enabled", enabled("Button", kHandle, true)},

                     {First, 0, "enabled", spinner("wheel_back", true)},
                     {First, 0, "enabled", spinner("wheel_front", true)},
                     {First, 0, "anim", anim(field, "grass1")},
                     {First, 0, "anim", anim(kTractor, "plowgrass")},
                     {First, 0, "enabled", enabled("AnimationController", kTractor, true)},
                     {First, 0, "loop", loop("grassCutting", "play")},
                     {First, 0, "enabled", enabled("Button", kHandle, false)},
                     {First, 0, "active", shown(kHint, false)},
                     {First, 6, "enabled", spinner("wheel_back", false), 1},
                     {First, 6, "enabled", spinner("wheel_front", false), 1},
                     {First, 6, "loop", loop("grassCutting", "pause")},
                     {First, 6, "active", shown(kHint, true), 1},
                     {First, 6, "enabled", enabled("Button", kHandle, true), 1},

                     {Second, 0, "enabled", spinner("wheel_back", true), 1},
                     {Second, 0, "anim", anim(kTractor, "plowgrass1")},
                     {Second, 0, "anim", anim(field, "grass2")},
                     {Second, 0, "loop", loop("grassCutting", "play"), 1},
                     {Second, 0, "enabled", enabled("Button", kHandle, false), 1},
                     {Second, 0, "active", shown(kHint, false), 1},
                     {Second, 4, "enabled", enabled("AnimationController", kTractor, false)},
                     {Second, 4, "tween", tweenTo(2592, -97)},
                     {Second, 4, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
                     {Second, 4, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
                     {Second, 4, "sound", {{"clip", "levelComplete"}}},
                     {Second, 4, "loop", loop("truckIdle", "pause")},
                     {Second, 4, "sound", {{"clip", "truckExit"}}},
                     {Second, 4, "loop", loop("grassCutting", "pause"), 1},
                     {Second, 6, "active", shown(kPanel + "/Loading", true)},
                 });
  // Every press clicks, and nothing clicks without a press.
  auto clicks = run.times("sound", "clip", "controller");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_NEAR(clicks[0], kFirstTap, kFrame);
  EXPECT_NEAR(clicks[1], kSecondTap, kFrame);
  // The cutter is heard during the two passes only.
  std::vector<std::string> cutter;
  for (auto& e : matching(run, "loop", {{"source", "grassCutting"}})) cutter.push_back(e["action"]);
  EXPECT_EQ(cutter, (std::vector<std::string>{"play", "pause", "play", "pause"}));
  // The four sounds of the drive-out come in this order.
  std::vector<std::string> order;
  for (auto& e : run.events())
    if (e["t"].get<double>() > kSecondTap + 3 && (e["ev"] == "sound" || e["ev"] == "loop"))
      order.push_back(e.contains("clip")
                          ? e["clip"].get<std::string>()
                          : e["source"].get<std::string>() + " " + e["action"].get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{"levelComplete", "truckIdle pause", "truckExit",
                                             "grassCutting pause"}));
}

TEST(LandPlowing, TheFieldTurnsFromTallGrassToFurrows) {
  GameRun run("ConstructionScene", "1:1");
  auto soil = [&] { return run.at(kPanel + "/Field/Soil").get<Image>()->sprite(); };
  run.play("wait 1.5");
  EXPECT_EQ(soil(), "site/grass_tall");
  run.play("tap LandPlowing2.handle\nwait 6.4");
  EXPECT_EQ(soil(), "site/grass_half");
  EXPECT_TRUE(run.at(kPanel + "/Field/Soil").activeSelf());
  run.play("tap LandPlowing2.handle\nwait 4");
  EXPECT_EQ(soil(), "site/furrows");
  // The plowed field is one picture again: the strips the plough uncovered are put away.
  EXPECT_FALSE(run.at(kPanel + "/Field/Standing").activeSelf());
  EXPECT_FALSE(run.at(kPanel + "/Field/Plowed").activeSelf());
}

TEST(LandPlowing, TapsWhileAPassRunsNeverReachTheHandle) {
  GameRun run("ConstructionScene", "1:1");
  // Too early (the handle still sleeps), then during each pass, also twice in one go.
  ASSERT_EQ(run.play("wait 0.5\ntap LandPlowing2.handle\nwait 1\n"
                     "tap LandPlowing2.handle\n"
                     "wait 0.5\ntap LandPlowing2.handle\ntap LandPlowing2.handle\n"
                     "wait 3\ntap LandPlowing2.handle\n"
                     "wait 1.9\ntap LandPlowing2.handle\n"),
            0)
      << run.message();
  EXPECT_EQ(run.script<LandPlowing2>().taps(), 1);
  EXPECT_EQ(soundCount(run, "controller"), 1);
  EXPECT_TRUE(timesOf(run, "anim", {{"state", "plowgrass1"}}).empty());

  // The handle is back 6 s after the press at 1.5 s; the second pass can't be pressed twice either.
  ASSERT_EQ(run.play("wait 0.7\ntap LandPlowing2.handle\nwait 0.1\ntap LandPlowing2.handle\n"
                     "wait 3\ntap LandPlowing2.handle\n"),
            0);
  EXPECT_EQ(run.script<LandPlowing2>().taps(), 2);
  EXPECT_EQ(soundCount(run, "controller"), 2);
  EXPECT_EQ(timesOf(run, "anim", {{"state", "plowgrass1"}}).size(), 1u);
}

TEST(LandPlowing, APressAfterTheSecondOnlyClicks) {
  GameRun run("ConstructionScene", "1:1");
  ASSERT_EQ(run.play(std::string(kTwoTaps) + "wait 1\n"), 0) << run.message();
  size_t before = run.events().size();
  // The handle sleeps now, so a third press can only come from a direct call.
  auto& plowing = run.script<LandPlowing2>();
  plowing.onClickHandle();
  plowing.onClickHandle();
  EXPECT_EQ(plowing.taps(), 4);
  auto after = run.events();
  ASSERT_EQ(after.size(), before + 2);
  for (size_t i = before; i < after.size(); ++i) EXPECT_EQ(after[i]["clip"], "controller");

  // The end goes on exactly once: one drive-out, one loading screen, no pass started again.
  run.play("wait 5.2");
  EXPECT_EQ(timesOf(run, "tween", tweenTo(2592, -97)).size(), 1u);
  EXPECT_EQ(timesOf(run, "active", shown(kPanel + "/Loading", true)).size(), 1u);
  EXPECT_EQ(timesOf(run, "anim", {{"obj", kTractor}}).size(), 2u);
  EXPECT_EQ(timesOf(run, "loop", loop("grassCutting", "play")).size(), 2u);
}

TEST(LandPlowing, TheTractorDrivesOffFreeOfItsAnimationWithItsWheelsTurning) {
  GameRun run("ConstructionScene", "1:1");
  ASSERT_EQ(run.play(std::string(kTwoTaps) + "wait 6.1\n"), 0) << run.message();
  // Let go of by the animation before the drive-out starts, and never taken up again.
  auto all = run.events();
  long letGo = -1, driveOut = -1;
  for (size_t i = 0; i < all.size(); ++i) {
    auto& e = all[i];
    if (e["ev"] == "enabled" && e["obj"] == kTractor && e["comp"] == "AnimationController") {
      if (e["on"] == false) letGo = static_cast<long>(i);
      if (e["on"] == true) {
        EXPECT_LT(e["t"].get<double>(), kSecondTap) << "enabled again";
      }
    }
    if (e["ev"] == "tween" && e["obj"] == kTractor && e["to"] == json{2592, -97, 0})
      driveOut = static_cast<long>(i);
  }
  ASSERT_GE(letGo, 0);
  EXPECT_LT(letGo, driveOut);
  GameObject& tractor = run.at(kTractor);
  EXPECT_FALSE(tractor.get<AnimationController>()->enabled());
  // Nothing fights the tween: the tractor ends where it was sent.
  EXPECT_NEAR(tractor.localPosition().x, 2592, 0.01);
  EXPECT_NEAR(tractor.localPosition().y, -97, 0.01);
  // The second press set the wheels turning and nothing stopped them.
  EXPECT_TRUE(timesOf(run, "enabled", spinner("wheel_back", false)).back() < kSecondTap);
  EXPECT_TRUE(tractor.child(5)->get<Rotator>()->enabled());
  EXPECT_TRUE(tractor.child(6)->get<Rotator>()->enabled());
  // The handle is never offered again.
  EXPECT_EQ(timesOf(run, "enabled", enabled("Button", kHandle, true)).size(), 2u);
}

TEST(LandPlowing, APressBeforeTheTractorParksStartsAtOnceAndTheHandleStillComesBack) {
  // The scene keeps the handle asleep until the tractor parks; a press that gets through anyway
  // plows at once, and the parking still offers the handle.
  GameRun run("ConstructionScene", "1:1");
  run.play("wait 0.5");
  run.script<LandPlowing2>().onClickHandle();
  run.play("wait 1");
  double start = sceneStart(run);
  EXPECT_NEAR(timesOf(run, "anim", {{"state", "plowgrass"}}).at(0), 0.5, kFrame);
  EXPECT_NEAR(timesOf(run, "enabled", enabled("Button", kHandle, true)).at(0) - start, 1.3, kFrame);
  EXPECT_TRUE(run.at(kHint).activeSelf());
}

// A copy of the game's data in which the washing scene is missing from disk.
std::string dataWithoutWashing() {
  namespace fs = std::filesystem;
  fs::path root = tempDir();
  fs::create_directory_symlink(fs::path(DIG_DATA_DIR) / "assets", root / "assets");
  fs::create_directory(root / "scenes");
  for (auto& entry : fs::directory_iterator(fs::path(DIG_DATA_DIR) / "scenes"))
    if (entry.path().filename() != "WashingScene.json")
      fs::create_symlink(entry.path(), root / "scenes" / entry.path().filename());
  return root.string();
}

TEST(LandPlowing, WithoutAWashingSceneTheSiteStaysAndNothingBreaks) {
  std::string data = dataWithoutWashing();
  setenv("DIG_AND_BUILD_DATA", data.c_str(), 1);
  GameRun run("ConstructionScene", "1:1");
  unsetenv("DIG_AND_BUILD_DATA");
  // The loading screen comes 6 s after the second press and asks for the wash 2.05 s later.
  ASSERT_EQ(run.play(std::string(kTwoTaps) + "wait 9\ntap LandPlowing2.handle\n"), 0) << run.message();
  int reported = 0;
  for (auto& e : run.events("log"))
    reported += e["text"].get<std::string>().find("WashingScene") != std::string::npos;
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(run.engine.world().sceneName(), "ConstructionScene");
  EXPECT_TRUE(run.at(kPanel + "/Loading/Screen").activeInHierarchy());
  EXPECT_EQ(run.script<LandPlowing2>().taps(), 2);
  // The home control still takes the child back to the houses.
  ASSERT_EQ(run.play("tap Home\nwait 0.5\n"), 0) << run.message();
  EXPECT_EQ(run.engine.world().sceneName(), "HouseSelectionScene");
}

}  // namespace
}  // namespace dig::test
