#pragma once

#include "platform/math.h"
#include "platform/script.h"

namespace dig {

// Keeps an interface panel inside the screen's safe area: its anchors follow the safe area, its
// offsets stay as authored, so a panel with zero offsets fills the safe area exactly.
class SafeAreaPanel : public Script {
 public:
  static constexpr const char* kTypeName = "SafeAreaPanel";
  const char* className() const override { return kTypeName; }
  ~SafeAreaPanel() override;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void RefreshPanel(const Rect& safeArea);

 private:
  RectLayout* _rectTransform = nullptr;
};

}  // namespace dig
