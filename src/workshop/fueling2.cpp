#include "workshop/fueling2.h"

#include <algorithm>
#include <sstream>

#include "activities/site_kit.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tweens.h"
#include "sound/SoundManager2.h"
#include "workshop/Assembling2.h"

namespace dig {

namespace {
constexpr float kDriveInSeconds = 7;
constexpr float kStepSeconds = 0.06f;
// The gauge leaps up onto the pump the first time fuel flows.
constexpr Vec3 kGaugeSpot{-669, 304, 0};
// Where the fueled truck drives to, off the right edge, in its parent's units.
constexpr Vec3 kDrivenOff{2644, -103, 0};
constexpr float kDriveOffSeconds = 7;
constexpr int kTrucks = 9;

std::string plainNumber(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void fueling2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("activeTruck", &activeTruck);
  f.field("nozel", &nozel);
  f.field("pumpNozel", &pumpNozel);
  f.field("nozelIndicator", &nozelIndicator);
  f.field("pumpIndicator", &pumpIndicator);
  f.field("machine", &machine);
  f.component("countText", countText);
  f.field("countdownValue", &countdownValue);
  f.field("activeTruckExactPoint", &activeTruckExactPoint);
  f.field("loading", &loading);
  f.field("pump", &pump);
  f.field("progressbar", &progressbar);
  f.method("OnClickNozel", [this] { OnClickNozel(); });
  f.method("OnPressPump", [this] { OnPressPump(); });
  f.method("OnReleasePump", [this] { OnReleasePump(); });
}

Image* fueling2::gauge() const {
  GameObject* fill = progressbar ? progressbar->child(1) : nullptr;
  return fill ? fill->get<Image>() : nullptr;
}

Image* fueling2::controlImage() const { return !pump.empty() && pump[0] ? pump[0]->get<Image>() : nullptr; }

bool fueling2::nozzleInHand() const { return nozel && nozel->activeInHierarchy(); }

void fueling2::showFlow(bool on) {
  if (pump.size() > 1 && pump[1]) pump[1]->setActive(on);
}

void fueling2::runMachine(bool on) {
  if (auto* anim = machine ? machine->get<AnimationController>() : nullptr) anim->setEnabled(on);
}

// Runs when the fueling panel first shows: the truck the workshop director showed rolls up to
// its stopping point beside the pump.
void fueling2::start() {
  instance = this;
  for (int i = 0; i < kTrucks && i < static_cast<int>(truck.size()); ++i)
    if (truck[i] && truck[i]->activeInHierarchy()) activeTruck = truck[i];
  // A sub-level outside the plan shows no truck: then there is nothing to fuel.
  if (!activeTruck) return;
  if (GameObject* lane = activeTruck->parent())
    if (GameObject* stop = lane->child(1)) {
      Vec3 p = stop->localPosition();
      activeTruckExactPoint.x = p.x;
      activeTruckExactPoint.y = p.y;
    }
  nozel = activeTruck->child(7);
  engine().tweens().localMove(*activeTruck, activeTruckExactPoint, kDriveInSeconds);
  startSequence("wait", wait());
}

// The truck has stopped: its engine ticks over and the hand points at the nozzle.
Sequence fueling2::wait() {
  co_await dig::wait(kDriveInSeconds);
  site::spinWheels(activeTruck, false);
  if (nozelIndicator) nozelIndicator->setActive(true);
  if (auto* s = SoundManager2::instance(engine())) s->PlayTruckIdleSound();
  if (auto* b = pumpNozel ? pumpNozel->get<Button>() : nullptr) b->setEnabled(true);
}

void fueling2::OnClickNozel() {
  // Once the tank is full the nozzle stays on the pump, or it would leave with the truck.
  if (tankFull) return;
  if (nozel) nozel->setActive(true);
  if (pumpNozel) pumpNozel->setActive(false);
  if (nozelIndicator) nozelIndicator->setActive(false);
  if (pumpIndicator) pumpIndicator->setActive(true);
  if (auto* s = SoundManager2::instance(engine())) s->PlayPetrolGunPickUpSound();
  // A finger already resting on the pump control pressed it before there was a nozzle to fill
  // through: the fuel flows now, instead of waiting for that finger to lift and press again.
  if (!pump.empty() && pump[0] && engine().input().heldOn(*pump[0])) OnPressPump();
}

void fueling2::OnPressPump() {
  if (!nozzleInHand()) return;
  showFlow(true);
  if (Image* img = controlImage()) img->setColor({0, 0, 0, 0});
  count += 1;
  if (count == 1 && progressbar) engine().tweens().jump(*progressbar, kGaugeSpot, 1000, 1, 1);
  runMachine(true);
  if (pumpIndicator) pumpIndicator->setActive(false);
  // One counter at a time, whatever the pointer does.
  stopSequence("StartCountdown");
  startSequence("StartCountdown", StartCountdown());
  if (auto* s = SoundManager2::instance(engine())) s->PlayPetrolfillingSound();
}

// One step every 0.06 s while the control is held; a release stops it and the next press goes on
// from the value reached. The tank is full at the step that takes the counter past
// countdownValue, whatever that value: k / c × 0.99 alone stays just below 1 from c = 99 on.
Sequence fueling2::StartCountdown() {
  while (currCountdownValue <= countdownValue || !tankFull) {
    co_await dig::wait(kStepSeconds);
    currCountdownValue += 1;
    barValue = currCountdownValue / countdownValue * 0.99f;
    if (currCountdownValue > countdownValue) barValue = std::max(barValue, 1.f);
    if (countText) countText->setText(plainNumber(currCountdownValue));
    HealthChange(barValue);
  }
}

void fueling2::HealthChange(float value) {
  Image* g = gauge();
  if (g) g->setFillAmount(value);
  bool full = g ? g->fillAmount() >= 1 : value >= 1;
  if (!full || tankFull) return;
  tankFull = true;
  if (nozel) nozel->setActive(false);
  if (pumpNozel) pumpNozel->setActive(true);
  if (Image* img = controlImage()) img->setColor({1, 1, 1, 1});
  showFlow(false);
  runMachine(false);
  if (auto* s = SoundManager2::instance(engine())) s->StopPetrolfillingSound();
  startSequence("wait1", wait1());
}

void fueling2::OnReleasePump() {
  if (!nozzleInHand()) return;
  if (Image* img = controlImage()) img->setColor({1, 1, 1, 1});
  showFlow(false);
  Image* g = gauge();
  if (pumpIndicator && (!g || g->fillAmount() < 1)) pumpIndicator->setActive(true);
  runMachine(false);
  stopSequence("StartCountdown");
  if (auto* s = SoundManager2::instance(engine())) s->StopPetrolfillingSound();
}

// The tank is full: a moment later the truck drives off with a cheer, then the loading screen.
Sequence fueling2::wait1() {
  co_await dig::wait(1);
  if (activeTruck) engine().tweens().localMove(*activeTruck, kDrivenOff, kDriveOffSeconds);
  site::spinWheels(activeTruck, true);
  if (auto* s = SoundManager2::instance(engine())) {
    s->PlayTruckExitSound();
    s->StopTruckIdleSound();
  }
  if (Assembling2* a = Assembling2::instance.get(); a && a->levelComplete) a->levelComplete->play();
  if (auto* s = SoundManager2::instance(engine())) s->PlaylevelWinSound();
  co_await dig::wait(3);
  if (loading) loading->setActive(true);
}

}  // namespace dig
