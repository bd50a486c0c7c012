#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/object.h"

namespace dig {

class World;
class Engine;
class Image;

// Walks the drawn objects in draw order (parents before children, siblings in order), with the
// masks that clip each one: the visitor gets the object and the masking ancestors' objects.
void visitDrawn(const World& world,
                const std::function<void(GameObject&, const std::vector<GameObject*>&)>& f);

// True when a canvas point falls inside the object's rectangle, in the object's own space.
bool containsCanvasPoint(const GameObject& o, Vec2 canvas);

// Builds what one frame draws, the advertisement card on top.
DrawList buildDrawList(Engine& engine);

// Scenery past the frame is left out where the screen shows nothing of it.
bool shownOn(const GameObject& o, const Image& img, const ScreenMapping& screen);

// Where the advertisement card and its close control sit, in canvas units.
struct AdLayout {
  static constexpr Rect card{-600, -400, 1200, 800};
  static constexpr float closeRadius = 60;
  // The close control's centre: in the top-right corner of the screen's safe area, where a grown-up
  // looks for it, whatever the screen's shape.
  static Vec2 close(Engine& engine);
};

// On a screen held upright, the picture that asks to turn it, in the sky above the frame; none on a
// screen held the long way.
std::optional<DrawItem> turnDevicePicture(const ScreenMapping& screen);

}  // namespace dig
