/*
 * Plays the hole-filling job of sub-level 1:4 and checks it against the trace and the live
 * objects. The job is four presses of one handle: two tips of mud, a trip off the site to change
 * the load, then two tips of rock and the drive-out. Between presses the handle sleeps, so the
 * play scripts depend on exact waits, and the expected times are offsets from each press. Other
 * tests press at the wrong moments, swap the truck for an object without its parts, and run the
 * sub-level from workshop to wash.
 */
#include <gtest/gtest.h>

#include "activities/site/fillinghole2.h"
#include "flow/Rotator.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "site_support.h"
#include "washing_support.h"

namespace dig::test {
namespace {

const std::string kPanel = "Site/Panels/HoleFilling";
const std::string kTipper = kPanel + "/Lane/Tipper";
const std::string kHandle = kPanel + "/Controls/Handle";
const std::string kHint = kPanel + "/Controls/Hint";
const std::string kMud = kPanel + "/Mud";
const std::string kRock = kPanel + "/Rock";
const std::string kMudLoad = kTipper + "/MudLoad";
const std::string kRockLoad = kTipper + "/RockLoad";

// The four tips of a whole filling, each as soon as the handle is back.
constexpr double kFirstTap = 2.5, kSecondTap = 5.5, kThirdTap = 13, kFourthTap = 16;
// The waits add up to the constants above: 2.5, 2.5 + 3 = 5.5, 5.5 + 7.5 = 13 and 13 + 3 = 16, so
// change both together. The third wait is longer because the rock trip keeps the handle asleep
// until 7 s after the second tap, at 12.5.
const char* kFourTaps =
    "wait 2.5\n"
    "tap fillinghole2.handle\n"
    "wait 3\n"
    "tap fillinghole2.handle\n"
    "wait 7.5\n"
    "tap fillinghole2.handle\n"
    "wait 3\n"
    "tap fillinghole2.handle\n";

Match spinner(const char* wheel, bool on) { return enabled("Rotator", kTipper + "/" + wheel, on); }
// The cast lets the result be compared with plain int literals.
int count(GameRun& run, const char* ev, const Match& m) {
  return static_cast<int>(timesOf(run, ev, m).size());
}

TEST(HoleFilling, FourTapsPlayTheWholeTimeline) {
  GameRun run("ConstructionScene", "1:4");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 6\n"), 0) << run.message();
  // The first drive-in tween marks the start of the job. The taps are given as times of the run
  // instead, which fits only because the job starts within two frames of zero, as checked below.
  const double Start = timesOf(run, "tween", moveTo(kTipper, -540, -45, 2)).at(0);
  const double First = kFirstTap, Second = kSecondTap, Third = kThirdTap, Fourth = kFourthTap;
  EXPECT_LE(Start, 2 * kFrame);
  const Match gone = moveTo(kTipper, -1680, -45, 2);
  // The last number of an entry counts earlier events with the same match over the whole run, not
  // since that tap. The hint, for example, appears at 2, 5, 12.5 and 15.5 s, which are numbers 0
  // to 3. An extra or lost event therefore shifts the later entries with that match.
  expectTimeline(run,
                 {
                     {Start, 2, "enabled", spinner("wheel_back", false)},
                     {Start, 2, "enabled", spinner("wheel_front", false)},
                     {Start, 2, "loop", loop("truckIdle", "play")},
                     {Start, 2, "enabled", enabled("AudioSource", kTipper, false)},
                     {Start, 2, "active", shown(kHint, true)},
                     {Start, 2, "enabled", enabled("Button", kHandle, true)},

                     {First, 0, "anim", anim(kTipper, "fillingmud")},
                     {First, 0, "sound", clip("sand")},
                     {First, 0, "enabled", enabled("Button", kHandle, false)},
                     {First, 0, "active", shown(kHint, false)},
                     {First, 0.5, "active", shown(kMud, true)},
                     {First, 2.5, "active", shown(kHint, true), 1},
                     {First, 2.5, "enabled", enabled("Button", kHandle, true), 1},

                     {Second, 0, "anim", anim(kTipper, "fillingmud1")},
                     {Second, 0, "sound", clip("sand"), 1},
                     {Second, 0, "active", shown(kHint, false), 1},
                     {Second, 0.5, "anim", anim(kMud, "mudhole")},
                     {Second, 2, "enabled", enabled("Image", kMudLoad, false)},
                     {Second, 3.5, "tween", gone},
                     {Second, 3.5, "enabled", spinner("wheel_back", true)},
                     {Second, 3.5, "enabled", spinner("wheel_front", true)},
                     {Second, 5, "tween", moveTo(kTipper, -540, -45, 2), 1},
                     {Second, 5, "enabled", enabled("Image", kRockLoad, true)},
                     {Second, 7, "enabled", spinner("wheel_back", false), 1},
                     {Second, 7, "enabled", spinner("wheel_front", false), 1},
                     {Second, 7, "loop", loop("truckIdle", "play"), 1},
                     {Second, 7, "active", shown(kHint, true), 2},
                     {Second, 7, "enabled", enabled("Button", kHandle, true), 2},

                     {Third, 0, "anim", anim(kTipper, "fillingRock")},
                     {Third, 0, "sound", clip("sand"), 2},
                     {Third, 0.5, "active", shown(kRock, true)},
                     {Third, 2.5, "active", shown(kHint, true), 3},
                     {Third, 2.5, "enabled", enabled("Button", kHandle, true), 3},

                     {Fourth, 0, "anim", anim(kTipper, "fillingRock1")},
                     {Fourth, 0, "sound", clip("sand"), 3},
                     {Fourth, 0.5, "anim", anim(kRock, "mudhole")},
                     {Fourth, 2, "enabled", enabled("Image", kRockLoad, false)},
                     {Fourth, 3.5, "tween", gone, 1},
                     {Fourth, 3.5, "enabled", spinner("wheel_back", true), 1},
                     {Fourth, 3.5, "particle", {{"obj", "Site/Effects/taskComplete"}, {"action", "play"}}},
                     {Fourth, 3.5, "particle", {{"obj", "Site/Effects/levelComplete"}, {"action", "play"}}},
                     {Fourth, 3.5, "sound", clip("levelComplete")},
                     {Fourth, 3.5, "loop", loop("truckIdle", "pause")},
                     {Fourth, 3.5, "sound", clip("truckExit")},
                     {Fourth, 5.5, "active", shown(kPanel + "/Loading", true)},
                 });
  EXPECT_EQ(count(run, "sound", clip("controller")), 4);
  // The idle loop is started at each parking and stopped by the drive-out only.
  std::vector<std::string> idle;
  for (auto& e : matching(run, "loop", {{"source", "truckIdle"}})) idle.push_back(e["action"]);
  EXPECT_EQ(idle, (std::vector<std::string>{"play", "play", "pause"}));
  // The mud and the rock stay in the hole to the end; the handle is never offered after the last tip.
  EXPECT_TRUE(run.at(kMud).activeSelf());
  EXPECT_TRUE(run.at(kRock).activeSelf());
  // A piece hidden and then shown again would still pass the activeSelf checks, so the trace is
  // searched for any hiding.
  EXPECT_EQ(count(run, "active", {{"on", false}, {"obj", kMud}}), 0);
  EXPECT_EQ(count(run, "active", {{"on", false}, {"obj", kRock}}), 0);
  // The four offers follow the first parking, the first tip, the return with the rock and the
  // third tip.
  EXPECT_EQ(count(run, "enabled", enabled("Button", kHandle, true)), 4);
}

TEST(HoleFilling, TheRockTripLeavesTheSiteAndParksExactlyAgain) {
  GameRun run("ConstructionScene", "1:4");
  GameObject& tipper = run.at(kTipper);
  // This stops 3.4 s after the second tap, a tenth of a second before the tipper pulls away at
  // 3.5.
  ASSERT_EQ(run.play("wait 2.5\ntap fillinghole2.handle\nwait 3\ntap fillinghole2.handle\nwait 3.4"), 0)
      << run.message();
  // Parked, emptied, about to pull away.
  EXPECT_NEAR(tipper.localPosition().x, -540, 0.01);
  // The children are taken by index here: 0 is the mud load, 1 the rock load, and 4 and 5 are the
  // wheels. Reordering them in the prefab would break these checks. Neither load shows between the
  // emptying at 2 s and the turn at 5 s.
  EXPECT_FALSE(tipper.child(0)->get<Image>()->enabled());
  EXPECT_FALSE(tipper.child(1)->get<Image>()->enabled());
  // At the turn, 5 s after the tip, the tipper is out of sight to the left.
  ASSERT_EQ(run.play("wait 1.58"), 0);
  // This is 3.4 + 1.58 = 4.98 s after the tap, just before the turn. The turn comes 1.5 s into a 2
  // s drive, so the check asks for a place past -1500 and not for the tween's end at -1680.
  EXPECT_LT(tipper.localPosition().x, -1500);
  // The right edge must be beyond the left side of the canvas, because the rock load is switched
  // on at the turn and would otherwise pop into view.
  EXPECT_LT(canvasSpan(tipper).right, -kCanvasHalfWidth);
  EXPECT_TRUE(tipper.child(4)->get<Rotator>()->enabled());
  // On the way back with the rock, and parked on the very spot it left, wheels still.
  ASSERT_EQ(run.play("wait 1"), 0);
  EXPECT_GT(tipper.localPosition().x, -1500);
  EXPECT_TRUE(tipper.child(1)->get<Image>()->enabled());
  // The tipper parks 7 s after the tap, and this wait ends at 4.98 + 1 + 1.05 = 7.03 s, just past
  // it.
  ASSERT_EQ(run.play("wait 1.05"), 0);
  EXPECT_NEAR(tipper.localPosition().x, -540, 0.01);
  EXPECT_NEAR(tipper.localPosition().y, -45, 0.01);
  EXPECT_FALSE(tipper.child(4)->get<Rotator>()->enabled());
  EXPECT_FALSE(tipper.child(5)->get<Rotator>()->enabled());
  EXPECT_TRUE(run.at(kHint).activeSelf());
}

TEST(HoleFilling, TheHoleFillsFromMudToRockLevelWithTheGround) {
  GameRun run("ConstructionScene", "1:4");
  auto sprite = [&](const std::string& o) { return run.at(o).get<Image>()->sprite(); };
  // Each picture is read once its change has had time to play: the heap appears 0.5 s after a tap
  // and is read at 1 s, while the flattening starts at 0.5 s and is read at 2 s. The waits still
  // put the taps at 2.5, 5.5, 13 and 16 s.
  ASSERT_EQ(run.play("wait 2.5\ntap fillinghole2.handle\nwait 1"), 0);
  EXPECT_EQ(sprite(kMud), "site/mud_heap");
  EXPECT_FALSE(run.at(kRock).activeSelf());
  ASSERT_EQ(run.play("wait 2\ntap fillinghole2.handle\nwait 2"), 0);
  EXPECT_EQ(sprite(kMud), "site/mud_flat");
  ASSERT_EQ(run.play("wait 5.5\ntap fillinghole2.handle\nwait 1"), 0);
  EXPECT_EQ(sprite(kRock), "site/rock_heap");
  ASSERT_EQ(run.play("wait 2\ntap fillinghole2.handle\nwait 2"), 0);
  // Mud and rock both play a state named mudhole, so the sprite is what shows that each ends in
  // its own flat picture.
  EXPECT_EQ(sprite(kRock), "site/rock_flat");
  // The rock lies flush over the whole hole.
  EXPECT_NEAR(run.at(kRock).localScale().y, 1, 1e-3);
}

TEST(HoleFilling, TapsBeforeParkingDuringATipAndDuringTheTripNeverReachTheHandle) {
  GameRun run("ConstructionScene", "1:4");
  // The presses fall at 0.5, 1.9, 2.5, 3.5 twice and 4.95 s. The handle wakes at about 2 s and
  // again at 5 s, so only the one at 2.5 s counts, and those at 1.9 and 4.95 s test the last
  // moments of each sleep.
  ASSERT_EQ(run.play("wait 0.5\ntap fillinghole2.handle\nwait 1.4\ntap fillinghole2.handle\n"
                     "wait 0.6\ntap fillinghole2.handle\n"
                     "wait 1\ntap fillinghole2.handle\ntap fillinghole2.handle\n"
                     "wait 1.45\ntap fillinghole2.handle\n"),
            0)
      << run.message();
  EXPECT_EQ(run.script<fillinghole2>().taps(), 1);
  // A single click sound shows that the other presses never reached the handler, since it clicks
  // even for a press it has no use for.
  EXPECT_EQ(count(run, "sound", clip("controller")), 1);

  // The second tip, then presses all through the rock trip: the handle sleeps until it parks.
  ASSERT_EQ(run.play("wait 0.1\ntap fillinghole2.handle\n"
                     "wait 1\ntap fillinghole2.handle\nwait 2.5\ntap fillinghole2.handle\n"
                     "wait 1.5\ntap fillinghole2.handle\nwait 1.9\ntap fillinghole2.handle\n"),
            0);
  // The second tip starts at 5.05 s, so the handle wakes at about 12.05 s. The presses at 6.05,
  // 8.55, 10.05 and 11.95 s are all too early; the next one, at 12.1 s, is the third tip.
  EXPECT_EQ(run.script<fillinghole2>().taps(), 2);
  EXPECT_EQ(count(run, "anim", anim(kTipper, "fillingRock")), 0);
  ASSERT_EQ(run.play("wait 0.15\ntap fillinghole2.handle\n"), 0);
  EXPECT_EQ(run.script<fillinghole2>().taps(), 3);
  EXPECT_EQ(count(run, "anim", anim(kTipper, "fillingRock")), 1);
}

TEST(HoleFilling, APressAfterTheFourthOnlyClicks) {
  GameRun run("ConstructionScene", "1:4");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 1\n"), 0) << run.message();
  size_t before = run.events().size();
  auto& filling = run.script<fillinghole2>();
  // The handle is disabled after the last tip, so the handler is called directly. It still counts
  // the press, which makes five taps.
  filling.onClickHandle();
  EXPECT_EQ(filling.taps(), 5);
  auto after = run.events();
  // No frame runs between the two readings of the trace, so whatever is added comes from the call
  // itself.
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back()["clip"], "controller");
  // The run goes on from about 17 s to 22 s, past the loading screen at 16 + 5.5 = 21.5 s, so a
  // second ending would show in the counts below.
  run.play("wait 5");
  // Two drives to the left are right for a whole job: one to fetch the rock and one to leave.
  EXPECT_EQ(count(run, "tween", moveTo(kTipper, -1680, -45, 2)), 2);
  EXPECT_EQ(count(run, "active", shown(kPanel + "/Loading", true)), 1);
  EXPECT_EQ(count(run, "anim", {{"obj", kTipper}}), 4);
}

// A truck without the load pieces and wheels the job turns on and off: the job passes over them
// and still plays to its end.
TEST(HoleFilling, ATruckWithoutLoadsOrWheelsIsPassedOver) {
  GameRun run("ConstructionScene", "1:4");
  // The scene is replaced before any time is played, so the tap times still hold. The taps name
  // the script's handle and not a path, which is why the same commands work under the new name
  // Fill.
  run.loadScene(R"({"objects": [{"instance": "prefabs/construction/hole_filling.json", "name": "Fill",
    "overrides": [{"path": "", "script": "fillinghole2", "fields": {"truck": "Fill/Hole"}}]}]})");
  ASSERT_EQ(run.play(std::string(kFourTaps) + "wait 6\n"), 0) << run.message();
  EXPECT_EQ(run.script<fillinghole2>().taps(), 4);
  EXPECT_TRUE(run.at("Fill/Rock").activeSelf());
  // The drives are now made by the hole object named as the truck, and both still happen without
  // wheels or loads.
  EXPECT_EQ(count(run, "tween", moveTo("Fill/Hole", -1680, -45, 2)), 2);
  EXPECT_TRUE(run.at("Fill/Loading").activeSelf());
}

// Sub-level 4 of the first house from the workshop to the next workshop: the tipper is built and
// fuelled, fills the hole, is washed, and the plan moves on.
TEST(HoleFilling, AWholeSubLevelFromTheWorkshopToTheWash) {
  GameRun run("AssemblingScene", "1:4");
  ASSERT_EQ(workshopToSite(run), 0) << run.message();
  // The site has only just loaded when workshopToSite returns, so the waits in kFourTaps count
  // from there as they do in a run that starts on the site.
  ASSERT_EQ(run.play(std::string(kFourTaps) + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  EXPECT_EQ(count(run, "anim", {{"obj", kTipper}}), 4);
  washAll(run, 4);
  ASSERT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  // The plan moves from sub-level 4 to 5 once the wash is done and the workshop has loaded again.
  EXPECT_EQ(SelectionManager2::sceneNum, 5);
}

}  // namespace
}  // namespace dig::test
