/*
 * Turns a planned scene into live objects, and holds the file readers used for text and JSON.
 * Building takes two passes. The first makes the object tree depth first, copying components,
 * creating scripts, and queueing field values and bindings as pointers into the plan. The second,
 * resolveAll, runs once the roots stand, because a path or class name may refer to an object built
 * later. Each instanced file gets a Doc of its own, so its paths resolve within it, while values
 * given by the instancing file resolve in the outer one. Faults leave as LoadError.
 */
#include "platform/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/scene_plan.h"
#include "platform/script.h"
#include "platform/script_registry.h"
#include "platform/world.h"

namespace dig {

using nlohmann::json;

// The message joins file, path, quoted field and fault with colons and leaves out an empty path or
// field. The text in it passes through printable; the members keep the strings as they were given.
LoadError::LoadError(const std::string& f, const std::string& p, const std::string& fld,
                     const std::string& what)
    : std::runtime_error(printable(f, 400) + (p.empty() ? "" : ": " + printable(p, 400)) +
                         (fld.empty() ? "" : ": \"" + printable(fld) + "\"") + ": " + printable(what, 400)),
      file(f),
      path(p),
      field(fld) {}

// The descriptor stays open and remains the caller's. Reading starts at its current offset, so it
// must stand at the start of the file, or the byte count falls short and nothing is returned. An
// empty file gives an empty string, which is not the same as nothing.
std::optional<std::string> readOpenFile(int fd, size_t maxBytes) {
  struct stat st {};
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > maxBytes)
    return std::nullopt;
  // One read of the whole file: a character at a time costs more than parsing it.
  std::string buf(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // A read may return less than was asked, so it is repeated from where the last one stopped. A
  // signal's interruption is retried; an error or an early end leaves got short, which the check
  // below turns into nothing.
  while (got < buf.size()) {
    ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != buf.size()) return std::nullopt;
  // A file that has more to give than its size says (as /proc's do) is not what it claims to be.
  char more;
  ssize_t n;
  while ((n = ::read(fd, &more, 1)) < 0 && errno == EINTR) {
  }
  // Only 0, the end of the file, passes; a byte read or an error both give nothing.
  if (n != 0) return std::nullopt;
  return buf;
}

std::optional<std::string> readTextFile(const std::string& file, size_t maxBytes) {
  // Only a regular file: a folder "opens" with an absurd size, and a pipe or device would block.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  // readOpenFile does not close the descriptor, so the result is held until that is done here.
  auto text = readOpenFile(fd, maxBytes);
  ::close(fd);
  return text;
}

// The default limit of readTextFile applies, 64 << 20 = 67108864 bytes: a larger file gets the
// same message as a missing one.
std::string readJsonFile(const std::string& file, json& out) {
  auto read = readTextFile(file);
  if (!read) return file + ": cannot be read";
  if (std::string why = parseJson(*read, out); !why.empty()) return file + ": " + why;
  return {};
}
namespace {

// Scene-data values for one script, layered: an instance's overrides come after the file's own.
struct FieldLayer {
  // Points into the plan, which must stay alive until resolveAll has run.
  const json* values;
  Where where;
};
// The object owns the script; this pointer holds because the script stays at its heap address
// while the tree is put together. Layers run from the innermost file outwards, so with nested
// instances the outermost override is last.
struct PendingScript {
  Script* script;
  std::vector<FieldLayer> layers;
};
// target is the list to fill and given the plan's JSON for it; both addresses must still hold when
// resolveAll reaches the entry.
struct PendingBinding {
  std::vector<Binding>* target;
  const json* given;
  Where where;
  std::string field;
};

// Builds objects from the plans of their files: components copied, scripts made and their fields
// read, then every reference and binding resolved once the whole scene stands.
class Builder : SceneValues {
 public:
  // One Builder serves one scene: its docs and pending lists are never cleared, so a second
  // buildScene would resolve the first scene's entries again.
  Builder(Engine& engine) : engine_(engine) {}

