#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/value_reader.h"

namespace dig {

class Assets;

GameObject* findByPath(const std::vector<GameObject*>& roots, const std::string& path);
// The same among the children of parent.
GameObject* findBelow(const GameObject& parent, const std::string& path);

// A file being built into objects: its name for messages, and where its paths are resolved from.
struct Doc {
  std::string file;
  std::vector<GameObject*> roots;    // a scene's roots
  GameObject* prefabRoot = nullptr;  // or an instanced file's root
  GameObject* resolve(const std::string& path) const;
};

// The place of a value in scene data: the file, the object's path; fail() names the field too.
struct Where {
  const Doc* doc;
  std::string path;
  [[noreturn]] void fail(const std::string& field, const std::string& what) const;
};

// Scene-data values, read and checked: a fault is a LoadError naming the file, object and field.
struct SceneValues {
  static double value(const nlohmann::json& v, const Where& w, const std::string& f,
                      const NumberRange& range);
  static float number(const nlohmann::json& v, const Where& w, const std::string& f,
                      const NumberRange& range = ranges::coordinate);
  static int whole(const nlohmann::json& v, const Where& w, const std::string& f, const NumberRange& range);
  // A number given alone stands for every axis, as a scale of 2 does.
  static Vec3 vec(const nlohmann::json& v, const Where& w, const std::string& f, float z = 0,
                  const NumberRange& range = ranges::coordinate);
  static Vec2 vec2(const nlohmann::json& v, const Where& w, const std::string& f,
                   const NumberRange& range = ranges::coordinate);
  static Color color(const nlohmann::json& v, const Where& w, const std::string& f);
  static bool boolean(const nlohmann::json& v, const Where& w, const std::string& f);
  static std::string string(const nlohmann::json& v, const Where& w, const std::string& f);
  // A name the game looks up by (an object, a file, a sprite): plain printable text of a sane length.
  static std::string name(const nlohmann::json& v, const Where& w, const std::string& f);
  static std::string sprite(const Assets& a, const nlohmann::json& v, const Where& w, const std::string& f);
  static std::string clip(const Assets& a, const nlohmann::json& v, const Where& w, const std::string& f);
};

// What the first reading of a scene file leaves: every value read and checked, the components made
// once, ready to be copied. Only what depends on the objects built (paths in fields, bindings, the
// scripts themselves) waits for the build.
struct TransformPlan {
  std::optional<std::string> tag;
  std::optional<RectLayout> rect;
  std::optional<Vec3> position;
  std::optional<Vec3> rotation;
  std::optional<Vec3> scale;
  std::optional<Vec2> size;
  std::optional<bool> active;
};

struct BindingPlan {
  enum class List { Click, Press, Release } list;
  nlohmann::json given;
  std::string field;
};

struct ComponentPlan {
  std::unique_ptr<Component> prototype;  // a built-in component; none for a script
  std::string script;                    // or a script's class
  std::string at;                        // "components[i]", for messages
  std::optional<nlohmann::json> fields;
  bool enabled = true;
  std::vector<BindingPlan> bindings;  // a button's
};

struct OverridePlan {
  std::string path;
  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<std::string> sprite;
  std::optional<std::string> text;
  std::optional<std::string> script;  // with fields: the class whose fields they are
  std::optional<nlohmann::json> fields;
};

struct FilePlan;

struct ObjectPlan {
  std::string path;  // for messages
  std::string name;
  std::shared_ptr<const FilePlan> instance;  // an instanced file's root, renamed when name is set
  bool renamed = false;
  TransformPlan transform;
  std::vector<ComponentPlan> components;
  std::optional<Vec2> fit;  // the sprite's own size, for an object drawn with one and given none
  std::vector<OverridePlan> overrides;
  std::vector<ObjectPlan> children;
};

struct FilePlan {
  std::string file;                 // as messages name it
  Doc doc;                          // the file alone, for messages of its first reading
  std::vector<ObjectPlan> objects;  // a scene's roots, or an instanced file's one object
  int height = 0;                   // how deep its objects nest
  int instanceHeight = 0;           // how deep its instances nest
};

// Reads scene files into plans. A file read before, by any engine of the process, is read again
// only to see that its text is the same: the data files don't change while the game runs, and a
// test's fixture written anew under the same name is told apart by its text.
class ScenePlanner {
 public:
  explicit ScenePlanner(const Assets& assets) : assets_(assets) {}
  // Throws LoadError on the first fault.
  std::shared_ptr<const FilePlan> scene(const std::string& file);
  std::shared_ptr<const FilePlan> sceneText(const std::string& text, const std::string& file);
  // Forgets every file read, so that the next reading of each is a first one, as a fresh start's is.
  static void forgetAll();

 private:
  friend class PlanReader;
  // from: the file that instances this one, for the message when it can't be read.
  std::shared_ptr<const FilePlan> prefab(const std::string& file, const std::string& from, int instanceDepth);
  const Assets& assets_;
  std::map<std::string, std::shared_ptr<const FilePlan>> read_;  // in this reading, by file
};

}  // namespace dig
