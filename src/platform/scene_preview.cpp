/*
 * Prepares a scene's first draw list in the background. The constructor starts a task that finds
 * the scene's file through build.json, loads it into a separate engine and turns it into a
 * DrawList; ready() polls for the result.
 */
#include "platform/scene_preview.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/script_registry.h"

namespace dig {

namespace {
// The scene's file, as the build list names it; empty when it doesn't.
std::string sceneFile(const std::string& scenesDir, const std::string& scene) {
  nlohmann::json j;
  if (!readJsonFile(scenesDir + "/build.json", j).empty() || !j.is_object() || !j["scenes"].is_array())
    return {};
  for (const auto& e : j["scenes"])
    if (e.is_object() && e.value("name", "") == scene && e["file"].is_string())
      return scenesDir + "/" + e["file"].get<std::string>();
  return {};
}
}  // namespace

ScenePreview::ScenePreview(Engine& engine, const std::string& scene, std::set<std::string> drawn)
    : scene_(scene) {
  // Copied on the calling thread, so the task works from its own values and doesn't touch the
  // running engine.
  std::string root = engine.assets().root();
  ScriptRegistry scripts = engine.scripts();
  ScreenMapping screen = engine.screen();
  list_ = std::async(std::launch::async, [root, scripts, screen, scene, drawn = std::move(drawn)] {
    Engine side;
    side.assets().setRoot(root);
    side.scripts() = scripts;
    std::string file = sceneFile(side.assets().scenesDir(), scene);
    if (file.empty()) return DrawList{};
    try {
      return authoredDrawList(SceneReader(side).load(file), screen, drawn);
    } catch (const LoadError&) {
      return DrawList{};  // the load itself will say what is wrong
    }
  });
}

ScenePreview::~ScenePreview() = default;

std::optional<DrawList> ScenePreview::ready() {
  // A zero wait asks without blocking the frame. get() empties the future, so the list is handed
  // over once; from then on valid() is false and the answer is nothing.
  if (!list_.valid() || list_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return std::nullopt;
  return list_.get();
}

}  // namespace dig
