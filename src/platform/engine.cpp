#include "platform/engine.h"

#include "platform/assets.h"
#include "platform/audio_mix.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/script.h"
#include "platform/script_registry.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace dig {

std::unique_ptr<Script> ScriptRegistry::create(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

Engine::Engine()
    : trace_(std::make_unique<Trace>(time_)),
      assets_(std::make_unique<Assets>()),
      scripts_(std::make_unique<ScriptRegistry>()),
      audio_(std::make_unique<AudioMix>(std::make_unique<SilentAudio>())),
      prefs_(std::make_unique<PreferenceStore>(*trace_)),
      analytics_(std::make_unique<Analytics>(*trace_, time_)),
      ads_(std::make_unique<Ads>(*trace_, time_)),
      app_(std::make_unique<App>(*trace_)),
      random_(std::make_unique<Random>()),
      scheduler_(std::make_unique<Scheduler>(sceneTime_, sceneFrame_)),
      tweens_(std::make_unique<Tweens>(sceneTime_, *trace_)),
      input_(std::make_unique<Input>(*this)),
      keys_(std::make_unique<Keys>()),
      contacts_(std::make_unique<Contacts>()),
      world_(std::make_unique<World>(*this)) {}

Engine::~Engine() = default;

void Engine::setAudio(std::unique_ptr<AudioOut> a) { audio_->setBackEnd(std::move(a)); }

ScreenMapping Engine::screen() const { return {app_->screenWidth(), app_->screenHeight()}; }

void Engine::stepFixed() {
  ++frame_;
  dt_ = 1.0f / 60.0f;
  time_ = static_cast<double>(frame_) / 60.0;
  step(-1);
}

void Engine::hold(bool on) {
  if (on == held_) return;
  held_ = on;
  audio_->hold(on);
}

void Engine::step(double dt) {
  // What the frame did, and what was done since the last one, reaches the trace's file as it ends.
  struct FlushAtEnd {
    Trace& trace;
    ~FlushAtEnd() { trace.flush(); }
  } flushAtEnd{*trace_};
  if (dt >= 0) {
    ++frame_;
    dt_ = static_cast<float>(dt);
    time_ += dt;
  }
  // A card shown during the last frame holds this one still.
  hold(ads_->card().has_value());
  if (held_) {
    world_->eachUpdater([](Script& s) {
      if (s.started() && s.runsUnderAdvert()) s.update();
    });
    ads_->tick();
    world_->endOfFrame();
    scheduler_->sweep();
    return;
  }
  // Fixed frames count the scene's own frames over 60, as the frame clock does, so that no error
  // builds up; a window's frames add their measured length.
  ++sceneFrame_;
  sceneTime_ = dt >= 0 ? sceneTime_ + dt : static_cast<double>(sceneFrame_) / 60.0;

  // Start: once, before the first update, on the first frame after the first activation.
  auto starts = std::move(world_->pendingStarts());
  world_->pendingStarts().clear();
  for (auto& w : starts) {
    Script* s = w.get();
    if (!s || s->started()) continue;
    if (!s->isActiveAndEnabled()) {
      world_->pendingStarts().push_back(w);
      continue;
    }
    world_->markStarted(*s);
    s->start();
  }

  world_->eachUpdater([](Script& s) {
    if (s.started()) s.update();
  });

  scheduler_->tick();
  tweens_->tick();
  world_->eachTicking([this](Component& c) { c.tick(dt_); });
  world_->eachUpdater([](Script& s) {
    if (s.started()) s.lateUpdate();
  });
  contacts_->tick();
  ads_->tick();
  world_->endOfFrame();
  scheduler_->sweep();
}

}  // namespace dig
