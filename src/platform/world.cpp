/*
 * Keeps the running game's object trees and swaps one scene for another. Load requests wait as a
 * name until endOfFrame, which loads first and then frees what destroy has marked. Each load
 * passes through adoptLoaded: the new roots are built in full, the old scene is switched off and
 * freed, and adopt registers the new trees before waking their scripts. Roots sit in two owning
 * lists, one for the loaded scene and one for those keepAlive has moved out of a load's reach.
 * Activity changes run down the trees through propagate and notify, and the searches walk the same
 * trees.
 */
#include "platform/world.h"

#include <fstream>
#include <iostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/scene_plan.h"
#include "platform/script.h"
#include "platform/sequence.h"
#include "platform/trace.h"
#include "platform/value_reader.h"

namespace dig {

World::~World() {
  // Objects go first, while the services their destructors reach still exist.
  for (auto& list : {&sceneRoots_, &keptRoots_})
    for (auto& r : *list) engine_.scheduler().stopAllFor(*r);
  // As in unloadScene, the scheduler is stopped and swept before an object is freed. Unlike there,
  // no onDisable hooks run here.
  engine_.scheduler().sweep();
  sceneRoots_.clear();
  keptRoots_.clear();
}

std::string World::loadBuildList(const std::string& file) {
  nlohmann::json j;
  if (std::string err = readJsonFile(file, j); !err.empty()) return err;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return file + ": expected {\"scenes\": [...]}";
  // The old list is dropped only once the file has parsed and turned out to hold a scenes array.
  // The two vectors run in parallel: a scene's name and file share one index, so they must grow
  // together.
  buildNames_.clear();
  buildFiles_.clear();
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const auto& e = j["scenes"][i];
    std::string where = file + ": scenes[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string())
      return where + ": expected {\"name\": ..., \"file\": ...}";
    std::string f = e["file"];
    if (!isSafeRelativeName(f)) return where + ": file \"" + f + "\" is not a plain relative name";
    buildNames_.push_back(e["name"]);
    buildFiles_.push_back(engine_.assets().scenesDir() + "/" + f);
  }
  return {};
}

// With a name listed twice the first entry wins, and -1 stands for an unknown name.
int World::buildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildNames_.size(); ++i)
    if (buildNames_[i] == name) return static_cast<int>(i);
  return -1;
}

bool World::requestLoad(const std::string& name) {
  if (buildIndexOf(name) < 0) {
    lastError_ = "scene \"" + name + "\" is not in the build list";
    std::cerr << "dig-and-build: " << lastError_ << "; staying in " << sceneName_ << "\n";
    engine_.trace().log(lastError_);
    return false;
  }
  // The first scene asked for in a frame is the one that loads: a second tap in the same frame
  // finds the game already on its way.
  if (!pending_) pending_ = name;
  // True means the name is in the build list, not that this call's scene is the one that will
  // load.
  return true;
}

bool World::requestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildNames_.size())) {
    lastError_ = "no scene at build index " + std::to_string(buildIndex);
    std::cerr << "dig-and-build: " << lastError_ << "; staying in " << sceneName_ << "\n";
    engine_.trace().log(lastError_);
    return false;
  }
  // The index is kept as a name, so that both kinds of request end in the same lookup by loadNow.
  if (!pending_) pending_ = buildNames_[buildIndex];
  return true;
}

std::string World::buildFileOf(const std::string& name) const {
  int index = buildIndexOf(name);
  return index < 0 ? std::string() : buildFiles_[index];
}

void World::keepReadAhead(const std::string& name, std::function<std::shared_ptr<const FilePlan>()> plan) {
  readAheadName_ = name;
  readAhead_ = std::move(plan);
}

// A plan read ahead is used only when it was kept for this very name. If the reading gives null,
// control falls through to the file. The local share in ahead keeps the plan alive while
// adoptLoaded clears readAhead_ and then builds from it.
std::string World::loadNow(const std::string& name) {
  int index = buildIndexOf(name);
  if (index < 0) return lastError_ = "scene \"" + name + "\" is not in the build list";
  if (readAhead_ && readAheadName_ == name)
    if (std::shared_ptr<const FilePlan> ahead = readAhead_())
      return adoptLoaded([&] { return SceneReader(engine_).build(ahead); }, name);
  return loadFile(buildFiles_[index], name);
}

