#include "guide/autoplay.h"

#include <algorithm>
#include <iostream>

#include "guide/screens.h"
#include "flow/SelectionManager2.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "workshop/washing2.h"

namespace dig {

using S = SelectionManager2;

namespace {
int selectedHouse() { return S::isHouse1 ? 1 : S::isHouse2 ? 2 : S::isHouse3 ? 3 : S::isHouse4 ? 4 : 0; }
}  // namespace

int Progress::stepOf(int sub) {
  if (sub == 1 || sub == 10 || sub == 11) return 1;
  return sub >= 2 && sub <= 9 ? sub : 0;
}

void Progress::finished(int h, int sub) {
  if (h != house || stepOf(sub) != step) return;
  if (++step > 9) ++house, step = 1;
}

Autoplay::Autoplay(Engine& engine, bool stayAtEnd) : engine_(engine), stayAtEnd_(stayAtEnd), finger_(engine) {
  // Started at a chosen sub-level, it builds on from there.
  if (int house = selectedHouse()) progress_ = {house, std::max(1, Progress::stepOf(S::sceneNum))};
  screens_.push_back(std::make_unique<HouseChoice>(*this));
  screens_.push_back(std::make_unique<PartsPlay>(*this));
  screens_.push_back(std::make_unique<ToolsPlay>(*this));
  screens_.push_back(std::make_unique<HintedControls>(*this));
  lastMove_ = engine.time();
}

Autoplay::~Autoplay() = default;

void Autoplay::movedOn() { lastMove_ = engine_.time(); }

void Autoplay::stop(int code, const std::string& message) {
  over_ = true;
  exitCode_ = code;
  message_ = message;
  if (!message.empty()) std::cerr << "dig-and-build: " << message << "\n";
}

void Autoplay::watchScenes() {
  World& world = engine_.world();
  if (world.loadCount() == loads_) return;
  loads_ = world.loadCount();
  movedOn();
  if (world.sceneName() == "WashingScene") {
    washHouse_ = selectedHouse();
    washSub_ = S::sceneNum;
    washed_ = false;
  }
}

void Autoplay::watchWashing() {
  if (washed_ || engine_.world().sceneName() != "WashingScene") return;
  washing2* wash = washing2::instance.get();
  // The win panel comes up once the completion has been recorded.
  if (!wash || !wash->winPanel || !wash->winPanel->activeInHierarchy()) return;
  washed_ = true;
  movedOn();
  if (washHouse_ == 0) return;
  engine_.trace().write("autoplay",
                        {{"house", washHouse_}, {"sub", washSub_}, {"scene", engine_.world().sceneName()}});
  progress_.finished(washHouse_, washSub_);
}

bool Autoplay::closeAdvertisement() {
  const Ads& ads = engine_.ads();
  if (!ads.card()) return false;
  // A grown-up closes the card once its close control has appeared.
  if (ads.closable() && finger_.idle()) {
    finger_.tap(engine_.screen().toScreen(AdLayout::close));
    movedOn();
  }
  return true;
}

std::string Autoplay::where() const {
  const std::string& scene = engine_.world().sceneName();
  std::string at = scene;
  if (scene == "AssemblingScene" || scene == "ConstructionScene" || scene == "WashingScene")
    at += " at house " + std::to_string(selectedHouse()) + ", sub-level " + std::to_string(S::sceneNum);
  return at;
}

bool Autoplay::betweenFrames() {
  if (over_) return false;
  watchScenes();
  watchWashing();
  if (finger_.dragging()) {
    finger_.step();
  } else if (!closeAdvertisement() && (engine_.frame() % kLookEvery == 0 || finger_.holding())) {
    current_ = nullptr;
    for (auto& s : screens_)
      if (s->applies()) {
        current_ = s.get();
        break;
      }
    current_->act();
  }
  World& world = engine_.world();
  if (progress_.allBuilt() && world.sceneName() == "HouseSelectionScene" && !world.loadPending()) {
    if (!stayAtEnd_) {
      stop(0, "");
      return false;
    }
    movedOn();
  }
  if (engine_.time() - lastMove_ >= kStuckAfter) {
    std::string waited = current_ ? current_->waitingFor() : "an advertisement to close";
    stop(4, "autoplay: nothing moved on for " + std::to_string(static_cast<int>(kStuckAfter)) + " s in " +
                where() + "; it waited for " + waited);
    return false;
  }
  return true;
}

}  // namespace dig
