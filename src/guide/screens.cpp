#include "guide/screens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "flow/SelectionManager2.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/script.h"
#include "platform/world.h"

namespace dig {

namespace {
// How long a thing has to be in sight before a child reaches for it, and the pause after a move
// while the game answers it.
constexpr double kNotice = 0.3;
constexpr double kAnswer = 0.5;
constexpr double kDragSeconds = 0.5;

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

Button* enabledButton(const GameObject& o) {
  auto* b = o.get<Button>();
  return b && b->enabled() ? b : nullptr;
}

bool under(const GameObject& o, const GameObject* root) {
  for (const GameObject* x = &o; x; x = x->parent())
    if (x == root) return true;
  return false;
}

// A hidden object hides everything under it, so the look never goes below one: the building site
// holds every job's panel, and all but one are hidden.
template <class Keep>
void eachShown(GameObject& o, const Keep& keep, std::vector<GameObject*>& out) {
  if (!o.activeSelf()) return;
  if (keep(o)) out.push_back(&o);
  for (auto& c : o.children()) eachShown(*c, keep, out);
}

template <class Keep>
std::vector<GameObject*> allShown(Engine& engine, const Keep& keep) {
  std::vector<GameObject*> out;
  for (GameObject* root : engine.world().roots()) eachShown(*root, keep, out);
  return out;
}

// A control that is held rather than tapped: a grown-up's check, the pump.
bool isHold(const GameObject& o) {
  auto* b = o.get<Button>();
  return b && !b->press.empty() && b->click.empty();
}

// How long a grown-up keeps a finger on a lock: its ring fills in 2 s.
constexpr double kGrownUpHold = 2.5;

// Each tool and what it works on: the leaves blow away, the branches are cut, the sponge soaps
// the bubbles that the brush then scrubs off, and the splash remover wipes the sprinkles.
struct ToolJob {
  // Views, so that the look over every shown object compares lengths before letters.
  std::string_view tool;
  std::string_view target;
};
constexpr ToolJob kJobs[] = {{"blower", "leaves"},
                             {"cuttingTool", "branch"},
                             {"sponge", "bubble"},
                             {"brushObject", "soapbubble"},
                             {"splashRemover", "sprinkle"}};

bool isGauge(const GameObject& o) {
  auto* i = o.get<Image>();
  return i && i->enabled() && i->fillMethod() != FillMethod::None;
}

bool namedForWashing(const GameObject& o) {
  return std::any_of(std::begin(kJobs), std::end(kJobs),
                     [&](const ToolJob& j) { return o.name() == j.tool || o.name() == j.target; });
}

template <class Keep>
std::vector<GameObject*> only(const std::vector<GameObject*>& from, const Keep& keep) {
  std::vector<GameObject*> out;
  std::copy_if(from.begin(), from.end(), std::back_inserter(out), [&](GameObject* o) { return keep(*o); });
  return out;
}
}  // namespace

// --- looking ------------------------------------------------------------------------------------

namespace look {

std::optional<Vec2> centre(Engine& engine, const GameObject& o) {
  auto r = engine.input().screenRect(o);
  if (!r) return std::nullopt;
  return r->centre();
}

bool landsOn(Engine& engine, const GameObject& o) {
  auto at = centre(engine, o);
  if (!at || !o.activeInHierarchy()) return false;
  for (GameObject* x = engine.input().hit(*at); x; x = x->parent()) {
    if (x == &o) return true;
    if (enabledButton(*x)) return false;
  }
  return false;
}

bool tappable(Engine& engine, const GameObject& o) {
  auto* b = o.get<Button>();
  return b && b->takesTaps() && landsOn(engine, o);
}

bool draggable(const GameObject& o) {
  for (auto& c : o.components())
    if (Script* s = c->asScript(); s && s->enabled() && s->handlesDrag()) return true;
  return false;
}

std::vector<GameObject*> controls(Engine& engine) {
  return allShown(engine, [&](GameObject& o) { return tappable(engine, o); });
}

void Shown::take(Engine& engine) {
  for (auto* list : {&parts, &hints, &buttons, &gauges, &washing}) list->clear();
  allShown(engine, [&](GameObject& o) {
    if (o.tag() == "parts") parts.push_back(&o);
    if (o.tag() == "hint") hints.push_back(&o);
    if (o.get<Button>()) buttons.push_back(&o);
    if (isGauge(o)) gauges.push_back(&o);
    if (namedForWashing(o)) washing.push_back(&o);
    return false;
  });
}

}  // namespace look

void Sightings::see(const std::vector<GameObject*>& now, double t) {
  std::vector<std::pair<Weak<GameObject>, double>> next;
  changed_ = false;
  for (GameObject* o : now) {
    auto was = std::find_if(seen_.begin(), seen_.end(), [o](auto& s) { return s.first == o; });
    changed_ = changed_ || was == seen_.end();
    next.push_back({o, was == seen_.end() ? t : was->second});
  }
  changed_ = changed_ || next.size() != seen_.size();
  seen_ = std::move(next);
}

double Sightings::seenFor(const GameObject& o, double t) const {
  for (auto& [w, since] : seen_)
    if (w == &o) return t - since;
  return 0;
}

// --- the house screen ---------------------------------------------------------------------------

bool HouseChoice::applies() {
  return a_.engine().world().sceneName() == "HouseSelectionScene" &&
         a_.engine().world().findFirst<SelectionManager2>(false);
}

void HouseChoice::tap(GameObject& o, const std::string& what) {
  waiting_ = what + " to open";
  if (!look::tappable(a_.engine(), o)) {
    // Locked: a grown-up holds the lock on it for a video that opens it, never taps it.
    for (auto& lock : o.children())
      if (lock->activeInHierarchy() && isHold(*lock) && look::tappable(a_.engine(), *lock) &&
          a_.hold(*lock, *look::centre(a_.engine(), *lock))) {
        letGoAt_ = a_.engine().time() + kGrownUpHold;
        return;
      }
    return;
  }
  if (!a_.tap(o, *look::centre(a_.engine(), o))) return;
  a_.movedOn();
  // The carousel slides its card in and the panel pops up: let them settle first.
  next_ = a_.engine().time() + 1;
}

void HouseChoice::act() {
  Engine& engine = a_.engine();
  const Progress& p = a_.progress();
  auto* screen = engine.world().findFirst<SelectionManager2>(false);
  // A child looks at the screen a moment before choosing.
  if (engine.world().loadCount() != loads_) {
    loads_ = engine.world().loadCount();
    next_ = engine.time() + 1;
  }
  if (a_.finger().holding()) {
    if (engine.time() >= letGoAt_) a_.finger().release();
    next_ = engine.time() + 1;
    return;
  }
  waiting_ = "the loading screen to open the workshop";
  if (p.allBuilt() || !a_.finger().idle() || engine.time() < next_ ||
      (screen->LoadingPanel && screen->LoadingPanel->activeInHierarchy()))
    return;
  const std::string house = "house " + std::to_string(p.house);
  size_t k = p.house - 1;
  if (k >= screen->selection.size() || k >= screen->levels.size() || !screen->selection[k] ||
      !screen->levels[k]) {
    waiting_ = "the card of " + house;
    return;
  }
  GameObject* panel = screen->LevelSelectionPanel;
  if (panel && panel->activeInHierarchy()) {
    GameObject& levels = *screen->levels[k];
    if (!levels.activeInHierarchy()) {
      // Another house's levels are open: back to the carousel with the panel's other control.
      for (GameObject* b : a_.shown().buttons) {
        bool levelButton = std::any_of(screen->levels.begin(), screen->levels.end(),
                                       [&](GameObject* l) { return under(*b, l); });
        if (under(*b, panel) && !levelButton) return tap(*b, "the way back from another house's levels");
      }
      return;
    }
    // The level buttons in the order the panel shows them; a lock sits on its button.
    std::vector<GameObject*> buttons;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
      if (o.get<Button>()) {
        buttons.push_back(&o);
        return;
      }
      for (auto& c : o.children()) collect(*c);
    };
    collect(levels);
    if (p.step > static_cast<int>(buttons.size())) {
      waiting_ = "level button " + std::to_string(p.step) + " of " + house;
      return;
    }
    return tap(*buttons[p.step - 1], "level button " + std::to_string(p.step) + " of " + house);
  }
  int shownCard = -1;
  for (size_t i = 0; i < screen->selection.size(); ++i)
    if (screen->selection[i] && screen->selection[i]->activeInHierarchy()) shownCard = static_cast<int>(i);
  if (shownCard < 0) {
    waiting_ = "a house card";
    return;
  }
  if (shownCard < static_cast<int>(k) && screen->fwd) return tap(*screen->fwd, "the arrow towards " + house);
  if (shownCard > static_cast<int>(k) && screen->prev)
    return tap(*screen->prev, "the arrow towards " + house);
  tap(*screen->selection[k], "the card of " + house);
}

