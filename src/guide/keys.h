#pragma once

#include <memory>
#include <optional>

#include "guide/finger.h"
#include "platform/keys.h"
#include "platform/object.h"

namespace dig {

class Autoplay;
class Engine;

// Keys, a switch and a gamepad, played through the same finger as a hand. Go (Space, Enter, a
// gamepad's A) makes the move the screen offers next, as the autoplayer would make it; once the
// arrows have put the focus ring on a control, Go presses that control for as long as it is held
// down, so a key held on a grown-up's control counts as the grown-up's hold. Back (Escape, B) takes
// the screen's way back. Until the first key nothing is looked at, so a game played by hand runs
// exactly as it always has.
class KeyGuide {
 public:
  explicit KeyGuide(Engine& engine);
  ~KeyGuide();
  // Once a frame, after the play file and before the frame steps.
  void betweenFrames();

 private:
  void go(const KeyEvent& e);
  void back();
  void moveFocus(Vec2 towards);
  GameObject* focused();

  Engine& engine_;
  std::unique_ptr<Autoplay> next_;
  Finger finger_;
  Weak<GameObject> focus_;
  int focusLoads_ = -1;
  std::optional<int> held_;  // the key that holds the focus's finger down
};

}  // namespace dig
