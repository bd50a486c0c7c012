#include <gtest/gtest.h>

#include <fstream>

#include "flow/RewardedVideoAdCaller.h"
#include "flow/SelectionManager2.h"
#include "game_support.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig::test {
namespace {

using S = SelectionManager2;

const std::string kLevels = "Canvas/LevelSelectionPanel/Frame/House";
std::string button(int house, int place) {
  return kLevels + std::to_string(house) + "Levels/Levels/Level" + std::to_string(place);
}

struct SelectionTest : ::testing::Test {
  std::unique_ptr<GameRun> run;
  void open(const std::vector<std::string>& args = {}) {
    run = std::make_unique<GameRun>("HouseSelectionScene", "", args);
    run->play("wait 0.1");
  }
  S& screen() { return run->script<S>(); }
  std::vector<bool> cardsShown() {
    std::vector<bool> out;
    for (GameObject* c : screen().selection) out.push_back(c->activeSelf());
    return out;
  }
  size_t rewardedRequests() {
    size_t n = 0;
    for (auto& e : run->events("ad")) n += e["kind"] == "rewarded" && e["placement"] == "TestAds_Count";
    return n;
  }
  bool takesTaps(const std::string& path) { return run->at(path).get<Button>()->takesTaps(); }
  // Opens house 1's levels panel with the finger, from the carousel as it stands.
  void openHouse1() { run->play("tap SelectionManager2.selection[0]\nwait 0.1"); }
  // A grown-up's finger on the target for this long, as play-file commands.
  static std::string hold(const std::string& target, double seconds = 2.5) {
    return "press " + target + "\nwait " + std::to_string(seconds) + "\nrelease " + target + "\n";
  }
};

TEST_F(SelectionTest, TheArrowsStopAtTheEndsOfTheCarousel) {
  open();
  EXPECT_EQ(cardsShown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(screen().prev->activeSelf());
  // Three taps to the last card; a fourth lands where the hidden arrow was and does nothing.
  run->play(
      "tap SelectionManager2.fwd\nwait 0.3\ntap SelectionManager2.fwd\nwait 0.3\ntap SelectionManager2.fwd\n"
      "wait 0.3\ntap SelectionManager2.fwd\nwait 0.3");
  EXPECT_EQ(cardsShown(), (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(screen().fwd->activeSelf());
  EXPECT_TRUE(screen().prev->activeSelf());
  // Every card that came into view played its bounce.
  for (int k = 2; k <= 4; ++k)
    EXPECT_EQ(run->times("tweenAnim", "obj", "Canvas/Carousel/House" + std::to_string(k)).size(), 1u) << k;

  run->play(
      "tap SelectionManager2.prev\ntap SelectionManager2.prev\ntap SelectionManager2.prev\nwait 0.1\n"
      "tap SelectionManager2.prev\nwait 0.1");
  EXPECT_EQ(cardsShown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(screen().prev->activeSelf());
  EXPECT_TRUE(screen().fwd->activeSelf());
  // The arrows are silent.
  EXPECT_TRUE(run->events("sound").empty());
}

TEST_F(SelectionTest, AHouseCardOpensItsOwnPanelAndPicksItsFlag) {
  open();
  // Houses 2 to 4 were opened before, so their cards take the tap themselves.
  for (const char* key : {"house2Button (1)", "house3Button (1)", "house4Button (1)"})
    run->engine.prefs().set(key, 1);
  for (int house = 0; house < 4; ++house) {
    SCOPED_TRACE(house);
    run->play("tap SelectionManager2.selection[" + std::to_string(house) + "]\nwait 0.1");
    EXPECT_EQ(S::HouseNum, house);
    EXPECT_EQ((std::vector<bool>{S::isHouse1, S::isHouse2, S::isHouse3, S::isHouse4}),
              (std::vector<bool>{house == 0, house == 1, house == 2, house == 3}));
    EXPECT_TRUE(screen().LevelSelectionPanel->activeSelf());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(screen().levels[p]->activeSelf(), p == house) << p;
    auto sent = run->engine.analytics().sent().back();
    EXPECT_EQ(sent.first, "start");
    EXPECT_EQ(sent.second, std::vector<std::string>{"Main_Level" + std::to_string(house)});
    EXPECT_EQ(run->events("sound").back()["clip"], "otherbtn");
    run->play("tap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1\ntap SelectionManager2.fwd\nwait 0.3");
    EXPECT_FALSE(screen().LevelSelectionPanel->activeSelf());
  }
  // The home control keeps the size of its picture.
  EXPECT_EQ(screen().home->size(), (Vec2{160, 160}));
}

TEST_F(SelectionTest, ASubLevelButtonStoresTheChoiceAndShowsTheLoadingScreen) {
  // Each panel opens with its own first job: 1, 10, 11 and 1.
  const int opening[] = {1, 10, 11, 1};
  for (int house = 0; house < 4; ++house) {
    SCOPED_TRACE(house);
    open();
    for (const char* key : {"house2Button (1)", "house3Button (1)", "house4Button (1)"})
      run->engine.prefs().set(key, 1);
    std::string arrows;
    for (int i = 0; i < house; ++i) arrows += "tap SelectionManager2.fwd\nwait 0.2\n";
    run->play(arrows + "tap SelectionManager2.selection[" + std::to_string(house) + "]\nwait 0.1\ntap " +
              button(house + 1, 1) + "\nwait 0.1");
    EXPECT_EQ(S::sceneNum, opening[house]);
    auto sent = run->engine.analytics().sent().back();
    EXPECT_EQ(sent.first, "start");
    EXPECT_EQ(sent.second, std::vector<std::string>{"Sub_Level" + std::to_string(opening[house])});
    EXPECT_TRUE(screen().LoadingPanel->activeSelf());
    EXPECT_EQ(run->times("active", "obj", "Canvas/LoadingPanel/Screen").size(), 1u);
  }
}

TEST_F(SelectionTest, ARecordWrittenElsewhereOpensItsButtonTheNextTimeThePanelOpens) {
  open({"--ads", "nofill"});
  openHouse1();
  EXPECT_TRUE(run->at(button(1, 2) + "/AdButton").activeSelf());
  EXPECT_FALSE(takesTaps(button(1, 2)));
  // A hold on the locked button reaches the lock, not the button.
  run->play(hold(button(1, 2)) + "wait 0.1");
  EXPECT_EQ(S::sceneNum, 0);
  EXPECT_EQ(rewardedRequests(), 1u);

  // The wash writes the record after sub-level 1 of house 1 (a non-zero value counts as open).
  run->engine.prefs().set("AdButton", 7);
  EXPECT_TRUE(
      run->at(button(1, 2) + "/AdButton").activeSelf());  // nothing changes until the panel opens again
  run->play("tap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1");
  openHouse1();
  EXPECT_FALSE(run->at(button(1, 2) + "/AdButton").activeSelf());
  EXPECT_TRUE(takesTaps(button(1, 2)));
  EXPECT_FALSE(takesTaps(button(1, 3)));
  run->play("tap " + button(1, 2) + "\nwait 0.1");
  EXPECT_EQ(S::sceneNum, 2);
}

TEST_F(SelectionTest, ALockedLevelIsDrawnDimmedUntilItOpens) {
  open();
  openHouse1();
  // Only the first sub-level of a new game is open; every other one's button is locked.
  for (int place = 1; place <= 9; ++place) {
    SCOPED_TRACE("level " + std::to_string(place));
    EXPECT_EQ(takesTaps(button(1, place)), place == 1);
    expectDimmed(*run, button(1, place), place != 1);
  }
  // The wash opens the second; the panel shows it at full colour the next time it opens.
  run->engine.prefs().set("AdButton", 1);
  run->play("tap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1");
  openHouse1();
  expectDimmed(*run, button(1, 2), false);
  expectDimmed(*run, button(1, 3), true);
}

TEST_F(SelectionTest, EveryLockIsNamedAfterTheRecordOfTheSubLevelBeforeIt) {
  open();
  auto key = [](int index) {
    return index == 0 ? std::string("AdButton") : "AdButton (" + std::to_string(index) + ")";
  };
  for (int house = 1; house <= 4; ++house) {
    GameObject& first = run->at(button(house, 1));
    for (auto& c : first.children()) EXPECT_EQ(c->get<RewardedVideoAdCaller>(), nullptr) << "house " << house;
    for (int place = 2; place <= 9; ++place) {
      GameObject& lock = run->at(button(house, place) + "/" + key(8 * (house - 1) + place - 2));
      EXPECT_NE(lock.get<RewardedVideoAdCaller>(), nullptr);
      EXPECT_EQ(lock.parent(), &run->at(button(house, place)));
    }
  }
  EXPECT_EQ(run->at("Canvas/Carousel/House1").childCount(),
            run->at("Canvas/Carousel/House2").childCount() - 1);
}

// Only a grown-up asks for a video: a tap, a double tap or a short press on a lock asks for none,
// and the lock's ring fills under a finger that stays; at its end the video is asked for.
TEST_F(SelectionTest, ALockAsksForAVideoOnlyAfterAGrownUpsHold) {
  struct Case {
    const char* lock;  // the control the finger goes to, and the lock on it
    std::string touch;
    size_t requests;
  };
  const std::string card = "Canvas/Carousel/House2";
  const std::string level = button(1, 2);
  for (const Case& c :
       {Case{"level", "tap " + level + "\n", 0}, Case{"level", "tap " + level + "\ntap " + level + "\n", 0},
        Case{"level", hold(level, 1.5), 0}, Case{"level", hold(level), 1}, Case{"card", hold(card, 1.5), 0},
        Case{"card", hold(card), 1}}) {
    SCOPED_TRACE(c.touch);
    open({"--ads", "nofill"});
    bool onCard = std::string(c.lock) == "card";
    run->play(onCard ? "tap SelectionManager2.fwd\nwait 0.3"
                     : "tap SelectionManager2.selection[0]\nwait 0.1");
    const std::string ring = (onCard ? card + "/house2Button (1)" : level + "/AdButton") + "/Ring";
    run->play(c.touch + "wait 0.1");
    EXPECT_EQ(rewardedRequests(), c.requests);
    EXPECT_EQ(timesOf(*run, "fill", {{"obj", ring}, {"value", 1.0}}).size(), c.requests);
    // The ring empties as the finger lifts, ready for the next grown-up.
    EXPECT_EQ(run->at(ring).get<Image>()->fillAmount(), 0.f);
    EXPECT_FALSE(screen().LevelSelectionPanel->activeSelf() && onCard);
    EXPECT_EQ(S::sceneNum, 0);
  }
}

// A second hold after the first asks again; with nothing to show, the item stays locked.
TEST_F(SelectionTest, EachHoldOnALockAsksForAVideoAndNothingToShowOpensNothing) {
  open({"--ads", "nofill"});
  openHouse1();
  run->play(hold(button(1, 2)) + "wait 0.2\n" + hold(button(1, 2)) + "wait 6");
  EXPECT_EQ(rewardedRequests(), 2u);
  EXPECT_TRUE(run->at(button(1, 2) + "/AdButton").activeSelf());
  EXPECT_FALSE(run->engine.prefs().has("AdButton"));
}

TEST_F(SelectionTest, ALockHiddenDuringItsGuardTakesTapsAgainASecondAfterItsRequest) {
  open({"--ads", "nofill"});
  openHouse1();
  // The panel closes while the guard runs (the hold asked at 2 s, the finger lifts at 2.1 s), and
  // opens again later: the guard still ends, and the next hold asks again.
  run->play(hold(button(1, 2), 2.1) + "wait 0.1\ntap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.2");
  EXPECT_TRUE(run->at(button(1, 2) + "/AdButton").get<RewardedVideoAdCaller>()->isAdShow);
  openHouse1();
  EXPECT_EQ(rewardedRequests(), 1u);
  run->play(hold(button(1, 2)) + "wait 0.1");
  EXPECT_EQ(rewardedRequests(), 2u);
}

TEST_F(SelectionTest, TheRewardOpensTheItemAndRemembersIt) {
  open();
  // The video is asked for 2 s into the hold; its reward comes 5 s later.
  run->play("tap SelectionManager2.fwd\nwait 0.3\n" + hold("Canvas/Carousel/House2"));
  EXPECT_EQ(rewardedRequests(), 1u);
  EXPECT_FALSE(screen().LevelSelectionPanel->activeSelf());
  // Taps while the video plays go to the video.
  run->play("tap Canvas/Carousel/House2\nwait 4.3");
  EXPECT_EQ(rewardedRequests(), 1u);
  EXPECT_TRUE(run->at("Canvas/Carousel/House2/house2Button (1)").activeSelf());
  run->play("wait 0.3");
  EXPECT_FALSE(run->at("Canvas/Carousel/House2/house2Button (1)").activeSelf());
  EXPECT_TRUE(takesTaps("Canvas/Carousel/House2"));
  EXPECT_EQ(run->engine.prefs().get("house2Button (1)"), 1);
  std::ifstream saved(run->prefsFile());
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("house2Button (1)"),
            std::string::npos);
  run->play("tap Canvas/Carousel/House2\nwait 0.1");
  EXPECT_TRUE(S::isHouse2);
  EXPECT_TRUE(screen().levels[1]->activeSelf());
}

TEST_F(SelectionTest, ARewardAfterTheScreenIsGoneStillWritesItsRecord) {
  open();
  openHouse1();
  run->play(hold(button(1, 2)) + "wait 0.5");
  // The child is taken elsewhere while the video still runs; the lock goes with its scene.
  run->loadScene(R"({"objects": [{"instance": "prefabs/services.json"}]})", "Elsewhere");
  run->play("wait 4.5");
  ASSERT_EQ(run->times("ad", "kind", "reward").size(), 1u);
  EXPECT_EQ(run->engine.prefs().get("AdButton"), 1);
  EXPECT_EQ(run->engine.world().findFirst<RewardedVideoAdCaller>(), nullptr);

  // Back on the selection screen, the button is open.
  ASSERT_EQ(run->engine.world().loadNow("HouseSelectionScene"), "");
  run->play("wait 0.1");
  openHouse1();
  EXPECT_FALSE(run->at(button(1, 2) + "/AdButton").activeSelf());
  EXPECT_TRUE(takesTaps(button(1, 2)));
}

TEST_F(SelectionTest, MashingEveryControlTwiceAndFastBreaksNothing) {
  open({"--ads", "nofill"});
  run->engine.prefs().set("house3Button (1)", 1);
  // Every control that stays on this screen, pressed twice a frame wherever it sits, shown or not;
  // now and then the back control, where home would be when no panel is open.
  std::vector<Vec2> spots;
  run->engine.world().forEach([&](GameObject& o) {
    if (!o.get<Button>() || o.name() == "Home" || o.name() == "Back" || o.name() == "Level1") return;
    if (auto r = run->engine.input().screenRect(o)) spots.push_back(r->centre());
  });
  ASSERT_GT(spots.size(), 40u);
  Vec2 back = run->engine.input().screenRect(run->at("Canvas/LevelSelectionPanel/Frame/Back"))->centre();
  auto tapTwice = [&](Vec2 at) {
    for (int twice = 0; twice < 2; ++twice) {
      run->engine.input().down(at);
      run->engine.input().up(at);
    }
  };
  for (int frame = 0; frame < 150; ++frame) {
    for (size_t i = frame % 7; i < spots.size(); i += 7) tapTwice(spots[i]);
    if (frame % 10 == 9 && screen().LevelSelectionPanel->activeSelf()) tapTwice(back);
    run->engine.stepFixed();
  }
  EXPECT_EQ(run->engine.world().sceneName(), "HouseSelectionScene");
  // Taps alone never ask for a video.
  EXPECT_EQ(run->times("ad", "kind", "rewarded").size(), 0u);
  EXPECT_GE(run->times("analytics", "status", "start").size(), 2u);
  // The carousel still shows exactly one card, with the arrows that fit it.
  int shown = 0;
  for (GameObject* c : screen().selection) shown += c->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(screen().prev->activeSelf(), !screen().selection[0]->activeSelf());
  EXPECT_EQ(screen().fwd->activeSelf(), !screen().selection[3]->activeSelf());
}

TEST_F(SelectionTest, DoubleTapsOnACardAndOnTheCloseControlStayOnTheScreen) {
  open({"--ads", "nofill"});
  // The second tap lands on what the first one brought up: the board, then the empty carousel corner.
  run->play("tap SelectionManager2.selection[0]\ntap SelectionManager2.selection[0]\nwait 0.1");
  EXPECT_TRUE(screen().LevelSelectionPanel->activeSelf());
  run->play("tap Canvas/LevelSelectionPanel/Frame/Back\ntap Canvas/LevelSelectionPanel/Frame/Back\nwait 0.1");
  EXPECT_FALSE(screen().LevelSelectionPanel->activeSelf());
  EXPECT_TRUE(run->events("ad").empty());
  EXPECT_EQ(run->engine.world().loadCount(), 1);
}

TEST_F(SelectionTest, HomeAsksForTheMenuWithASound) {
  open();
  run->play("tap Canvas/HUD/Home");
  EXPECT_TRUE(run->engine.world().loadPending());
  EXPECT_EQ(run->events("sound").back()["clip"], "otherbtn");
}

}  // namespace
}  // namespace dig::test
