/*
 * Plays the game through a simulated finger, either freely or one move per switch press. Each
 * frame betweenFrames notes scene loads and finished washes, then steps a drag, deals with an
 * advertisement, or lets the first screen play that applies make its move. Those plays call back
 * into tap, hold and drag, which ask pressed() for leave before touching the finger. Progress says
 * what to build next, and lastMove_ times how long nothing has moved on.
 */
#include "guide/autoplay.h"

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "flow/GrownUpHold.h"
#include "flow/SelectionManager2.h"
#include "guide/screens.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "workshop/washing2.h"

namespace dig {

using S = SelectionManager2;

// Sub-levels 10 and 11 give step 1, 5 gives 5, and an unknown number such as 12 gives 0, which
// matches no step.
int Progress::stepOf(int sub) {
  if (sub == 1 || sub == 10 || sub == 11) return 1;
  return sub >= 2 && sub <= 9 ? sub : 0;
}

Progress Progress::furthestOpen(const PreferenceStore& prefs) {
  Progress p;
  for (int h = 2; h <= 4; ++h)
    if (prefs.get("house" + std::to_string(h) + "Button (1)")) p.house = h;
  // Each house has eight records, for steps 2 to 9, since step 1 needs none: house 3, step 5 reads
  // record 8 * 2 + 3 = 19. The highest one set wins, even if a lower one is missing.
  for (int step = 2; step <= 9; ++step)
    if (prefs.get(SubLevelCompletion::recordKey(8 * (p.house - 1) + (step - 2)))) p.step = step;
  return p;
}

void Progress::finished(int h, int sub) {
  if (h != house || stepOf(sub) != step) return;
  // Step 9 of house 1 leads to step 1 of house 2; after house 4 the house becomes 5, which
  // allBuilt() reads as the end.
  if (++step > 9) ++house, step = 1;
}

Autoplay::Autoplay(Engine& engine, bool stayAtEnd, Pace pace)
    : engine_(engine), stayAtEnd_(stayAtEnd), pace_(pace), finger_(engine) {
  // Started at a chosen sub-level, it builds on from there.
  if (int house = S::house()) progress_ = {house, std::max(1, Progress::stepOf(S::sceneNum))};
  // The order matters: the first play that applies gets the frame. One of them has to apply at
  // every look, because betweenFrames calls current_ unchecked.
  screens_.push_back(std::make_unique<HouseChoice>(*this));
  screens_.push_back(std::make_unique<PartsPlay>(*this));
  screens_.push_back(std::make_unique<ToolsPlay>(*this));
  screens_.push_back(std::make_unique<HintedControls>(*this));
  lastMove_ = engine.time();
}

Autoplay::~Autoplay() = default;

void Autoplay::movedOn() { lastMove_ = engine_.time(); }

const look::Shown& Autoplay::shown() {
  // The list is rebuilt only when the change counter differs, and in place, so a reference handed
  // out earlier shows the new contents.
  if (!shown_ || shownAt_ != GameObject::sceneChanges()) {
    if (!shown_) shown_ = std::make_unique<look::Shown>();
    shown_->take(engine_);
    shownAt_ = GameObject::sceneChanges();
  }
  return *shown_;
}

void Autoplay::press() { pressed_ = true; }

bool Autoplay::pressed(std::optional<Rect> where) {
  if (pace_ == Pace::Free) return true;
  if (!pressed_) {
    offered_ = where;
    return false;
  }
  // Leave is used up here, so one press makes one move however many are offered in the same look.
  pressed_ = false;
  offered_.reset();
  return true;
}

bool Autoplay::tap(GameObject& target, Vec2 at) {
  if (!pressed(engine_.input().screenRect(target))) return false;
  finger_.tap(at);
  return true;
}

bool Autoplay::hold(GameObject& target, Vec2 at) {
  // A switch never stands in for a grown-up's hold: a key held down on it does.
  if (pace_ == Pace::OnPress && target.get<GrownUpHold>()) return false;
  if (!pressed(engine_.input().screenRect(target))) return false;
  finger_.press(at);
  return true;
}

bool Autoplay::drag(GameObject& target, Vec2 from, Vec2 to, double seconds) {
  // Dragging the same target again needs no new press; watchScenes forgets it when a scene loads.
  if (dragged_ != &target && !pressed(engine_.input().screenRect(target))) return false;
  dragged_ = &target;
  finger_.drag(from, to, seconds);
  return true;
}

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
  dragged_ = {};
  if (pace_ == Pace::OnPress && world.sceneName() == "HouseSelectionScene")
    progress_ = Progress::furthestOpen(engine_.prefs());
  if (world.sceneName() == "WashingScene") {
    // Kept from the moment of loading, so a later change of the selection can't credit the wash to
    // another sub-level.
    washHouse_ = S::house();
    washSub_ = S::sceneNum;
    washed_ = false;
  }
}

