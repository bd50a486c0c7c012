#pragma once

#include "platform/math.h"

namespace dig {

class Engine;

// One finger on the screen, through the same input path as a real one: taps, holds and straight
// drags at screen points. A drag moves one step a frame, so it spans frames. Fingers with numbers
// of their own touch the screen side by side; finger 0 is the one the mouse and play files use.
class Finger {
 public:
  explicit Finger(Engine& engine, long number = 0) : engine_(engine), number_(number) {}
  bool idle() const { return state_ == State::Idle; }
  bool holding() const { return state_ == State::Holding; }
  bool dragging() const { return state_ == State::Dragging; }

  void tap(Vec2 at);
  void press(Vec2 at);
  void release();
  void drag(Vec2 from, Vec2 to, double seconds);
  // Moves a drag on by one frame's step, and lifts the finger at its end.
  void step();

 private:
  enum class State { Idle, Holding, Dragging };
  Engine& engine_;
  long number_;
  State state_ = State::Idle;
  Vec2 at_{}, from_{}, to_{};
  int step_ = 0, steps_ = 0;
};

}  // namespace dig
