/*
 * Turns the JSON of scenes and of the files they instance into plans, making component prototypes
 * but no game objects. ScenePlanner reads and parses a file, then a PlanReader walks its objects,
 * checks keys and values through SceneValues, and calls back into the planner for each instanced
 * file. A bad value throws LoadError with the file, object path and field, so no half-read plan
 * gets out. Finished plans go into a process-wide store behind a mutex, since a preloading worker
 * and a scene load can both use it, and are reused only while the file's text is unchanged.
 */
#include "platform/scene_plan.h"

#include <map>
#include <mutex>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/loader.h"

namespace dig {

using nlohmann::json;

// With `prefabRoot` set, paths are relative to that root, and "" or "." is the root itself;
// otherwise the path is looked up from the scene's roots.
GameObject* Doc::resolve(const std::string& path) const {
  if (prefabRoot) {
    if (path.empty() || path == ".") return prefabRoot;
    return findBelow(*prefabRoot, path);
  }
  return findByPath(roots, path);
}

// Never returns. Callers rely on that: after a failed check they go straight on to index, convert
// or look up the value without testing it again.
void Where::fail(const std::string& field, const std::string& what) const {
  throw LoadError(doc->file, path, field, what);
}

// --- values ------------------------------------------------------------------------------------------
double SceneValues::value(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
  // readJsonNumber hands back the reason for refusing a number, empty when `out` holds a good one.
  // The other numeric readers all come through here, so range errors are reported in one way.
  double out = 0;
  if (std::string why = readJsonNumber(v, range, out); !why.empty()) w.fail(f, why);
  return out;
}

float SceneValues::number(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
  return static_cast<float>(value(v, w, f, range));
}

// The cast drops any fraction, so refusing one like 2.5 is up to the range the caller passes.
int SceneValues::whole(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
  return static_cast<int>(value(v, w, f, range));
}

// A single number fills all three axes, so 5 gives {5, 5, 5} and `z` plays no part. `z` is used
// only for a two-number list: [1, 2] with z = 1 gives {1, 2, 1}.
Vec3 SceneValues::vec(const json& v, const Where& w, const std::string& f, float z,
                      const NumberRange& range) {
  if (v.is_number()) {
    float n = number(v, w, f, range);
    return {n, n, n};
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) w.fail(f, "expected [x, y] or [x, y, z]");
  // The element types are checked before any conversion, so a list with a string in it is reported
  // as a bad list and not as one bad number.
  for (auto& e : v)
    if (!e.is_number()) w.fail(f, "expected numbers");
  return {number(v[0], w, f, range), number(v[1], w, f, range),
          v.size() == 3 ? number(v[2], w, f, range) : z};
}

// Goes through vec, so a single number sets both axes, and a third number in a list is checked
// against the range and then dropped.
Vec2 SceneValues::vec2(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
  Vec3 p = vec(v, w, f, 0, range);
  return {p.x, p.y};
}

Color SceneValues::color(const json& v, const Where& w, const std::string& f) {
  static constexpr NumberRange channel{0, 255, false, "numbers from 0 to 255"};
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    w.fail(f, "expected [r, g, b] or [r, g, b, a], 0 to 255");
  // Only the fourth channel can be absent, as the size check above needs at least three. [10, 20,
  // 30] therefore gets alpha 255, fully opaque.
  auto at = [&](size_t i) { return i < v.size() ? static_cast<int>(number(v[i], w, f, channel)) : 255; };
  return Color::fromBytes(at(0), at(1), at(2), at(3));
}

bool SceneValues::boolean(const json& v, const Where& w, const std::string& f) {
  if (!v.is_boolean()) w.fail(f, "expected true or false");
  return v.get<bool>();
}

std::string SceneValues::string(const json& v, const Where& w, const std::string& f) {
  if (!v.is_string()) w.fail(f, "expected a string");
  return v.get<std::string>();
}

// For strings that identify something: objects, tags, sprites, clips, instanced files. Shown text
// and script names are read with string() instead and don't go through checkName. The reason
// checkName returns is worded to follow "the name ".
std::string SceneValues::name(const json& v, const Where& w, const std::string& f) {
  std::string s = string(v, w, f);
  if (std::string why = checkName(s); !why.empty()) w.fail(f, "the name " + why);
  return s;
}

// Looking the sprite up while planning makes a missing picture an error that names the object and
// field, before anything is built.
std::string SceneValues::sprite(const Assets& a, const json& v, const Where& w, const std::string& f) {
  std::string s = name(v, w, f);
  if (!a.hasSprite(s)) w.fail(f, "no sprite \"" + s + "\" under assets/sprites");
  return s;
}

// As with sprite, a clip that isn't there fails the plan here and not when it should first be
// heard.
std::string SceneValues::clip(const Assets& a, const json& v, const Where& w, const std::string& f) {
  std::string s = name(v, w, f);
  if (!a.clipFile(s)) w.fail(f, "no clip \"" + s + "\" under assets/sounds");
  return s;
}

// --- the files read in this process ------------------------------------------------------------------
namespace {

// The whole text is kept beside its plan so that a later reading can tell whether the file has
// changed.
struct KnownFile {
  std::string text;
  std::shared_ptr<const FilePlan> plan;
};

// One store for the process, shared by planners that are otherwise separate. A preloading worker
// may plan a file while the main thread plans another, so each access takes the lock. The plans
// are const and shared, and can be used after the lock is released.
class KnownFiles {
 public:
  // Made on first use; the language lets only one thread construct a function's static.
  static KnownFiles& get() {
    static KnownFiles known;
    return known;
  }
  // A hit needs the same key and the very same text. A file edited since then gives null, and its
  // new plan later replaces the old one in keep().
  std::shared_ptr<const FilePlan> find(const std::string& key, const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(key);
    return it != files_.end() && it->second.text == text ? it->second.plan : nullptr;
  }
  // Two threads that miss at the same time both read the file, and the later one simply overwrites
  // the entry. Whoever holds the earlier plan keeps it through its shared_ptr.
  void keep(const std::string& key, std::string text, std::shared_ptr<const FilePlan> plan) {
    std::lock_guard lock(mutex_);
    files_[key] = {std::move(text), std::move(plan)};
  }
  void clear() {
    std::lock_guard lock(mutex_);
    files_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, KnownFile> files_;
};

// Shortens paths for messages: with root "/game", "/game/scenes/a.json" becomes "scenes/a.json".
// The slash is part of the prefix, so "/game2/a.json" stays whole, as does every path when the
// root is empty.
std::string shownName(const std::string& file, const std::string& root) {
  if (!root.empty() && file.rfind(root + "/", 0) == 0) return file.substr(root.size() + 1);
  return file;
}

// Tells siblings of the same name apart in paths. The first keeps the plain name and the later
// ones are numbered from 1: three children called "Coin" become "Coin", "Coin[1]" and "Coin[2]".
// `seen` must be shared by one list of siblings and no more.
std::string indexed(const std::string& name, std::map<std::string, int>& seen) {
  int k = seen[name]++;
  return k == 0 ? name : name + "[" + std::to_string(k) + "]";
}

// An unknown key is an error, so a misspelt one can't quietly leave its default in place. It also
// refuses anything but an object, which is what lets callers use contains() and [] on `j`
// afterwards.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const Where& w) {
  if (!j.is_object()) w.fail("", "expected an object");
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) w.fail(k, "unknown key");
  }
}

