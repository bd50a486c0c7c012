#include "activities/Rolling.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace dig {

void Rolling::declare(Fields& f) { f.components("wheels", wheels); }

void Rolling::start() { lastX_ = object().localPosition().x; }

void Rolling::update() {
  float x = object().localPosition().x;
  float dt = deltaTime();
  float scale = std::abs(object().localScale().x);
  if (dt <= 0 || scale <= 0) return;
  float moved = (x - lastX_) / dt / scale;
  lastX_ = x;
  for (Rotator* wheel : wheels) {
    if (!wheel) continue;
    GameObject& w = wheel->object();
    std::optional<Rect> drawn = w.localRect();
    float radius = drawn ? drawn->w * std::abs(w.localScale().x) / 2 : 0;
    // Rolling to the right turns a wheel clockwise, which is a spinner's positive speed.
    if (radius > 0) wheel->_speed = moved / radius * 180 / std::numbers::pi_v<float>;
  }
}

}  // namespace dig
