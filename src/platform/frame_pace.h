#pragma once

#include <optional>

#include "platform/math.h"

namespace dig {

class Engine;

// True while all that moves is the scene's ambient life, which a child would not miss at 30
// frames a second: looping authored animations and effects, machines breathing as they wait.
// False while a tween runs, a one-off animation or effect plays, or a finger is on the screen or
// has just left it.
bool onlyAmbientMotion(Engine& engine);

// Which frames a window draws: every frame while something moves that a child follows, or a
// finger or a key has just asked for something; every other frame while only ambient life moves.
class FramePace {
 public:
  // Called once a frame, after the frame's step: whether this frame is drawn.
  bool due(Engine& engine);

 private:
  bool skipped_ = false;
  int loads_ = -1;
  std::optional<Rect> ring_;
};

}  // namespace dig