// --- the workshop's assembly --------------------------------------------------------------------

namespace {
// Where a part goes: the unfilled place on the truck that shows the part's picture.
GameObject* slotFor(const look::Shown& shown, const GameObject& part) {
  const auto* picture = part.get<Image>();
  if (!picture) return nullptr;
  for (GameObject* o : only(shown.parts, [](GameObject& o) { return !look::draggable(o); })) {
    auto* image = o->get<Image>();
    auto* collider = o->get<Collider>();
    if (image && collider && collider->enabled() && image->sprite() == picture->sprite()) return o;
  }
  return nullptr;
}
}  // namespace

bool PartsPlay::applies() {
  const auto& parts = a_.shown().parts;
  return std::any_of(parts.begin(), parts.end(), [](GameObject* o) { return look::draggable(*o); });
}

void PartsPlay::act() {
  Engine& engine = a_.engine();
  if (!a_.finger().idle()) return;
  if (GameObject* d = dragged_.get(); d && !d->activeInHierarchy()) a_.movedOn();  // placed
  dragged_ = {};
  if (engine.time() < next_) return;
  const look::Shown& shown = a_.shown();
  for (GameObject* part : only(shown.parts, look::draggable)) {
    GameObject* slot = slotFor(shown, *part);
    auto to = slot ? look::centre(engine, *slot) : std::nullopt;
    if (!to || !look::landsOn(engine, *part)) continue;
    if (!a_.drag(*part, *look::centre(engine, *part), *to, kDragSeconds)) return;
    dragged_ = part;
    next_ = engine.time() + kDragSeconds + kAnswer;
    return;
  }
}

