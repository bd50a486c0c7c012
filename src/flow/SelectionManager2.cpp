/*
 * Runs the house carousel and levels panel, and holds in static members the choice that outlives
 * the screen. OnNext and OnPrev move `num` and redraw through showCard; OnLevels records the house
 * and opens its levels; OnSelection records the sub-level and brings up LoadingPanel, requesting
 * no scene load itself. Other code reads the choice through house() and sceneNum, and
 * reportSubLevelComplete turns it into an analytics event.
 */
#include "flow/SelectionManager2.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"

namespace dig {

// HouseNum counts from 0 but house() from 1: select(1, 4) leaves HouseNum 1, only isHouse2 set,
// and house() returning 2.
void SelectionManager2::select(int house, int sub) {
  HouseNum = house;
  isHouse1 = house == 0;
  isHouse2 = house == 1;
  isHouse3 = house == 2;
  isHouse4 = house == 3;
  sceneNum = sub;
}

// HouseNum 0 is also the first house, so only the cleared flags, read through house(), tell that
// nothing is chosen.
void SelectionManager2::resetSelection() {
  sceneNum = HouseNum = 0;
  isHouse1 = isHouse2 = isHouse3 = isHouse4 = false;
}

int SelectionManager2::truckIndex(int sub) {
  // Indexed by sub-level, with slot 0 as filler: sub-level 1 gives 7, 2 gives 0, and 5, 7 and 9
  // share 5.
  static const int plan[] = {-1, 7, 0, 3, 1, 5, 2, 5, 6, 5, 4, 8};
  return sub >= 1 && sub <= 11 ? plan[sub] : -1;
}

void SelectionManager2::declare(Fields& f) {
  f.field("home", &home);
  f.field("selection", &selection);
  f.field("levels", &levels);
  f.field("LevelSelectionPanel", &LevelSelectionPanel);
  f.field("LoadingPanel", &LoadingPanel);
  f.field("fwd", &fwd);
  f.field("prev", &prev);
  f.method("OnNext", [this] { OnNext(); });
  f.method("OnPrev", [this] { OnPrev(); });
  f.methodInt("OnLevels", [this](int n) { OnLevels(n); });
  f.methodInt("OnSelection", [this](int n) { OnSelection(n); });
  f.method("HomeClick", [this] { HomeClick(); });
  f.method("BackClick", [this] { BackClick(); });
}

void SelectionManager2::start() {
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

namespace {
void setShown(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

// Every card is hidden before the index is checked, so an index without a card leaves none
// showing.
void SelectionManager2::showCard() {
  for (GameObject* card : selection) setShown(card, false);
  if (num < 0 || num >= static_cast<int>(selection.size()) || !selection[num]) return;
  selection[num]->setActive(true);
  // The card greets the child with its authored bounce.
  if (auto* anim = selection[num]->get<TweenAnimation>()) anim->play();
}

// The arrows keep `num` inside the four cards: the next arrow goes at the last card, the previous
// one at the first.
void SelectionManager2::OnNext() {
  num = num + 1;
  showCard();
  setShown(prev, true);
  if (num == 3) setShown(fwd, false);
}

void SelectionManager2::OnPrev() {
  num = num - 1;
  showCard();
  setShown(fwd, true);
  if (num == 0) setShown(prev, false);
}

void SelectionManager2::OnLevels(int n) {
  HouseNum = n;
  setShown(LevelSelectionPanel, true);
  // All the lists go off first, so that at most one house's levels show in the panel.
  for (GameObject* p : levels) setShown(p, false);
  if (n >= 0 && n < static_cast<int>(levels.size())) setShown(levels[n], true);
  if (auto* img = home ? home->get<Image>() : nullptr) img->setNativeSize();
  if (n >= 0 && n <= 3) {
    isHouse1 = n == 0;
    isHouse2 = n == 1;
    isHouse3 = n == 2;
    isHouse4 = n == 3;
  }
  engine().analytics().progression("start", {"Main_Level" + std::to_string(n)});
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

// Once the loading screen is up the choice is made: a second finger's tap in the same moment
// changes nothing and reports nothing.
void SelectionManager2::OnSelection(int n) {
  if (LoadingPanel && LoadingPanel->activeInHierarchy()) return;
  sceneNum = n;
  engine().analytics().progression("start", {"Sub_Level" + std::to_string(n)});
  setShown(LoadingPanel, true);
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

void SelectionManager2::HomeClick() {
  // The load waits for the end of the frame, so the sound call after it still runs.
  engine().world().requestLoad("MainScene");
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

// The house picked stays recorded; the next OnLevels overwrites it.
void SelectionManager2::BackClick() {
  setShown(LevelSelectionPanel, false);
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

void SelectionManager2::reportSubLevelComplete(Engine& engine) {
  engine.analytics().progression(
      "complete", {"Main_Level" + std::to_string(HouseNum), "Sub_Level" + std::to_string(sceneNum)});
}

}  // namespace dig
