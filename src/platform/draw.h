#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/object.h"

namespace dig {

class World;
class Engine;

// Walks the drawn objects in draw order (parents before children, siblings in order), with the
// masks that clip each one: the visitor gets the object and the masking ancestors' objects.
void visitDrawn(const World& world,
                const std::function<void(GameObject&, const std::vector<GameObject*>&)>& f);

// True when a canvas point falls inside the object's rectangle, in the object's own space.
bool containsCanvasPoint(const GameObject& o, Vec2 canvas);

// Builds what one frame draws, the advertisement card on top.
DrawList buildDrawList(Engine& engine);

// The sprites a scene is likely to draw soon that its frames may not have drawn yet, each at the
// size it would be drawn now: every picture of the objects that the shown scripts run (their hidden
// parts, the pictures still faded out), and the particles' sprites at every size they pass through.
// The other choices of a set of which one is shown (the job panels, the trucks) are left out.
DrawList upcomingDrawList(Engine& engine);

// The sprites that objects not yet in a world draw as their scene file leaves them, and their
// particles' sprites at every size; of a set of choices none of which is shown, the one that draws
// most of the sprites `drawn`.
DrawList authoredDrawList(const std::vector<std::unique_ptr<GameObject>>& roots, ScreenMapping screen,
                          const std::set<std::string>& drawn);

class ScenePreview;

// Tells a renderer what a scene is likely to draw soon, once the scene has stepped its first frame,
// its scripts started and showing what they show; and, while a loading screen shows, what the scene
// it loads draws first.
class UpcomingSprites {
 public:
  UpcomingSprites();
  ~UpcomingSprites();
  // `drawn`: what the frame drew, when it was drawn (a window draws every frame).
  void frameDone(Engine& engine, Renderer& renderer, std::optional<DrawList> drawn = std::nullopt);

 private:
  int loads_ = -1;
  int frames_ = 0;
  std::unique_ptr<ScenePreview> next_;
  std::optional<DrawList> lastDrawn_;
};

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