// A generated file names the script that wrote it, for whoever opens it; the game has no use for it.
void generatorNote(const json& j, const Where& w) {
  if (j.contains("generator") && !j["generator"].is_string())
    w.fail("generator", "expected the name of the script that wrote this file");
}

}  // namespace

// --- reading one file ----------------------------------------------------------------------------------
class PlanReader : SceneValues {
 public:
  // One reader serves one file, since scene() and prefab() add to the single `plan_`.
  // `instanceDepth` counts the instancing files above this one: 0 for a scene, 1 for a file the
  // scene instances.
  PlanReader(ScenePlanner& planner, const Assets& assets, const std::string& file, int instanceDepth)
      : planner_(planner), assets_(assets), instanceDepth_(instanceDepth) {
    plan_ = std::make_shared<FilePlan>();
    plan_->file = shownName(file, assets.root());
    plan_->doc.file = plan_->file;
  }

  std::shared_ptr<FilePlan> scene(const json& j) {
    Where top{&plan_->doc, ""};
    checkKeys(j, {"generator", "objects"}, top);
    generatorNote(j, top);
    if (!j.contains("objects") || !j["objects"].is_array()) top.fail("objects", "expected a list of objects");
    std::map<std::string, int> seen;
    // The path is worked out before the object is checked, so that even an object refused at its
    // first check is named in the error.
    for (auto& o : j["objects"]) plan_->objects.push_back(object(o, indexed(nameOf(o), seen), 0));
    return plan_;
  }

  // Puts exactly one object into the plan. instance(), builtName() and the depth sums rely on this
  // when they take `objects.front()` as the root.
  std::shared_ptr<FilePlan> prefab(const json& j) {
    Where top{&plan_->doc, ""};
    checkKeys(j, {"generator", "object"}, top);
    generatorNote(j, top);
    if (!j.contains("object")) top.fail("object", "an instanced file holds one \"object\"");
    plan_->objects.push_back(object(j["object"], nameOf(j["object"]), 0));
    return plan_;
  }

 private:
  // Runs before the object has been checked, so a missing or malformed name gives "" and leaves
  // the complaint to object() or instance().
  static std::string nameOf(const json& o) {
    return o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
  }

  // The result points into `plan_`'s own Doc, so it must not outlive the plan.
  Where at(const std::string& path) const { return Where{&plan_->doc, path}; }

