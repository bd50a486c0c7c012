#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/object.h"
#include "platform/sequence.h"

namespace dig {

struct PointerEvent {
  Vec2 screen;  // pixels from the top-left
  Vec2 world;   // layout units, origin at the centre, y up
};

struct SpriteRef {
  std::string name;
  bool operator==(const SpriteRef&) const = default;
};
struct ClipRef {
  std::string name;
};

// One part thrown by a step of a building-site job: which entry of the job's part list, where it
// lands (local position), and how long its arc takes.
struct Throw {
  int part = 0;
  Vec3 to;
  float seconds = 0;
};

// What one tap does on the building site, as scene data lists it: the parts thrown in order, the
// parts that just appear, the truck's load pieces that go, and whether the prompt steps aside
// while it plays (a step that keeps the prompt lets the next tap follow at once).
struct ThrowStep {
  std::vector<Throw> throws;
  std::vector<int> show;
  std::vector<int> hide;
  bool pause = true;
};

// The argument a button binding passes to its method.
using BindingArg = std::variant<std::monostate, int, std::string>;

class Script;

// One call bound in scene data: a button's click, press or release, or an entry of an event list.
struct Binding {
  std::string className;
  std::string method;
  BindingArg arg;
  Weak<Script> target;
  std::string describe() const;
  void invoke() const;
};

struct Method {
  std::function<void()> plain;
  std::function<void(int)> withInt;
  std::function<void(const std::string&)> withString;
};

// A typed reference to a component on a referenced object; the loader checks the type.
struct ComponentSlot {
  std::string typeName;
  std::function<bool(GameObject*)> assign;  // false when the object lacks the component
  std::function<GameObject*()> current;
};
struct ComponentListSlot {
  std::string typeName;
  std::function<bool(const std::vector<GameObject*>&, size_t& bad)> assign;
  std::function<std::vector<GameObject*>()> current;
};

using FieldRef = std::variant<GameObject**, std::vector<GameObject*>*, ComponentSlot, ComponentListSlot,
                              float*, int*, bool*, std::string*, std::optional<std::string>*, Vec2*, Vec3*,
                              SpriteRef*, std::vector<SpriteRef>*, ClipRef*, std::vector<ClipRef>*,
                              std::vector<Binding>*, std::vector<ThrowStep>*>;

// What a script shows of itself: its scene-data fields and the methods scene data may bind to.
class Fields {
 public:
  virtual ~Fields() = default;
  virtual void field(const char* name, FieldRef ref) = 0;
  virtual void method(const char* /*name*/, Method /*m*/) {}
  // A list the script shows one item of, or some, as it starts (the sub-level's job panel, its
  // truck): read as any list is; of its items only those shown are drawn ahead.
  virtual void choices(const char* name, std::vector<GameObject*>* list) { field(name, list); }

  template <class T>
  void component(const char* name, T*& ref) {
    field(name, ComponentSlot{T::kTypeName,
                              [&ref](GameObject* o) {
                                ref = o ? o->get<T>() : nullptr;
                                return !o || ref != nullptr;
                              },
                              [&ref]() -> GameObject* { return ref ? &ref->object() : nullptr; }});
  }
  template <class T>
  void components(const char* name, std::vector<T*>& refs) {
    field(name, ComponentListSlot{T::kTypeName,
                                  [&refs](const std::vector<GameObject*>& objs, size_t& bad) {
                                    refs.clear();
                                    for (size_t i = 0; i < objs.size(); ++i) {
                                      T* c = objs[i] ? objs[i]->get<T>() : nullptr;
                                      if (objs[i] && !c) {
                                        bad = i;
                                        return false;
                                      }
                                      refs.push_back(c);
                                    }
                                    return true;
                                  },
                                  [&refs]() {
                                    std::vector<GameObject*> out;
                                    for (T* c : refs) out.push_back(c ? &c->object() : nullptr);
                                    return out;
                                  }});
  }
  void method(const char* name, std::function<void()> f) { method(name, Method{std::move(f), {}, {}}); }
  void methodInt(const char* name, std::function<void(int)> f) { method(name, Method{{}, std::move(f), {}}); }
  void methodString(const char* name, std::function<void(const std::string&)> f) {
    method(name, Method{{}, {}, std::move(f)});
  }
};

// The base of every game script: a component with lifecycle hooks, driven by the engine.
class Script : public Component {
 public:
  explicit Script(bool updates = false) : updates_(updates) {}
  virtual const char* className() const = 0;
  std::string typeName() const override { return className(); }
  Script* asScript() final { return this; }

  virtual void declare(Fields& /*f*/) {}
  // The items of its choices (Fields::choices) that the script shows as it starts, told before it
  // starts: a scene about to be loaded draws them ahead.
  virtual std::vector<GameObject*> shownAtStart() const { return {}; }

  // Lifecycle: created once at scene load, enabled each time it becomes effectively active,
  // start once on the first frame after the first activation, update every frame, disabled.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  // Every frame after the animations and tweens have posed the scene, for a script that moves
  // on top of the pose they leave.
  virtual void lateUpdate() {}
  virtual void onDisable() {}

  // The advertisement pacing counts on while a card holds the scene still; nothing else does.
  virtual bool runsUnderAdvert() const { return false; }
  virtual bool handlesDrag() const { return false; }
  virtual void onDragBegin(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onDragEnd(const PointerEvent&) {}
  virtual bool handlesContacts() const { return false; }
  virtual void onContactStart(GameObject& /*other*/) {}

  bool updates() const { return updates_; }
  bool started() const { return started_; }

  // Calls a method declared for scene data by name; false when there is none that takes this argument.
  bool call(const std::string& method, const BindingArg& arg = {});
  bool hasMethod(const std::string& method, const BindingArg& arg) const;

 protected:
  void startSequence(std::string name, Sequence seq);
  void stopSequence(const std::string& name);
  void stopAllSequences();
  // Calls a declared method after a delay, on the same machinery as timed sequences.
  void invoke(const std::string& method, float seconds);
  float deltaTime() const;
  double time() const;

 private:
  friend class World;
  const std::map<std::string, Method>& methods() const;
  bool updates_;
  bool started_ = false;
  bool awoken_ = false;
  mutable std::optional<std::map<std::string, Method>> methods_;
};

}  // namespace dig
