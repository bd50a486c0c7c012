#pragma once

#include <optional>
#include <set>
#include <utility>

#include "platform/object.h"
#include "platform/script.h"

namespace dig {

class Engine;
class Button;
class Collider;

// Maps the canvas (1920 × 1080 layout units, origin at the centre, y up) onto the screen, scaled
// to fit and centred; the scenery goes on past it to the screen's edges.
struct ScreenMapping {
  int screenW = 1920, screenH = 1080;
  float scale() const;
  Vec2 offset() const;  // pixels from the top-left to the canvas's top-left
  Vec2 toScreen(Vec2 canvas) const;
  Vec2 toCanvas(Vec2 screen) const;
  // The part of the canvas's plane the whole screen shows, in canvas units: the frame and around it.
  Rect visible() const;
  // A rectangle in screen pixels, origin at the bottom-left (as a safe area is reported), in canvas units.
  Rect toCanvasRect(Rect bottomLeftPixels) const;
};

// True when the part of `r` the screen shows lies inside the 1920 × 1080 frame: what is drawn only
// beyond the frame has nothing to show there.
bool onlyInFrame(const Rect& r, const ScreenMapping& screen);

// The one pointer (mouse, or the finger that went down first).
class Input {
 public:
  explicit Input(Engine& engine) : engine_(engine) {}
  static constexpr float kDragThreshold = 10;  // pixels a press may move and still be a tap

  void down(Vec2 screen);
  void move(Vec2 screen);
  void up(Vec2 screen);
  bool held() const { return held_; }
  Vec2 position() const { return pos_; }

  // The top-most drawn object under a screen point that takes the pointer.
  GameObject* hit(Vec2 screen) const;
  Vec2 screenToWorld(Vec2 screen) const;
  // The object's rectangle on screen, pixels from the top-left; none when it has no extent.
  std::optional<Rect> screenRect(const GameObject& o) const;

 private:
  PointerEvent event(Vec2 screen) const;
  Engine& engine_;
  bool held_ = false;
  Vec2 pos_{}, downPos_{};
  Weak<GameObject> pressed_;     // the hit object at press
  Weak<Button> pressButton_;     // the button that took the press
  Weak<GameObject> dragObject_;  // the object whose scripts take the drag
  bool dragging_ = false;
  bool onAd_ = false;
};

// Contact-start events between enabled colliders on active objects, checked every frame.
class Contacts {
 public:
  void tick();
  // Colliders come and go with their objects' activation, so a frame looks only at live ones.
  void add(Collider& c);
  void remove(Collider& c);

 private:
  std::vector<Weak<Collider>> live_;
  std::set<std::pair<const void*, const void*>> touching_;
  // Kept from frame to frame so that a frame allocates nothing: this runs every frame of every scene.
  std::vector<Collider*> active_;
  std::vector<size_t> listeners_;
};

}  // namespace dig
