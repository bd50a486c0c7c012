#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace dig {

class Engine;
class GameObject;
class Script;

// Every object and component carries a life token, so that a reference kept past the end of its
// scene (a class-level instance, a late advertisement callback) reads as gone instead of dangling.
// The token is made when the first reference asks for it: most of a scene's objects and components
// are never referred to that way, and a scene built makes tens of thousands of them.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<char> token() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }

 private:
  mutable std::shared_ptr<char> token_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : ptr_(p) {
    if (p) token_ = p->lifetime().token();
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

class Component {
 public:
  Component() = default;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;
  // A fresh, unattached copy as scene data left it: a scene built again copies its components
  // instead of reading their data once more. Scripts are made anew, not copied.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }
  // The name the trace and dump use for this kind of component.
  virtual std::string typeName() const = 0;
  // The component as a script, or none: asked of every component each time a scene is built or an
  // object shown or hidden, where a cast down the hierarchy would cost many times more.
  virtual Script* asScript() { return nullptr; }

  GameObject& object() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Scene data sets the flag before the object is live: nothing is announced.
  void setEnabledQuiet(bool on);
  // Enabled and on an effectively active object.
  bool isActiveAndEnabled() const;
  // Advances components that move by themselves each frame (animations); the rest do nothing.
  virtual void tick(float /*dt*/) {}
  const Lifetime& lifetime() const { return lifetime_; }

 protected:
  // The copy has a life of its own and no object yet.
  Component(const Component& other) : enabled_(other.enabled_) {}
  bool attached() const { return object_ != nullptr; }
  // Called when the component's effective state (enabled and object active) changes.
  virtual void onActivation(bool /*on*/) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  Lifetime lifetime_;
  // Its place among the components the world walks every frame (0: not one of them).
  enum class Walked : uint8_t { No, Updates, Ticks } walked_ = Walked::No;
  uint64_t walkOrder_ = 0;
};

// The anchored rectangle of an interface object, laid out inside its parent's rectangle.
struct RectLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{};
  Vec2 pivot{0.5f, 0.5f};
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return *engine_; }
  const Lifetime& lifetime() const { return lifetime_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) {
    name_ = std::move(n);
    sceneChanged();
  }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) {
    tag_ = std::move(t);
    sceneChanged();
  }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* child(int i) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject& addChild(std::unique_ptr<GameObject> c);
  std::unique_ptr<GameObject> detachChild(GameObject* c);
  int siblingIndex() const;

  // Activation: the own flag and the effective one (every ancestor active too).
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return effective_; }
  void setActive(bool on);
  // Scene data sets the flag before the object is live: nothing is announced.
  void setActiveQuiet(bool on) {
    active_ = on;
    sceneChanged();
  }

  // Transform. Rotation is Euler degrees; the 2D game turns about z.
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  Vec3 position() const;
  void setPosition(Vec3 p);
  Vec3 localRotation() const { return rotation_; }
  void setLocalRotation(Vec3 r) {
    rotation_ = r;
    moved();
  }
  Vec3 rotation() const;
  void setRotation(Vec3 r);
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 s) {
    scale_ = s;
    moved();
  }
  Vec3 lossyScale() const;
  Affine localMatrix() const;
  Affine worldMatrix() const;
  // Counts the changes to what places the object in its parent, the parent itself included: what
  // is worked out from the places of an object and its parents up holds while their counts stay.
  // An object put under another parent counts a change, so a chain of objects with the same counts
  // is the same chain in the same places.
  uint64_t placeStamp() const { return placeStamp_; }
  // Counts every change to how the scenes are made up: objects made, freed, put under another or
  // made roots, shown or hidden, named or tagged; components added, switched on or off, or a
  // picture's filling changed. What is found by looking over the scenes holds while it stays.
  static uint64_t sceneChanges() { return sceneChanges_.load(std::memory_order_relaxed); }
  static void sceneChanged() { sceneChanges_.fetch_add(1, std::memory_order_relaxed); }

  // Interface rectangle (present on interface objects only).
  bool hasRect() const { return rect_.has_value(); }
  // Taken to change it: counts as a move.
  RectLayout* rectLayout() {
    moved();
    return rect_ ? &*rect_ : nullptr;
  }
  const RectLayout* rectLayout() const { return rect_ ? &*rect_ : nullptr; }
  void setRectLayout(const RectLayout& r) {
    rect_ = r;
    moved();
  }
  void setAnchors(Vec2 min, Vec2 max);
  Vec2 anchoredPosition() const { return rect_ ? rect_->anchoredPosition : Vec2{}; }
  void setAnchoredPosition(Vec2 p);
  void setRectZ(float z) {
    rectZ_ = z;
    moved();
  }
  // The object's extent in its own local units, as a rectangle around its pivot; none when it has no size.
  std::optional<Rect> localRect() const;
  void setExtent(Vec2 size) {
    extent_ = size;
    moved();
  }
  bool hasExplicitExtent() const { return extent_.has_value(); }
  // Resolves an interface rectangle's size against its parent; plain objects use their extent.
  Vec2 size() const;
  void setSize(Vec2 s);

  // Components.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) out.push_back(t);
    return out;
  }
  Component& addComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Kept alive across scene loads.
  bool persistent() const { return persistent_; }
  bool doomed() const { return doomed_; }

 private:
  friend class World;
  friend class Component;
  // A component of a final type is of that type exactly: comparing the type answers at once, where
  // a cast walks the hierarchy. Every frame looks up components many times over. The game is one
  // program, so each type has one type record: comparing the records' addresses is enough, where
  // comparing the types compares their names' letters whenever they differ.
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_same_v<T, Script>)
      return c->asScript();
    else if constexpr (std::is_final_v<T>)
      return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  void updateEffective(bool parentEffective);
  void moved() { ++placeStamp_; }
  Vec2 parentRectSize() const;
  // The rectangle this object's children lay themselves out in, given the one it lies in itself.
  Vec2 rectForChildren(Vec2 parentRect) const;
  // An interface object's size, given its parent's rectangle.
  Vec2 sizeWithin(Vec2 parentRect) const;
  Vec2 anchorReference() const;
  Vec2 anchorReferenceWithin(Vec2 parentRect) const;
  Affine localMatrixWithin(Vec2 parentRect) const;

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool effective_ = false;
  bool persistent_ = false;
  bool attached_ = false;  // a root that is in the world
  bool doomed_ = false;    // destroyed at the end of this frame
  Vec3 position_{};        // plain objects only; interface objects keep an anchored position
  float rectZ_ = 0;
  Vec3 rotation_{};
  Vec3 scale_{1, 1, 1};
  std::optional<RectLayout> rect_;
  std::optional<Vec2> extent_;
  // Objects may be built off the main thread while it plays.
  static inline std::atomic<uint64_t> sceneChanges_{0};
  uint64_t placeStamp_ = 0;
  Lifetime lifetime_;
};

// Asked of every component the world walks, every frame.
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

// Item i of a list of scene objects; null when there is no such item.
inline GameObject* item(const std::vector<GameObject*>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

// Shows item i of a list of scene objects; nothing when there is no such item.
inline void showItem(const std::vector<GameObject*>& list, int i) {
  if (GameObject* o = item(list, i)) o->setActive(true);
}

}  // namespace dig