  // Reads an object and, by recursion, everything below it. The depth test comes first so that
  // deep nesting stops before more stack is used. An object with an "instance" key takes another
  // route, because it may carry overrides and needs no name of its own.
  ObjectPlan object(const json& j, const std::string& path, int depth) {
    Where w = at(path);
    if (depth > 64) w.fail("", "objects nest too deeply");
    // The deepest level reached is kept with the plan, so a file that instances this one can check
    // the total depth without walking it again.
    plan_->height = std::max(plan_->height, depth);
    if (!j.is_object()) w.fail("", "expected an object");
    if (j.contains("instance")) return instance(j, path, depth);
    checkKeys(
        j,
        {"name", "tag", "active", "position", "rotation", "scale", "rect", "size", "components", "children"},
        w);
    if (!j.contains("name") || !j["name"].is_string()) w.fail("name", "every object needs a name");
    ObjectPlan p;
    p.path = path;
    p.name = name(j["name"], w, "name");
    p.transform = transform(j, w);
    if (j.contains("components")) {
      if (!j["components"].is_array()) w.fail("components", "expected a list");
      for (size_t i = 0; i < j["components"].size(); ++i)
        p.components.push_back(component(j["components"][i], w, i));
    }
    // Must follow both the transform and the components: it relies on "rect" having been checked
    // as an object, and looks for an Image among the prototypes.
    p.fit = fit(p, j);
    if (j.contains("children")) {
      if (!j["children"].is_array()) w.fail("children", "expected a list");
      std::map<std::string, int> seen;
      for (auto& c : j["children"]) {
        std::string name = nameOf(c);
        // An unnamed instance takes its name from a file not yet read at this point, so its path
        // in messages shows "?" instead.
        if (name.empty() && c.is_object() && c.contains("instance")) name = "?";
        p.children.push_back(object(c, path + "/" + indexed(name, seen), depth + 1));
      }
    }
    return p;
  }

  // Shared by plain objects and instances. Only keys that are present are written, and the rest
  // keep what TransformPlan starts with.
  TransformPlan transform(const json& j, const Where& w) {
    TransformPlan t;
    if (j.contains("tag")) t.tag = name(j["tag"], w, "tag");
    if (j.contains("rect")) {
      const json& r = j["rect"];
      checkKeys(r, {"anchorMin", "anchorMax", "pivot", "pos", "size"}, w);
      RectLayout l;
      if (r.contains("anchorMin")) l.anchorMin = vec2(r["anchorMin"], w, "rect.anchorMin", ranges::anchor);
      if (r.contains("anchorMax")) l.anchorMax = vec2(r["anchorMax"], w, "rect.anchorMax", ranges::anchor);
      if (r.contains("pivot")) l.pivot = vec2(r["pivot"], w, "rect.pivot", ranges::anchor);
      if (r.contains("pos")) l.anchoredPosition = vec2(r["pos"], w, "rect.pos");
      if (r.contains("size")) l.sizeDelta = vec2(r["size"], w, "rect.size");
      // Set even for an empty "rect": {}, which gives a rect of RectLayout's defaults; that
      // differs from having no rect.
      t.rect = l;
    }
    if (j.contains("position")) t.position = vec(j["position"], w, "position");
    if (j.contains("rotation")) {
      // A single number turns about z alone: 90 becomes {0, 0, 90}. vec by itself would have put
      // 90 on all three axes.
      const json& r = j["rotation"];
      t.rotation = r.is_number() ? Vec3{0, 0, number(r, w, "rotation", ranges::angle)}
                                 : vec(r, w, "rotation", 0, ranges::angle);
    }
    if (j.contains("scale")) {
      // A single number scales x and y and leaves z at 1, so 2 becomes {2, 2, 1}. A two-number
      // list also gets z = 1, as a missing z of 0 would flatten the object.
      const json& s = j["scale"];
      t.scale = s.is_number()
                    ? Vec3{number(s, w, "scale", ranges::scale), number(s, w, "scale", ranges::scale), 1}
                    : vec(s, w, "scale", 1, ranges::scale);
    }
    if (j.contains("size")) t.size = vec2(j["size"], w, "size");
    if (j.contains("active")) t.active = boolean(j["active"], w, "active");
    return t;
  }

  // An object drawn with a sprite and given no size takes the sprite's own.
  std::optional<Vec2> fit(const ObjectPlan& p, const json& j) {
    // Anchors that differ stretch the rect with its parent, so it counts as sized even with no
    // "size" key. Anchors that coincide give no size, and the sprite's may be used.
    const auto& r = p.transform.rect;
    bool stretched = r && !(r->anchorMin == r->anchorMax);
    bool sized = j.contains("size") || (j.contains("rect") && j["rect"].contains("size")) || stretched;
    if (sized) return std::nullopt;
    // The first Image decides: if it has no sprite there is nothing to fit to, and later Images
    // aren't consulted.
    for (auto& c : p.components)
      if (auto* img = dynamic_cast<const Image*>(c.prototype.get()))
        return img->sprite().empty() ? std::nullopt : std::optional(assets_.nativeSize(img->sprite()));
    return std::nullopt;
  }

