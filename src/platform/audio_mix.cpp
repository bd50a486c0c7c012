/*
 * Passes sound calls on to the back end, keeping each source's kind and requested volume so that a
 * switch can silence it and later restore it.
 */
#include "platform/audio_mix.h"

namespace dig {

void AudioMix::setBackEnd(std::unique_ptr<AudioOut> out) {
  out_ = std::move(out);
  // Source numbers came from the old back end.
  live_.clear();
}

AudioMix::Kind AudioMix::kindOf(const std::string& clip) {
  return clip.rfind("voice_", 0) == 0 ? Kind::Voice : Kind::Sound;
}

void AudioMix::setOn(Kind kind, bool on) {
  (kind == Kind::Voice ? voiceOn_ : soundOn_) = on;
  // The stored volume stays untouched: 0.4 is heard as 0 when off and as 0.4 again afterwards.
  for (auto& [source, l] : live_)
    if (l.kind == kind) out_->setVolume(source, heard(kind, l.volume));
}

int AudioMix::createSource() {
  int s = out_->createSource();
  live_[s] = {};
  return s;
}

void AudioMix::destroySource(int source) {
  live_.erase(source);
  out_->destroySource(source);
}

void AudioMix::play(int source, const std::string& clip, bool loop, float volume) {
  Kind k = kindOf(clip);
  live_[source] = {k, volume};
  out_->play(source, clip, loop, heard(k, volume));
}

void AudioMix::oneShot(const std::string& clip, float volume) {
  Kind k = kindOf(clip);
  // No source remains to turn up later, so a switched-off one-shot is dropped.
  if (on(k)) out_->oneShot(clip, volume);
}

void AudioMix::setVolume(int source, float volume) {
  auto it = live_.find(source);
  if (it != live_.end()) it->second.volume = volume;
  out_->setVolume(source, it != live_.end() ? heard(it->second.kind, volume) : volume);
}

}  // namespace dig
