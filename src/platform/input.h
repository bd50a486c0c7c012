#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/components.h"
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

// The mouse and every finger on the screen, each on its own: a finger resting on the screen (or a
// palm) never stands in the way of another finger's tap or drag. The mouse, the play files and the
// autoplayer are finger 0.
class Input {
 public:
  explicit Input(Engine& engine) : engine_(engine) {}
  static constexpr float kDragThreshold = 10;  // pixels a press may move and still be a tap

  void down(Vec2 screen) { down(0, screen); }
  void move(Vec2 screen) { move(0, screen); }
  void up(Vec2 screen) { up(0, screen); }
  void down(long finger, Vec2 screen);
  void move(long finger, Vec2 screen);
  void up(long finger, Vec2 screen);
  // Some finger is on the screen.
  bool held() const { return !touches_.empty(); }
  // Some finger on the screen is on this object or on something drawn over it that belongs to it.
  bool heldOn(const GameObject& o) const;
  // Some finger is dragging this object.
  bool drags(const GameObject& o) const;
  // Seconds of the frame clock since a finger last went down or up; 0 while one is on the screen.
  double idleFor() const;

  // The top-most drawn object under a screen point that takes the pointer.
  GameObject* hit(Vec2 screen) const;
  Vec2 screenToWorld(Vec2 screen) const;
  // The object's rectangle on screen, pixels from the top-left; none when it has no extent.
  std::optional<Rect> screenRect(const GameObject& o) const;

 private:
  struct Touch {
    long finger = 0;
    Vec2 pos{}, downPos{};
    Weak<Button> pressButton;     // the button that took the press
    Weak<GameObject> dragObject;  // the object whose scripts take the drag
    bool dragging = false;
    bool onAd = false;
  };
  Touch* touch(long finger);
  bool draggedByAnother(const GameObject& o, long finger) const;
  bool holdsButton(const Button& b) const;
  PointerEvent event(Vec2 screen) const;
  Engine& engine_;
  std::vector<Touch> touches_;
  double lastTouch_ = 0;
};

// Contact-start events between enabled colliders on active objects, checked every frame.
class Contacts {
 public:
  // A collider on the canvas this frame.
  struct Shape {
    bool circle;
    Vec2 c;
    Vec2 ax, ay;  // box half-axes in canvas units
    float r;
    // How far from the centre it reaches at most, and whether it is a circle or a box with square
    // corners (not squashed slant by a parent): then no test of a pair can find a touch between
    // shapes whose centres lie much further apart than their reaches together.
    float reach;
    bool square;
  };
  void tick();
  // Colliders come and go with their objects' activation, so a frame looks only at live ones.
  void add(Collider& c);
  void remove(Collider& c);

 private:
  // A collider's shape as last worked out, with what it was worked out from: the collider's own
  // values and the place stamps of its object and each parent up. Most colliders (the dirt on a
  // truck being washed) stay where they are while one tool moves.
  struct Kept {
    bool valid = false;
    Collider::Shape kind{};
    Vec2 size{}, offset{};
    float radius = 0;
    bool sizeFromObject = false;
    std::vector<std::pair<const GameObject*, uint64_t>> places;
    Shape shape{};
    bool holds(const Collider& c) const;
    void keep(const Collider& c, const Shape& s);
  };
  struct Live {
    Weak<Collider> collider;
    Kept kept;
    uint64_t liveAt = 0;    // the last frame it was live in
    bool listened = false;  // whether it took contacts then
  };
  // A live collider this frame.
  struct Entry {
    Collider* collider;
    Live* live;
    bool listening;     // it takes contacts
    bool wasLive;       // it was live the frame before
    bool listenedLast;  // it took contacts then
    bool still;         // its shape has held since
  };
  std::vector<Live> live_;
  uint64_t ticks_ = 0;
  // The pairs touching, in order.
  std::vector<std::pair<const void*, const void*>> touching_;
  // Kept from frame to frame so that a frame allocates nothing: this runs every frame of every scene.
  std::vector<Entry> active_;
  std::vector<size_t> listeners_;
  std::vector<std::pair<const void*, const void*>> now_;
  std::vector<std::pair<size_t, size_t>> started_;
};

}  // namespace dig
