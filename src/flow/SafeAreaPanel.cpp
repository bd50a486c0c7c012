#include "flow/SafeAreaPanel.h"

#include "flow/SafeAreaDetection.h"
#include "platform/engine.h"
#include "platform/input.h"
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
  if (engine().app().screenWidth() <= 0 || engine().app().screenHeight() <= 0) return;
  // A panel fills the 1920 × 1080 frame when its anchors are 0 and 1, and the screen shows the frame
  // centred with scenery around it: the safe area, in the frame's fractions, reaches past 0 and 1
  // wherever the screen is wider or taller than the frame. A screen of the frame's shape gives the
  // safe area's own fractions of the screen.
  ScreenMapping screen = engine().screen();
  Vec2 frame = Vec2{1920, 1080} * screen.scale(), off = screen.offset();
  object().setAnchors({(r.x - off.x) / frame.x, (r.y - off.y) / frame.y},
                      {(r.x + r.w - off.x) / frame.x, (r.y + r.h - off.y) / frame.y});
}

}  // namespace dig