  // Plans an object that stands for another file's root, with its own transform, added components,
  // overrides and added children. The instanced plan is shared and const, so the differences are
  // stored beside it and never written into it.
  ObjectPlan instance(const json& j, const std::string& path, int depth) {
    Where w = at(path);
    checkKeys(j,
              {"instance", "name", "tag", "active", "position", "rotation", "scale", "rect", "size",
               "overrides", "components", "children"},
              w);
    std::string rel = name(j["instance"], w, "instance");
    // The name is joined to the scenes folder below, so it must be a plain relative one before any
    // path is made from it.
    if (!isSafeRelativeName(rel)) w.fail("instance", "\"" + rel + "\" is not a plain relative name");
    // This is also what ends a cycle. A file that instances itself isn't remembered until it has
    // been read, so each round goes one level deeper until the 17th is refused.
    if (instanceDepth_ + 1 > 16) w.fail("instance", "instances nest too deeply");
    ObjectPlan p;
    p.path = path;
    p.instance = planner_.prefab(assets_.scenesDir() + "/" + rel, plan_->file, instanceDepth_ + 1);
    // A remembered plan may have been read at a shallower level, so its own nesting is added again
    // here. At instance depth 10, a file with six further levels inside makes 10 + 1 + 6 = 17 and
    // is refused, though it was fine when instanced from a scene.
    if (instanceDepth_ + 1 + p.instance->instanceHeight > 16) w.fail("instance", "instances nest too deeply");
    // The same sum for objects, with one level counted for the instance itself: at depth 3, a file
    // of height 5 reaches 3 + 1 + 5 = 9. These totals then pass up through `plan_`, so an outer
    // file sees the full depth.
    if (depth + 1 + p.instance->height > 64) w.fail("instance", "objects nest too deeply");
    plan_->instanceHeight = std::max(plan_->instanceHeight, 1 + p.instance->instanceHeight);
    plan_->height = std::max(plan_->height, depth + 1 + p.instance->height);
    if (j.contains("name")) {
      p.name = name(j["name"], w, "name");
      // Kept apart from the name so that builtName knows whether to look into the instanced file.
      p.renamed = true;
    }
    p.transform = transform(j, w);
    if (j.contains("components")) {
      // Components added to the instance's root, after its own.
      if (!j["components"].is_array()) w.fail("components", "expected a list");
      // Numbering goes on from the components listed on the root, so messages can tell the two
      // apart: if it lists two, the first added one is "components[2]".
      size_t first = p.instance->objects.front().components.size();
      for (size_t i = 0; i < j["components"].size(); ++i)
        p.components.push_back(component(j["components"][i], w, first + i));
    }
    if (j.contains("overrides")) {
      if (!j["overrides"].is_array()) w.fail("overrides", "expected a list");
      // Must come before the children, whose numbering depends on the names the overrides leave
      // behind.
      for (auto& ov : j["overrides"]) p.overrides.push_back(override_(ov, w));
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) w.fail("children", "expected a list");
      std::map<std::string, int> seen;
      // The instanced root's own children are counted first, under their final names. If the file
      // already has a "Coin", a "Coin" added here gets the path ".../Coin[1]".
      for (auto& c : p.instance->objects.front().children) seen[childName(c, p.overrides)]++;
      for (auto& c : j["children"])
        p.children.push_back(object(c, path + "/" + indexed(nameOf(c), seen), depth + 1));
    }
    return p;
  }

  // The name an instanced file's child goes by once the instance's overrides have renamed it.
  static std::string childName(const ObjectPlan& child, const std::vector<OverridePlan>& overrides) {
    std::string name = builtName(child);
    // `name` changes as the loop runs, so overrides act in order: once "A" has been renamed "B", a
    // later override with path "B" renames it again.
    for (auto& ov : overrides)
      if (ov.name && ov.path == name) name = *ov.name;
    return name;
  }

  // An instance that wasn't renamed goes by the name of its file's root. That root may itself be
  // an unrenamed instance, hence the recursion, which ends because instances nest to a limited
  // depth.
  static std::string builtName(const ObjectPlan& p) {
    return p.instance && !p.renamed ? builtName(p.instance->objects.front()) : p.name;
  }

  // Reads one change to an object inside an instance. The target isn't looked up here: `path` is
  // only stored, and values are checked by type, range and existing sprite. Members left unset
  // mean "leave as it is".
  OverridePlan override_(const json& ov, const Where& w) {
    checkKeys(ov, {"path", "active", "position", "name", "script", "fields", "sprite", "text"}, w);
    OverridePlan p;
    p.path = ov.contains("path") ? string(ov["path"], w, "overrides.path") : "";
    // From here on errors name the target and not the instance: for an instance at "Hud" and the
    // path "Score" they say "Hud/Score". An empty path is the instance's own root.
    Where tw{w.doc, w.path + (p.path.empty() ? "" : "/" + p.path)};
    if (ov.contains("name")) p.name = name(ov["name"], tw, "name");
    if (ov.contains("active")) p.active = boolean(ov["active"], tw, "active");
    if (ov.contains("position")) p.position = vec(ov["position"], tw, "position");
    if (ov.contains("sprite")) p.sprite = sprite(assets_, ov["sprite"], tw, "sprite");
    if (ov.contains("text")) p.text = string(ov["text"], tw, "text");
    // Either key calls for "fields", so a script named without any is refused. Fields without a
    // script are kept with an empty script name. The fields stay as raw JSON, as no script exists
    // here to say what types they should have.
    if (ov.contains("script") || ov.contains("fields")) {
      p.script = ov.contains("script") ? string(ov["script"], tw, "script") : "";
      if (!ov.contains("fields") || !ov["fields"].is_object())
        tw.fail("fields", "expected an object of fields");
      p.fields = ov["fields"];
    }
    return p;
  }

  // --- components ---------------------------------------------------------------------------------------
  ComponentPlan component(const json& c, const Where& w, size_t index) {
    ComponentPlan plan;
    plan.at = "components[" + std::to_string(index) + "]";
    const std::string& at = plan.at;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      w.fail(at, "expected {\"type\": ...}");
    std::string type = c["type"];
    auto fld = [&](const char* k) { return at + "." + k; };
    auto has = [&](const char* k) { return c.contains(k); };
    // Read before the type is looked at, because it applies to every type, scripts included.
    plan.enabled = has("enabled") ? boolean(c["enabled"], w, fld("enabled")) : true;
    // The per-type counterpart of checkKeys. "type" and "enabled" are let through for all, so each
    // branch lists only its own keys, and Mask lists none.
    auto keys = [&](std::initializer_list<const char*> allowed) {
      for (auto& [k, v] : c.items()) {
        bool ok = k == "type" || k == "enabled";
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) w.fail(at + "." + k, "unknown key for " + type);
      }
    };
    std::unique_ptr<Component> made;
    if (type == "Image") {
      keys({"sprite", "color", "fill", "fillMethod", "fillOrigin", "raycast", "beyondFrame"});
      auto img = std::make_unique<Image>();
      if (has("sprite")) img->setSpriteQuiet(sprite(assets_, c["sprite"], w, fld("sprite")));
      if (has("color")) img->setColorQuiet(color(c["color"], w, fld("color")));
      if (has("fill")) img->setFillQuiet(number(c["fill"], w, fld("fill"), ranges::fraction));
      if (has("fillMethod")) {
        std::string m = string(c["fillMethod"], w, fld("fillMethod"));
        static const std::map<std::string, FillMethod> methods = {{"none", FillMethod::None},
                                                                  {"horizontal", FillMethod::Horizontal},
                                                                  {"vertical", FillMethod::Vertical},
                                                                  {"radial", FillMethod::Radial}};
        // Tested before the lookup, since at() on a missing key would throw a standard exception
        // that names neither file nor object.
        if (!methods.count(m)) w.fail(fld("fillMethod"), "expected none, horizontal, vertical or radial");
        img->setFillMethod(methods.at(m));
      }
      if (has("fillOrigin"))
        img->setFillOrigin(
            whole(c["fillOrigin"], w, fld("fillOrigin"), {0, 3, true, "a fill origin from 0 to 3"}));
      if (has("raycast")) img->setRaycastTarget(boolean(c["raycast"], w, fld("raycast")));
      if (has("beyondFrame")) img->setBeyondFrame(boolean(c["beyondFrame"], w, fld("beyondFrame")));
      made = std::move(img);
    } else if (type == "Text") {
      keys({"text", "size", "color", "align", "bold", "raycast"});
      auto t = std::make_unique<Text>();
      if (has("text")) t->setTextQuiet(string(c["text"], w, fld("text")));
      if (has("size"))
        t->fontSize = number(c["size"], w, fld("size"), {1, 1000, false, "a font size from 1 to 1000"});
      if (has("color")) t->color = color(c["color"], w, fld("color"));
      if (has("bold")) t->bold = boolean(c["bold"], w, fld("bold"));
      if (has("raycast")) t->raycast = boolean(c["raycast"], w, fld("raycast"));
      if (has("align")) {
        std::string a = string(c["align"], w, fld("align"));
        if (a == "left")
          t->align = Text::Align::Left;
        else if (a == "center" || a == "centre")
          t->align = Text::Align::Centre;
        else if (a == "right")
          t->align = Text::Align::Right;
        else
          w.fail(fld("align"), "expected left, center or right");
      }
      made = std::move(t);
    } else if (type == "Button") {
      keys({"interactable", "click", "press", "release"});
      auto b = std::make_unique<Button>();
      if (has("interactable")) b->setInteractable(boolean(c["interactable"], w, fld("interactable")));
      // What a button calls stays as JSON along with its field name. No objects exist during
      // planning, so there is nothing yet to bind to.
      for (auto [k, list] :
           {std::pair{"click", BindingPlan::List::Click}, std::pair{"press", BindingPlan::List::Press},
            std::pair{"release", BindingPlan::List::Release}})
        if (has(k)) plan.bindings.push_back({list, c[k], fld(k)});
      made = std::move(b);
    } else if (type == "Mask") {
      keys({});
      made = std::make_unique<Mask>();
    } else if (type == "AudioSource") {
      keys({"clip", "loop", "volume", "playOnAwake"});
      auto a = std::make_unique<AudioSource>();
      if (has("clip")) a->clip = clip(assets_, c["clip"], w, fld("clip"));
      if (has("loop")) a->loop = boolean(c["loop"], w, fld("loop"));
      if (has("volume")) a->volume = number(c["volume"], w, fld("volume"), ranges::fraction);
      if (has("playOnAwake")) a->playOnAwake = boolean(c["playOnAwake"], w, fld("playOnAwake"));
      made = std::move(a);
    } else if (type == "Collider") {
      keys({"shape", "size", "radius", "offset"});
      auto col = std::make_unique<Collider>();
      if (has("shape")) {
        std::string s = string(c["shape"], w, fld("shape"));
        if (s == "box")
          col->shape = Collider::Shape::Box;
        else if (s == "circle")
          col->shape = Collider::Shape::Circle;
        else
          w.fail(fld("shape"), "expected box or circle");
      }
      // A given size also clears `sizeFromObject`. Without the key, both members stay as Collider
      // sets them.
      if (has("size")) {
        col->size = vec2(c["size"], w, fld("size"), ranges::length);
        col->sizeFromObject = false;
      }
      if (has("radius")) col->radius = number(c["radius"], w, fld("radius"), ranges::length);
      if (has("offset")) col->offset = vec2(c["offset"], w, fld("offset"));
      made = std::move(col);
    } else if (type == "ParticleEffect") {
      made = particles(c, w, at, has, fld, keys);
    } else if (type == "TweenAnimation") {
      made = tween(c, w, at, has, fld, keys);
    } else if (type == "AnimationController") {
      keys({"states", "default"});
      auto a = std::make_unique<AnimationController>();
      if (has("states")) {
        if (!c["states"].is_object()) w.fail(fld("states"), "expected an object of states");
        for (auto& [name, st] : c["states"].items())
          a->states[name] = animState(st, w, fld("states") + "." + name);
      }
      // Read after "states", whatever their order in the file, because the default must name one
      // of them. A "default" without any "states" therefore fails.
      if (has("default")) {
        a->defaultState = string(c["default"], w, fld("default"));
        if (!a->states.count(a->defaultState)) w.fail(fld("default"), "no state \"" + a->defaultState + "\"");
      }
      made = std::move(a);
    } else {
      // A script: its class is the engine's to make, and its fields are read once it exists.
      keys({"fields"});
      // Every unrecognised type ends up here, so a misspelt "Imagee" isn't refused by this reader
      // as long as its keys fit. `prototype` stays null, and `enabled` travels in the plan alone.
      plan.script = type;
      if (has("fields")) {
        if (!c["fields"].is_object()) w.fail(fld("fields"), "expected an object of fields");
        plan.fields = c["fields"];
      }
      return plan;
    }
    // Scripts have returned already, so `made` is set here: each branch above filled it.
    made->setEnabledQuiet(plan.enabled);
    plan.prototype = std::move(made);
    return plan;
  }

  // Takes component()'s lambdas: `has` tests for a key, `fld` gives its full name for messages,
  // and `keys` refuses any key not listed.
  template <class Has, class Fld, class Keys>
  std::unique_ptr<Component> particles(const json& c, const Where& w, const std::string& at, Has has, Fld fld,
                                       Keys keys) {
    keys({"sprites", "burst", "rate", "duration", "loop", "life", "speed", "angle", "spread", "gravity",
          "size", "spin", "colors", "fadeOut", "area", "followEmitter", "playOnAwake"});
    auto p = std::make_unique<ParticleEffect>();
    ParticleSettings& s = p->settings;
    if (has("sprites")) {
      if (!c["sprites"].is_array()) w.fail(fld("sprites"), "expected a list of sprites");
      // A given list replaces the default sprites instead of adding to them; an empty list is
      // accepted and leaves none.
      s.sprites.clear();
      for (auto& e : c["sprites"]) s.sprites.push_back(sprite(assets_, e, w, fld("sprites")));
    }
    // Reads a pair into two settings. A single number sets both, so "life": 2 means lifeMin =
    // lifeMax = 2. For "size" the pair is start and end, so it may well go downwards.
    auto range = [&](const char* k, float& lo, float& hi) {
      if (!has(k)) return;
      Vec2 v = vec2(c[k], w, fld(k));
      lo = v.x, hi = v.y;
    };
    if (has("burst")) s.burst = whole(c["burst"], w, fld("burst"), ranges::count);
    if (has("rate"))
      s.rate = number(c["rate"], w, fld("rate"), {0, 2000, false, "a rate from 0 to 2000 a second"});
    if (has("duration")) s.duration = number(c["duration"], w, fld("duration"), ranges::seconds);
    if (has("loop")) s.loop = boolean(c["loop"], w, fld("loop"));
    range("life", s.lifeMin, s.lifeMax);
    range("speed", s.speedMin, s.speedMax);
    range("size", s.sizeStart, s.sizeEnd);
    if (has("angle")) s.angle = number(c["angle"], w, fld("angle"), ranges::angle);
    if (has("spread")) s.spread = number(c["spread"], w, fld("spread"), ranges::angle);
    if (has("gravity")) s.gravity = number(c["gravity"], w, fld("gravity"));
    if (has("spin")) s.spin = number(c["spin"], w, fld("spin"), ranges::angle);
    if (has("fadeOut")) s.fadeOut = number(c["fadeOut"], w, fld("fadeOut"), ranges::fraction);
    if (has("area")) s.area = vec2(c["area"], w, fld("area"));
    if (has("followEmitter")) s.followEmitter = boolean(c["followEmitter"], w, fld("followEmitter"));
    if (has("colors")) {
      // An empty list is refused here, unlike for sprites, so a given "colors" leaves at least one
      // colour to pick from.
      if (!c["colors"].is_array() || c["colors"].empty()) w.fail(fld("colors"), "expected a list of colours");
      s.colors.clear();
      for (auto& e : c["colors"]) s.colors.push_back(color(e, w, fld("colors")));
    }
    if (s.burst < 0 || s.burst > 2000 || s.rate < 0 || s.rate > 2000)
      w.fail(at, "burst and rate go from 0 to 2000");
    // Tests the final settings, not the key, so it holds for defaults too. Equal ends are fine;
    // [2, 1] and a minimum of 0 are not.
    if (s.lifeMin <= 0 || s.lifeMax < s.lifeMin) w.fail(fld("life"), "expected 0 < min <= max");
    if (has("playOnAwake")) p->playOnAwake = boolean(c["playOnAwake"], w, fld("playOnAwake"));
    return p;
  }

  template <class Has, class Fld, class Keys>
  std::unique_ptr<Component> tween(const json& c, const Where& w, const std::string& at, Has has, Fld fld,
                                   Keys keys) {
    keys({"kind", "to", "by", "duration", "delay", "loops", "loopType", "ease", "autoplay"});
    auto t = std::make_unique<TweenAnimation>();
    std::string kind = has("kind") ? string(c["kind"], w, fld("kind")) : "scale";
    static const std::map<std::string, TweenAnimation::Kind> kinds = {
        {"localMove", TweenAnimation::Kind::LocalMove},
        {"scale", TweenAnimation::Kind::Scale},
        {"rotate", TweenAnimation::Kind::Rotate},
        {"fade", TweenAnimation::Kind::Fade}};
    if (!kinds.count(kind)) w.fail(fld("kind"), "expected localMove, scale, rotate or fade");
    t->kind = kinds.at(kind);
    // Equal answers mean both keys or neither. After this exactly one is present, so the choice
    // below can index "by" whenever "to" is absent.
    if (has("to") == has("by")) w.fail(at, "give exactly one of \"to\" and \"by\"");
    const json& v = has("to") ? c["to"] : c["by"];
    t->relative = has("by");
    // A fade needs one number, kept in x. For the others a missing z must change nothing: that is
    // 1 for a scale to reach and 0 for an amount to add, so "to": [2, 3] gives {2, 3, 1} and "by":
    // [2, 3] gives {2, 3, 0}.
    t->value = t->kind == TweenAnimation::Kind::Fade
                   ? Vec3{number(v, w, fld("to")), 0, 0}
                   : vec(v, w, has("to") ? fld("to") : fld("by"),
                         t->kind == TweenAnimation::Kind::Scale && !t->relative ? 1.f : 0.f);
    if (has("duration")) t->duration = number(c["duration"], w, fld("duration"), ranges::seconds);
    if (has("delay")) t->delay = number(c["delay"], w, fld("delay"), ranges::seconds);
    if (has("loops")) t->loops = whole(c["loops"], w, fld("loops"), ranges::loops);
    if (has("loopType")) {
      std::string lt = string(c["loopType"], w, fld("loopType"));
      if (lt == "yoyo")
        t->loopType = TweenAnimation::LoopType::Yoyo;
      else if (lt == "restart")
        t->loopType = TweenAnimation::LoopType::Restart;
      else
        w.fail(fld("loopType"), "expected yoyo or restart");
    }
    if (has("ease")) {
      bool ok;
      t->ease = easeFromName(string(c["ease"], w, fld("ease")), ok);
      if (!ok) w.fail(fld("ease"), "unknown ease");
    }
    if (has("autoplay")) t->autoplay = boolean(c["autoplay"], w, fld("autoplay"));
    return t;
  }

  AnimationState animState(const json& st, const Where& w, const std::string& f) {
    if (!st.is_object()) w.fail(f, "expected {\"duration\", \"loop\", \"tracks\"}");
    for (auto& [k, v] : st.items())
      if (k != "duration" && k != "loop" && k != "tracks") w.fail(f + "." + k, "unknown key");
    AnimationState s;
    if (st.contains("duration")) s.duration = number(st["duration"], w, f + ".duration", ranges::seconds);
    if (st.contains("loop")) s.loop = boolean(st["loop"], w, f + ".loop");
    // Tracks are optional: a state may be nothing but a duration and a loop flag.
    if (!st.contains("tracks")) return s;
    if (!st["tracks"].is_array()) w.fail(f + ".tracks", "expected a list");
    for (size_t i = 0; i < st["tracks"].size(); ++i)
      s.tracks.push_back(track(st["tracks"][i], w, f + ".tracks[" + std::to_string(i) + "]"));
    return s;
  }

  // Reads one property's keys. The property is settled first because it decides how each key's
  // value is read. An empty key list is refused, so every track read here has at least one key.
  AnimationTrack track(const json& t, const Where& w, const std::string& tf) {
    if (!t.is_object() || !t.contains("prop") || !t.contains("keys") || !t["keys"].is_array() ||
        t["keys"].empty())
      w.fail(tf, "expected {\"target\", \"prop\", \"keys\": [[t, value], ...]}");
    AnimationTrack tr;
    if (t.contains("target")) tr.target = string(t["target"], w, tf + ".target");
    static const std::map<std::string, AnimationTrack::Property> props = {
        {"position", AnimationTrack::Property::Position}, {"rotation", AnimationTrack::Property::Rotation},
        {"scale", AnimationTrack::Property::Scale},       {"sprite", AnimationTrack::Property::Sprite},
        {"active", AnimationTrack::Property::Active},     {"alpha", AnimationTrack::Property::Alpha}};
    std::string prop = string(t["prop"], w, tf + ".prop");
    if (!props.count(prop))
      w.fail(tf + ".prop", "expected position, rotation, scale, sprite, active or alpha");
    tr.property = props.at(prop);
    float last = -1;
    std::string kf = tf + ".keys";
    for (auto& k : t["keys"]) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number()) w.fail(kf, "expected [time, value]");
      AnimationTrack::Key key;
      key.t = number(k[0], w, kf, ranges::seconds);
      // Times may repeat but not fall: 0, 0.5, 0.5 passes and 0.5, 0.4 fails. Keys thus stay in
      // time order without being sorted.
      if (key.t < last) w.fail(kf, "times must not go back");
      last = key.t;
      using P = AnimationTrack::Property;
      // A sprite key fills `s`; every other kind fills `v`. Active and alpha use only x, with
      // active stored as 1 or 0.
      switch (tr.property) {
        case P::Sprite:
          key.s = sprite(assets_, k[1], w, kf);
          break;
        case P::Active:
          key.v = {boolean(k[1], w, kf) ? 1.f : 0.f, 0, 0};
          break;
        case P::Alpha:
          key.v = {number(k[1], w, kf, ranges::fraction), 0, 0};
          break;
        case P::Rotation:
          // Single numbers are read as in transform(): rotation turns about z, and scale leaves z
          // at 1, so an object and its animation write the same value in the same way.
          key.v = k[1].is_number() ? Vec3{0, 0, number(k[1], w, kf, ranges::angle)}
                                   : vec(k[1], w, kf, 0, ranges::angle);
          break;
        case P::Scale:
          key.v = k[1].is_number()
                      ? Vec3{number(k[1], w, kf, ranges::scale), number(k[1], w, kf, ranges::scale), 1}
                      : vec(k[1], w, kf, 1, ranges::scale);
          break;
        case P::Position:
          key.v = vec(k[1], w, kf);
          break;
      }
      tr.keys.push_back(key);
    }
    return tr;
  }

  ScenePlanner& planner_;
  const Assets& assets_;
  int instanceDepth_;
  std::shared_ptr<FilePlan> plan_;
};

