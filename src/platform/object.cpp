/*
 * Keeps the tree of objects, their components and their placement. A parent owns its children, and
 * each child points back at it. Only local values are stored; world position, rotation and scale
 * are worked out by going up through the parents. An object with a rectangle is placed from its
 * parent's size through its anchors, so its place and size can change when the parent's do.
 * Changes to the tree call sceneChanged, and changes of place call moved.
 */
#include "platform/object.h"

#include <iterator>
#include <vector>

#include "platform/engine.h"
#include "platform/trace.h"
#include "platform/world.h"

namespace dig {

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabledQuiet(bool on) {
  enabled_ = on;
  GameObject::sceneChanged();
}

// The flag is set before the trace and the world hear of it, so both see the new state. A
// component not yet on an object has no engine to tell, and under an inactive object the world
// isn't told, as nothing there was running.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  GameObject::sceneChanged();
  if (!object_) return;
  engine().trace().enabled(*object_, typeName(), on);
  if (object_->activeInHierarchy()) engine().world().componentToggled(*this, on);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  sceneChanged();
}

GameObject::~GameObject() { sceneChanged(); }

GameObject* GameObject::child(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[i].get();
}

// The child keeps its local values, so its place in the world changes with its new parent.
GameObject& GameObject::addChild(std::unique_ptr<GameObject> c) {
  c->parent_ = this;
  c->moved();
  sceneChanged();
  children_.push_back(std::move(c));
  return *children_.back();
}

// Hands ownership back to the caller, or returns null when c is not a direct child. Dropping the
// result destroys the subtree.
std::unique_ptr<GameObject> GameObject::detachChild(GameObject* c) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == c) {
      auto out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      out->moved();
      sceneChanged();
      return out;
    }
  }
  return nullptr;
}

