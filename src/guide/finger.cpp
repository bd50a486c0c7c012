/*
 * Turns gestures into down, move and up events on the engine's input. A tap is complete at once, a
 * press lasts until release(), and a drag needs step() called once a frame until it is idle.
 */
#include "guide/finger.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"

namespace dig {

void Finger::tap(Vec2 at) {
  engine_.input().down(number_, at);
  engine_.input().up(number_, at);
}

void Finger::press(Vec2 at) {
  at_ = at;
  engine_.input().down(number_, at);
  state_ = State::Holding;
}

void Finger::release() {
  if (state_ != State::Holding) return;
  engine_.input().up(number_, at_);
  state_ = State::Idle;
}

void Finger::drag(Vec2 from, Vec2 to, double seconds) {
  from_ = from;
  to_ = to;
  // At 60 steps a second, 0.5 s gives 30 steps; at least one keeps the division in step() valid.
  steps_ = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
  step_ = 0;
  engine_.input().down(number_, from);
  state_ = State::Dragging;
}

void Finger::step() {
  if (state_ != State::Dragging) return;
  if (step_ < steps_) {
    ++step_;
    engine_.input().move(number_, from_ + (to_ - from_) * (static_cast<float>(step_) / steps_));
    return;
  }
  // The lift comes one call after the last move: 30 steps take 31 calls.
  engine_.input().up(number_, to_);
  state_ = State::Idle;
}

}  // namespace dig