// --- the planner --------------------------------------------------------------------------------------
namespace {
// The busiest scene's longest list has 45 entries; a list of thousands is a broken or hostile file,
// and building it would stall the game for minutes.
constexpr JsonLimits kSceneJson{128, 10000, false};
// The root is part of the key because a plan depends on it: sprites were checked against that
// root's assets, and the file name was shortened by it.
std::string keyOf(const Assets& assets, const std::string& file) { return assets.root() + '\n' + file; }
}  // namespace

// The file is read every time, even when its plan is known, as only its text shows whether that
// plan still holds. A match saves the parsing and checking. A file that fails throws before
// keep(), so failures aren't remembered and the next try starts afresh.
std::shared_ptr<const FilePlan> ScenePlanner::scene(const std::string& file) {
  std::string shown = shownName(file, assets_.root());
  auto text = readTextFile(file);
  if (!text) throw LoadError(shown, "", "", "cannot be read");
  std::string key = keyOf(assets_, file);
  if (auto known = KnownFiles::get().find(key, *text)) return known;
  json j;
  if (std::string why = parseJson(*text, j, kSceneJson); !why.empty()) throw LoadError(shown, "", "", why);
  auto plan = PlanReader(*this, assets_, file, 0).scene(j);
  // The text is moved away, so this has to be its last use.
  KnownFiles::get().keep(key, std::move(*text), plan);
  return plan;
}