// --- the wash -----------------------------------------------------------------------------------

namespace {
// What is still to do: a target still in place, whose collider still takes the tool.
std::vector<GameObject*> stillToDo(const look::Shown& shown, std::string_view target) {
  return only(shown.washing, [&](GameObject& o) {
    auto* c = o.get<Collider>();
    return o.name() == target && c && c->enabled();
  });
}

// The tool on offer, the first of the five that is shown, with its job. A tool is the thing of that
// name that follows a finger (a sound source may share its name).
std::pair<const ToolJob*, GameObject*> offered(const look::Shown& shown) {
  for (const ToolJob& j : kJobs)
    for (GameObject* o : shown.washing)
      if (o->name() == j.tool && look::draggable(*o)) return {&j, o};
  return {nullptr, nullptr};
}
}  // namespace

bool ToolsPlay::applies() { return offered(a_.shown()).second != nullptr; }

void ToolsPlay::act() {
  Engine& engine = a_.engine();
  if (!a_.finger().idle()) return;
  const double now = engine.time();
  if (auto [job, tool] = offered(a_.shown()); tool) {
    const ToolJob& j = *job;
    waiting_ = "the " + std::string(j.tool) + " to stop where it can be taken";
    auto at = look::centre(engine, *tool);
    if (!at) return;
    // A tool hops in on an arc: it is taken once it has landed.
    if (tool_ != tool || distance(*at, lastAt_) > 0.5f) {
      tool_ = tool;
      lastAt_ = *at;
      stillSince_ = now;
      left_ = -1;
    }
    auto targets = stillToDo(a_.shown(), j.target);
    int left = static_cast<int>(targets.size());
    if (left_ >= 0 && left < left_) a_.movedOn();
    left_ = left;
    if (now - stillSince_ < kNotice || now < next_) return;
    waiting_ = "the " + std::string(j.tool) + " to be done with the " + std::string(j.target);
    if (targets.empty() || !look::landsOn(engine, *tool)) return;
    GameObject* aim = *std::min_element(targets.begin(), targets.end(), [&](GameObject* x, GameObject* y) {
      return distance(look::centre(engine, *x).value_or(*at), *at) <
             distance(look::centre(engine, *y).value_or(*at), *at);
    });
    auto to = look::centre(engine, *aim);
    if (!to) return;
    if (!a_.drag(*tool, *at, *to, kDragSeconds)) return;
    next_ = now + kDragSeconds + kAnswer;
    return;
  }
  waiting_ = "a washing tool to come in";
}

