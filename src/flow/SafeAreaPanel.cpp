#include "flow/SafeAreaPanel.h"

#include "flow/SafeAreaDetection.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace dig {

SafeAreaPanel::~SafeAreaPanel() { SafeAreaDetection::OnSafeAreaChanged.unsubscribe(*this); }

void SafeAreaPanel::awake() {
  _rectTransform = object().rectLayout();
  // Fitted once now, whether or not anything watches the safe area in this scene.
  RefreshPanel(engine().app().safeArea());
}

void SafeAreaPanel::onEnable() {
  SafeAreaDetection::OnSafeAreaChanged.subscribe(*this, [this](const Rect& r) { RefreshPanel(r); });
}

void SafeAreaPanel::onDisable() { SafeAreaDetection::OnSafeAreaChanged.unsubscribe(*this); }

void SafeAreaPanel::RefreshPanel(const Rect& r) {
  // Only an interface object has anchors; a screen without size has nothing to fit to.
  if (!_rectTransform) return;
  float w = static_cast<float>(engine().app().screenWidth());
  float h = static_cast<float>(engine().app().screenHeight());
  if (w <= 0 || h <= 0) return;
  object().setAnchors({r.x / w, r.y / h}, {(r.x + r.w) / w, (r.y + r.h) / h});
}

}  // namespace dig
