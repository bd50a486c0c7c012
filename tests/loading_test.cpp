/*
 * Runs the loading screens, the advertisement pacing and the banner inside a small scene built
 * from the real prefabs, and judges them by the events the run records. A test calls start()
 * first, because the shared run is null until then. It then activates a screen with show(), lets
 * scripted time pass with play(), and compares event times with the moment show() returned. Every
 * loading screen begins inactive, so its timing starts only when a test shows it.
 */
#include <gtest/gtest.h>

#include "ads/AdCaller.h"
#include "flow/Loading2.h"
#include "game_support.h"
#include "platform/services.h"

namespace dig::test {
namespace {

// A scene of the real prefabs: the services, and loading screens in each of their modes.
const char* kLoadingScene = R"({"objects": [
  {"instance": "prefabs/services.json"},
  {"name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "children": [
    {"instance": "prefabs/loading.json", "name": "ToSite", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "ConstructionScene"}}]},
    {"instance": "prefabs/loading.json", "name": "Late", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"sceneToLoad": "ConstructionScene", "wait": 0.5}}]},
    {"instance": "prefabs/loading.json", "name": "FuelA", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"fueling": true, "splash": true}}]},
    {"instance": "prefabs/loading.json", "name": "FuelB", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"fueling": true}}]},
    {"instance": "prefabs/loading.json", "name": "FuelC", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"fueling": true}}]},
    {"instance": "prefabs/loading.json", "name": "FuelD", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"fueling": true}}]},
    {"instance": "prefabs/loading.json", "name": "Splash", "active": false,
     "overrides": [{"path": "", "script": "Loading2", "fields": {"splash": true}}]},
    {"name": "Reward", "rect": {"pos": [-600, 300], "size": [200, 200]}, "components": [
      {"type": "Image", "sprite": "ui/btn_play"},
      {"type": "RewardedAdAdapter", "fields": {"PlacementName": "ExtraTruck", "OnRewardComplete": ["AdCaller.OnClick"]}},
      {"type": "Button", "click": "RewardedAdAdapter.CallRewardedAd"}]},
    {"name": "Banner", "active": false, "components": [{"type": "BigBannerHandler"}]}
  ]}
]})";

struct LoadingTest : ::testing::Test {
  std::unique_ptr<GameRun> run;
  // Calling this again replaces the run, so a test can go through several set-ups in turn; events
  // and object references of the earlier run must not be used afterwards.
  void start(const std::vector<std::string>& args = {}) {
    run = std::make_unique<GameRun>("ConstructionScene", "", args);
    run->loadScene(kLoadingScene);
    run->play("wait 0.1");
  }
  // Activation takes no game time, so the returned value is the zero point for the delays measured
  // later.
  double show(const std::string& path) {
    run->at(path).setActive(true);
    return run->engine.time();
  }
  // Keeps only the switch-on events. run->times("active", "obj", ...) also returns the moments an
  // object was hidden.
  std::vector<double> shownAt(const std::string& path) {
    std::vector<double> out;
    for (auto& e : run->events("active"))
      if (e["obj"] == path && e["on"] == true) out.push_back(e["t"]);
    return out;
  }
  std::vector<double> interstitials() {
    std::vector<double> out;
    for (auto& e : run->events("ad"))
      if (e["kind"] == "interstitial") out.push_back(e["t"]);
    return out;
  }
};

TEST_F(LoadingTest, FillsInTwentyStepsAndLoadsItsScene2_05sAfterBeingShown) {
  start();
  double shown = show("Canvas/ToSite");
  run->play("wait 3");
  std::vector<double> fills;
  for (auto& e : run->events("fill"))
    if (e["obj"] == "Canvas/ToSite/Screen/Bar/Fill") fills.push_back(e["value"]);
  // The count rules out a skipped or repeated step; the loop then expects 0.05 at i = 0, 0.5 at i
  // = 9 and a full bar at i = 19.
  ASSERT_EQ(fills.size(), 20u);
  for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], std::min(1.0, 0.05 * (i + 1)), 1e-6);
  auto scenes = run->events("scene");
  // The last scene event has to be looked at: it stays TestScene until a loading screen really
  // loads something, as the overlay test below relies on.
  ASSERT_EQ(scenes.back()["name"], "ConstructionScene");
  // Its first frame comes a frame after it is shown; then 0.05 + 1 + 1 s.
  EXPECT_NEAR(scenes.back()["t"].get<double>() - shown, 2.05, kFrame);
  EXPECT_NEAR(run->times("active", "obj", "Canvas/ToSite/Screen").at(0) - shown, 0, kFrame);
}

TEST_F(LoadingTest, ItsOwnWaitComesFirst) {
  start();
  double shown = show("Canvas/Late");
  run->play("wait 3");
  EXPECT_NEAR(run->times("active", "obj", "Canvas/Late/Screen").at(0) - shown, 0.5, kFrame);
  // The screen's own 0.5 s is added to the usual 2.05 s, giving 2.55 s.
  EXPECT_NEAR(run->events("scene").back()["t"].get<double>() - shown, 2.55, kFrame);
}

