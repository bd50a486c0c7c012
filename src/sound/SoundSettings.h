#pragma once

#include "platform/audio_mix.h"
#include "platform/components.h"
#include "platform/script.h"

namespace dig {

class Engine;

// The two sound switches of the settings panel, machines and music, and the spoken praise: each
// a button whose picture shows whether it is on. A child may flip them; they are remembered.
class SoundSettings : public Script {
 public:
  static constexpr const char* kTypeName = "SoundSettings";
  const char* className() const override { return kTypeName; }

  // The records, 1 when switched off: a fresh store, all zeros, leaves everything on.
  static constexpr const char* kSoundOff = "SoundOff";
  static constexpr const char* kVoiceOff = "VoiceOff";
  // The switches as the store remembers them, set at the start of every run.
  static void applyStored(Engine& engine);

  Image* soundButton = nullptr;
  Image* voiceButton = nullptr;
  SpriteRef soundOn, soundOff, voiceOn, voiceOff;

  void declare(Fields& f) override;
  void start() override;
  void ToggleSound() { toggle(AudioMix::Kind::Sound); }
  void ToggleVoice() { toggle(AudioMix::Kind::Voice); }

 private:
  void toggle(AudioMix::Kind kind);
  void show();
};

}  // namespace dig
