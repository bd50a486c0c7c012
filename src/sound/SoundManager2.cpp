/*
 * Plays the game's sounds through one shared manager that outlives scene loads. The first manager
 * to wake claims _instance and is kept alive at its start, while a later copy destroys itself.
 * Short sounds go through oneShot to the audio source on the manager's own object, and pick
 * chooses among numbered clips on the way. Long-running sounds have sources of their own, which
 * loopPlay and loopPause switch. What is played is also written to the trace when that is on.
 */
#include "sound/SoundManager2.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/world.h"

namespace dig {

// The cached manager is used unless it is gone or marked for destruction. Otherwise the world is
// searched, inactive objects included, and the result is cached. It is null when no scene or kept
// object has a manager, so callers must allow for that.
SoundManager2* SoundManager2::instance(Engine& engine) {
  if (SoundManager2* live = _instance.get(); live && !live->object().doomed()) return live;
  _instance = engine.world().findFirst<SoundManager2>();
  return _instance.get();
}

// Ties scene data to members by name, so these strings must match the ones the scene files use. In
// both tables the first row spells out std::pair and the others take their type from it; one row
// has to keep it. The bound operations hold this, so they are valid only while the manager lives.
void SoundManager2::declare(Fields& f) {
  for (auto [name, clip] : {std::pair{"enter", &enter},
                            {"exit", &exit},
                            {"otherbtn", &otherbtn},
                            {"playbtn", &playbtn},
                            {"petrolGun", &petrolGun},
                            {"itemPick", &itemPick},
                            {"truckExit", &truckExit},
                            {"levelComplete", &levelComplete},
                            {"controller", &controller},
                            {"sand", &sand},
                            {"digging", &digging},
                            {"soap", &soap}})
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
  // Every operation can also be bound to a control in scene data.
  for (auto [name, op] : {std::pair{"PlayPlacingSound", &SoundManager2::PlayPlacingSound},
                          {"PlayExitSound", &SoundManager2::PlayExitSound},
                          {"PlayUISound", &SoundManager2::PlayUISound},
                          {"PlayMenuIconSound", &SoundManager2::PlayMenuIconSound},
                          {"PlayPetrolGunPickUpSound", &SoundManager2::PlayPetrolGunPickUpSound},
                          {"PlayItemPickSound", &SoundManager2::PlayItemPickSound},
                          {"PlayTruckExitSound", &SoundManager2::PlayTruckExitSound},
                          {"PlaylevelWinSound", &SoundManager2::PlaylevelWinSound},
                          {"PlayControllerSound", &SoundManager2::PlayControllerSound},
                          {"PlaySandPourSound", &SoundManager2::PlaySandPourSound},
                          {"PlaydigSound", &SoundManager2::PlaydigSound},
                          {"PlaySoapSound", &SoundManager2::PlaySoapSound},
                          {"PlayVoiceOverSound", &SoundManager2::PlayVoiceOverSound},
                          {"PlayParticleSound", &SoundManager2::PlayParticleSound},
                          {"PlayPetrolfillingSound", &SoundManager2::PlayPetrolfillingSound},
                          {"StopPetrolfillingSound", &SoundManager2::StopPetrolfillingSound},
                          {"PlaydemolishSound", &SoundManager2::PlaydemolishSound},
                          {"StopdemolishSound", &SoundManager2::StopdemolishSound},
                          {"PlayGrassCuttingSound", &SoundManager2::PlayGrassCuttingSound},
                          {"StopGrassCuttingSound", &SoundManager2::StopGrassCuttingSound},
                          {"PlayTruckIdleSound", &SoundManager2::PlayTruckIdleSound},
                          {"StopTruckIdleSound", &SoundManager2::StopTruckIdleSound},
                          {"PlayCementMixingSound", &SoundManager2::PlayCementMixingSound},
                          {"StopCementMixingSound", &SoundManager2::StopCementMixingSound},
                          {"PlaydrillSound", &SoundManager2::PlaydrillSound},
                          {"StopdrillSound", &SoundManager2::StopdrillSound},
                          {"PlayTreeCuttingSound", &SoundManager2::PlayTreeCuttingSound},
                          {"StopTreeCuttingSound", &SoundManager2::StopTreeCuttingSound},
                          {"PlayblowerSound", &SoundManager2::PlayblowerSound},
                          {"StopblowerSound", &SoundManager2::StopblowerSound}})
    f.method(name, [this, op = op] { std::invoke(op, this); });
}

void SoundManager2::awake() {
  // The live manager can be this very one, when instance() found it before its awake ran. Then
  // neither branch applies and it simply stays.
  SoundManager2* live = _instance.get();
  if (!live || live->object().doomed()) {
    _instance = this;
    return;
  }
  // An older manager already plays: this copy goes, with its whole object.
  if (live != this) engine().world().destroy(object());
}

void SoundManager2::start() {
  // A copy that gave way in awake is only marked and may still get its start. The test stops it
  // from moving its doomed object among the kept ones. keepAlive takes the whole tree the manager
  // stands in.
  if (_instance.get() == this) engine().world().keepAlive(object());
}

// The trace is written before the source and clip are checked, so it records the request even when
// nothing can be heard: with no audio source on the object, or a clip without a name, the call is
// silent.
void SoundManager2::oneShot(const ClipRef& clip, const std::string& field) {
  if (engine().trace().on()) engine().trace().write("sound", {{"clip", field}});
  if (auto* source = object().get<AudioSource>(); source && !clip.name.empty())
    source->playOneShot(clip.name);
}

// The draw uses the caller's fixed count, not the list's size, so the random sequence doesn't
// depend on how many clips a scene supplies. With 10 voiceOver clips, a draw of 4 plays and traces
// "voiceOver[4]", while 12 has no clip and is only traced.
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
  // Each request is traced, even when the loop is already running. loopPause differs: it traces
  // only a pause that takes effect.
  if (engine().trace().on()) engine().trace().write("loop", {{"source", field}, {"action", "play"}});
  // A loop that already plays goes on as it is: starting it over would be heard as a jump.
  if (!source->isPlaying()) source->play();
}

void SoundManager2::loopPause(AudioSource* source, const char* field) {
  // Pausing a loop that isn't playing changes nothing.
  if (!source || !source->isPlaying()) return;
  if (engine().trace().on()) engine().trace().write("loop", {{"source", field}, {"action", "pause"}});
  source->pause();
}

// Covers each Stop operation bound in declare. A new loop has to be added here by hand, or it will
// play on after this call. Loops that aren't playing need no check first, as loopPause passes them
// over.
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
