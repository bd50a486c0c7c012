#include "activities/Springs.h"

#include <cmath>
#include <numbers>

#include "platform/engine.h"

namespace dig {

namespace {
constexpr float kRockSettle = 0.35f;  // seconds for the rocking to die to a third
constexpr float kRockSwing = 0.55f;   // one rock forward and back
}  // namespace

void Springs::declare(Fields& f) {
  f.field("body", &body);
  f.components("lights", lights);
  f.component("exhaust", exhaust);
  f.field("bob", &bob);
  f.field("period", &period);
  f.field("rock", &rock);
  f.field("pivot", &pivot);
  f.field("blinkEvery", &blinkEvery);
  f.field("blinkFor", &blinkFor);
}

void Springs::onEnable() {
  rest_.clear();
  for (GameObject* piece : body)
    rest_.push_back(piece ? Rest{piece->localPosition(), piece->localRotation()} : Rest{});
  dim_.clear();
  for (Image* light : lights) dim_.push_back(light ? light->color().a : 1.f);
  since_ = time();
  spot_ = object().localPosition();
  if (exhaust) exhaust->play();
}

void Springs::onDisable() {
  for (size_t i = 0; i < body.size() && i < rest_.size(); ++i)
    if (GameObject* piece = body[i]) {
      piece->setLocalPosition(rest_[i].position);
      piece->setLocalRotation(rest_[i].rotation);
    }
  lightUp(false);
  if (exhaust) exhaust->stop();
}

void Springs::lightUp(bool on) {
  for (size_t i = 0; i < lights.size() && i < dim_.size(); ++i)
    if (lights[i]) lights[i]->setAlphaQuiet(on ? 1.f : dim_[i]);
}

void Springs::lateUpdate() {
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  // A truck parked while it still glides the last of its drive starts to breathe, and rocks, only
  // once it has come to a stand.
  Vec3 spot = object().localPosition();
  if (spot != spot_) {
    spot_ = spot;
    since_ = time();
  }
  float t = static_cast<float>(time() - since_);
  // The breath starts from rest, so the first frame after parking looks like the last one.
  float up = bob * 0.5f * (1 - std::cos(kTurn * t / std::max(period, 0.01f)));
  float tilt = rock * std::exp(-t / kRockSettle) * std::sin(kTurn * t / kRockSwing);
  pose(up, tilt);
  lightUp(std::fmod(t, std::max(blinkEvery, 0.01f)) >= blinkEvery - blinkFor);
}

void Springs::pose(float up, float tilt) {
  float a = tilt * std::numbers::pi_v<float> / 180;
  float c = std::cos(a), s = std::sin(a);
  for (size_t i = 0; i < body.size() && i < rest_.size(); ++i) {
    GameObject* piece = body[i];
    if (!piece) continue;
    const Rest& r = rest_[i];
    Vec2 arm{r.position.x - pivot.x, r.position.y - pivot.y};
    piece->setLocalPosition(
        {pivot.x + arm.x * c - arm.y * s, pivot.y + arm.x * s + arm.y * c + up, r.position.z});
    piece->setLocalRotation({r.rotation.x, r.rotation.y, r.rotation.z + tilt});
  }
}

}  // namespace dig
