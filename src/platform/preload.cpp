#include "platform/preload.h"

#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <set>
#include <utility>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/scene_plan.h"
#include "platform/script.h"
#include "platform/script_registry.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

namespace {

// The items of the lists the scripts choose from, and those they show as they start.
class Choices : public Fields {
 public:
  std::set<const GameObject*> offered, taken;
  void field(const char*, FieldRef) override {}
  void choices(const char*, std::vector<GameObject*>* list) override {
    for (GameObject* o : *list)
      if (o) offered.insert(o);
  }
  void read(GameObject& o) {
    for (Script* s : o.getAll<Script>()) {
      s->declare(*this);
      for (GameObject* shown : s->shownAtStart()) taken.insert(shown);
    }
    for (auto& c : o.children()) read(*c);
  }
};

struct Preload {
  const ScreenMapping& screen;
  Choices choices;
  DrawList shown, later;

  static void sprite(DrawList& into, const std::string& name, const Affine& transform, Rect local) {
    DrawItem it;
    it.sprite = name;
    it.transform = transform;
    it.local = local;
    into.items.push_back(std::move(it));
  }
  // A particle is drawn at any whole number of pixels from its end size to its start size, and from
  // a texture up to a quarter larger.
  void particles(const ParticleEffect& p) {
    float pixels = screen.scale();
    if (pixels <= 0) return;
    const ParticleSettings& s = p.settings;
    int lo = static_cast<int>(std::floor(std::min(s.sizeStart, s.sizeEnd) * pixels));
    int hi = static_cast<int>(std::ceil(std::max(s.sizeStart, s.sizeEnd) * pixels * 1.25f));
    for (const std::string& name : s.sprites)
      for (int px = std::max(lo, 1); px <= hi; ++px) {
        float side = px / pixels;
        sprite(later, name, {}, {-side / 2, -side / 2, side, side});
      }
  }
  // `visible`: the parents are all shown; `scripted`: a shown parent carries a script.
  void object(GameObject& o, bool visible, bool scripted) {
    bool taken = choices.taken.count(&o) > 0;
    if (choices.offered.count(&o) && !taken && !o.activeSelf()) return;  // a choice not taken
    visible = visible && (o.activeSelf() || taken);
    if (!visible && !scripted) return;
    scripted = scripted || (visible && o.get<Script>());
    for (ParticleEffect* p : o.getAll<ParticleEffect>()) particles(*p);
    if (auto* img = o.get<Image>(); img && !img->sprite().empty() && shownOn(o, *img, screen))
      if (auto rect = o.localRect()) {
        bool drawn = visible && img->enabled() && img->color().a > 0;
        if (drawn || scripted) sprite(drawn ? shown : later, img->sprite(), o.worldMatrix(), *rect);
      }
    for (auto& c : o.children()) object(*c, visible, scripted);
  }
};

}  // namespace

DrawList preloadList(const std::vector<GameObject*>& roots, const ScreenMapping& screen) {
  Preload p{screen, {}, {}, {}};
  for (GameObject* r : roots) p.choices.read(*r);
  for (GameObject* r : roots) p.object(*r, true, false);
  for (DrawItem& it : p.later.items) p.shown.items.push_back(std::move(it));
  return std::move(p.shown);
}

DrawList scenePreloadList(Engine& engine, const std::string& scene) {
  std::string file = engine.world().buildFileOf(scene);
  if (file.empty()) return {};
  try {
    std::shared_ptr<const FilePlan> plan = SceneReader(engine).read(file);
    engine.world().keepReadAhead(scene, [plan] { return plan; });
    return scenePreloadList(engine, plan);
  } catch (const LoadError&) {
    return {};
  }
}

DrawList scenePreloadList(Engine& engine, const std::shared_ptr<const FilePlan>& plan) {
  Engine side;
  side.assets().setRoot(engine.assets().root());
  side.scripts() = engine.scripts();
  try {
    std::vector<std::unique_ptr<GameObject>> built = SceneReader(side).build(plan);
    std::vector<GameObject*> roots;
    for (auto& r : built) roots.push_back(r.get());
    return preloadList(roots, engine.screen());
  } catch (const LoadError&) {
    return {};
  }
}

namespace {
// The worker's reading, with assets of its own: their look-ups remember what they find. A file
// that can't be read leaves nothing; its load reads it again and says why.
std::shared_ptr<const FilePlan> readAlone(const std::string& root, const std::string& file) {
  Assets assets;
  assets.setRoot(root);
  try {
    return ScenePlanner(assets).scene(file);
  } catch (const std::exception&) {
    return nullptr;
  }
}
}  // namespace

void Preloader::read(Engine& engine, const std::string& scene) {
  std::string file = engine.world().buildFileOf(scene);
  if (file.empty()) return;
#ifdef __EMSCRIPTEN__
  // A browser page has one thread: the file is read at once, after this frame.
  std::promise<std::shared_ptr<const FilePlan>> now;
  now.set_value(readAlone(engine.assets().root(), file));
  reading_ = now.get_future().share();
#else
  reading_ = std::async(std::launch::async, [root = engine.assets().root(), file] {
               // The frames come first: on a busy machine the reading waits its turn, not the screen.
               ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
               return readAlone(root, file);
             }).share();
#endif
  readingLoads_ = engine.world().loadCount();
  engine.world().keepReadAhead(scene, [reading = reading_] { return reading.get(); });
}

void Preloader::finishReading() const {
  if (reading_.valid()) reading_.wait();
}

void Preloader::frameDone(Engine& engine, Renderer& renderer) {
  if (int loads = engine.world().loadCount(); loads != loads_) loads_ = loads, frames_ = 0;
  // A window made full screen wants every sprite at a new size.
  const ScreenMapping& screen = engine.screen();
  bool resized = screen.screenW != screenW_ || screen.screenH != screenH_;
  screenW_ = screen.screenW, screenH_ = screen.screenH;
  // Once the scene's scripts have started, what they show is what the scene shows.
  if (frames_++ == 1 || resized) renderer.prefetch(preloadList(engine.world().roots(), screen));
  if (std::string next = engine.app().takeExpectedScene();
      !next.empty() && next != engine.world().sceneName())
    read(engine, next);
  if (reading_.valid() && reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    std::shared_ptr<const FilePlan> plan = reading_.get();
    reading_ = {};
    if (plan && engine.world().loadCount() == readingLoads_)
      renderer.prefetch(scenePreloadList(engine, plan));
  }
  renderer.drawAhead(kMillisecondsAFrame);
}

}  // namespace dig
