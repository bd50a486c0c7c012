#include "activities/site/TreeCutting2.h"

#include <iterator>

#include "activities/site_kit.h"
#include "flow/SelectionManager2.h"
#include "platform/engine.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {

// One tap's cut. The cutter's animation fells the tree; after the first wait the cutter steps up
// to the next tree while the felled one goes; after the second the saw falls quiet as the log lands
// on the loader with a bump; after the third the child may tap again (the last cut drives off instead).
struct Cut {
  const char* sequence;
  const char* state;
  float firstWait;
  Vec3 stepTo;
  int tree;
  float secondWait;
  int log;
  bool logBeforeQuiet;  // the first log lands a moment before the saw stops, the others after
  float thirdWait;
};

// clang-format off
constexpr Cut kCuts[] = {
  // sequence     state       first  cutter steps to    tree  second  log  log first  third
  {"grabTree",  "cutTree1",  0.5f, {-423, -110, 0},  2,    1.3f,   0,   true,      0.5f},
  {"grabTree1", "cutTree2",  0.7f, {-375, -110, 0},  3,    1.4f,   1,   false,     0.5f},
  {"grabTree2", "cutTree3",  0.7f, {-346, -110, 0},  0,    1.4f,   2,   false,     0.5f},
  {"grabTree3", "cutTree4",  1.3f, {-236, -110, 0},  1,    1.0f,   3,   false,     1.0f},
};
// clang-format on
constexpr int kCutCount = static_cast<int>(std::size(kCuts));

constexpr float kStepSeconds = 1;

}  // namespace

void TreeCutting2::declare(Fields& f) {
  f.field("loader", &loader);
  f.field("truck", &truck);
  f.field("handle", &handle);
  f.field("Indicator", &Indicator);
  f.field("tree", &tree);
  f.field("loadertree", &loadertree);
  f.field("loading", &loading);
  f.field("parked", &parked);
  f.field("loaderParked", &loaderParked);
  f.field("gone", &gone);
  f.field("loaderGone", &loaderGone);
  f.method("onClickHandle", [this] { onClickHandle(); });
}

void TreeCutting2::start() {
  site::driveTo(engine(), truck, parked, 1);
  site::driveTo(engine(), loader, loaderParked, 2);
  startSequence("wait", wait());
}

// The cutter is at the trees after a second; the loader still rolls on for one more, its wheels
// already still, as the hand shows the child the handle; it breathes once it stands.
Sequence TreeCutting2::wait() {
  co_await dig::wait(1);
  site::spinWheels(truck, false);
  site::spinWheels(loader, false);
  site::silenceEngine(truck);
  if (auto* s = site::sound(engine())) s->PlayTruckIdleSound();
  site::offer(prompt());
  site::breathe(loader, true);
}

void TreeCutting2::onClickHandle() {
  // Past the last tree the count stands still and a press only clicks.
  if (count < kCutCount) {
    int index = count++;
    site::playState(truck, kCuts[index].state);
    site::withdraw(prompt());
    if (auto* s = site::sound(engine())) s->PlayTreeCuttingSound();
    startSequence(kCuts[index].sequence, grabTree(index));
  }
  if (auto* s = site::sound(engine())) s->PlayControllerSound();
}

Sequence TreeCutting2::grabTree(int index) {
  const Cut& cut = kCuts[index];
  co_await dig::wait(cut.firstWait);
  site::driveTo(engine(), truck, cut.stepTo, kStepSeconds);
  site::setActive(site::entry(tree, cut.tree), false);
  co_await dig::wait(cut.secondWait);
  GameObject* log = site::entry(loadertree, cut.log);
  if (cut.logBeforeQuiet) site::setActive(log, true);
  if (auto* s = site::sound(engine())) s->StopTreeCuttingSound();
  if (!cut.logBeforeQuiet) site::setActive(log, true);
  site::settle(*this, log);
  co_await dig::wait(cut.thirdWait);
  if (index + 1 < kCutCount) {
    site::offer(prompt());
    co_return;
  }
  driveOut();
  co_await dig::wait(2);
  // A child who pressed next as the machines drove off has sent the job on and reported it already.
  const bool reported = loading && loading->activeSelf();
  site::setActive(loading, true);
  if (!reported) SelectionManager2::reportSubLevelComplete(engine());
}

// Both drive off to the right; the loader, with less far to go, is gone two seconds before the
// cutter. Their leaving is heard before the site cheers.
void TreeCutting2::driveOut() {
  using enum site::Beat;
  site::finish(engine(), {{truck, gone, 5}, {loader, loaderGone, 3}},
               {Drive, Wheels, IdleStops, TruckExit, Celebration, Win});
}

}  // namespace dig