  // The returned vector owns the objects. When a fault is thrown on the way, the ones already
  // built are destroyed with it.
  std::vector<std::unique_ptr<GameObject>> buildScene(const std::shared_ptr<const FilePlan>& plan) {
    Doc& doc = newDoc(plan->file);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (auto& o : plan->objects) {
      roots.push_back(build(o, doc));
      doc.roots.push_back(roots.back().get());
    }
    // Must be set before resolveAll, since firstScript walks these roots to find a binding's
    // target.
    sceneRoots_ = doc.roots;
    resolveAll();
    return roots;
  }

 private:
  // Each Doc sits behind its own pointer, so references and the pointers kept in Where stay valid
  // when docs_ grows.
  Doc& newDoc(const std::string& file) {
    docs_.push_back(std::make_unique<Doc>());
    docs_.back()->file = file;
    return *docs_.back();
  }

  // --- objects --------------------------------------------------------------------------------------
  std::unique_ptr<GameObject> build(const ObjectPlan& p, Doc& doc) {
    // An instance takes its root from another file's plan; the steps below are for an object
    // written out in this one.
    if (p.instance) return instance(p, doc);
    auto o = std::make_unique<GameObject>(engine_, p.name);
    applyTransform(*o, p.transform);
    for (auto& c : p.components) component(*o, c, doc, p.path);
    // Comes after the transform, so this size replaces one set there.
    if (p.fit) o->setSize(*p.fit);
    // Children follow their parent's components, so pendingScripts_ lists a parent's scripts
    // before its children's, and a whole subtree's scripts lie together.
    for (auto& c : p.children) o->addChild(build(c, doc));
    return o;
  }

  // Sets only what the plan gives. An instance relies on this: its values are laid over those its
  // root already took from its own file, and whatever it leaves out stays.
  static void applyTransform(GameObject& o, const TransformPlan& t) {
    if (t.tag) o.setTag(*t.tag);
    // Comes first, because the position and size below are stored differently once the object has
    // a rectangle.
    if (t.rect) o.setRectLayout(*t.rect);
    // An interface object's position is its anchored position: its parent isn't known yet.
    if (t.position) setPosition(o, *t.position);
    if (t.rotation) o.setLocalRotation(*t.rotation);
    if (t.scale) o.setLocalScale(*t.scale);
    if (t.size) {
      // setSize would subtract the anchors' share of a parent not yet attached, for which
      // 1920x1080 stands in. With anchors from 0 to 1, a width of 100 would be stored as 100 -
      // 1920 = -1820; here it is stored as 100.
      if (o.hasRect())
        o.rectLayout()->sizeDelta = *t.size;
      else
        o.setSize(*t.size);
    }
    if (t.active) o.setActiveQuiet(*t.active);
  }

  // setLocalPosition would subtract an anchor reference worked out from a parent the object may
  // not have yet, so for a rectangle x and y are stored as the anchored offset itself.
  static void setPosition(GameObject& o, Vec3 p) {
    if (o.hasRect()) {
      o.setAnchoredPosition({p.x, p.y});
      o.setRectZ(p.z);
    } else {
      o.setLocalPosition(p);
    }
  }

  // Builds the instanced file's root, then lays the outer file's values over it. Components and
  // children added by the instance belong to the outer doc, so the paths in their fields are
  // looked up there.
  std::unique_ptr<GameObject> instance(const ObjectPlan& p, Doc& outer) {
    Where w{&outer, p.path};
    Doc& doc = newDoc(p.instance->file);
    // Marks where this instance's scripts begin in pendingScripts_, so that an override does not
    // search those queued earlier.
    size_t firstScript = pendingScripts_.size();
    auto o = build(p.instance->objects.front(), doc);
    // Set before the overrides run, as they look up their targets in this doc.
    doc.prefabRoot = o.get();
    if (p.renamed) o->setName(p.name);
    applyTransform(*o, p.transform);
    // Comes before the overrides, so scripts added here also lie in the range they search, after
    // the file's own.
    for (auto& c : p.components) component(*o, c, outer, p.path);
    for (auto& ov : p.overrides) override_(doc, ov, w, firstScript);
    // Comes after the overrides, so an added child is not yet in the tree when their paths are
    // looked up.
    for (auto& c : p.children) o->addChild(build(c, outer));
    return o;
  }

