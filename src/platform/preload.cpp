#include "platform/preload.h"

#include <algorithm>
#include <cmath>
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
  Engine side;
  side.assets().setRoot(engine.assets().root());
  side.scripts() = engine.scripts();
  try {
    // The read is the scene's own: its load builds from it.
    std::shared_ptr<const FilePlan> plan = SceneReader(engine).read(file);
    engine.world().keepReadAhead(scene, plan);
    std::vector<std::unique_ptr<GameObject>> built = SceneReader(side).build(plan);
    std::vector<GameObject*> roots;
    for (auto& r : built) roots.push_back(r.get());
    return preloadList(roots, engine.screen());
  } catch (const LoadError&) {
    return {};
  }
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
    renderer.prefetch(scenePreloadList(engine, next));
  renderer.drawAhead(kMillisecondsAFrame);
}

}  // namespace dig
