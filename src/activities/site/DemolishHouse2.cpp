#include "activities/site/DemolishHouse2.h"

#include <iterator>

#include "activities/site_kit.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr float kDriveInSeconds = 2;
constexpr float kDriveOutSeconds = 3;

// The five strikes that crack the house, in tap order: the sequence each runs as, and the cracks
// it leaves behind.
struct Strike {
  const char* sequence;
  const char* crackState;
};
constexpr Strike kStrikes[] = {
    {"wait1", "cracks"}, {"wait2", "crack1"}, {"wait3", "crack2"}, {"wait4", "crack3"}, {"wait5", "crack4"},
};
constexpr int kStrikeCount = static_cast<int>(std::size(kStrikes));
}  // namespace

void DemolishHouse2::declare(Fields& f) {
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("loading", &loading);
  f.field("crack", &crack);
  f.field("house", &house);
  f.field("demolish", &demolish);
  f.component("dustParticle", dustParticle);
  f.field("parked", &parked);
  f.field("gone", &gone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void DemolishHouse2::start() {
  site::driveTo(engine(), truck, parked, kDriveInSeconds);
  startSequence("wait", wait());
}

// The truck rolls up beside the house; its engine ticks over and the hand shows the child where
// to press.
Sequence DemolishHouse2::wait() {
  co_await dig::wait(2);
  site::park(engine(), truck, prompt());
}

void DemolishHouse2::onClickHandle() {
  count = count + 1;
  // Each press strikes once; a press after the last strike only clicks.
  if (count >= 1 && count <= kStrikeCount) {
    const Strike& strikeNow = kStrikes[count - 1];
    startStrike();
    startSequence(strikeNow.sequence, strike(strikeNow.crackState));
    site::withdraw(prompt());
  } else if (count == kStrikeCount + 1) {
    startStrike();
    startSequence("wait6", wait6());
    site::withdraw(prompt());
  }
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

// The ball hits the wall halfway through the swing, and the house cracks a little more; when the
// ball has swung back, the house stands still again and the handle is back.
Sequence DemolishHouse2::strike(const char* crackState) {
  co_await dig::wait(1);
  site::playState(crack, crackState);
  co_await dig::wait(1);
  endStrike();
  site::offer(prompt());
}

// The last strike brings the house down: the rubble takes its place, cracks and all, and the
// truck drives off while the site cheers; then the loading screen leads on to the wash.
Sequence DemolishHouse2::wait6() {
  co_await dig::wait(1.5f);
  site::playTweenAnimations(house, false);
  if (dustParticle) dustParticle->stop();
  site::setActive(house, false);
  site::setActive(demolish, true);
  if (auto* s = site::sound(engine())) s->StopdemolishSound();
  site::playState(truck, "truck9");
  co_await dig::wait(1.5f);
  site::finish(engine(), {{truck, gone, kDriveOutSeconds}});
  co_await dig::wait(2);
  site::setActive(loading, true);
}

void DemolishHouse2::startStrike() {
  site::playState(truck, "demolishhouse");
  site::playTweenAnimations(house, true);
  if (dustParticle) dustParticle->play();
  if (auto* s = site::sound(engine())) s->PlaydemolishSound();
}

void DemolishHouse2::endStrike() {
  site::playState(truck, "truck9");
  if (auto* s = site::sound(engine())) s->StopdemolishSound();
  site::playTweenAnimations(house, false);
  if (dustParticle) dustParticle->stop();
}

}  // namespace dig