// Neither the build list nor a kept reading is consulted here, though adoptLoaded still lets that
// reading go.
std::string World::loadFile(const std::string& file, const std::string& name) {
  return adoptLoaded([&] { return SceneReader(engine_).load(file); }, name);
}

std::string World::loadText(const std::string& text, const std::string& name) {
  return adoptLoaded([&] { return SceneReader(engine_).loadText(text, name + ".json"); }, name);
}

// The new roots are built before the old scene is touched, so a LoadError leaves the game where it
// was, with the message in lastError_. Other exceptions pass through to the caller. A successful
// load leaves lastError_ as it stood, and loadCount_ rises only after the new scripts' awake hooks
// have run.
std::string World::adoptLoaded(const std::function<std::vector<std::unique_ptr<GameObject>>()>& read,
                               const std::string& name) {
  readAhead_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> roots;
  try {
    roots = read();
  } catch (const LoadError& e) {
    return lastError_ = e.what();
  }
  unloadScene();
  engine_.trace().write("scene", {{"name", name}});
  adopt(std::move(roots), name);
  ++loadCount_;
  return {};
}

void World::endOfFrame() {
  if (pending_) {
    std::string name = *pending_;
    // The request is cleared before the load, so a scene asked for by an awake hook during it
    // stays pending for the next frame's end rather than being wiped.
    pending_.reset();
    std::string err = loadNow(name);
    if (!err.empty()) {
      std::cerr << "dig-and-build: " << err << "; staying in " << sceneName_ << "\n";
      engine_.trace().log(err);
    }
  }
  // The list is taken after the load, so objects the new scene's awake hooks destroy go in this
  // same call. Anything destroyed by the hooks below collects in the emptied member and waits for
  // the next frame.
  auto doomed = std::move(doomed_);
  doomed_.clear();
  // A subtree goes with its root: keep only the outermost destroyed objects.
  std::erase_if(doomed, [](GameObject* o) {
    // If a wheel and then its truck are destroyed, both are listed. The wheel finds its parent
    // doomed and is dropped here, so it isn't reached through a dangling pointer after the truck
    // is freed.
    for (GameObject* p = o->parent_; p; p = p->parent_)
      if (p->doomed_) return true;
    return false;
  });
  // Hooks run and scheduled work stops for all doomed objects before the first is freed, so one
  // object's onDisable can still reach another.
  for (GameObject* o : doomed) {
    notifyTree(*o, false);
    engine_.scheduler().stopAllFor(*o);
  }
  engine_.scheduler().sweep();
  for (GameObject* o : doomed) {
    // A child is owned by its parent, while a root is owned by one of the two lists, so both are
    // searched.
    if (o->parent_) {
      o->parent_->detachChild(o);
      continue;
    }
    for (auto* list : {&sceneRoots_, &keptRoots_})
      std::erase_if(*list, [o](const std::unique_ptr<GameObject>& r) { return r.get() == o; });
  }
}

// Only the scene's own roots are switched off and freed; the kept ones carry on without a hook
// call.
void World::unloadScene() {
  for (auto& r : sceneRoots_) notifyTree(*r, false);
  for (auto& r : sceneRoots_) engine_.scheduler().stopAllFor(*r);
  engine_.scheduler().sweep();
  // Objects waiting to be destroyed go with their scene, unless they live on in a kept-alive one;
  // this is decided before the scene's objects are freed.
  std::erase_if(doomed_, [this](GameObject* o) {
    for (auto& r : keptRoots_)
      for (GameObject* p = o; p; p = p->parent_)
        if (p == r.get()) return false;
    return true;
  });
  sceneRoots_.clear();
}

// Raw pointers are gathered first because ownership moves into sceneRoots_, and because an awake
// hook may call keepAlive, which takes a root out of that list. Two passes follow: every root is
// registered, with its animation targets resolved, before any script wakes.
void World::adopt(std::vector<std::unique_ptr<GameObject>> roots, const std::string& sceneName) {
  sceneName_ = sceneName;
  std::vector<GameObject*> added;
  GameObject::sceneChanged();
  for (auto& r : roots) {
    r->attached_ = true;
    added.push_back(r.get());
    sceneRoots_.push_back(std::move(r));
  }
  for (GameObject* r : added) registerTree(*r);
  for (GameObject* r : added) awakeTree(*r, true);
}

