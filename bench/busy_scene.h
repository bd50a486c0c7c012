/*
 * Builds one crowded scene in code and keeps parts of it moving, so that a frame has plenty to
 * draw. The constructor assembles the tree under a single root, hands it to the engine's world,
 * then starts the confetti and steps the engine. Parents own their children; the class keeps plain
 * pointers to the few objects it moves later, which are good only while the world holds the scene.
 * animate() works from the engine's time, so the engine must be stepped between calls for anything
 * to change.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/world.h"

namespace dig::bench {

// A building-site screen as busy as the game gets: the sky and ground, houses, two machines with
// turned wheels, stones and trees, a masked list of level buttons, fill gauges, text and a burst of
// confetti. Built by hand, so it needs no scene file.
class BusyScene {
 public:
  explicit BusyScene(Engine& engine) : engine_(engine) {
    auto root = std::make_unique<GameObject>(engine, "Site");
    build(*root);
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::move(root));
    engine.world().adopt(std::move(roots), "Busy");
    confetti_->play();
    for (int i = 0; i < 20; ++i) engine.stepFixed();  // the burst in mid-flight
  }

  // What tweens do every frame: wheels turn, a button pulses, a gauge fills.
  void animate() {
    double t = engine_.time();
    // The angle is absolute, half a turn a second: at t = 0.5 it is -90, whatever angle the wheel
    // was built with.
    for (GameObject* w : wheels_) w->setLocalRotation({0, 0, float(-t * 180)});
    // Swings between 0.94 and 1.06, a little under one pulse a second.
    float s = 1 + 0.06f * float(std::sin(t * 6));
    pulse_->setLocalScale({s, s, 1});
    // fmod wraps the fill to stay below 1: at t = 4, 1.2 becomes 0.2.
    gauge_->setFillQuiet(float(std::fmod(t * 0.3, 1.0)));
  }

 private:
  // The parent takes ownership, and the returned reference lets the caller nest more under the
  // object or keep its address. Position and scale are relative to the parent.
  GameObject& add(GameObject& parent, const std::string& sprite, Vec2 pos, float degrees = 0,
                  float scale = 1) {
    auto& o = parent.addChild(std::make_unique<GameObject>(engine_, sprite));
    o.setExtent(engine_.assets().nativeSize(sprite));
    o.setLocalPosition({pos.x, pos.y, 0});
    o.setLocalRotation({0, 0, degrees});
    o.setLocalScale({scale, scale, 1});
    static_cast<Image&>(o.addComponent(std::make_unique<Image>())).setSpriteQuiet(sprite);
    return o;
  }
  void text(GameObject& parent, const std::string& s, Vec2 pos, float size) {
    auto& o = parent.addChild(std::make_unique<GameObject>(engine_, "Text"));
    o.setExtent({900, size * 1.4f});
    o.setLocalPosition({pos.x, pos.y, 0});
    auto& t = static_cast<Text&>(o.addComponent(std::make_unique<Text>()));
    t.setTextQuiet(s);
    t.fontSize = size;
  }
  // The parts hang under an object without an image, so one scale shrinks offsets and sprites
  // together: at 0.8 the back wheel's -160 lands 128 left of the machine's centre.
  void machine(GameObject& parent, const std::string& kind, Vec2 pos, float scale) {
    auto& m = parent.addChild(std::make_unique<GameObject>(engine_, kind));
    m.setLocalPosition({pos.x, pos.y, 0});
    m.setLocalScale({scale, scale, 1});
    add(m, "trucks/" + kind + "/chassis", {-30, -32});
    add(m, "trucks/" + kind + "/engine", {-165, 45});
    add(m, "trucks/" + kind + "/cab", {8, 73});
    wheels_.push_back(&add(m, "trucks/" + kind + "/wheel_back", {-160, -104}, 20));
    wheels_.push_back(&add(m, "trucks/" + kind + "/wheel_front", {100, -104}, 50));
  }
  void build(GameObject& root) {
    add(root, "bg/sky", {0, 0});
    add(root, "bg/site_ground", {0, -330});
    for (int i = 0; i < 4; ++i)
      add(root, "houses/house" + std::to_string(i + 1), {-690 + i * 460.f, 80}, 0, 0.55f);
    for (int i = 0; i < 6; ++i) add(root, "site/tree", {-900 + i * 360.f, 180}, 0, 0.5f);
    for (int i = 0; i < 3; ++i) add(root, "site/grass_tall", {-700 + i * 700.f, -470}, 0, 0.4f);
    // i % 4 staggers the stones over four heights, -420 to -330, while x runs from -880 to 880.
    for (int i = 0; i < 12; ++i)
      add(root, "site/stone", {-880 + i * 160.f, -420 + (i % 4) * 30.f}, i * 23.f, 0.4f);
    machine(root, "loader", {-380, -250}, 0.8f);
    machine(root, "plough", {420, -250}, 0.8f);

    // A scrolled list of levels, clipped by its mask.
    auto& list = add(root, "ui/panel", {0, 330}, 0, 0.5f);
    list.addComponent(std::make_unique<Mask>());
    // Offsets are in the panel's space, which is scaled by 0.5: the last button's 1260 is 630 on
    // from the panel's centre.
    for (int i = 0; i < 8; ++i)
      add(list, i < 3 ? "ui/level_button_done" : "ui/level_button", {-560 + i * 260.f, 0}, 0, 1);

    auto& bar = add(root, "loading/bar_bg", {-480, 480}, 0, 0.6f);
    auto& fill = add(bar, "loading/bar_fill", {0, 0});
    fill.get<Image>()->setFillMethod(FillMethod::Horizontal);
    fill.get<Image>()->setFillQuiet(0.6f);
    auto& ring = add(root, "ui/hold_ring", {820, 420}, 0, 0.7f);
    gauge_ = ring.get<Image>();
    gauge_->setFillMethod(FillMethod::Radial);
    pulse_ = &add(root, "ui/btn_play", {820, -430}, 0, 0.5f);
    add(root, "ui/btn_home", {-860, 460}, 0, 0.5f);

    text(root, "Level 3", {480, 480}, 64);
    text(root, "Build the house!", {0, 150}, 80);

    auto& fx = root.addChild(std::make_unique<GameObject>(engine_, "Confetti"));
    fx.setLocalPosition({0, 0, 0});
    confetti_ = &static_cast<ParticleEffect&>(fx.addComponent(std::make_unique<ParticleEffect>()));
    // Set while building, because the constructor calls play() right afterwards.
    confetti_->settings.sprites = {"fx/confetti_red", "fx/confetti_blue", "fx/confetti_yellow", "fx/star"};
    confetti_->settings.burst = 40;
  }

  Engine& engine_;
  std::vector<GameObject*> wheels_;
  GameObject* pulse_ = nullptr;
  Image* gauge_ = nullptr;
  ParticleEffect* confetti_ = nullptr;
};

}  // namespace dig::bench