// Empties the shared store only. Plans already handed out live on, and a planner's own `read_`
// keeps its entries.
void ScenePlanner::forgetAll() { KnownFiles::get().clear(); }

// For text that needn't match any file on disk, so the known files are neither searched nor added
// to for it. `file` just names the source in messages, though files it instances are read and
// remembered as usual.
std::shared_ptr<const FilePlan> ScenePlanner::sceneText(const std::string& text, const std::string& file) {
  json j;
  if (std::string why = parseJson(text, j, kSceneJson); !why.empty()) throw LoadError(file, "", "", why);
  return PlanReader(*this, assets_, file, 0).scene(j);
}

// Called back from PlanReader::instance, with `from` naming the instancing file in case this one
// can't be read. The depth limits are the caller's to check, since a remembered plan comes back
// without being walked again.
std::shared_ptr<const FilePlan> ScenePlanner::prefab(const std::string& file, const std::string& from,
                                                     int instanceDepth) {
  // Comes before the disk and the shared store: within one planner, all instances of a file share
  // one plan, even if the file changes while the scene is being read.
  if (auto it = read_.find(file); it != read_.end()) return it->second;
  std::string shown = shownName(file, assets_.root());
  auto text = readTextFile(file);
  if (!text) throw LoadError(shown, "", "", "cannot be read (instanced by " + from + ")");
  std::string key = keyOf(assets_, file);
  if (auto known = KnownFiles::get().find(key, *text)) return read_[file] = known;
  json j;
  if (std::string why = parseJson(*text, j, kSceneJson); !why.empty()) throw LoadError(shown, "", "", why);
  auto plan = PlanReader(*this, assets_, file, instanceDepth).prefab(j);
  KnownFiles::get().keep(key, std::move(*text), plan);
  // Stored only once reading has succeeded, so `read_` never holds a plan that is still being
  // filled.
  return read_[file] = plan;
}

}  // namespace dig
