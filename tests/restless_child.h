#pragma once

#include <random>

#include "guide/finger.h"
#include "platform/keys.h"

namespace dig {
class Engine;
}

namespace dig::test {

// A child who won't wait: between the autoplayer's moves it now and then taps, double-taps or
// drags anything drawn with a finger of its own beside the autoplayer's, or bangs a key and
// sometimes keeps it down, through the same input paths.
class RestlessChild {
 public:
  RestlessChild(Engine& engine, unsigned seed) : engine_(engine), random_(seed), finger_(engine, 1) {}
  // Called once a frame; `autoplayerIdle` says the autoplayer's own finger is off the screen.
  void betweenFrames(bool autoplayerIdle);
  bool busy() const { return !finger_.idle() || secondTapIn_ > 0 || keyUpIn_ > 0; }
  int fidgets() const { return fidgets_; }

 private:
  bool somethingDrawn(Vec2& at);
  void bangAKey();
  Engine& engine_;
  std::mt19937 random_;
  Finger finger_;
  int secondTapIn_ = 0;
  int fidgets_ = 0;
  Vec2 secondTapAt_{};
  int keyUpIn_ = 0;
  KeyEvent held_;
};

}  // namespace dig::test
