#include "platform/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/script.h"

namespace dig {

using nlohmann::json;

GameObject* findByPath(const std::vector<GameObject*>& roots, const std::string& path);

LoadError::LoadError(const std::string& f, const std::string& p, const std::string& fld,
                     const std::string& what)
    : std::runtime_error(printable(f, 400) + (p.empty() ? "" : ": " + printable(p, 400)) +
                         (fld.empty() ? "" : ": \"" + printable(fld) + "\"") + ": " + printable(what, 400)),
      file(f),
      path(p),
      field(fld) {}

std::optional<std::string> readTextFile(const std::string& file, size_t maxBytes) {
  // Only a regular file: a folder "opens" with an absurd size, and a pipe or device would block.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= maxBytes) {
    // One read of the whole file: a character at a time costs more than parsing it.
    std::string buf(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < buf.size()) {
      ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == buf.size()) text = std::move(buf);
  }
  ::close(fd);
  return text;
}

std::string readJsonFile(const std::string& file, json& out) {
  auto read = readTextFile(file);
  if (!read) return file + ": cannot be read";
  if (std::string why = parseJson(*read, out); !why.empty()) return file + ": " + why;
  return {};
}

namespace {

// A file being read: where its paths are resolved from.
struct Doc {
  std::string file;
  std::vector<GameObject*> roots;    // a scene's roots
  GameObject* prefabRoot = nullptr;  // or an instanced file's root
  GameObject* resolve(const std::string& path) const {
    if (prefabRoot) {
      if (path.empty() || path == ".") return prefabRoot;
      std::vector<GameObject*> kids;
      for (auto& c : prefabRoot->children()) kids.push_back(c.get());
      return findByPath(kids, path);
    }
    return findByPath(roots, path);
  }
};

struct Where {
  const Doc* doc;
  std::string path;
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw LoadError(doc->file, path, field, what);
  }
};

// Scene-data values for one script, layered: an instance's overrides come after the file's own.
struct FieldLayer {
  json values;
  Where where;
};
struct PendingScript {
  Script* script;
  std::vector<FieldLayer> layers;
};
struct PendingBinding {
  std::vector<Binding>* target;
  json given;
  Where where;
  std::string field;
};

class Builder {
 public:
  Builder(Engine& engine) : engine_(engine) {}

  std::vector<std::unique_ptr<GameObject>> loadScene(const std::string& file) {
    return buildScene(readJson(file, ""), file);
  }

  std::vector<std::unique_ptr<GameObject>> loadSceneText(const std::string& text, const std::string& file) {
    json j;
    if (std::string why = parseJson(text, j); !why.empty()) throw LoadError(file, "", "", why);
    return buildScene(j, file);
  }

 private:
  std::vector<std::unique_ptr<GameObject>> buildScene(const json& j, const std::string& file) {
    Doc& doc = newDoc(file);
    Where top{&doc, ""};
    checkKeys(j, {"objects"}, top);
    if (!j.contains("objects") || !j["objects"].is_array()) top.fail("objects", "expected a list of objects");
    std::vector<std::unique_ptr<GameObject>> roots;
    std::map<std::string, int> seen;
    for (auto& o : j["objects"]) {
      std::string name =
          o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
      std::string seg = indexed(name, seen);
      roots.push_back(build(o, doc, seg, 0));
      doc.roots.push_back(roots.back().get());
    }
    sceneRoots_ = doc.roots;
    resolveAll();
    return roots;
  }

  static std::string display(const std::string& file, const std::string& root) {
    if (!root.empty() && file.rfind(root + "/", 0) == 0) return file.substr(root.size() + 1);
    return file;
  }

  std::string indexed(const std::string& name, std::map<std::string, int>& seen) {
    int k = seen[name]++;
    return k == 0 ? name : name + "[" + std::to_string(k) + "]";
  }

  Doc& newDoc(const std::string& file) {
    docs_.push_back(std::make_unique<Doc>());
    docs_.back()->file = display(file, engine_.assets().root());
    return *docs_.back();
  }

  // Prefabs are instanced many times over and scenes come back: each file is parsed once a run.
  const json& readJson(const std::string& file, const std::string& from) {
    if (const json* cached = engine_.assets().parsed(file)) return *cached;
    std::string shown = display(file, engine_.assets().root());
    auto text = readTextFile(file);
    if (!text)
      throw LoadError(shown, "", "",
                      from.empty() ? "cannot be read" : "cannot be read (instanced by " + from + ")");
    json parsed;
    if (std::string why = parseJson(*text, parsed); !why.empty()) throw LoadError(shown, "", "", why);
    return engine_.assets().keepParsed(file, std::move(parsed));
  }

