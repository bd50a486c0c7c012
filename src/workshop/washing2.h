#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flow/Loading2.h"
#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// What finishing a sub-level changes, worked out from the sub-level just washed and the house
// (1 to 4, 0 when no house was picked): the sub-level that comes next, the unlock records that open
// its button (and after the eighth, the next house's card), the house-complete event, and where the
// loading screen goes when it is not the workshop.
struct SubLevelCompletion {
  int nextSceneNum = 0;
  std::vector<std::string> records;
  std::optional<std::string> houseComplete;
  std::optional<std::string> sceneToLoad;

  static SubLevelCompletion of(int sceneNum, int house);
  // The lock overlay's name for record index n: "AdButton", then "AdButton (1)" and so on.
  static std::string recordKey(int index);
};

// The washing scene: the truck of the sub-level is cleaned with five tools, one after the other;
// each tool's completion brings in the next, and the last one completes the sub-level.
class washing2 : public Script {
 public:
  static constexpr const char* kTypeName = "washing2";
  const char* className() const override { return kTypeName; }

  Loading2* myloading = nullptr;
  GameObject* winPanel = nullptr;
  GameObject* blower = nullptr;
  GameObject* splashRemover = nullptr;
  GameObject* cuttingTool = nullptr;
  GameObject* sponge = nullptr;
  GameObject* brushObject = nullptr;
  GameObject* loading = nullptr;
  GameObject* popUpTruck = nullptr;
  GameObject* popUp = nullptr;
  GameObject* blowerTut = nullptr;
  GameObject* spongeTut = nullptr;
  GameObject* cuttingTut = nullptr;
  GameObject* brushTut = nullptr;
  GameObject* splashTut = nullptr;
  ParticleEffect* toolParticle = nullptr;
  ParticleEffect* taskParticle = nullptr;
  ParticleEffect* levelParticle = nullptr;
  std::vector<SpriteRef> truckSprite;
  std::vector<GameObject*> truck;
  // The mud layer of each truck, by plan index: it fades a step with every tool that finishes.
  std::vector<GameObject*> dirt;
  static inline Weak<washing2> instance;

  void declare(Fields& f) override;
  std::vector<GameObject*> shownAtStart() const override;
  void start() override;

  void OnCompleteBlower() {
    if (finishes(kBlower)) startSequence("wait", wait());
  }
  void OnCompleteCutting() {
    if (finishes(kCuttingTool)) startSequence("wait1", wait1());
  }
  void OnCompleteSponge() {
    if (finishes(kSponge)) startSequence("wait2", wait2());
  }
  void OnCompletebrush() {
    if (finishes(kBrush)) startSequence("wait3", wait3());
  }
  void OnCompleteStainRemover() {
    if (finishes(kSplashRemover)) startSequence("wait4", wait4());
  }
  void homeClick();

  // The tool on offer: the one brought in last, from its hop in until its work is done. Only it
  // follows a finger and works on the truck; the others wait where no child can see them.
  bool offers(const GameObject& tool) const;

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();
  Sequence wait3();
  Sequence wait4();
  Sequence cardWhenIdle();
  void bringIn(GameObject& tool, float jumpSeconds);
  void sendAway(GameObject& tool);
  void showTruck();
  // The five tools in the order they are offered.
  enum Tool { kBlower, kCuttingTool, kSponge, kBrush, kSplashRemover, kTools };
  std::array<GameObject*, kTools> tools() const {
    return {blower, cuttingTool, sponge, brushObject, splashRemover};
  }
  bool finishes(Tool t);
  void cleanOneStep();
  void completeSubLevel();
  Tool offered_ = kBlower;
  int toolsDone_ = 0;
};

}  // namespace dig
