#include "workshop/washing2.h"

#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/tweens.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"
#include "workshop/ApplicatorListener.h"

namespace dig {

// --- completion -------------------------------------------------------------------------------------

std::string SubLevelCompletion::recordKey(int index) {
  return index == 0 ? std::string("AdButton") : "AdButton (" + std::to_string(index) + ")";
}

SubLevelCompletion SubLevelCompletion::of(int sceneNum, int house) {
  // Which step of a house a washed sub-level is: the three openings (1, 10, 11) are all step 1,
  // 2 to 8 are themselves; 9 ends the house and anything else was never a sub-level.
  static const int kStep[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 1};
  int step = sceneNum >= 1 && sceneNum <= 11 ? kStep[sceneNum] : 0;

  SubLevelCompletion c;
  c.nextSceneNum = sceneNum;
  if (step == 0) {
    c.sceneToLoad = sceneNum == 9 ? "HouseSelectionScene" : "AssemblingScene";
    return c;
  }
  c.nextSceneNum = step + 1;
  if (house < 1 || house > 4) return c;
  // After the eighth step the next house's card opens too; the fourth house has no next one, so
  // its own card's record is written again.
  if (step == 8) c.records.push_back("house" + std::to_string(house == 4 ? 4 : house + 1) + "Button (1)");
  c.records.push_back(recordKey(8 * (house - 1) + (step - 1)));
  if (step == 8) c.houseComplete = "Main_Level" + std::to_string(house);
  return c;
}

// --- the washing scene ------------------------------------------------------------------------------

void washing2::declare(Fields& f) {
  f.component("myloading", myloading);
  f.field("winPanel", &winPanel);
  f.field("blower", &blower);
  f.field("splashRemover", &splashRemover);
  f.field("cuttingTool", &cuttingTool);
  f.field("sponge", &sponge);
  f.field("brushObject", &brushObject);
  f.field("loading", &loading);
  f.field("popUpTruck", &popUpTruck);
  f.field("popUp", &popUp);
  f.field("blowerTut", &blowerTut);
  f.field("spongeTut", &spongeTut);
  f.field("cuttingTut", &cuttingTut);
  f.field("brushTut", &brushTut);
  f.field("splashTut", &splashTut);
  f.component("toolParticle", toolParticle);
  f.component("taskParticle", taskParticle);
  f.component("levelParticle", levelParticle);
  f.field("truckSprite", &truckSprite);
  f.choices("truck", &truck);
  f.field("dirt", &dirt);
  f.method("homeClick", [this] { homeClick(); });
}

void washing2::start() {
  instance = this;
  // The blower is the first tool: it hops in quicker than the others.
  if (blower) bringIn(*blower, 0.5f);
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
  showTruck();
  startSequence("cardWhenIdle", cardWhenIdle());
}

// A child who leaves the tool on offer alone is shown its card now and then, the card a drag
// shows: what this tool does to the truck. A touch sends it away, unless a finger then holds it up.
Sequence washing2::cardWhenIdle() {
  constexpr double kIdleSeconds = 4, kShownSeconds = 2.5, kAgainAfter = 2;
  Input& input = engine().input();
  const std::pair<GameObject*, GameObject*> cards[] = {{blower, blowerTut},
                                                       {cuttingTool, cuttingTut},
                                                       {sponge, spongeTut},
                                                       {brushObject, brushTut},
                                                       {splashRemover, splashTut}};
  while (true) {
    co_await dig::wait(0);
    if (input.idleFor() < kIdleSeconds || !popUp || popUp->activeSelf()) continue;
    // The tool on offer: the first whose work is not done yet.
    GameObject* card = nullptr;
    for (auto [tool, tut] : cards) {
      auto* listener = tool ? tool->get<ApplicatorListener>() : nullptr;
      if (listener && listener->enabled()) {
        card = tut;
        break;
      }
    }
    if (!card) co_return;
    popUp->setActive(true);
    card->setActive(true);
    const double shownAt = time(), untouched = input.idleFor();
    while (time() - shownAt < kShownSeconds && input.idleFor() >= untouched) co_await dig::wait(0);
    if (!input.held()) {
      card->setActive(false);
      popUp->setActive(false);
    }
    co_await dig::wait(kAgainAfter);
  }
}

bool washing2::offers(const GameObject& tool) const {
  return toolsDone_ == offered_ && tools()[offered_] == &tool;
}

// Only the tool on offer finishes, and once: the tools take their turns, so the truck is clean and
// the sub-level done only when all five have done their work.
bool washing2::finishes(Tool t) {
  if (t != offered_ || toolsDone_ != t) return false;
  ++toolsDone_;
  cleanOneStep();
  return true;
}

std::vector<GameObject*> washing2::shownAtStart() const {
  GameObject* t = item(truck, SelectionManager2::truckIndex(SelectionManager2::sceneNum));
  return t ? std::vector<GameObject*>{t} : std::vector<GameObject*>{};
}

void washing2::showTruck() {
  int i = SelectionManager2::truckIndex(SelectionManager2::sceneNum);
  if (i < 0) return;
  for (GameObject* t : shownAtStart()) t->setActive(true);
  Image* picture = popUpTruck ? popUpTruck->get<Image>() : nullptr;
  if (picture && i < static_cast<int>(truckSprite.size())) {
    picture->setSprite(truckSprite[i].name);
    picture->setNativeSize();
  }
}

// Five tools, five steps from muddy to clean: what the child has cleaned never comes back, and after
// the last tool the truck is as spotless as its picture on the win panel.
void washing2::cleanOneStep() {
  int i = SelectionManager2::truckIndex(SelectionManager2::sceneNum);
  if (i < 0 || i >= static_cast<int>(dirt.size()) || !dirt[i]) return;
  if (Image* mud = dirt[i]->get<Image>())
    engine().tweens().fade(*mud, 1 - static_cast<float>(toolsDone_) / static_cast<float>(kTools), 0.5f);
}

void washing2::bringIn(GameObject& tool, float jumpSeconds) {
  engine().tweens().jump(tool, {706, -17, 0}, 1000, 1, jumpSeconds);
  engine().tweens().localRotate(tool, {0, 0, 0}, 1.2f);
}

void washing2::sendAway(GameObject& tool) { engine().tweens().jump(tool, {1474, 0, 0}, 1000, 1, 2); }

Sequence washing2::wait() {
  co_await dig::wait(0.5f);
  if (blower) sendAway(*blower);
  offered_ = kCuttingTool;
  if (cuttingTool) bringIn(*cuttingTool, 1);
  co_await dig::wait(0.5f);
  if (blower) blower->setActive(false);
}

Sequence washing2::wait1() {
  co_await dig::wait(0.5f);
  if (cuttingTool) sendAway(*cuttingTool);
  offered_ = kSponge;
  if (sponge) bringIn(*sponge, 1);
  co_await dig::wait(0.5f);
  if (cuttingTool) cuttingTool->setActive(false);
}

Sequence washing2::wait2() {
  co_await dig::wait(0.5f);
  if (sponge) sendAway(*sponge);
  // The brush is already standing where it works: it just appears.
  offered_ = kBrush;
  if (brushObject) brushObject->setActive(true);
  co_await dig::wait(0.5f);
  if (sponge) sponge->setActive(false);
}

Sequence washing2::wait3() {
  co_await dig::wait(0.5f);
  if (brushObject) brushObject->setActive(false);
  offered_ = kSplashRemover;
  if (splashRemover) bringIn(*splashRemover, 1);
}

Sequence washing2::wait4() {
  co_await dig::wait(0.5f);
  if (splashRemover) sendAway(*splashRemover);
  co_await dig::wait(0.5f);
  if (splashRemover) splashRemover->setActive(false);
  if (levelParticle) levelParticle->play();
  if (auto* s = SoundManager2::instance(engine())) s->PlaylevelWinSound();
  co_await dig::wait(1);
  completeSubLevel();
  co_await dig::wait(0.5f);
  if (winPanel) winPanel->setActive(true);
  co_await dig::wait(3);
  if (winPanel) winPanel->setActive(false);
  if (loading) loading->setActive(true);
}

void washing2::completeSubLevel() {
  using S = SelectionManager2;
  // The house is the first flag set; without one the sub-level still moves on, unrecorded.
  SubLevelCompletion c = SubLevelCompletion::of(S::sceneNum, S::house());
  S::sceneNum = c.nextSceneNum;
  for (const std::string& key : c.records) engine().prefs().set(key, 1, PreferenceStore::Merge::Higher);
  if (c.houseComplete) engine().analytics().progression("complete", {*c.houseComplete});
  if (c.sceneToLoad && myloading) myloading->sceneToLoad = *c.sceneToLoad;
}

void washing2::homeClick() {
  // A second tap while the wash is already leaving asks for nothing more: no second advert, and a
  // wash already on its way to the next workshop goes there.
  if (engine().world().loadPending()) return;
  // Leaving skips the completion: a sequence must not record a sub-level after the player left.
  stopAllSequences();
  engine().world().requestLoad("HouseSelectionScene");
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
  engine().ads().showInterstitial("TestAds");
}

}  // namespace dig