  // Applies one override to an object inside the instance. Name, active state, position, sprite
  // and text change at once; script fields are only queued as a further layer. When fields are
  // given, the plan must name the script too, as ov.script is read without a check.
  void override_(Doc& inner, const OverridePlan& ov, const Where& w, size_t firstScript) {
    GameObject* target = inner.resolve(ov.path);
    if (!target) w.fail("overrides", "no object \"" + ov.path + "\" in the instanced file");
    // The target is sought in the inner doc, but the values were written in the outer file: their
    // paths resolve there and faults name it. For an instance at "Panel" and an override of
    // "Title", the place is "Panel/Title".
    Where tw{w.doc, w.path + (ov.path.empty() ? "" : "/" + ov.path)};
    if (ov.name) target->setName(*ov.name);
    if (ov.active) target->setActiveQuiet(*ov.active);
    if (ov.position) setPosition(*target, *ov.position);
    if (ov.sprite) {
      auto* img = target->get<Image>();
      if (!img) tw.fail("sprite", "the object has no Image");
      img->setSpriteQuiet(*ov.sprite);
    }
    if (ov.text) {
      auto* t = target->get<Text>();
      if (!t) tw.fail("text", "the object has no Text");
      t->setTextQuiet(*ov.text);
    }
    if (ov.fields) {
      // Only the instanced file's own scripts can be the target's.
      for (size_t i = firstScript; i < pendingScripts_.size(); ++i) {
        auto& ps = pendingScripts_[i];
        // The first script of that class on the target takes the fields; a second one of the same
        // class is not reached.
        if (&ps.script->object() != target || ps.script->className() != *ov.script) continue;
        // Added behind the file's own layer, so FieldReader lets it win field by field, and fields
        // it does not name keep the file's values.
        ps.layers.push_back({&*ov.fields, tw});
        return;
      }
      tw.fail("script", "no script " + *ov.script + " on that object");
    }
  }

  // --- components -----------------------------------------------------------------------------------
  // The place of a component's values is kept only for what is read once the scene stands: most
  // objects have none, and their paths are not copied.
  void component(GameObject& o, const ComponentPlan& c, const Doc& doc, const std::string& path) {
    // A planned component is copied from its prototype, which stays in the plan untouched, so one
    // plan can be built many times. Without a prototype the component is a script, created by its
    // class name.
    if (c.prototype) {
      Component& made = o.addComponent(c.prototype->clone());
      // Only a button's plan holds bindings: the cast is asked of those alone.
      if (c.bindings.empty()) return;
      if (auto* b = dynamic_cast<Button*>(&made))
        for (auto& bp : c.bindings) {
          auto* list = bp.list == BindingPlan::List::Click   ? &b->click
                       : bp.list == BindingPlan::List::Press ? &b->press
                                                             : &b->release;
          // Only the list's address and the JSON are noted; the script to call may not have been
          // built yet.
          bindings_.push_back({list, &bp.given, Where{&doc, path}, bp.field});
        }
      return;
    }
    // Comes back empty when no script class has that name, which is a fault of the file.
    auto s = engine_.scripts().create(c.script);
    if (!s) Where{&doc, path}.fail(c.at + ".type", "no component or script class named \"" + c.script + "\"");
    // Taken before ownership moves to the object, since the pending entry needs it later.
    Script* raw = s.get();
    // The quiet form sets the flag without a trace entry or a call to the world.
    o.addComponent(std::move(s)).setEnabledQuiet(c.enabled);
    PendingScript ps{raw, {}};
    if (c.fields) ps.layers.push_back({&*c.fields, Where{&doc, path}});
    // Queued even without fields: the script must still be asked to declare them, and an override
    // may add a layer.
    pendingScripts_.push_back(std::move(ps));
  }

  // --- second pass: references, fields and bindings ----------------------------------------------------
  // The first script of each class in the scene, found in one walk for all bindings.
  Script* firstScript(const std::string& cls) {
    // Filled on the first request, which must come after buildScene has set sceneRoots_; bindings
    // that name their object never need it.
    if (!firstScripts_) {
      firstScripts_.emplace();
      for (GameObject* r : sceneRoots_) listFirstScripts(*r);
    }
    auto it = firstScripts_->find(cls);
    if (it != firstScripts_->end()) return it->second;
    // A class the new scene lacks may still be found among the scripts the world already has.
    return engine_.world().findScript(cls);
  }

