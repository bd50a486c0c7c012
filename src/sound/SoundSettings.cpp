/*
 * Keeps two switches in step across the audio mix, the stored records and the button pictures.
 * While the game runs the mix decides: a toggle flips what the mix reports, stores that and
 * redraws from it. Opening the panel only draws, so applyStored must have filled the mix first.
 */
#include "sound/SoundSettings.h"

#include "platform/audio_mix.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
const char* keyOf(AudioMix::Kind kind) {
  return kind == AudioMix::Kind::Voice ? SoundSettings::kVoiceOff : SoundSettings::kSoundOff;
}
}  // namespace

void SoundSettings::applyStored(Engine& engine) {
  // Any nonzero record counts as off, not just the 1 that toggle writes.
  for (auto kind : {AudioMix::Kind::Sound, AudioMix::Kind::Voice})
    engine.audio().setOn(kind, engine.prefs().get(keyOf(kind)) == 0);
}

void SoundSettings::declare(Fields& f) {
  f.component("soundButton", soundButton);
  f.component("voiceButton", voiceButton);
  f.field("soundOn", &soundOn);
  f.field("soundOff", &soundOff);
  f.field("voiceOn", &voiceOn);
  f.field("voiceOff", &voiceOff);
  f.method("ToggleSound", [this] { ToggleSound(); });
  f.method("ToggleVoice", [this] { ToggleVoice(); });
}

void SoundSettings::start() { show(); }

void SoundSettings::toggle(AudioMix::Kind kind) {
  bool on = !engine().audio().on(kind);
  engine().audio().setOn(kind, on);
  // With sound on, the flip gives false, so 1 is stored under "SoundOff".
  engine().prefs().set(keyOf(kind), on ? 0 : 1);
  show();
  // The click is heard when sound is on, so switching it back on answers at once.
  if (auto* s = SoundManager2::instance(engine())) s->PlayUISound();
}

void SoundSettings::show() {
  bool sound = engine().audio().on(AudioMix::Kind::Sound);
  bool voice = engine().audio().on(AudioMix::Kind::Voice);
  auto picture = [](Image* button, const SpriteRef& sprite) {
    // A missing button is skipped, and flipping one switch leaves the other's picture untouched.
    if (button && button->sprite() != sprite.name) button->setSprite(sprite.name);
  };
  picture(soundButton, sound ? soundOn : soundOff);
  picture(voiceButton, voice ? voiceOn : voiceOff);
}

}  // namespace dig
