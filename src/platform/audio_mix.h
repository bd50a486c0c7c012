#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace dig {

// Between the game's sources and the back end: the two sound switches a parent can set, voices
// (the spoken praise) and everything else (machines, music, clicks). A switched-off kind is still
// played, at no volume, so that it is heard again at once, in its place, when switched back on.
class AudioMix : public AudioOut {
 public:
  enum class Kind { Sound, Voice };

  explicit AudioMix(std::unique_ptr<AudioOut> out) : out_(std::move(out)) {}
  void setBackEnd(std::unique_ptr<AudioOut> out);
  AudioOut& backEnd() { return *out_; }

  void setOn(Kind kind, bool on);
  bool on(Kind kind) const { return kind == Kind::Voice ? voiceOn_ : soundOn_; }
  static Kind kindOf(const std::string& clip);

  int createSource() override;
  void destroySource(int source) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void pause(int source) override { out_->pause(source); }
  void resume(int source) override { out_->resume(source); }
  void stop(int source) override { out_->stop(source); }
  void oneShot(const std::string& clip, float volume) override;
  void setVolume(int source, float volume) override;
  // Put away by the window, or held under an advertisement: either silences what is heard, and
  // it is heard again, from where it was, once neither holds it.
  void suspend(bool on) override { suspended_ = on, applySuspend(); }
  void hold(bool on) { held_ = on, applySuspend(); }

 private:
  struct Live {
    Kind kind = Kind::Sound;
    float volume = 1;
  };
  float heard(Kind kind, float volume) const { return on(kind) ? volume : 0.f; }
  void applySuspend() { out_->suspend(suspended_ || held_); }

  std::unique_ptr<AudioOut> out_;
  std::map<int, Live> live_;
  bool soundOn_ = true, voiceOn_ = true;
  bool suspended_ = false, held_ = false;
};

}  // namespace dig