int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  for (int i = 0; i < parent_->childCount(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

// Setting the state it already has does nothing, so the world hears only of real changes.
void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  sceneChanged();
  engine_->trace().active(*this, on);
  engine_->world().activationChanged(*this);
}

// Stores for the whole subtree whether an object and those above it are active: an active child of
// an inactive parent gets false.
void GameObject::updateEffective(bool parentEffective) {
  effective_ = parentEffective && active_;
  for (auto& c : children_) c->updateEffective(effective_);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  components_.push_back(std::move(c));
  sceneChanged();
  return *components_.back();
}

// --- transform -------------------------------------------------------------------------------

Vec2 GameObject::parentRectSize() const {
  if (parent_ && parent_->hasRect()) return parent_->size();
  if (parent_ && parent_->extent_) return *parent_->extent_;
  return {1920, 1080};
}

// Must choose the same size as parentRectSize does from the child's side, as worldMatrix uses this
// one on its way down.
Vec2 GameObject::rectForChildren(Vec2 parentRect) const {
  if (rect_) return sizeWithin(parentRect);
  if (extent_) return *extent_;
  return {1920, 1080};
}

// The anchors' share of the parent plus sizeDelta: with anchors 0 to 1 in a width of 1920 and a
// delta of -20, the width is 1900. Equal anchors leave just the delta.
Vec2 GameObject::sizeWithin(Vec2 ps) const {
  return {ps.x * (rect_->anchorMax.x - rect_->anchorMin.x) + rect_->sizeDelta.x,
          ps.y * (rect_->anchorMax.y - rect_->anchorMin.y) + rect_->sizeDelta.y};
}

Vec2 GameObject::anchorReference() const { return anchorReferenceWithin(parentRectSize()); }

Vec2 GameObject::anchorReferenceWithin(Vec2 ps) const {
  // The point the anchored position is measured from: the pivot-weighted point between the anchors,
  // in the parent's local units (the parent's rectangle is centred on its pivot).
  Vec2 parentPivot = (parent_ && parent_->rect_) ? parent_->rect_->pivot : Vec2{0.5f, 0.5f};
  // The parent's lower bounds measured from its pivot: for 1920x1080 and a centred pivot, (-960,
  // -540). Anchors at 0.5 then add (960, 540) and give (0, 0).
  Vec2 parentMin = {-parentPivot.x * ps.x, -parentPivot.y * ps.y};
  const RectLayout& r = *rect_;
  Vec2 a = {r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x,
            r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y};
  return parentMin + ps * a;
}

Vec3 GameObject::localPosition() const {
  if (!rect_) return position_;
  Vec2 p = anchorReference() + rect_->anchoredPosition;
  return {p.x, p.y, rectZ_};
}

void GameObject::setLocalPosition(Vec3 p) {
  moved();
  if (!rect_) {
    position_ = p;
    return;
  }
  // Takes away what localPosition adds, so reading the position back gives p as long as the
  // parent's size stays the same.
  Vec2 ref = anchorReference();
  rect_->anchoredPosition = {p.x - ref.x, p.y - ref.y};
  rectZ_ = p.z;
}

Affine GameObject::localMatrix() const { return localMatrixWithin(rect_ ? parentRectSize() : Vec2{}); }

Affine GameObject::localMatrixWithin(Vec2 parentRect) const {
  Vec2 p =
      rect_ ? anchorReferenceWithin(parentRect) + rect_->anchoredPosition : Vec2{position_.x, position_.y};
  return Affine::trs(p, rotation_.z, {scale_.x, scale_.y});
}

Affine GameObject::worldMatrix() const {
  // An interface object's place hangs on its parent's size, which hangs on the grandparent's, and so
  // on up: the sizes are worked out once from the root down, then the matrices are multiplied from
  // the object up, in the same order as one object at a time.
  struct Link {
    const GameObject* o;
    Vec2 parentRect;
  };
  size_t depth = 0;
  for (const GameObject* o = this; o; o = o->parent_) ++depth;
  // Chains of up to 32 objects stay on the stack; only deeper ones allocate.
  Link near[32];
  std::vector<Link> deep;
  Link* chain = near;
  if (depth > std::size(near)) {
    deep.resize(depth);
    chain = deep.data();
  }
  size_t n = 0;
  for (const GameObject* o = this; o; o = o->parent_) chain[n++] = {o, {1920, 1080}};
  // The root is last in the chain and keeps the 1920x1080 it was given; each step down works out
  // the rectangle the next object sits in.
  for (size_t i = n - 1; i > 0; --i)
    chain[i - 1].parentRect = chain[i].o->rectForChildren(chain[i].parentRect);
  Affine m = chain[0].o->localMatrixWithin(chain[0].parentRect);
  for (size_t i = 1; i < n; ++i) m = chain[i].o->localMatrixWithin(chain[i].parentRect) * m;
  return m;
}

// x and y go through the parent's full matrix, while z is simply added up and not scaled.
Vec3 GameObject::position() const {
  Vec3 lp = localPosition();
  if (!parent_) return lp;
  Vec2 w = parent_->worldMatrix().apply({lp.x, lp.y});
  return {w.x, w.y, parent_->position().z + lp.z};
}

void GameObject::setPosition(Vec3 p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  // Undoes the parent's matrix to get the local point; z is the difference to the parent's.
  Vec2 l = parent_->worldMatrix().inverse().apply({p.x, p.y});
  setLocalPosition({l.x, l.y, p.z - parent_->position().z});
}

// Angles are summed axis by axis up the tree, and setRotation subtracts the same sum.
Vec3 GameObject::rotation() const {
  Vec3 r = rotation_;
  for (const GameObject* o = parent_; o; o = o->parent_) r = r + o->rotation_;
  return r;
}

void GameObject::setRotation(Vec3 r) {
  rotation_ = parent_ ? r - parent_->rotation() : r;
  moved();
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = scale_;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->scale_.x, s.y * o->scale_.y, s.z * o->scale_.z};
  return s;
}

// --- interface rectangle -------------------------------------------------------------------------

void GameObject::setAnchors(Vec2 min, Vec2 max) {
  // Giving anchors to a plain object turns it into one with a rectangle. sizeDelta is kept, so the
  // size changes with the anchors.
  if (!rect_) rect_ = RectLayout{};
  rect_->anchorMin = min;
  rect_->anchorMax = max;
  moved();
  engine_->trace().anchors(*this, min, max);
}

void GameObject::setAnchoredPosition(Vec2 p) {
  if (!rect_) rect_ = RectLayout{};
  rect_->anchoredPosition = p;
  moved();
}

Vec2 GameObject::size() const {
  if (rect_) return sizeWithin(parentRectSize());
  return extent_ ? *extent_ : Vec2{};
}

void GameObject::setSize(Vec2 s) {
  moved();
  if (rect_) {
    Vec2 ps = parentRectSize();
    // The reverse of sizeWithin: a width of 500 with anchors 0 to 1 in 1920 is stored as -1420.
    rect_->sizeDelta = {s.x - ps.x * (rect_->anchorMax.x - rect_->anchorMin.x),
                        s.y - ps.y * (rect_->anchorMax.y - rect_->anchorMin.y)};
  } else {
    extent_ = s;
  }
}

// The rectangle in the object's own units with its pivot at the origin: 200x100 with a centred
// pivot gives (-100, -50, 200, 100). Without a rectangle or a set size there is none.
std::optional<Rect> GameObject::localRect() const {
  if (!rect_ && !extent_) return std::nullopt;
  Vec2 s = size();
  Vec2 pivot = rect_ ? rect_->pivot : Vec2{0.5f, 0.5f};
  return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

}  // namespace dig
