#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/live_list.h"
#include "platform/object.h"

namespace dig {

class Engine;
class Script;
class Component;
struct FilePlan;

// The loaded scene, the objects kept alive across loads, and the build list.
class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();

  // The build list (scenes/build.json): scene names in build order, and their files.
  std::string loadBuildList(const std::string& file);
  int buildIndexOf(const std::string& name) const;
  const std::vector<std::string>& buildNames() const { return buildNames_; }
  // The file of a scene of the build list; empty when the list has no such scene.
  std::string buildFileOf(const std::string& name) const;

  // Loads are deferred to the end of the frame; an unknown name is reported and changes nothing.
  bool requestLoad(const std::string& name);
  bool requestLoad(int buildIndex);
  // Loads now (start-up, tests). Returns an error message, empty on success.
  std::string loadNow(const std::string& name);
  // Loads a scene file under a name, as a load from the build list does (tests use their own files).
  std::string loadFile(const std::string& file, const std::string& name);
  // The same from a scene file's text (messages name it NAME.json).
  std::string loadText(const std::string& text, const std::string& name);
  bool loadPending() const { return pending_.has_value(); }
  // The file of the scene a loading screen leads to, read while it shows (perhaps still being read
  // on a worker): the scene's load builds from it instead of reading the file again, waiting for
  // the rest of the reading if need be. A reading that found a fault holds nothing, and the load
  // reads the file itself and says why. Any load lets it go.
  // `plan` gives the reading, waiting for the rest of it if need be.
  void keepReadAhead(const std::string& name, std::function<std::shared_ptr<const FilePlan>()> plan);
  // Performs the deferred load and the deferred destroys; the engine calls it at the end of a frame.
  void endOfFrame();
  const std::string& sceneName() const { return sceneName_; }
  int loadCount() const { return loadCount_; }
  const std::string& lastError() const { return lastError_; }

  // Roots of the loaded scene, then the kept-alive roots.
  std::vector<GameObject*> roots() const;
  GameObject* find(const std::string& name) const;  // active objects only
  GameObject* findPath(const std::string& path) const;
  Script* findScript(const std::string& className, bool includeInactive = true) const;
  template <class T>
  T* findFirst(bool includeInactive = true) const {
    return dynamic_cast<T*>(findScript(T::kTypeName, includeInactive));
  }
  void forEach(const std::function<void(GameObject&)>& f) const;

  void keepAlive(GameObject& o);
  void destroy(GameObject& o);

  // Called by objects and components when their flags change.
  void activationChanged(GameObject& o);
  void componentToggled(Component& c, bool on);

  // Puts freshly built roots into the world, as a scene load does (tests build scenes by hand).
  void adopt(std::vector<std::unique_ptr<GameObject>> roots, const std::string& sceneName);

  void markStarted(Script& s);
  // For scripts added to a live object by hand: they count as created.
  void markAwoken(Script& s);

  // Scripts waiting for their first frame.
  std::vector<Weak<Script>>& pendingStarts() { return pendingStarts_; }
  // Makes a component walked every frame if it is of a kind that is (an updating script, an
  // animation, a tween): a scene load does it for its objects, a test for components added by hand.
  void registerWalked(Component& c);
  // The live updating scripts and the live animations and tweens, in scene order.
  template <class F>
  void eachUpdater(F f) {
    updaters_.walk(registered_, f);
  }
  template <class F>
  void eachTicking(F f) {
    ticking_.walk(registered_, f);
  }

 private:
  std::string adoptLoaded(const std::function<std::vector<std::unique_ptr<GameObject>>()>& read,
                          const std::string& name);
  void unloadScene();
  void propagate(GameObject& o, bool parentEffective);
  void notify(GameObject& o, bool on);
  void notifyTree(GameObject& o, bool on);
  void awakeTree(GameObject& o, bool parentEffective);
  void registerTree(GameObject& o);

  Engine& engine_;
  std::vector<std::string> buildNames_;
  std::vector<std::string> buildFiles_;
  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> keptRoots_;
  std::string sceneName_;
  std::optional<std::string> pending_;
  std::string readAheadName_;
  std::function<std::shared_ptr<const FilePlan>()> readAhead_;
  std::vector<GameObject*> doomed_;
  std::vector<Weak<Script>> pendingStarts_;
  void listWalked(Component& c);
  LiveList<Script> updaters_;
  LiveList<Component> ticking_;
  uint64_t registered_ = 0;
  int loadCount_ = 0;
  std::string lastError_;
};

}  // namespace dig