  // A class's name is its own constant text: the map keeps a view of it, and a second script of a
  // class already listed costs only the look-up.
  void listFirstScripts(GameObject& o) {
    // An object's own scripts are listed before its children's, and try_emplace keeps the first
    // entry, so "first" means first in depth-first order.
    for (auto& c : o.components())
      if (auto* s = c->asScript()) firstScripts_->try_emplace(s->className(), s);
    for (auto& ch : o.children()) listFirstScripts(*ch);
  }

  // Turns one JSON value into a checked call. A plain string names class and method; an object may
  // add an argument and the path of the object to call. Unknown keys are faults, so a misspelt
  // "arg" is not passed over in silence.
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
        // 3 and "3" are told apart and kept as a number and a text; 1.5, true or null is refused.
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
    // The first dot splits the name: in "Shop.open" it is at 4, giving class "Shop" and method
    // "open". A text without a dot, or with nothing before or after it, is refused.
    size_t dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
      w.fail(f, "expected \"Class.method\"");
    b.className = call.substr(0, dot);
    b.method = call.substr(dot + 1);
    Script* target = nullptr;
    // With "on" the script must be on that very object, and no other place is searched.
    if (given.is_object() && given.contains("on")) {
      std::string p = string(given["on"], w, f + ".on");
      GameObject* o = w.doc->resolve(p);
      if (!o) w.fail(f + ".on", "no object \"" + p + "\"");
      // The loop does not stop at a match, so of several scripts of the class on one object the
      // last is taken.
      for (auto* s : o->getAll<Script>())
        if (b.className == s->className()) target = s;
      if (!target) w.fail(f + ".on", "\"" + p + "\" carries no " + b.className);
    } else {
      target = firstScript(b.className);
      if (!target) w.fail(f, "no " + b.className + " in the scene to call");
    }
    // Checked together with the argument's kind, so a wrong call fails while loading and not when
    // it is first made.
    if (!target->hasMethod(b.method, b.arg))
      w.fail(f, b.className + " has no method " + b.method +
                    (std::holds_alternative<std::monostate>(b.arg) ? " without an argument"
                                                                   : " taking that argument"));
    b.target = target;
    return b;
  }

  // Accepts a list, a single binding or null, which gives an empty list. A list's entries are
  // named by position in messages, as in "click[1]" for the second.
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
  // Handed to a script's declare, which calls field with a name and a pointer for each field it
  // has. The reader finds the value in the layers and writes it through the pointer, so the script
  // itself never sees the JSON.
  class FieldReader : public Fields, SceneValues {
   public:
    FieldReader(Builder& b, const PendingScript& ps) : b_(b), ps_(ps) {}
    // A script declares a few dozen fields at most: a list is looked through faster than a set is built.
    std::vector<std::string_view> declared;
    bool declares(std::string_view name) const {
      return std::find(declared.begin(), declared.end(), name) != declared.end();
    }
    void field(const char* name, FieldRef ref) override {
      // Noted even when no layer gives the field, as resolveAll checks the layers' keys against
      // this list. The views point at the caller's text, which must outlive the reader.
      declared.push_back(name);
      // The last layer that gives the field holds its value.
      const FieldLayer* layer = nullptr;
      const json* given = nullptr;
      // The later layer's value replaces the earlier one whole: a list of two entries over a list
      // of five leaves two.
      for (auto& l : ps_.layers)
        if (auto it = l.values->find(name); it != l.values->end()) layer = &l, given = &*it;
      // A field no layer gives is not written, so it keeps the value the script set itself.
      if (!layer) return;
      const json& v = *given;
      const Where& w = layer->where;
      std::string f = std::string(ps_.script->className()) + "." + name;
      // The type of pointer held in ref picks the read overload, so a new kind of field needs an
      // overload of its own.
      std::visit([&](auto&& r) { read(r, v, w, f); }, ref);
    }
    using Fields::method;