void Autoplay::watchWashing() {
  if (washed_ || engine_.world().sceneName() != "WashingScene") return;
  washing2* wash = washing2::instance.get();
  // The win panel comes up once the completion has been recorded.
  if (!wash || !wash->winPanel || !wash->winPanel->activeInHierarchy()) return;
  // Set before anything else, so a panel that stays up counts once per scene load.
  washed_ = true;
  movedOn();
  // A child with a switch picks the next level from what is open; only the autoplayer keeps count.
  if (washHouse_ == 0 || pace_ == Pace::OnPress) return;
  engine_.trace().write("autoplay",
                        {{"house", washHouse_}, {"sub", washSub_}, {"scene", engine_.world().sceneName()}});
  progress_.finished(washHouse_, washSub_);
}

bool Autoplay::closeAdvertisement() {
  const Ads& ads = engine_.ads();
  if (!ads.card()) return false;
  offered_.reset();
  // A grown-up closes the card once its close control has appeared.
  if (ads.closable() && finger_.idle()) {
    ScreenMapping map = engine_.screen();
    // The close control is placed in the frame's units; both its centre and its radius are scaled
    // to screen points, and the ring is the square around that circle.
    Vec2 at = map.toScreen(AdLayout::close(engine_));
    float r = AdLayout::closeRadius * map.scale();
    if (!pressed(Rect{at.x - r, at.y - r, 2 * r, 2 * r})) return true;
    finger_.tap(at);
    movedOn();
  }
  return true;
}

std::string Autoplay::where() const {
  const std::string& scene = engine_.world().sceneName();
  std::string at = scene;
  if (scene == "AssemblingScene" || scene == "ConstructionScene" || scene == "WashingScene")
    at += " at house " + std::to_string(S::house()) + ", sub-level " + std::to_string(S::sceneNum);
  return at;
}

bool Autoplay::betweenFrames() {
  if (over_) return false;
  watchScenes();
  watchWashing();
  if (finger_.dragging()) {
    // A drag has to advance every frame, so it comes before the advertisement check and the look
    // at the screen.
    finger_.step();
  } else if (!closeAdvertisement() && (engine_.frame() % kLookEvery == 0 || finger_.holding() || pressed_)) {
    // The offer is cleared before each look, so the ring vanishes unless the play makes its offer
    // again.
    offered_.reset();
    current_ = nullptr;
    for (auto& s : screens_)
      if (s->applies()) {
        current_ = s.get();
        break;
      }
    current_->act();
  }
  // A press that found nothing to make is spent: it never makes a move offered later.
  pressed_ = false;
  if (pace_ == Pace::OnPress) return true;
  World& world = engine_.world();
  // A pending load means the house screen is about to go, so the run doesn't end on it yet.
  if (progress_.allBuilt() && world.sceneName() == "HouseSelectionScene" && !world.loadPending()) {
    if (!stayAtEnd_) {
      stop(0, "");
      return false;
    }
    // Staying at the end counts as moving on, which keeps the stuck timer from running out.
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
