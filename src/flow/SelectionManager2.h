#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace dig {

class Engine;

// The house selection screen: a carousel of house cards, a levels panel per house, and the
// selection state every later scene reads.
class SelectionManager2 : public Script {
 public:
  static constexpr const char* kTypeName = "SelectionManager2";
  const char* className() const override { return kTypeName; }

  // The selection state: which sub-level of which house is played. It lives as long as the
  // process and is never stored.
  static inline int sceneNum = 0;
  static inline int HouseNum = 0;
  static inline bool isHouse1 = false;
  static inline bool isHouse2 = false;
  static inline bool isHouse3 = false;
  static inline bool isHouse4 = false;
  // As picking house `house` (0 to 3) and sub-level `sub` sets it, without sending any event.
  static void select(int house, int sub);
  static void resetSelection();
  // The house the flags name, 1 to 4 (the first flag set), or 0 when none is.
  static int house() { return isHouse1 ? 1 : isHouse2 ? 2 : isHouse3 ? 3 : isHouse4 ? 4 : 0; }
  // The truck every later scene shows for a sub-level; -1 when the plan has none.
  static int truckIndex(int sub);
  // Tells the analytics service that the current sub-level of the current house is complete.
  static void reportSubLevelComplete(Engine& engine);

  GameObject* home = nullptr;
  std::vector<GameObject*> selection;
  std::vector<GameObject*> levels;
  GameObject* LevelSelectionPanel = nullptr;
  GameObject* LoadingPanel = nullptr;
  GameObject* fwd = nullptr;
  GameObject* prev = nullptr;

  void declare(Fields& f) override;
  void start() override;

  void OnNext();
  void OnPrev();
  void OnLevels(int num);
  void OnSelection(int num);
  void HomeClick();
  void BackClick();

 private:
  void showCard();
  // The card the carousel shows, 0 to 3.
  int num = 0;
};

}  // namespace dig