   private:
    // A list's entry is named f[index] in a message; the name is made only for one.
    GameObject* object(const json& v, const Where& w, const std::string& f, size_t index = kWhole) {
      // An explicit null is a valid "no object"; a path that finds nothing is a fault.
      if (v.is_null()) return nullptr;
      auto named = [&] { return index == kWhole ? f : f + "[" + std::to_string(index) + "]"; };
      if (!v.is_string()) w.fail(named(), "expected a string");
      const std::string& p = v.get_ref<const std::string&>();
      GameObject* o = w.doc->resolve(p);
      if (!o) w.fail(named(), "no object \"" + p + "\"");
      return o;
    }
    // A null entry keeps its place as a null pointer, so positions match those in the file.
    std::vector<GameObject*> objects(const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of object paths");
      std::vector<GameObject*> out;
      out.reserve(v.size());
      for (size_t i = 0; i < v.size(); ++i) out.push_back(object(v[i], w, f, i));
      return out;
    }
    // Marks a value that isn't a list's entry; no index can reach it.
    static constexpr size_t kWhole = SIZE_MAX;
    void read(GameObject** r, const json& v, const Where& w, const std::string& f) { *r = object(v, w, f); }
    void read(std::vector<GameObject*>* r, const json& v, const Where& w, const std::string& f) {
      *r = objects(v, w, f);
    }
    void read(const ComponentSlot& r, const json& v, const Where& w, const std::string& f) {
      if (!r.assign(object(v, w, f))) w.fail(f, "\"" + v.get<std::string>() + "\" carries no " + r.typeName);
    }
    void read(const ComponentListSlot& r, const json& v, const Where& w, const std::string& f) {
      // Set by assign to the position of the entry that doesn't fit, for the message.
      size_t bad = 0;
      if (!r.assign(objects(v, w, f), bad))
        w.fail(f + "[" + std::to_string(bad) + "]", "carries no " + r.typeName);
    }
    void read(float* r, const json& v, const Where& w, const std::string& f) { *r = number(v, w, f); }
    void read(int* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_number_integer()) w.fail(f, "expected an integer");
      *r = whole(v, w, f, ranges::integer);
    }
    void read(bool* r, const json& v, const Where& w, const std::string& f) { *r = boolean(v, w, f); }
    void read(std::string* r, const json& v, const Where& w, const std::string& f) { *r = string(v, w, f); }
    void read(std::optional<std::string>* r, const json& v, const Where& w, const std::string& f) {
      // Null leaves the optional without a value, which differs from holding an empty string.
      if (v.is_null())
        r->reset();
      else
        *r = string(v, w, f);
    }
    void read(Vec2* r, const json& v, const Where& w, const std::string& f) { *r = vec2(v, w, f); }
    void read(Vec3* r, const json& v, const Where& w, const std::string& f) { *r = vec(v, w, f); }
    void read(SpriteRef* r, const json& v, const Where& w, const std::string& f) {
      r->name = sprite(b_.engine_.assets(), v, w, f);
    }
    void read(std::vector<SpriteRef>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of sprites");
      // The file's list replaces the entries the script put there itself and does not add to them.
      r->clear();
      for (auto& e : v) r->push_back({sprite(b_.engine_.assets(), e, w, f)});
    }
    void read(ClipRef* r, const json& v, const Where& w, const std::string& f) {
      r->name = clip(b_.engine_.assets(), v, w, f);
    }
    void read(std::vector<ClipRef>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of clips");
      r->clear();
      for (auto& e : v) r->push_back({clip(b_.engine_.assets(), e, w, f)});
    }
    void read(std::vector<Binding>* r, const json& v, const Where& w, const std::string& f) {
      // Only queued here, with v still pointing into the plan; resolveAll fills the list after the
      // scripts' fields are read.
      b_.bindings_.push_back({r, &v, w, f});
    }
    // A step table: [{"throws": [[part, x, y, seconds], ...], "show": [part, ...],
    //                 "hide": [child, ...], "pause": true}, ...]; every key but one is optional.
    void read(std::vector<ThrowStep>* r, const json& v, const Where& w, const std::string& f) {
      if (!v.is_array()) w.fail(f, "expected a list of steps");
      r->clear();
      // Each step is built and checked on its own, and its position goes into the messages, as in
      // "[1].throws[0]" for the first throw of the second step.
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
            // [2, 10, 20, 0.5] becomes part 2, the point (10, 20, 0) and 0.5 seconds; z is not
            // given in the file.
            step.throws.push_back(
                {index(t[0], w, tf), {number(t[1], w, tf), number(t[2], w, tf), 0}, seconds(t[3], w, tf)});
          }
        }
        step.show = indices(s, "show", w, at);
        step.hide = indices(s, "hide", w, at);
        if (s.contains("pause")) step.pause = boolean(s["pause"], w, at + ".pause");
        r->push_back(std::move(step));
      }
    }
    // The type is checked first, so 1.0 is refused although its value is whole.
    static int index(const json& v, const Where& w, const std::string& f) {
      if (!v.is_number_integer()) w.fail(f, std::string("expected ") + ranges::index.words);
      return whole(v, w, f, ranges::index);
    }
    static float seconds(const json& v, const Where& w, const std::string& f) {
      return number(v, w, f, ranges::seconds);
    }
    // A missing key gives an empty list, but a key holding anything other than a list is a fault,
    // null included.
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
  // Reads the fields script by script, then fills the bindings. The order matters, because a
  // script's own binding fields join bindings_ during the first loop.
  void resolveAll() {
    for (auto& ps : pendingScripts_) {
      FieldReader reader(*this, ps);
      ps.script->declare(reader);
      // Checks each layer, not just the one whose value won, so a misspelt field is reported
      // wherever it was written. It must follow declare, which fills the reader's list.
      for (auto& l : ps.layers)
        for (auto& [k, v] : l.values->items())
          if (!reader.declares(k))
            l.where.fail(std::string(ps.script->className()) + "." + k, "no such field");
    }
    // Nothing is added to bindings_ from here on, so the loop can hold references into it. The
    // finished list replaces what the target held.
    for (auto& pb : bindings_) *pb.target = bindingList(*pb.given, pb.where, pb.field);
  }
  Engine& engine_;
  std::vector<std::unique_ptr<Doc>> docs_;
  std::vector<GameObject*> sceneRoots_;
  std::vector<PendingScript> pendingScripts_;
  std::vector<PendingBinding> bindings_;
  // Unset means the scene hasn't been walked yet; an empty map means it was walked and holds no
  // scripts. The transparent comparison allows a look-up by std::string.
  std::optional<std::map<std::string_view, Script*, std::less<>>> firstScripts_;
};

}  // namespace