TEST_F(LoadingTest, TheOverlayModesNeverLoadAScene) {
  start();
  // FuelA has both flags set. Hiding itself shows that it took the fueling path, since a screen
  // with splash alone stays up.
  double shown = show("Canvas/FuelA");  // fueling wins over splash
  show("Canvas/Splash");
  run->play("wait 4");
  EXPECT_EQ(run->events("scene").back()["name"], "TestScene");
  auto hidden = run->times("active", "obj", "Canvas/FuelA");
  ASSERT_EQ(hidden.size(), 2u);  // shown, then hidden by itself
  EXPECT_NEAR(hidden[1] - shown, 2.05, kFrame);
  // The splash overlay stays, full, and asks for its advertisement at once.
  EXPECT_TRUE(run->at("Canvas/Splash").activeSelf());
  EXPECT_FLOAT_EQ(run->at("Canvas/Splash/Screen/Bar/Fill").get<Image>()->fillAmount(), 1);
  auto logs = run->events("log");
  // One line comes from FuelA and one from Splash. The text has to match exactly, its three
  // trailing spaces included.
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](auto& e) { return e["text"] == "showAd==--==-=   "; }),
            2);
}

TEST_F(LoadingTest, TheDotsFillOneAtATimeAndStartOver) {
  start();
  double shown = show("Canvas/FuelB");
  // Long enough to see the first dot come round again at about 0.92 s, yet over before the overlay
  // hides itself at 2.05 s.
  run->play("wait 1.2");
  // Each dot is shown once a cycle, 0.3 s apart, the first again after the third.
  auto first = shownAt("Canvas/FuelB/Screen/Dots/Dot[0]");
  auto third = shownAt("Canvas/FuelB/Screen/Dots/Dot[2]");
  ASSERT_GE(first.size(), 2u);
  ASSERT_GE(third.size(), 1u);
  EXPECT_NEAR(first[0] - shown, 1.0 / 60, kFrame);
  // Two steps of 0.3 s separate the first dot from the third; a full cycle of three steps gives
  // the 0.9 s below.
  EXPECT_NEAR(third[0] - first[0], 0.6, kFrame);
  EXPECT_NEAR(first[1] - first[0], 0.9, kFrame);
}

TEST_F(LoadingTest, InterstitialsComeAtMostOnceEvery30Seconds) {
  start();
  // The pacing starts counting at launch, so nothing shows in the first 30 s.
  show("Canvas/FuelA");
  // Counted from showing FuelA, the screens appear at 0, 30, 40 and 61 s and finish 2.05 s later.
  // FuelA ends at 2.05 s, inside the opening 30 s. FuelB ends at 32.05 s and gets an interstitial,
  // FuelC at 42.05 s is only 10 s behind it and gets none, and FuelD at 63.05 s is 31 s behind
  // FuelB and gets the second.
  run->play("wait 3");
  EXPECT_TRUE(interstitials().empty());
  run->play("wait 27");
  // Two screens finishing 10 s apart give one; a third finishing 31 s after the first gives another.
  double a = show("Canvas/FuelB");
  run->play("wait 10");
  show("Canvas/FuelC");
  run->play("wait 21");
  show("Canvas/FuelD");
  run->play("wait 2.2");
  auto shown = interstitials();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[0] - a, 2.05, kFrame);
  EXPECT_NEAR(shown[1] - shown[0], 31, kFrame);
  // All four screens log their request, including the two that were refused, so this line counts
  // requests and not advertisements shown.
  EXPECT_EQ(run->times("log", "text", "showAd==--==-=   ").size(), 4u);
}

TEST_F(LoadingTest, NoInterstitialEverWithBothFlagsClear) {
  start();
  AdCaller& pacing = run->script<AdCaller>();
  // Both flags are cleared before the wait. The 40 s exceed the 30 s spacing, so a timer that
  // still counted would let the click below show an interstitial.
  pacing.timerIsRunning = false;
  pacing.showAd = false;
  run->play("wait 40");
  pacing.OnClick();
  EXPECT_TRUE(interstitials().empty());
}

TEST_F(LoadingTest, ARewardedButtonRunsItsActionsOnlyWhenItPays) {
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "fill" : "nofill");
    start(fill ? std::vector<std::string>{} : std::vector<std::string>{"--ads", "nofill"});
    // The reward is due about 5 s after the tap: nothing may have run at 4.9 s, and the action
    // must have run by 5.1 s. AdCaller.OnClick is the button's reward action, and its log line is
    // the sign that it ran.
    run->play("tap Canvas/Reward\nwait 4.9");
    auto logs = [&] { return run->times("log", "text", "showAd==--==-=   ").size(); };
    EXPECT_EQ(logs(), 0u);
    run->play("wait 0.2");
    EXPECT_EQ(logs(), fill ? 1u : 0u);
    // The rewarded request is recorded with its placement even when no advertisement is available;
    // only the reward action is left out.
    auto ads = run->events("ad");
    ASSERT_FALSE(ads.empty());
    EXPECT_EQ(ads[0]["kind"], "rewarded");
    EXPECT_EQ(ads[0]["placement"], "ExtraTruck");
  }
}

TEST_F(LoadingTest, TheBannerShowsWithItsObject) {
  start();
  show("Canvas/Banner");
  EXPECT_TRUE(run->engine.ads().bannerShown());
  run->at("Canvas/Banner").setActive(false);
  EXPECT_FALSE(run->engine.ads().bannerShown());
  auto ads = run->events("ad");
  // Exactly two events means that showing and hiding the object each reached the advertisement
  // service once.
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(ads[0]["kind"], "bannerShow");
  EXPECT_EQ(ads[1]["kind"], "bannerHide");
}

}  // namespace
}  // namespace dig::test
