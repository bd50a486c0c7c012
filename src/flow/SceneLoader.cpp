#include "flow/SceneLoader.h"

#include "platform/engine.h"
#include "platform/world.h"

namespace dig {

void SceneLoader::declare(Fields& f) {
  f.methodString("LoadScene", [this](const std::string& name) { LoadScene(name); });
}

// The load happens at the end of the frame; a second tap before then asks for the same scene again,
// which changes nothing.
void SceneLoader::LoadScene(const std::string& sceneName) { engine().world().requestLoad(sceneName); }

}  // namespace dig
