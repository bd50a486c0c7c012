#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/object.h"

namespace dig {

class Engine;
struct FilePlan;

// What a scene will draw soon, as its data says, each sprite at the size it would be drawn now:
// first every picture shown (the scene's first frames), then every picture under a shown object
// that carries a script (the parts that script shows, hides and fades as it plays) and the
// particles' sprites at every size they pass through. Of a list a script chooses from
// (Fields::choices), only the items shown or that the script shows as it starts count.
DrawList preloadList(const std::vector<GameObject*>& roots, const ScreenMapping& screen);

// The same for the scene of the build list named `scene`, as its file leaves it and its scripts
// would start it: the file is read into objects of their own, and none of its scripts runs. Empty
// when the scene can't be read (its load will say why).
DrawList scenePreloadList(Engine& engine, const std::string& scene);
// The same from the scene's file already read.
DrawList scenePreloadList(Engine& engine, const std::shared_ptr<const FilePlan>& plan);

// Tells a renderer what to draw ahead, and gives it a few milliseconds after every frame for it:
// a scene's own list once it has started (and again at a new screen size), and the next scene's as
// soon as a loading screen asks for it, so that what the loading screen hides is ready when the
// next scene comes. The next scene's file is read and checked on a worker thread while the loading
// screen's frames go on (where there are threads): the worker touches neither the world nor the
// screen, and its reading is the one the scene's load builds from.
class Preloader {
 public:
  // Milliseconds after a frame for drawing ahead: with a frame's own few, well inside 1/60 s.
  static constexpr double kMillisecondsAFrame = 6;
  // Called after every frame's step, drawn or not: a scene's scripts start and a loading screen
  // asks for the next scene on a step, and a frame the window leaves undrawn is free for drawing
  // ahead. It gets no more time than a drawn one: while only ambient life moves, the drawn frame
  // after it waits for it.
  void frameDone(Engine& engine, Renderer& renderer);
  // Waits for a reading under way, for whoever steps frames faster than a worker reads a file.
  void finishReading() const;

 private:
  void read(Engine& engine, const std::string& scene);
  int loads_ = -1;
  int frames_ = 0;
  int screenW_ = 0, screenH_ = 0;
  // The next scene's reading, and the world's load count when it was asked for: a load since then
  // makes its list too late to tell.
  std::shared_future<std::shared_ptr<const FilePlan>> reading_;
  int readingLoads_ = 0;
};

}  // namespace dig