// --- hinted controls ----------------------------------------------------------------------------

namespace {
// The control a hint points at: the drawn button nearest to it, or the hint itself when it is a
// control (a grown-up's notice marks its control without a hand that would beckon a child).
GameObject* pointedAt(Engine& engine, const look::Shown& shown, GameObject& hint) {
  if (hint.get<Button>()) return &hint;
  auto from = look::centre(engine, hint);
  if (!from) return nullptr;
  GameObject* best = nullptr;
  float bestDistance = 0;
  for (GameObject* b : shown.buttons) {
    auto at = look::centre(engine, *b);
    if (!at || b == &hint) continue;
    float d = distance(*at, *from);
    if (!best || d < bestDistance) best = b, bestDistance = d;
  }
  return best;
}

// The gauge a held control fills: the drawn filling picture nearest to it.
GameObject* gaugeBeside(Engine& engine, const look::Shown& shown, const GameObject& control) {
  auto from = look::centre(engine, control);
  GameObject* best = nullptr;
  float bestDistance = 0;
  for (GameObject* g : shown.gauges) {
    auto at = look::centre(engine, *g);
    if (!at || !from) continue;
    float d = distance(*at, *from);
    if (!best || d < bestDistance) best = g, bestDistance = d;
  }
  return best;
}
}  // namespace

void HintedControls::keepHolding() {
  Engine& engine = a_.engine();
  GameObject* control = held_.get();
  GameObject* gauge = gauge_.get();
  float fill = gauge && gauge->get<Image>() ? gauge->get<Image>()->fillAmount() : 1;
  if (fill > fill_) a_.movedOn();
  fill_ = fill;
  // Without a gauge beside it, a hold is as short as a tap.
  if (fill < 1 && control && control->activeInHierarchy()) return;
  a_.finger().release();
  held_ = {};
  gauge_ = {};
  next_ = engine.time() + kAnswer;
}

void HintedControls::act() {
  Engine& engine = a_.engine();
  const double now = engine.time();
  const look::Shown& shown = a_.shown();
  std::vector<GameObject*> hints = shown.hints;
  hints_.see(hints, now);
  // A prompt coming or going is the game moving on.
  if (hints_.changed()) a_.movedOn();
  if (a_.finger().holding()) return keepHolding();
  if (!a_.finger().idle() || now < next_) return;
  for (GameObject* hint : hints) {
    if (hints_.seenFor(*hint, now) < kNotice) continue;
    GameObject* control = pointedAt(engine, shown, *hint);
    if (!control || !look::tappable(engine, *control)) continue;
    Vec2 at = *look::centre(engine, *control);
    if (isHold(*control)) {
      GameObject* gauge = gaugeBeside(engine, shown, *control);
      float fill = gauge ? gauge->get<Image>()->fillAmount() : 0;
      if (!a_.hold(*control, at)) return;
      held_ = control;
      gauge_ = gauge;
      fill_ = fill;
    } else {
      if (!a_.tap(*control, at)) return;
      // Should the hint stay, the tap is tried again a little later.
      next_ = now + 3 * kAnswer;
    }
    return;
  }
}

}  // namespace dig
