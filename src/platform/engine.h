#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/audio_mix.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/tweens.h"
#include "platform/world.h"

namespace dig {

class Script;

// Scripts register by class name; scene data names the class.
class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>()>;
  template <class T>
  void add() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Script> create(const std::string& name) const;
  bool has(const std::string& name) const { return factories_.count(name) > 0; }

 private:
  std::map<std::string, Factory> factories_;
};

// One run of the game: the clock, the world and every service the scripts reach.
class Engine {
 public:
  Engine();
  ~Engine();

  // Advances one frame of dt seconds: starts, updates, sequences, tweens, animation, contacts,
  // advertisements, then the deferred destroys and scene load. Under an advertisement only the
  // frame clock, the card and the scripts that pace the cards go on.
  void step(double dt);
  // Fixed frames of 1/60 s: the frame's time is its number over 60, so no error builds up.
  void stepFixed();
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  long frame() const { return frame_; }
  // The scene's own clock: it stands still while an advertisement covers the game, so that every
  // wait, tween and effect goes on from where it was when the card closes.
  double sceneTime() const { return sceneTime_; }
  // True while a full-screen advertisement holds the scene still.
  bool held() const { return held_; }

  World& world() { return world_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  Input& input() { return input_; }
  Keys& keys() { return keys_; }
  Contacts& contacts() { return contacts_; }
  Trace& trace() { return trace_; }
  PreferenceStore& prefs() { return prefs_; }
  Analytics& analytics() { return analytics_; }
  Ads& ads() { return ads_; }
  App& app() { return app_; }
  Random& random() { return random_; }
  Assets& assets() { return assets_; }
  ScriptRegistry& scripts() { return scripts_; }
  // The sound every source goes through: the back end behind the parent's sound switches.
  AudioMix& audio() { return audio_; }
  void setAudio(std::unique_ptr<AudioOut> a) { audio_.setBackEnd(std::move(a)); }
  ScreenMapping screen() const { return {app_.screenWidth(), app_.screenHeight()}; }

 private:
  void hold(bool on);
  double time_ = 0;
  float dt_ = 0;
  long frame_ = 0;
  double sceneTime_ = 0;
  long sceneFrame_ = 0;
  bool held_ = false;
  Trace trace_;
  Assets assets_;
  ScriptRegistry scripts_;
  AudioMix audio_;
  PreferenceStore prefs_;
  Analytics analytics_;
  Ads ads_;
  App app_;
  Random random_;
  Scheduler scheduler_;
  Tweens tweens_;
  Input input_;
  Keys keys_;
  Contacts contacts_;
  World world_;  // last: its objects go before the services they use
};

}  // namespace dig