void World::registerTree(GameObject& o) {
  for (auto& c : o.components_) {
    registerWalked(*c);
    if (auto* a = GameObject::as<AnimationController>(c.get())) a->resolveTargets();
  }
  for (auto& ch : o.children_) registerTree(*ch);
}

// Other components are not walked each frame and get no order number. The number is given once,
// parents before children, and reused whenever the component is listed again, so switching it off
// and on doesn't change its place.
void World::registerWalked(Component& c) {
  if (auto* s = c.asScript()) {
    if (!s->updates()) return;
    c.walked_ = Component::Walked::Updates;
  } else if (GameObject::as<AnimationController>(&c) || GameObject::as<TweenAnimation>(&c)) {
    c.walked_ = Component::Walked::Ticks;
  } else {
    return;
  }
  c.walkOrder_ = ++registered_;
  if (c.isActiveAndEnabled()) listWalked(c);
}

void World::listWalked(Component& c) {
  if (c.walked_ == Component::Walked::Updates)
    updaters_.list(static_cast<Script&>(c), c.walkOrder_);
  else if (c.walked_ == Component::Walked::Ticks)
    ticking_.list(c, c.walkOrder_);
}

// Scripts wake even on a hidden object, but onEnable waits until it shows. awoken_ is set before
// the hook so that a switch made inside awake already counts. effective_ is read again afterwards
// because a hook may have hidden the object. Loops go by index since hooks may add components or
// children.
void World::awakeTree(GameObject& o, bool parentEffective) {
  o.effective_ = parentEffective && o.active_;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (auto* s = o.components_[i]->asScript()) {
      if (engine_.trace().on()) engine_.trace().script(*s);
      s->awoken_ = true;
      s->awake();
    }
  }
  if (o.effective_) notify(o, true);
  for (size_t i = 0; i < o.children_.size(); ++i) awakeTree(*o.children_[i], o.effective_);
}

// Disabled components are passed over, and a script that hasn't woken gets no hooks. A script is
// queued for its start at each switch-on until started_ is set, so it can stand in pendingStarts_
// more than once.
void World::notify(GameObject& o, bool on) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (!c->enabled()) continue;
    if (on) listWalked(*c);
    if (auto* s = c->asScript()) {
      if (!s->awoken_) continue;
      if (on) {
        s->onEnable();
        if (!s->started_) pendingStarts_.emplace_back(s);
      } else {
        s->onDisable();
      }
    } else {
      c->onActivation(on);
    }
  }
}

void World::notifyTree(GameObject& o, bool on) {
  // Below an inactive object nothing is active, so the whole branch can be skipped. effective_
  // itself is left unchanged.
  if (!o.effective_) return;
  notify(o, on);
  for (size_t i = 0; i < o.children_.size(); ++i) notifyTree(*o.children_[i], on);
}

void World::propagate(GameObject& o, bool parentEffective) {
  bool now = parentEffective && o.active_;
  // No change here means none below. When a parent hides, a child already hidden by its own flag
  // stops the descent at once.
  if (now == o.effective_) return;
  o.effective_ = now;
  notify(o, now);
  // A script that hid or showed its own object from its hook has already carried the change down.
  if (o.effective_ != now) return;
  for (size_t i = 0; i < o.children_.size(); ++i) propagate(*o.children_[i], now);
}

void World::activationChanged(GameObject& o) {
  // A root has no parent to ask, so it counts as active only once adopt has attached it;
  // hand-built trees stay silent until then.
  bool parentEffective = o.parent_ ? o.parent_->effective_ : o.attached_;
  bool was = o.effective_;
  propagate(o, parentEffective);
  if (was && !o.effective_) engine_.scheduler().stopInactive();
}

void World::componentToggled(Component& c, bool on) {
  if (on) listWalked(c);
  if (auto* s = c.asScript()) {
    if (!s->awoken_) return;
    if (on) {
      s->onEnable();
      if (!s->started_) pendingStarts_.emplace_back(s);
    } else {
      s->onDisable();
    }
    return;
  }
  c.onActivation(on);
}

void World::markStarted(Script& s) { s.started_ = true; }

void World::markAwoken(Script& s) { s.awoken_ = true; }

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : sceneRoots_) out.push_back(r.get());
  for (auto& r : keptRoots_) out.push_back(r.get());
  return out;
}

