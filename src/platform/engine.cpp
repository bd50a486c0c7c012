#include "platform/engine.h"

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

std::unique_ptr<Script> ScriptRegistry::create(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

Engine::Engine()
    : trace_(time_),
      audio_(std::make_unique<SilentAudio>()),
      prefs_(trace_),
      analytics_(trace_, time_),
      ads_(trace_, time_),
      app_(trace_),
      scheduler_(time_, frame_),
      tweens_(time_, trace_),
      input_(*this),
      world_(*this) {}

Engine::~Engine() = default;

void Engine::stepFixed() {
  ++frame_;
  dt_ = 1.0f / 60.0f;
  time_ = static_cast<double>(frame_) / 60.0;
  step(-1);
}

namespace {
template <class T, class F>
void eachLive(std::vector<Weak<T>>& list, F f) {
  // Entries may be added while walking; those wait for the next frame.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (T* p = list[i].get()) f(*p);
  std::erase_if(list, [](const Weak<T>& w) { return !w; });
}
}  // namespace

void Engine::step(double dt) {
  if (dt >= 0) {
    ++frame_;
    dt_ = static_cast<float>(dt);
    time_ += dt;
  }

  // Start: once, before the first update, on the first frame after the first activation.
  auto starts = std::move(world_.pendingStarts());
  world_.pendingStarts().clear();
  for (auto& w : starts) {
    Script* s = w.get();
    if (!s || s->started()) continue;
    if (!s->isActiveAndEnabled()) {
      world_.pendingStarts().push_back(w);
      continue;
    }
    world_.markStarted(*s);
    s->start();
  }

  eachLive(world_.updaters(), [](Script& s) {
    if (s.started() && s.isActiveAndEnabled()) s.update();
  });

  scheduler_.tick();
  tweens_.tick();
  eachLive(world_.ticking(), [this](Component& c) {
    if (!c.isActiveAndEnabled()) return;
    c.tick(dt_);
  });
  contacts_.tick();
  ads_.tick();
  world_.endOfFrame();
  scheduler_.sweep();
}

}  // namespace dig
