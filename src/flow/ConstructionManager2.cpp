#include "flow/ConstructionManager2.h"

#include "flow/Loading2.h"
#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"

namespace dig {

void ConstructionManager2::declare(Fields& f) {
  f.choices("constructionPanel", &constructionPanel);
  f.choices("house1", &house1);
  f.choices("house2", &house2);
  f.choices("house3", &house3);
  f.choices("house4", &house4);
  f.component("levelComplete", levelComplete);
  f.component("taskComplete", taskComplete);
  f.component("landingDust", landingDust);
  f.choices("surroundings", &surroundings);
  f.method("homeClick", [this] { homeClick(); });
  f.method("OnClickNext", [this] { OnClickNext(); });
}

std::vector<GameObject*> ConstructionManager2::shownAtStart() const {
  using S = SelectionManager2;
  std::vector<GameObject*> shown;
  auto show = [&](const std::vector<GameObject*>& list, int i) {
    if (GameObject* o = item(list, i)) shown.push_back(o);
  };
  // The house's own place, the same through all its jobs; with no house picked there is none.
  show(surroundings, S::house() - 1);
  // Each test stands on its own and only ever shows.
  int n = S::sceneNum;
  if (n == 1) show(constructionPanel, 0);
  if (n >= 2 && n <= 6) show(constructionPanel, n);
  if (n == 10) show(constructionPanel, 1);
  if (n == 11) show(constructionPanel, 7);
  if (n >= 7 && n <= 9) {
    if (S::isHouse1) show(house1, n - 7);
    if (S::isHouse2) show(house2, n - 7);
    if (S::isHouse3) show(house3, n - 7);
    if (S::isHouse4) show(house4, n - 7);
  }
  return shown;
}

void ConstructionManager2::start() {
  for (GameObject* shown : shownAtStart()) shown->setActive(true);
  instance = this;
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

void ConstructionManager2::homeClick() {
  // A second tap while the site is already leaving asks for nothing more: no second advert.
  if (engine().world().loadPending()) return;
  engine().world().requestLoad("HouseSelectionScene");
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
  engine().ads().showInterstitial("TestAds");
}

// The next control ends the job on show as its own end does: the job's loading screen, which leads
// on to the wash.
void ConstructionManager2::OnClickNext() {
  std::vector<GameObject*> loadings;
  for (const auto* list : {&constructionPanel, &house1, &house2, &house3, &house4})
    for (GameObject* panel : *list) {
      if (!panel || !panel->activeInHierarchy()) continue;
      for (auto& child : panel->children())
        if (child->get<Loading2>()) loadings.push_back(child.get());
    }
  // Once the job is on its way to the wash, by this control or its own end, or the site is
  // leaving for home, the next control has nothing more to do: the sub-level is reported once.
  if (engine().world().loadPending()) return;
  for (GameObject* l : loadings)
    if (l->activeSelf()) return;
  SelectionManager2::reportSubLevelComplete(engine());
  for (GameObject* l : loadings) l->setActive(true);
}

}  // namespace dig
