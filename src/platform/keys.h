#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace dig {

// What a key or a gamepad button asks of the game. A switch, a keyboard and a gamepad are read by
// what they ask, so that all three take one path; a key that asks nothing still counts as pressed.
enum class Ask { Go, Back, Left, Right, Up, Down, Nothing };

struct KeyEvent {
  Ask ask = Ask::Nothing;
  int key = 0;  // which key or button, so that a release finds its press
  bool down = true;
};

// The keys pressed and released since the game last looked, in order, and the soft ring that
// shows where the next press will land.
class Keys {
 public:
  void press(Ask ask, int key) { events_.push_back({ask, key, true}); }
  void release(Ask ask, int key) { events_.push_back({ask, key, false}); }
  // Hands over what has come in since the last call.
  std::vector<KeyEvent> take() { return std::exchange(events_, {}); }

  // Around a rectangle on screen, in pixels from the top-left; none hides the ring.
  void showRing(std::optional<Rect> screen) { ring_ = screen; }
  const std::optional<Rect>& ring() const { return ring_; }

 private:
  std::vector<KeyEvent> events_;
  std::optional<Rect> ring_;
};

}  // namespace dig