namespace {
GameObject* findIn(GameObject& o, const std::string& name) {
  // An inactive object hides its whole branch from the search.
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name && !o.doomed()) return &o;
  for (auto& c : o.children())
    if (auto* f = findIn(*c, name)) return f;
  return nullptr;
}

// The size is read afresh at each step, so f may add children while the walk goes on.
void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], f);
}

// Splits "name[k]" into the name and k; a bare name is k = 0.
std::pair<std::string_view, int> splitIndex(std::string_view seg) {
  // "Wheel[2]" gives Wheel and 2, while "Wheel[]" stays a plain name. The digits-only test matters
  // because readNumber alone would take "1e2" as 100.
  if (seg.size() > 3 && seg.back() == ']') {
    size_t open = seg.rfind('[');
    if (open != std::string_view::npos && open + 1 < seg.size() - 1) {
      std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
      double k = 0;
      // Beyond the index range it can't be an index: the segment is then taken as a plain name.
      if (digits.find_first_not_of("0123456789") == std::string_view::npos &&
          readNumber(digits, ranges::index, k).empty())
        return {seg.substr(0, open), static_cast<int>(k)};
    }
  }
  return {seg, 0};
}

GameObject* pointer(GameObject* o) { return o; }
GameObject* pointer(const std::unique_ptr<GameObject>& o) { return o.get(); }

// Scene data resolves thousands of paths as a scene is built: a level is looked through where it
// lies, and a segment is a view of the path, with nothing copied.
template <class Level>
GameObject* findSegment(const Level& level, std::string_view seg) {
  // Only objects with the right name are counted. For "Wheel[1]" among Wheel, Body, Wheel, the
  // first match sees 0 and the third object sees 1 and is returned.
  auto [name, k] = splitIndex(seg);
  int seen = 0;
  for (auto& e : level)
    if (pointer(e)->name() == name && seen++ == k) return pointer(e);
  // A name that itself ends in [k] is taken literally when the indexed reading finds nothing.
  for (auto& e : level)
    if (pointer(e)->name() == seg) return pointer(e);
  return nullptr;
}

template <class Level>
GameObject* findFrom(const Level& level, std::string_view path) {
  // There is no going back: if the first A lacks a B, "A/B" fails even when a second A has one,
  // and the path must say "A[1]/B".
  size_t slash = path.find('/');
  GameObject* found = findSegment(level, path.substr(0, slash));
  if (!found || slash == std::string_view::npos) return found;
  return findFrom(found->children(), path.substr(slash + 1));
}
}  // namespace

GameObject* findByPath(const std::vector<GameObject*>& roots, const std::string& path) {
  return findFrom(roots, path);
}

GameObject* findBelow(const GameObject& parent, const std::string& path) {
  return findFrom(parent.children(), path);
}

GameObject* World::find(const std::string& name) const {
  for (GameObject* r : roots())
    if (auto* f = findIn(*r, name)) return f;
  return nullptr;
}

GameObject* World::findPath(const std::string& path) const { return findByPath(roots(), path); }

// The class name must match exactly. Returning from the lambda doesn't end the walk, so the test
// of found turns the remaining visits into no-ops.
Script* World::findScript(const std::string& className, bool includeInactive) const {
  Script* found = nullptr;
  for (GameObject* r : roots()) {
    walk(*r, [&](GameObject& o) {
      if (found || o.doomed() || (!includeInactive && !o.activeInHierarchy())) return;
      for (auto& c : o.components())
        if (auto* s = c->asScript(); s && className == s->className()) {
          found = s;
          return;
        }
    });
    if (found) break;
  }
  return found;
}

void World::forEach(const std::function<void(GameObject&)>& f) const {
  for (GameObject* r : roots()) walk(*r, f);
}

// The whole tree moves, since a child can't outlive its root. A root that isn't in the scene list
// is left alone.
void World::keepAlive(GameObject& o) {
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  if (root->persistent_) return;
  for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it) {
    if (it->get() == root) {
      root->persistent_ = true;
      GameObject::sceneChanged();
      keptRoots_.push_back(std::move(*it));
      sceneRoots_.erase(it);
      return;
    }
  }
}

// Nothing is freed yet: the marks make searches pass the branch over until endOfFrame, and
// pointers held during the frame stay good. Only the top object is listed.
void World::destroy(GameObject& o) {
  if (o.doomed_) return;
  walk(o, [](GameObject& x) { x.doomed_ = true; });
  doomed_.push_back(&o);
}

}  // namespace dig
