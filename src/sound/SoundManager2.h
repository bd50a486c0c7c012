#pragma once

#include <vector>

#include "platform/script.h"

namespace dig {

class AudioSource;
class Engine;

// The one sound manager of the game: one-shots on its own source, and a source for each machine
// loop. The first one loaded lives for the whole run; later copies remove themselves.
class SoundManager2 : public Script {
 public:
  static constexpr const char* kTypeName = "SoundManager2";
  const char* className() const override { return kTypeName; }

  ClipRef enter, exit, otherbtn, playbtn, petrolGun, itemPick, truckExit, levelComplete, controller, sand,
      digging, soap;
  AudioSource* petrolFill = nullptr;
  AudioSource* demolish = nullptr;
  AudioSource* grassCutting = nullptr;
  AudioSource* truckIdle = nullptr;
  AudioSource* cementMixing = nullptr;
  AudioSource* treeCutting = nullptr;
  AudioSource* blower = nullptr;
  std::vector<ClipRef> voiceOver;
  std::vector<ClipRef> particle;

  static inline Weak<SoundManager2> _instance;
  // The live manager: the cached one while it exists, else the first one found in the loaded scenes.
  static SoundManager2* instance(Engine& engine);

  void declare(Fields& f) override;
  void awake() override;
  void start() override;

  void PlayPlacingSound() { oneShot(enter, "enter"); }
  void PlayExitSound() { oneShot(exit, "exit"); }
  void PlayUISound() { oneShot(otherbtn, "otherbtn"); }
  void PlayMenuIconSound() { oneShot(playbtn, "playbtn"); }
  void PlayPetrolGunPickUpSound() { oneShot(petrolGun, "petrolGun"); }
  void PlayItemPickSound() { oneShot(itemPick, "itemPick"); }
  void PlayTruckExitSound() { oneShot(truckExit, "truckExit"); }
  void PlaylevelWinSound() { oneShot(levelComplete, "levelComplete"); }
  void PlayControllerSound() { oneShot(controller, "controller"); }
  void PlaySandPourSound() { oneShot(sand, "sand"); }
  void PlaydigSound() { oneShot(digging, "digging"); }
  void PlaySoapSound() { oneShot(soap, "soap"); }
  // A clip picked at random from the first 29 voice-overs, or the first 22 particle sounds.
  void PlayVoiceOverSound();
  void PlayParticleSound();

  void PlayPetrolfillingSound() { loopPlay(petrolFill, "petrolFill"); }
  void StopPetrolfillingSound() { loopPause(petrolFill, "petrolFill"); }
  void PlaydemolishSound() { loopPlay(demolish, "demolish"); }
  void StopdemolishSound() { loopPause(demolish, "demolish"); }
  void PlayGrassCuttingSound() { loopPlay(grassCutting, "grassCutting"); }
  void StopGrassCuttingSound() { loopPause(grassCutting, "grassCutting"); }
  void PlayTruckIdleSound() { loopPlay(truckIdle, "truckIdle"); }
  void StopTruckIdleSound() { loopPause(truckIdle, "truckIdle"); }
  void PlayCementMixingSound() { loopPlay(cementMixing, "cementMixing"); }
  void StopCementMixingSound() { loopPause(cementMixing, "cementMixing"); }
  // The drill has no source of its own: it is the cement mixer's.
  void PlaydrillSound() { loopPlay(cementMixing, "cementMixing"); }
  void StopdrillSound() { loopPause(cementMixing, "cementMixing"); }
  void PlayTreeCuttingSound() { loopPlay(treeCutting, "treeCutting"); }
  void StopTreeCuttingSound() { loopPause(treeCutting, "treeCutting"); }
  void PlayblowerSound() { loopPlay(blower, "blower"); }
  void StopblowerSound() { loopPause(blower, "blower"); }

  // The eight stop operations, in the order every scene start calls them.
  void StopAllLoops();

 private:
  void oneShot(const ClipRef& clip, const std::string& field);
  void pick(const std::vector<ClipRef>& clips, int count, const char* field);
  void loopPlay(AudioSource* source, const char* field);
  void loopPause(AudioSource* source, const char* field);
};

}  // namespace dig
