// The splash and the main menu, played headless from their real scene files.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/MySplashScene.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "sound/SoundManager2.h"

namespace dig::test {
namespace {

// These paths serve as lookups, as tap targets and, for the panel, as the obj value matched in
// recorded events, so renaming an object in the scene means changing it here too.
const char* kPanel = "Canvas/PrivacyPanel";
const char* kAccept = "Canvas/PrivacyPanel/Card/Accept";
const char* kRead = "Canvas/PrivacyPanel/Card/Read";
const char* kPrivacy = "Canvas/SettingPanel/Board/Privacy";
const char* kRate = "Canvas/SettingPanel/Board/Rate";

// Collects one text field from every recorded event of a kind, in recorded order. The field must
// be present and hold a string: a missing key reads as a JSON null, and the conversion then
// throws.
std::vector<std::string> strings(GameRun& run, const std::string& ev, const std::string& key) {
  std::vector<std::string> out;
  for (auto& e : run.events(ev)) out.push_back(e[key].get<std::string>());
  return out;
}

// A menu whose privacy notice was accepted on an earlier start.
std::unique_ptr<GameRun> acceptedMenu() {
  // The preference goes in after the run is built but before its first play command. That is early
  // enough for the menu to see it, and OnlyAStoredOneCountsAsAccepted depends on the same order.
  auto run = std::make_unique<GameRun>("MainScene");
  run->engine.prefs().set("PrivacyAccepted", 1);
  return run;
}

}  // namespace

TEST(MenuPrivacy, FirstStartShowsTheNoticeAndAcceptingHidesItForGood) {
  GameRun first("MainScene");
  ASSERT_EQ(first.play("wait 0.5"), 0);
  EXPECT_TRUE(first.at(kPanel).activeSelf());
  // Nothing behind the notice takes a tap while it shows.
  ASSERT_EQ(first.play("tap Canvas/Play\nwait 0.2"), 0);
  // The one scene event is the load of MainScene itself, so a count still at one proves that the
  // tap on Play led nowhere.
  EXPECT_EQ(first.events("scene").size(), 1u);

  ASSERT_EQ(first.play(std::string("tap ") + kAccept + "\nwait 0.2"), 0);
  EXPECT_FALSE(first.at(kPanel).activeSelf());
  EXPECT_EQ(first.engine.prefs().get("PrivacyAccepted"), 1);

  // Starting from the first run's preference file stands in for restarting the game. The first run
  // is still alive here, so the acceptance cannot depend on that run being torn down before it is
  // stored.
  GameRun second("MainScene", "", {"--prefs", first.prefsFile()});
  ASSERT_EQ(second.play("wait 0.5"), 0);
  EXPECT_FALSE(second.at(kPanel).activeSelf());
  // Being hidden at the end is not enough: an active event for the panel would mean it was
  // switched during the start, for instance shown for a moment and then hidden.
  EXPECT_TRUE(second.times("active", "obj", kPanel).empty());
}

TEST(MenuPrivacy, OnlyAStoredOneCountsAsAccepted) {
  struct Case {
    std::optional<int> stored;
    bool shown;
  };
  // The values 2 and -1 rule out a check for anything non-zero, 2 also rules out a check for
  // anything positive, and 0 and the unset case must behave alike.
  for (Case c : {Case{std::nullopt, true}, Case{2, true}, Case{0, true}, Case{-1, true}, Case{1, false}}) {
    GameRun run("MainScene");
    if (c.stored) run.engine.prefs().set("PrivacyAccepted", *c.stored);
    ASSERT_EQ(run.play("wait 0.2"), 0);
    // The -99 only labels the unset case in a failure message; it is not stored.
    EXPECT_EQ(run.at(kPanel).activeSelf(), c.shown) << "stored " << c.stored.value_or(-99);
  }
}

TEST(MenuStart, PausesEveryPlayingMachineLoopInTheFixedOrder) {
  GameRun run("MainScene");
  SoundManager2* sound = SoundManager2::instance(run.engine);
  ASSERT_NE(sound, nullptr);
  // Loops left running by the scene before: every one must fall silent at the menu.
  sound->PlayblowerSound();
  // The loops are started in exactly the reverse of the order expected below, blower first and
  // demolish last, so pausing them in the order they began would fail the test.
  sound->PlayTruckIdleSound();
  sound->PlayTreeCuttingSound();
  sound->PlayPetrolfillingSound();
  sound->PlayGrassCuttingSound();
  sound->PlayCementMixingSound();
  sound->PlaydemolishSound();
  ASSERT_EQ(run.play("wait 0.1"), 0);
  // Starting a loop may be recorded under the same event kind, so only the pauses are gathered,
  // and their recorded order is what gets compared.
  std::vector<std::string> paused;
  for (auto& e : run.events("loop"))
    if (e["action"] == "pause") paused.push_back(e["source"]);
  // The drill shares the mixer's source, so the mixer is paused second and not again at the end.
  EXPECT_EQ(paused, (std::vector<std::string>{"demolish", "cementMixing", "grassCutting", "petrolFill",
                                              "treeCutting", "truckIdle", "blower"}));
}

TEST(MenuSettings, EachPressTogglesThePanelWithTheIconSound) {
  auto run = acceptedMenu();
  ASSERT_EQ(run->play("wait 0.2\ntap Settings\nwait 0.6\ntap Settings\nwait 0.6\ntap Settings\nwait 0.6"), 0);
  EXPECT_EQ(strings(*run, "anim", "state"),
            (std::vector<std::string>{"panelOpen", "panelClose", "panelOpen"}));
  auto anims = run->times("anim", "obj", "Canvas/SettingPanel");
  auto sounds = run->times("sound", "clip", "playbtn");
  // The counts must match before the loop, which uses one index for both lists. Each press then
  // has its sound within a frame of its animation.
  ASSERT_EQ(sounds.size(), anims.size());
  for (size_t i = 0; i < anims.size(); ++i) EXPECT_NEAR(sounds[i], anims[i], kFrame);
  EXPECT_TRUE(run->at("Canvas/SettingPanel/Board").activeSelf());

  // Pressed fast, it still alternates and ends where an even number of presses leaves it.
  ASSERT_EQ(run->play("tap Settings\ntap Settings\nwait 0.02\ntap Settings\ntap Settings\nwait 0.6"), 0);
  auto states = strings(*run, "anim", "state");
  // Three states from the slow presses and one for each of the four fast ones make seven. Index 2
  // is an open, so 3 closes, 4 opens, 5 closes and 6 opens, which is where the panel stood before
  // the burst.
  ASSERT_EQ(states.size(), 7u);
  EXPECT_EQ(states.back(), "panelOpen");
  EXPECT_EQ(states[5], "panelClose");
}

TEST(MenuSettings, AClosedPanelTakesNoTapsAndPlayLeadsToTheHouses) {
  auto run = acceptedMenu();
  ASSERT_EQ(run->play("wait 0.2\ntap Settings\nwait 0.6\ntap Settings\nwait 0.6"), 0);
  EXPECT_FALSE(run->at("Canvas/SettingPanel/Board").activeSelf());
  ASSERT_EQ(run->play("tap Canvas/Play\nuntil-scene HouseSelectionScene 2"), 0) << run->message();
  // The settings presses play the same clip, so only the last of these sounds belongs to Play.
  auto taps = run->times("sound", "clip", "playbtn");
  auto scenes = run->times("scene", "name", "HouseSelectionScene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_NEAR(scenes[0], taps.back(), kFrame);
}

TEST(MenuLinks, OpenOnlyAfterAGrownUpHoldsTheControl) {
  struct Case {
    const char* control;
    bool settingsPanel;  // the control is in the settings panel, not on the privacy notice
    std::string appId;   // empty: the settings file as shipped
    std::string url;
  };
  const std::string policy = "https://digandbuild.example/privacy";
  // The second row's id puts reserved characters into the store link: & must become %26, the space
  // %20, / %2F, ? %3F and = %3D, while letters, digits and dots pass unchanged. Left raw, the &
  // would end the id and begin another query parameter.
  const Case cases[] = {
      {kRate, true, "", "https://play.google.com/store/apps/details?id=com.digandbuild.kids"},
      {kRate, true, "com.dig&build kids/x?y=1",
       "https://play.google.com/store/apps/details?id=com.dig%26build%20kids%2Fx%3Fy%3D1"},
      {kPrivacy, true, "", policy},
      {kRead, false, "", policy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.appId);
    GameRun run("MainScene");
    // Settings lies behind the notice, so its rows start with the notice accepted. The Read
    // control sits on the notice itself, so its row must leave the preference unset or there would
    // be nothing to press.
    if (c.settingsPanel) run.engine.prefs().set("PrivacyAccepted", 1);
    if (!c.appId.empty()) run.engine.app().settings.applicationId = c.appId;
    ASSERT_EQ(run.play(c.settingsPanel ? "wait 0.2\ntap Settings\nwait 0.6" : "wait 0.2"), 0);
    std::string ctl = c.control;
    Image* ring = run.at(ctl + "/Ring").get<Image>();
    ASSERT_NE(ring, nullptr);

    // A tap, a short hold and a finger that slides off all start over.
    ASSERT_EQ(run.play("tap " + ctl + "\ntap " + ctl + "\nwait 0.5"), 0);
    // This stops half a second short of the two seconds needed. A ring that fills evenly stands
    // near 0.75 by now, comfortably over the 0.6 asked for.
    ASSERT_EQ(run.play("press " + ctl + "\nwait 1.5"), 0);
    EXPECT_GT(ring->fillAmount(), 0.6f);
    ASSERT_EQ(run.play("release " + ctl + "\nwait 0.5"), 0);
    EXPECT_EQ(ring->fillAmount(), 0.f);
    // The drag takes longer than a full hold, so it is leaving the control, not lack of time, that
    // must keep the link shut.
    ASSERT_EQ(run.play("drag " + ctl + " to Canvas/Title 3\nwait 0.5"), 0);
    EXPECT_TRUE(run.events("url").empty());
    EXPECT_EQ(ring->fillAmount(), 0.f);

    // Held for the full two seconds, the link opens once, exactly then.
    ASSERT_EQ(run.play("press " + ctl + "\nwait 3"), 0);
    // The clock has run three seconds since the press, so subtracting them gives the moment it
    // began. The finger stays down for a second after the link is due, which would expose a second
    // opening.
    double pressedAt = run.engine.time() - 3;
    ASSERT_EQ(strings(run, "url", "url"), std::vector<std::string>{c.url});
    EXPECT_NEAR(run.events("url")[0]["t"].get<double>(), pressedAt + 2, kFrame);
    EXPECT_EQ(ring->fillAmount(), 1.f);
    ASSERT_EQ(run.play("release " + ctl + "\nwait 0.2"), 0);
    EXPECT_EQ(ring->fillAmount(), 0.f);
    EXPECT_EQ(run.events("url").size(), 1u);
  }
}

TEST(Splash, LoadsTheNamedSceneOrElseBuildIndexOneAfterItsTime) {
  struct Case {
    // There are two kinds of absence here. The outer one leaves the script's field alone, while
    // the inner one overwrites it with no name and so exercises the fallback to build index one.
    std::optional<std::optional<std::string>> next;  // unset: the scene file as shipped
    std::string expected;
  };
  for (const Case& c : {Case{std::nullopt, "MainScene"}, Case{std::optional<std::string>{}, "MainScene"},
                        Case{std::optional<std::string>{"HouseSelectionScene"}, "HouseSelectionScene"}}) {
    SCOPED_TRACE(c.expected);
    GameRun run("SplashScene");
    auto& splash = run.script<MySplashScene>();
    if (c.next) splash.NextSceneName = *c.next;
    // The stay is read from the script rather than fixed here, so retuning it between two and
    // three seconds keeps the test valid.
    const float stay = splash.TimeToLoadNext;
    EXPECT_GE(stay, 2.f);
    EXPECT_LE(stay, 3.f);
    // The two waits bracket the change: 0.1 seconds before it is due only the splash's own load is
    // recorded, and 0.1 seconds after it the next scene must be there.
    ASSERT_EQ(run.play("wait " + std::to_string(stay - 0.1)), 0);
    EXPECT_EQ(run.events("scene").size(), 1u);
    ASSERT_EQ(run.play("wait 0.2"), 0);
    auto loaded = run.times("scene", "name", c.expected);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NEAR(loaded[0], stay, kFrame);
    // The shipped splash keeps every record.
    EXPECT_TRUE(run.events("prefsDeleteAll").empty());
  }
}

TEST(Splash, TheWipeSwitchRelocksEveryRecord) {
  for (bool wipe : {false, true}) {
    SCOPED_TRACE(wipe ? "wipe" : "keep");
    GameRun run("SplashScene");
    // PrivacyAccepted is among the keys so that the menu loaded afterwards reveals whether the
    // wipe reached it.
    for (const char* key :
         {"AdButton", "AdButton (10)", "house2Button (1)", "house4Button (1)", "PrivacyAccepted"})
      run.engine.prefs().set(key, 1);
    run.script<MySplashScene>().PrefsDeleteAll = wipe;
    ASSERT_EQ(run.play("until-scene MainScene 5\nwait 0.2"), 0);
    // This is read after the menu has loaded, so a wiped run also fails if anything on the way
    // writes a new record.
    EXPECT_EQ(run.engine.prefs().values().empty(), wipe);
    EXPECT_EQ(run.events("prefsDeleteAll").size(), wipe ? 1u : 0u);
    EXPECT_EQ(strings(run, "log", "text"),
              wipe ? std::vector<std::string>{"Player Prefs Delete All"} : std::vector<std::string>{});
    // The menu that follows asks for the privacy acceptance again only after a wipe.
    EXPECT_EQ(run.at(kPanel).activeSelf(), wipe);
  }
}

}  // namespace dig::test
