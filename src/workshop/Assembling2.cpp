#include "workshop/Assembling2.h"

#include "platform/engine.h"
#include "platform/tweens.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
// Where the finished truck drives to, off the right edge, in its parent's units.
constexpr Vec3 kDrivenOff{2855, 0, 0};
constexpr float kDriveOffSeconds = 10;
}  // namespace

void Assembling2::declare(Fields& f) {
  f.field("partsCount", &partsCount);
  f.field("contentContainer", &contentContainer);
  f.field("truckContoller", &truckContoller);
  f.field("truckbody", &truckbody);
  f.field("bar", &bar);
  f.field("fuelingPanel", &fuelingPanel);
  f.field("assemblingPanel", &assemblingPanel);
  f.components("toolComplete", toolComplete);
  f.component("taskComplete", taskComplete);
  f.component("levelComplete", levelComplete);
  f.method("AssemblingComplete", [this] { AssemblingComplete(); });
  f.method("nextClick", [this] { nextClick(); });
}

// The workshop director shows this sub-level's truck in the same first frame, before this runs,
// so the names below find that truck's own list, body and bar.
void Assembling2::start() {
  instance = this;
  World& w = engine().world();
  contentContainer = w.find("Content");
  truckContoller = w.find("Truck");
  truckbody = w.find("truckbody");
  bar = w.find("bar");
  parts = contentContainer ? contentContainer->childCount() : 0;
}

void Assembling2::AssemblingComplete() {
  if (parts == partsCount) startSequence("Wait", Wait());
}

// Every part is on: a moment to look at it, then the finished truck drives off with a cheer and
// the workshop turns to the fuel pump.
Sequence Assembling2::Wait() {
  co_await dig::wait(2);
  if (GameObject* finished = truckContoller ? truckContoller->child(0) : nullptr) {
    finished->setActive(true);
    engine().tweens().localMove(*finished, kDrivenOff, kDriveOffSeconds);
  }
  if (truckbody) truckbody->setActive(false);
  if (bar) bar->setActive(false);
  if (levelComplete) levelComplete->play();
  if (auto* s = SoundManager2::instance(engine())) s->PlaylevelWinSound();
  co_await dig::wait(2.5f);
  if (assemblingPanel) assemblingPanel->setActive(false);
  if (fuelingPanel) fuelingPanel->setActive(true);
}

void Assembling2::nextClick() {
  if (assemblingPanel) assemblingPanel->setActive(false);
  if (fuelingPanel) fuelingPanel->setActive(true);
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

}  // namespace dig
