#pragma once

#include <utility>

#include "activities/site_kit.h"
#include "platform/engine.h"

namespace dig::site {

// The round of a job whose truck brings a house's parts: it backs up to its spot beside the house,
// each tap throws the next step's parts from its load onto the house, and after the last the
// truck drives off empty, the site cheers and the loading screen leads on to the wash. The
// structure and the painting of every house play it, each from its own scene data; Job names it:
// the tap, truck, Indicator and loading objects, the parking spot `parked` and the spot it drives
// off to `gone`, the `steps` table, the parts the steps throw (`parts()`), how many steps the taps
// have played (`taps()`), and what goes as the truck leaves (`uncovered()`: the bare structure
// under the paint, or nothing).
template <class Job>
class Delivery {
 public:
  explicit Delivery(Job& job) : job_(job) {}

  // The truck drives in to its spot.
  void start() {
    driveTo(engine(), job_.truck, job_.parked, kDriveSeconds);
    run("wait", parkIn());
  }

  int lastStep() const { return static_cast<int>(job_.steps.size()); }

  // A tap plays step `step` (counting from 1): its parts fly, and the prompt waits for them.
  void play(int step) {
    deliver(job_, job_.steps[static_cast<size_t>(step - 1)], job_.parts(), job_.truck, prompt());
    if (step < lastStep())
      run("wait1", land(step));
    else
      run("wait2", leave());
  }

 private:
  static constexpr float kDriveSeconds = 2;

  Engine& engine() { return job_.engine(); }
  Prompt prompt() const { return {.hint = job_.Indicator, .tap = job_.tap}; }
  void run(const char* name, Sequence seq) { engine().scheduler().start(job_, name, std::move(seq)); }

  Sequence parkIn() {
    co_await wait(kDriveSeconds);
    park(engine(), job_.truck, prompt(), job_.taps() > 0);
  }

  // The parts are landing: the prompt comes back while the slowest is still in the air, unless a
  // later step has already begun.
  Sequence land(int step) {
    co_await wait(1.5f);
    landed(engine(), prompt(), job_.taps() == step);
  }

  Sequence leave() {
    co_await wait(2);
    driveOff(engine(), job_.truck, job_.gone, kDriveSeconds);
    setActive(job_.uncovered(), false);
    finish(engine());
    co_await wait(2);
    setActive(job_.loading, true);
  }

  Job& job_;
};

}  // namespace dig::site