namespace {
// The checks above should leave nothing else to throw; if one is missed, it is still a message.
template <class Load>
auto reporting(const std::string& file, Load load) -> decltype(load()) {
  // LoadError is itself a std::exception, so it is caught first and passed on unchanged; otherwise
  // its file, path and field would be lost in the general message.
  try {
    return load();
  } catch (const LoadError&) {
    throw;
  } catch (const std::exception& e) {
    throw LoadError(file, "", "", std::string("cannot be loaded (an unexpected fault: ") + e.what() + ")");
  }
}
}  // namespace

// The plan is a temporary that lives until buildScene returns, as long as the pending entries need
// their pointers into it.
std::vector<std::unique_ptr<GameObject>> SceneReader::load(const std::string& file) {
  return reporting(file,
                   [&] { return Builder(engine_).buildScene(ScenePlanner(engine_.assets()).scene(file)); });
}

std::vector<std::unique_ptr<GameObject>> SceneReader::loadText(const std::string& text,
                                                               const std::string& file) {
  return reporting(file, [&] {
    return Builder(engine_).buildScene(ScenePlanner(engine_.assets()).sceneText(text, file));
  });
}

// Makes no objects, so a file can be checked, or its plan kept, without changing the scene.
std::shared_ptr<const FilePlan> SceneReader::read(const std::string& file) {
  return reporting(file, [&] { return ScenePlanner(engine_.assets()).scene(file); });
}

// The plan must not be null, as its file name is read before anything else. It is only read, so it
// can be built again.
std::vector<std::unique_ptr<GameObject>> SceneReader::build(const std::shared_ptr<const FilePlan>& plan) {
  return reporting(plan->file, [&] { return Builder(engine_).buildScene(plan); });
}

}  // namespace dig
