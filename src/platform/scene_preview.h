#pragma once

#include <future>
#include <optional>
#include <set>
#include <string>

#include "platform/backend.h"

namespace dig {

class Engine;

// What a scene's first frame draws, read from its file on a thread of its own while another scene
// plays. Its objects are built in an engine of their own and none of their scripts runs, so it is
// the scene as its file leaves it: what scripts show or hide as it starts is not in it.
class ScenePreview {
 public:
  // Starts reading the scene of the build list named `scene`; `drawn`: the sprites drawn now.
  ScenePreview(Engine& engine, const std::string& scene, std::set<std::string> drawn);
  ~ScenePreview();  // waits for the reading
  ScenePreview(const ScenePreview&) = delete;
  ScenePreview& operator=(const ScenePreview&) = delete;

  const std::string& scene() const { return scene_; }
  // The list once read (empty when the scene can't be read), and nothing while it is being read.
  std::optional<DrawList> ready();

 private:
  std::string scene_;
  std::future<DrawList> list_;
};

}  // namespace dig