  static void checkKeys(const json& j, std::initializer_list<const char*> allowed, const Where& w) {
    if (!j.is_object()) w.fail("", "expected an object");
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (!ok) w.fail(k, "unknown key");
    }
  }

  // --- values ---------------------------------------------------------------------------------------
  static double value(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
    double out = 0;
    if (std::string why = readJsonNumber(v, range, out); !why.empty()) w.fail(f, why);
    return out;
  }
  static float number(const json& v, const Where& w, const std::string& f,
                      const NumberRange& range = ranges::coordinate) {
    return static_cast<float>(value(v, w, f, range));
  }
  static int whole(const json& v, const Where& w, const std::string& f, const NumberRange& range) {
    return static_cast<int>(value(v, w, f, range));
  }
  // A number given alone stands for every axis, as a scale of 2 does.
  static Vec3 vec(const json& v, const Where& w, const std::string& f, float z = 0,
                  const NumberRange& range = ranges::coordinate) {
    if (v.is_number()) {
      float n = number(v, w, f, range);
      return {n, n, n};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3) w.fail(f, "expected [x, y] or [x, y, z]");
    for (auto& e : v)
      if (!e.is_number()) w.fail(f, "expected numbers");
    return {number(v[0], w, f, range), number(v[1], w, f, range),
            v.size() == 3 ? number(v[2], w, f, range) : z};
  }
  static Vec2 vec2(const json& v, const Where& w, const std::string& f,
                   const NumberRange& range = ranges::coordinate) {
    Vec3 p = vec(v, w, f, 0, range);
    return {p.x, p.y};
  }
  static Color color(const json& v, const Where& w, const std::string& f) {
    static constexpr NumberRange channel{0, 255, false, "numbers from 0 to 255"};
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
      w.fail(f, "expected [r, g, b] or [r, g, b, a], 0 to 255");
    auto at = [&](size_t i) { return i < v.size() ? static_cast<int>(number(v[i], w, f, channel)) : 255; };
    return Color::fromBytes(at(0), at(1), at(2), at(3));
  }
  static bool boolean(const json& v, const Where& w, const std::string& f) {
    if (!v.is_boolean()) w.fail(f, "expected true or false");
    return v.get<bool>();
  }
  static std::string string(const json& v, const Where& w, const std::string& f) {
    if (!v.is_string()) w.fail(f, "expected a string");
    return v.get<std::string>();
  }
  // A name the game looks up by (an object, a file, a sprite): plain printable text of a sane length.
  static std::string name(const json& v, const Where& w, const std::string& f) {
    std::string s = string(v, w, f);
    if (std::string why = checkName(s); !why.empty()) w.fail(f, "the name " + why);
    return s;
  }
  std::string sprite(const json& v, const Where& w, const std::string& f) {
    std::string s = name(v, w, f);
    if (!engine_.assets().hasSprite(s)) w.fail(f, "no sprite \"" + s + "\" under assets/sprites");
    return s;
  }
  std::string clip(const json& v, const Where& w, const std::string& f) {
    std::string s = name(v, w, f);
    if (!engine_.assets().clipFile(s)) w.fail(f, "no clip \"" + s + "\" under assets/sounds");
    return s;
  }

  // --- objects --------------------------------------------------------------------------------------
  std::unique_ptr<GameObject> build(const json& j, Doc& doc, const std::string& path, int depth) {
    Where w{&doc, path};
    if (depth > 64) w.fail("", "objects nest too deeply");
    if (!j.is_object()) w.fail("", "expected an object");
    if (j.contains("instance")) return instance(j, doc, path, depth);
    checkKeys(
        j,
        {"name", "tag", "active", "position", "rotation", "scale", "rect", "size", "components", "children"},
        w);
    if (!j.contains("name") || !j["name"].is_string()) w.fail("name", "every object needs a name");
    auto o = std::make_unique<GameObject>(engine_, name(j["name"], w, "name"));
    applyTransform(*o, j, w);
    if (j.contains("components")) {
      if (!j["components"].is_array()) w.fail("components", "expected a list");
      for (size_t i = 0; i < j["components"].size(); ++i) component(*o, j["components"][i], w, i);
    }
    fitToSprite(*o, j);
    if (j.contains("children")) {
      if (!j["children"].is_array()) w.fail("children", "expected a list");
      std::map<std::string, int> seen;
      for (auto& c : j["children"]) {
        std::string name =
            c.is_object() && c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "";
        if (name.empty() && c.is_object() && c.contains("instance")) name = "?";
        o->addChild(build(c, doc, path + "/" + indexed(name, seen), depth + 1));
      }
    }
    return o;
  }

  void applyTransform(GameObject& o, const json& j, const Where& w) {
    if (j.contains("tag")) o.setTag(name(j["tag"], w, "tag"));
    if (j.contains("rect")) {
      const json& r = j["rect"];
      Where rw = w;
      checkKeys(r, {"anchorMin", "anchorMax", "pivot", "pos", "size"}, rw);
      RectLayout l;
      if (r.contains("anchorMin")) l.anchorMin = vec2(r["anchorMin"], w, "rect.anchorMin", ranges::anchor);
      if (r.contains("anchorMax")) l.anchorMax = vec2(r["anchorMax"], w, "rect.anchorMax", ranges::anchor);
      if (r.contains("pivot")) l.pivot = vec2(r["pivot"], w, "rect.pivot", ranges::anchor);
      if (r.contains("pos")) l.anchoredPosition = vec2(r["pos"], w, "rect.pos");
      if (r.contains("size")) l.sizeDelta = vec2(r["size"], w, "rect.size");
      o.setRectLayout(l);
    }
    // An interface object's position is its anchored position: its parent isn't known yet.
    if (j.contains("position")) setPosition(o, vec(j["position"], w, "position"));
    if (j.contains("rotation")) {
      const json& r = j["rotation"];
      o.setLocalRotation(r.is_number() ? Vec3{0, 0, number(r, w, "rotation", ranges::angle)}
                                       : vec(r, w, "rotation", 0, ranges::angle));
    }
    if (j.contains("scale")) {
      const json& s = j["scale"];
      o.setLocalScale(
          s.is_number() ? Vec3{number(s, w, "scale", ranges::scale), number(s, w, "scale", ranges::scale), 1}
                        : vec(s, w, "scale", 1, ranges::scale));
    }
    if (j.contains("size")) {
      Vec2 size = vec2(j["size"], w, "size");
      if (o.hasRect())
        o.rectLayout()->sizeDelta = size;
      else
        o.setSize(size);
    }
    if (j.contains("active")) o.setActiveQuiet(boolean(j["active"], w, "active"));
  }

  static void setPosition(GameObject& o, Vec3 p) {
    if (o.hasRect()) {
      o.setAnchoredPosition({p.x, p.y});
      o.setRectZ(p.z);
    } else {
      o.setLocalPosition(p);
    }
  }

  // An object drawn with a sprite and given no size takes the sprite's own.
  void fitToSprite(GameObject& o, const json& j) {
    const RectLayout* r = o.rectLayout();
    bool stretched = r && !(r->anchorMin == r->anchorMax);
    bool sized = j.contains("size") || (j.contains("rect") && j["rect"].contains("size")) || stretched;
    if (sized) return;
    if (auto* img = o.get<Image>(); img && !img->sprite().empty())
      o.setSize(engine_.assets().nativeSize(img->sprite()));
  }

  std::unique_ptr<GameObject> instance(const json& j, Doc& outer, const std::string& path, int depth) {
    Where w{&outer, path};
    checkKeys(j,
              {"instance", "name", "tag", "active", "position", "rotation", "scale", "rect", "size",
               "overrides", "components", "children"},
              w);
    std::string rel = name(j["instance"], w, "instance");
    if (!isSafeRelativeName(rel)) w.fail("instance", "\"" + rel + "\" is not a plain relative name");
    std::string file = engine_.assets().scenesDir() + "/" + rel;
    if (++instanceDepth_ > 16) w.fail("instance", "instances nest too deeply");
    const json& pj = readJson(file, outer.file);
    Doc& doc = newDoc(file);
    Where pw{&doc, ""};
    checkKeys(pj, {"object"}, pw);
    if (!pj.contains("object")) pw.fail("object", "an instanced file holds one \"object\"");
    std::string rootName =
        pj["object"].is_object() && pj["object"].contains("name") && pj["object"]["name"].is_string()
            ? pj["object"]["name"].get<std::string>()
            : "";
    auto o = build(pj["object"], doc, rootName, depth + 1);
    doc.prefabRoot = o.get();
    --instanceDepth_;
    if (j.contains("name")) o->setName(name(j["name"], w, "name"));
    applyTransform(*o, j, w);
    if (j.contains("components")) {
      // Components added to the instance's root, after its own.
      if (!j["components"].is_array()) w.fail("components", "expected a list");
      size_t first = o->components().size();
      for (size_t i = 0; i < j["components"].size(); ++i) component(*o, j["components"][i], w, first + i);
    }
    if (j.contains("overrides")) {
      if (!j["overrides"].is_array()) w.fail("overrides", "expected a list");
      for (auto& ov : j["overrides"]) override_(*o, doc, ov, w);
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) w.fail("children", "expected a list");
      std::map<std::string, int> seen;
      for (auto& c : o->children()) seen[c->name()]++;
      for (auto& c : j["children"]) {
        std::string name =
            c.is_object() && c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "";
        o->addChild(build(c, outer, path + "/" + indexed(name, seen), depth + 1));
      }
    }
    return o;
  }

  void override_(GameObject& root, Doc& inner, const json& ov, const Where& w) {
    checkKeys(ov, {"path", "active", "position", "name", "script", "fields", "sprite", "text"}, w);
    std::string p = ov.contains("path") ? string(ov["path"], w, "overrides.path") : "";
    GameObject* target = inner.resolve(p);
    if (!target) w.fail("overrides", "no object \"" + p + "\" in the instanced file");
    Where tw{w.doc, w.path + (p.empty() ? "" : "/" + p)};
    if (ov.contains("name")) target->setName(name(ov["name"], tw, "name"));
    if (ov.contains("active")) target->setActiveQuiet(boolean(ov["active"], tw, "active"));
    if (ov.contains("position")) setPosition(*target, vec(ov["position"], tw, "position"));
    if (ov.contains("sprite")) {
      auto* img = target->get<Image>();
      if (!img) tw.fail("sprite", "the object has no Image");
      img->setSpriteQuiet(sprite(ov["sprite"], tw, "sprite"));
    }
    if (ov.contains("text")) {
      auto* t = target->get<Text>();
      if (!t) tw.fail("text", "the object has no Text");
      t->setTextQuiet(string(ov["text"], tw, "text"));
    }
    if (ov.contains("script") || ov.contains("fields")) {
      std::string cls = ov.contains("script") ? string(ov["script"], tw, "script") : "";
      if (!ov.contains("fields") || !ov["fields"].is_object())
        tw.fail("fields", "expected an object of fields");
      for (auto& ps : pendingScripts_) {
        if (&ps.script->object() != target || ps.script->className() != cls) continue;
        ps.layers.push_back({ov["fields"], tw});
        return;
      }
      tw.fail("script", "no script " + cls + " on that object");
    }
    (void)root;
  }

  // --- components -----------------------------------------------------------------------------------
  void component(GameObject& o, const json& c, const Where& ow, size_t index) {
    Where w{ow.doc, ow.path};
    std::string at = "components[" + std::to_string(index) + "]";
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      w.fail(at, "expected {\"type\": ...}");
    std::string type = c["type"];
    auto fld = [&](const char* k) { return at + "." + k; };
    auto has = [&](const char* k) { return c.contains(k); };
    bool enabled = has("enabled") ? boolean(c["enabled"], w, fld("enabled")) : true;
    auto keys = [&](std::initializer_list<const char*> allowed) {
      for (auto& [k, v] : c.items()) {
        bool ok = k == "type" || k == "enabled";
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) w.fail(at + "." + k, "unknown key for " + type);
      }
    };
    Component* made = nullptr;
    if (type == "Image") {
      keys({"sprite", "color", "fill", "fillMethod", "fillOrigin", "raycast"});
      auto img = std::make_unique<Image>();
      if (has("sprite")) img->setSpriteQuiet(sprite(c["sprite"], w, fld("sprite")));
      if (has("color")) img->setColorQuiet(color(c["color"], w, fld("color")));
      if (has("fill")) img->setFillQuiet(number(c["fill"], w, fld("fill"), ranges::fraction));
      if (has("fillMethod")) {
        std::string m = string(c["fillMethod"], w, fld("fillMethod"));
        static const std::map<std::string, FillMethod> methods = {{"none", FillMethod::None},
                                                                  {"horizontal", FillMethod::Horizontal},
                                                                  {"vertical", FillMethod::Vertical},
                                                                  {"radial", FillMethod::Radial}};
        if (!methods.count(m)) w.fail(fld("fillMethod"), "expected none, horizontal, vertical or radial");
        img->setFillMethod(methods.at(m));
      }
      if (has("fillOrigin"))
        img->setFillOrigin(
            whole(c["fillOrigin"], w, fld("fillOrigin"), {0, 3, true, "a fill origin from 0 to 3"}));
      if (has("raycast")) img->setRaycastTarget(boolean(c["raycast"], w, fld("raycast")));
      made = &o.addComponent(std::move(img));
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
      made = &o.addComponent(std::move(t));
    } else if (type == "Button") {
      keys({"interactable", "click", "press", "release"});
      auto b = std::make_unique<Button>();
      if (has("interactable")) b->setInteractable(boolean(c["interactable"], w, fld("interactable")));
      Button* raw = b.get();
      made = &o.addComponent(std::move(b));
      for (auto [k, list] : {std::pair{"click", &raw->click}, std::pair{"press", &raw->press},
                             std::pair{"release", &raw->release}})
        if (has(k)) bindings_.push_back({list, c[k], w, fld(k)});
    } else if (type == "Mask") {
      keys({});
      made = &o.addComponent(std::make_unique<Mask>());
    } else if (type == "AudioSource") {
      keys({"clip", "loop", "volume", "playOnAwake"});
      auto a = std::make_unique<AudioSource>();
      if (has("clip")) a->clip = clip(c["clip"], w, fld("clip"));
      if (has("loop")) a->loop = boolean(c["loop"], w, fld("loop"));
      if (has("volume")) a->volume = number(c["volume"], w, fld("volume"), ranges::fraction);
      if (has("playOnAwake")) a->playOnAwake = boolean(c["playOnAwake"], w, fld("playOnAwake"));
      made = &o.addComponent(std::move(a));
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
      if (has("size")) {
        col->size = vec2(c["size"], w, fld("size"), ranges::length);
        col->sizeFromObject = false;
      }
      if (has("radius")) col->radius = number(c["radius"], w, fld("radius"), ranges::length);
      if (has("offset")) col->offset = vec2(c["offset"], w, fld("offset"));
      made = &o.addComponent(std::move(col));
    } else if (type == "ParticleEffect") {
      keys({"sprites", "burst", "rate", "duration", "loop", "life", "speed", "angle", "spread", "gravity",
            "size", "spin", "colors", "fadeOut", "area", "followEmitter", "playOnAwake"});
      auto p = std::make_unique<ParticleEffect>();
      ParticleSettings& s = p->settings;
      if (has("sprites")) {
        if (!c["sprites"].is_array()) w.fail(fld("sprites"), "expected a list of sprites");
        s.sprites.clear();
        for (auto& e : c["sprites"]) s.sprites.push_back(sprite(e, w, fld("sprites")));
      }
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
        if (!c["colors"].is_array() || c["colors"].empty())
          w.fail(fld("colors"), "expected a list of colours");
        s.colors.clear();
        for (auto& e : c["colors"]) s.colors.push_back(color(e, w, fld("colors")));
      }
      if (s.burst < 0 || s.burst > 2000 || s.rate < 0 || s.rate > 2000)
        w.fail(at, "burst and rate go from 0 to 2000");
      if (s.lifeMin <= 0 || s.lifeMax < s.lifeMin) w.fail(fld("life"), "expected 0 < min <= max");
      if (has("playOnAwake")) p->playOnAwake = boolean(c["playOnAwake"], w, fld("playOnAwake"));
      made = &o.addComponent(std::move(p));
    } else if (type == "TweenAnimation") {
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
      if (has("to") == has("by")) w.fail(at, "give exactly one of \"to\" and \"by\"");
      const json& v = has("to") ? c["to"] : c["by"];
      t->relative = has("by");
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
      made = &o.addComponent(std::move(t));
    } else if (type == "AnimationController") {
      keys({"states", "default"});
      auto a = std::make_unique<AnimationController>();
      if (has("states")) {
        if (!c["states"].is_object()) w.fail(fld("states"), "expected an object of states");
        for (auto& [name, st] : c["states"].items())
          a->states[name] = animState(st, w, fld("states") + "." + name);
      }
      if (has("default")) {
        a->defaultState = string(c["default"], w, fld("default"));
        if (!a->states.count(a->defaultState)) w.fail(fld("default"), "no state \"" + a->defaultState + "\"");
      }
      made = &o.addComponent(std::move(a));
    } else {
      auto s = engine_.scripts().create(type);
      if (!s) w.fail(at + ".type", "no component or script class named \"" + type + "\"");
      keys({"fields"});
      Script* raw = s.get();
      made = &o.addComponent(std::move(s));
      PendingScript ps{raw, {}};
      if (has("fields")) {
        if (!c["fields"].is_object()) w.fail(fld("fields"), "expected an object of fields");
        ps.layers.push_back({c["fields"], w});
      }
      pendingScripts_.push_back(std::move(ps));
    }
    made->setEnabledQuiet(enabled);
  }

  AnimationState animState(const json& st, const Where& w, const std::string& f) {
    if (!st.is_object()) w.fail(f, "expected {\"duration\", \"loop\", \"tracks\"}");
    for (auto& [k, v] : st.items())
      if (k != "duration" && k != "loop" && k != "tracks") w.fail(f + "." + k, "unknown key");
    AnimationState s;
    if (st.contains("duration")) s.duration = number(st["duration"], w, f + ".duration", ranges::seconds);
    if (st.contains("loop")) s.loop = boolean(st["loop"], w, f + ".loop");
    if (st.contains("tracks")) {
      if (!st["tracks"].is_array()) w.fail(f + ".tracks", "expected a list");
      for (size_t i = 0; i < st["tracks"].size(); ++i) {
        const json& t = st["tracks"][i];
        std::string tf = f + ".tracks[" + std::to_string(i) + "]";
        if (!t.is_object() || !t.contains("prop") || !t.contains("keys") || !t["keys"].is_array() ||
            t["keys"].empty())
          w.fail(tf, "expected {\"target\", \"prop\", \"keys\": [[t, value], ...]}");
        AnimationTrack tr;
        if (t.contains("target")) tr.target = string(t["target"], w, tf + ".target");
        static const std::map<std::string, AnimationTrack::Property> props = {
            {"position", AnimationTrack::Property::Position},
            {"rotation", AnimationTrack::Property::Rotation},
            {"scale", AnimationTrack::Property::Scale},
            {"sprite", AnimationTrack::Property::Sprite},
            {"active", AnimationTrack::Property::Active},
            {"alpha", AnimationTrack::Property::Alpha}};
        std::string prop = string(t["prop"], w, tf + ".prop");
        if (!props.count(prop))
          w.fail(tf + ".prop", "expected position, rotation, scale, sprite, active or alpha");
        tr.property = props.at(prop);
        float last = -1;
        for (auto& k : t["keys"]) {
          if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            w.fail(tf + ".keys", "expected [time, value]");
          AnimationTrack::Key key;
          key.t = number(k[0], w, tf + ".keys", ranges::seconds);
          if (key.t < last) w.fail(tf + ".keys", "times must not go back");
          last = key.t;
          using P = AnimationTrack::Property;
          switch (tr.property) {
            case P::Sprite:
              key.s = sprite(k[1], w, tf + ".keys");
              break;
            case P::Active:
              key.v = {boolean(k[1], w, tf + ".keys") ? 1.f : 0.f, 0, 0};
              break;
            case P::Alpha:
              key.v = {number(k[1], w, tf + ".keys", ranges::fraction), 0, 0};
              break;
            case P::Rotation:
              key.v = k[1].is_number() ? Vec3{0, 0, number(k[1], w, tf + ".keys", ranges::angle)}
                                       : vec(k[1], w, tf + ".keys", 0, ranges::angle);
              break;
            case P::Scale:
              key.v = k[1].is_number() ? Vec3{number(k[1], w, tf + ".keys", ranges::scale),
                                              number(k[1], w, tf + ".keys", ranges::scale), 1}
                                       : vec(k[1], w, tf + ".keys", 1, ranges::scale);
              break;
            case P::Position:
              key.v = vec(k[1], w, tf + ".keys");
              break;
          }
          tr.keys.push_back(key);
        }
        s.tracks.push_back(std::move(tr));
      }
    }
    return s;
  }

  // --- second pass: references, fields and bindings ----------------------------------------------------
  // The first script of each class in the scene, found in one walk for all bindings.
  Script* firstScript(const std::string& cls) {
    if (!firstScripts_) {
      firstScripts_.emplace();
      std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components())
          if (auto* s = dynamic_cast<Script*>(c.get())) firstScripts_->emplace(s->className(), s);
        for (auto& ch : o.children()) walk(*ch);
      };
      for (GameObject* r : sceneRoots_) walk(*r);
    }
    auto it = firstScripts_->find(cls);
    if (it != firstScripts_->end()) return it->second;
    return engine_.world().findScript(cls);
  }

  Binding binding(const json& given, const Where& w, const std::string& f) {
    Binding b;
    std::string call;
    if (given.is_string()) {
      call = given;
    } else if (given.is_object()) {
      for (auto& [k, v] : given.items())
        if (k != "call" && k != "arg" && k != "on") w.fail(f + "." + k, "unknown key");
      if (!given.contains("call")) w.fail(f, "expected {\"call\": \"Class.method\"}");
      call = string(given["call"], w, f + ".call");
      if (given.contains("arg")) {
        const json& a = given["arg"];
        if (a.is_number_integer())
          b.arg = whole(a, w, f + ".arg", ranges::integer);
        else if (a.is_string())
          b.arg = a.get<std::string>();
        else
          w.fail(f + ".arg", "expected an integer or a string");
      }
    } else {
      w.fail(f, "expected \"Class.method\" or {\"call\": ..., \"arg\": ..., \"on\": ...}");
    }
    size_t dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
      w.fail(f, "expected \"Class.method\"");
    b.className = call.substr(0, dot);
    b.method = call.substr(dot + 1);
    Script* target = nullptr;
    if (given.is_object() && given.contains("on")) {
      std::string p = string(given["on"], w, f + ".on");
      GameObject* o = w.doc->resolve(p);
      if (!o) w.fail(f + ".on", "no object \"" + p + "\"");
      for (auto* s : o->getAll<Script>())
        if (b.className == s->className()) target = s;
      if (!target) w.fail(f + ".on", "\"" + p + "\" carries no " + b.className);
    } else {
      target = firstScript(b.className);
      if (!target) w.fail(f, "no " + b.className + " in the scene to call");
    }
    if (!target->hasMethod(b.method, b.arg))
      w.fail(f, b.className + " has no method " + b.method +
                    (std::holds_alternative<std::monostate>(b.arg) ? " without an argument"
                                                                   : " taking that argument"));
    b.target = target;
    return b;
  }

  std::vector<Binding> bindingList(const json& given, const Where& w, const std::string& f) {
    std::vector<Binding> out;
    if (given.is_array()) {
      for (size_t i = 0; i < given.size(); ++i)
        out.push_back(binding(given[i], w, f + "[" + std::to_string(i) + "]"));
    } else if (!given.is_null()) {
      out.push_back(binding(given, w, f));
    }
    return out;
  }

  class FieldReader : public Fields {
   public:
    FieldReader(Builder& b, const PendingScript& ps) : b_(b), ps_(ps) {}
    std::set<std::string> declared;
    void field(const char* name, FieldRef ref) override {
      declared.insert(name);
      const FieldLayer* layer = nullptr;
      for (auto& l : ps_.layers)
        if (l.values.contains(name)) layer = &l;
      if (!layer) return;
      const json& v = layer->values[name];
      const Where& w = layer->where;
      std::string f = std::string(ps_.script->className()) + "." + name;
      std::visit([&](auto&& r) { read(r, v, w, f); }, ref);
    }
    using Fields::method;

   private:
    GameObject* object(const json& v, const Where& w, const std::string& f) {
      if (v.is_null()) return nullptr;
      std::string p = Builder::string(v, w, f);
      GameObject* o = w.doc->resolve(p);
      if (!o) w.fail(f, "no object \"" + p + "\"");
      return o;
    }
    std::vector<GameObject*> objects(const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of object paths");
      std::vector<GameObject*> out;
      for (size_t i = 0; i < v.size(); ++i) out.push_back(object(v[i], w, f + "[" + std::to_string(i) + "]"));
      return out;
    }
    void read(GameObject** r, const json& v, const Where& w, const std::string& f) { *r = object(v, w, f); }
    void read(std::vector<GameObject*>* r, const json& v, const Where& w, const std::string& f) {
      *r = objects(v, w, f);
    }
    void read(const ComponentSlot& r, const json& v, const Where& w, const std::string& f) {
      if (!r.assign(object(v, w, f))) w.fail(f, "\"" + v.get<std::string>() + "\" carries no " + r.typeName);
    }
    void read(const ComponentListSlot& r, const json& v, const Where& w, const std::string& f) {
      size_t bad = 0;
      if (!r.assign(objects(v, w, f), bad))
        w.fail(f + "[" + std::to_string(bad) + "]", "carries no " + r.typeName);
    }
    void read(float* r, const json& v, const Where& w, const std::string& f) {
      *r = Builder::number(v, w, f);
    }
    void read(int* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_number_integer()) w.fail(f, "expected an integer");
      *r = Builder::whole(v, w, f, ranges::integer);
    }
    void read(bool* r, const json& v, const Where& w, const std::string& f) {
      *r = Builder::boolean(v, w, f);
    }
    void read(std::string* r, const json& v, const Where& w, const std::string& f) {
      *r = Builder::string(v, w, f);
    }
    void read(std::optional<std::string>* r, const json& v, const Where& w, const std::string& f) {
      if (v.is_null())
        r->reset();
      else
        *r = Builder::string(v, w, f);
    }
    void read(Vec2* r, const json& v, const Where& w, const std::string& f) { *r = Builder::vec2(v, w, f); }
    void read(Vec3* r, const json& v, const Where& w, const std::string& f) { *r = Builder::vec(v, w, f); }
    void read(SpriteRef* r, const json& v, const Where& w, const std::string& f) {
      r->name = b_.sprite(v, w, f);
    }
    void read(std::vector<SpriteRef>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of sprites");
      r->clear();
      for (auto& e : v) r->push_back({b_.sprite(e, w, f)});
    }
    void read(ClipRef* r, const json& v, const Where& w, const std::string& f) { r->name = b_.clip(v, w, f); }
    void read(std::vector<ClipRef>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of clips");
      r->clear();
      for (auto& e : v) r->push_back({b_.clip(e, w, f)});
    }
    void read(std::vector<Binding>* r, const json& v, const Where& w, const std::string& f) {
      b_.bindings_.push_back({r, v, w, f});
    }
    // A step table: [{"throws": [[part, x, y, seconds], ...], "show": [part, ...],
    //                 "hide": [child, ...], "pause": true}, ...]; every key but one is optional.
    void read(std::vector<ThrowStep>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of steps");
      r->clear();
      for (size_t i = 0; i < v.size(); ++i) {
        std::string at = f + "[" + std::to_string(i) + "]";
        const json& s = v[i];
        if (!s.is_object()) w.fail(at, "expected a step object");
        for (auto& [k, _] : s.items())
          if (k != "throws" && k != "show" && k != "hide" && k != "pause")
            w.fail(at + "." + k, "unknown key");
        ThrowStep step;
        if (s.contains("throws")) {
          const json& ts = s["throws"];
          if (!ts.is_array()) w.fail(at + ".throws", "expected a list of [part, x, y, seconds]");
          for (size_t k = 0; k < ts.size(); ++k) {
            std::string tf = at + ".throws[" + std::to_string(k) + "]";
            const json& t = ts[k];
            if (!t.is_array() || t.size() != 4) w.fail(tf, "expected [part, x, y, seconds]");
            step.throws.push_back({index(t[0], w, tf),
                                   {Builder::number(t[1], w, tf), Builder::number(t[2], w, tf), 0},
                                   seconds(t[3], w, tf)});
          }
        }
        step.show = indices(s, "show", w, at);
        step.hide = indices(s, "hide", w, at);
        if (s.contains("pause")) step.pause = Builder::boolean(s["pause"], w, at + ".pause");
        r->push_back(std::move(step));
      }
    }
    static int index(const json& v, const Where& w, const std::string& f) {
      if (!v.is_number_integer()) w.fail(f, std::string("expected ") + ranges::index.words);
      return Builder::whole(v, w, f, ranges::index);
    }
    static float seconds(const json& v, const Where& w, const std::string& f) {
      return Builder::number(v, w, f, ranges::seconds);
    }
    static std::vector<int> indices(const json& s, const char* key, const Where& w, const std::string& at) {
      std::vector<int> out;
      if (!s.contains(key)) return out;
      const json& list = s[key];
      std::string f = at + "." + key;
      if (!list.is_array()) w.fail(f, "expected a list of indices");
      for (size_t k = 0; k < list.size(); ++k)
        out.push_back(index(list[k], w, f + "[" + std::to_string(k) + "]"));
      return out;
    }
    Builder& b_;
    const PendingScript& ps_;
  };

  void resolveAll() {
    for (auto& ps : pendingScripts_) {
      FieldReader reader(*this, ps);
      ps.script->declare(reader);
      for (auto& l : ps.layers)
        for (auto& [k, v] : l.values.items())
          if (!reader.declared.count(k))
            l.where.fail(std::string(ps.script->className()) + "." + k, "no such field");
    }
    for (auto& pb : bindings_) *pb.target = bindingList(pb.given, pb.where, pb.field);
  }

  Engine& engine_;
  std::vector<std::unique_ptr<Doc>> docs_;
  std::vector<GameObject*> sceneRoots_;
  std::vector<PendingScript> pendingScripts_;
  std::vector<PendingBinding> bindings_;
  std::optional<std::map<std::string, Script*>> firstScripts_;
  int instanceDepth_ = 0;
};

}  // namespace

namespace {
// The checks above should leave nothing else to throw; if one is missed, it is still a message.
template <class Load>
std::vector<std::unique_ptr<GameObject>> reporting(const std::string& file, Load load) {
  try {
    return load();
  } catch (const LoadError&) {
    throw;
  } catch (const std::exception& e) {
    throw LoadError(file, "", "", std::string("cannot be loaded (an unexpected fault: ") + e.what() + ")");
  }
}
}  // namespace

std::vector<std::unique_ptr<GameObject>> SceneReader::load(const std::string& file) {
  return reporting(file, [&] { return Builder(engine_).loadScene(file); });
}

std::vector<std::unique_ptr<GameObject>> SceneReader::loadText(const std::string& text,
                                                               const std::string& file) {
  return reporting(file, [&] { return Builder(engine_).loadSceneText(text, file); });
}

}  // namespace dig
