#pragma once

#include "platform/backend.h"

namespace dig {

// A child's game holds still while its window is put away, minimised or left for another window:
// no game time passes and the sound falls silent, and both go on where they stopped on return.
class WindowPause {
 public:
  explicit WindowPause(AudioOut& audio) : audio_(audio) {}
  void setFocused(bool on) { focused_ = on, apply(); }
  void setMinimised(bool on) { minimised_ = on, apply(); }
  bool paused() const { return paused_; }
  // True once for each return from a pause: the frame clock starts afresh rather than catching up.
  bool resumed() {
    bool r = resumed_;
    resumed_ = false;
    return r;
  }

 private:
  void apply() {
    bool now = !focused_ || minimised_;
    if (now == paused_) return;
    paused_ = now;
    resumed_ = !now;
    audio_.suspend(now);
  }
  AudioOut& audio_;
  bool focused_ = true, minimised_ = false, paused_ = false, resumed_ = false;
};

}  // namespace dig
