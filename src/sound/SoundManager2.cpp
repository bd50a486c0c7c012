#include "sound/SoundManager2.h"

#include "platform/engine.h"

namespace dig {

SoundManager2* SoundManager2::instance(Engine& engine) {
  if (SoundManager2* live = _instance.get(); live && !live->object().doomed()) return live;
  _instance = engine.world().findFirst<SoundManager2>();
  return _instance.get();
}

void SoundManager2::declare(Fields& f) {
  for (auto [name, clip] : {std::pair{"enter", &enter}, {"exit", &exit}, {"otherbtn", &otherbtn},
                            {"playbtn", &playbtn}, {"petrolGun", &petrolGun}, {"itemPick", &itemPick},
                            {"truckExit", &truckExit}, {"levelComplete", &levelComplete},
                            {"controller", &controller}, {"sand", &sand}, {"digging", &digging}, {"soap", &soap}})
    f.field(name, clip);
  f.component("petrolFill", petrolFill);
  f.component("demolish", demolish);
  f.component("grassCutting", grassCutting);
  f.component("truckIdle", truckIdle);
  f.component("cementMixing", cementMixing);
  f.component("treeCutting", treeCutting);
  f.component("blower", blower);
  f.field("voiceOver", &voiceOver);
  f.field("particle", &particle);
}

void SoundManager2::awake() {
  SoundManager2* live = _instance.get();
  if (!live || live->object().doomed()) {
    _instance = this;
    return;
  }
  // An older manager already plays: this copy goes, with its whole object.
  if (live != this) engine().world().destroy(object());
}

void SoundManager2::start() {
  if (_instance.get() == this) engine().world().keepAlive(object());
}

void SoundManager2::oneShot(const ClipRef& clip, const std::string& field) {
  if (engine().trace().on()) engine().trace().write("sound", {{"clip", field}});
  if (auto* source = object().get<AudioSource>(); source && !clip.name.empty()) source->playOneShot(clip.name);
}

void SoundManager2::pick(const std::vector<ClipRef>& clips, int count, const char* field) {
  int i = engine().random().range(0, count);
  std::string name = std::string(field) + "[" + std::to_string(i) + "]";
  if (i < static_cast<int>(clips.size())) {
    oneShot(clips[i], name);
  } else if (engine().trace().on()) {
    engine().trace().write("sound", {{"clip", name}});
  }
}

void SoundManager2::PlayVoiceOverSound() { pick(voiceOver, 29, "voiceOver"); }
void SoundManager2::PlayParticleSound() { pick(particle, 22, "particle"); }

void SoundManager2::loopPlay(AudioSource* source, const char* field) {
  if (!source) return;
  if (engine().trace().on()) engine().trace().write("loop", {{"source", field}, {"action", "play"}});
  source->play();
}

void SoundManager2::loopPause(AudioSource* source, const char* field) {
  // Pausing a loop that isn't playing changes nothing.
  if (!source || !source->isPlaying()) return;
  if (engine().trace().on()) engine().trace().write("loop", {{"source", field}, {"action", "pause"}});
  source->pause();
}

void SoundManager2::StopAllLoops() {
  StopdemolishSound();
  StopdrillSound();
  StopGrassCuttingSound();
  StopPetrolfillingSound();
  StopTreeCuttingSound();
  StopTruckIdleSound();
  StopblowerSound();
  StopCementMixingSound();
}

}  // namespace dig
