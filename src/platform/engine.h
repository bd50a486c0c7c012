#pragma once

#include <memory>

namespace dig {

class Ads;
class Analytics;
class App;
class Assets;
class AudioMix;
class AudioOut;
class Contacts;
class Input;
class Keys;
class PreferenceStore;
class Random;
class Scheduler;
class ScriptRegistry;
class Trace;
class Tweens;
class World;
struct ScreenMapping;

// One run of the game: the clock, the world and every service the scripts reach. The services are
// only named here, so that a script includes the few it uses and a change to one rebuilds only them.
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

  World& world() { return *world_; }
  Scheduler& scheduler() { return *scheduler_; }
  Tweens& tweens() { return *tweens_; }
  Input& input() { return *input_; }
  Keys& keys() { return *keys_; }
  Contacts& contacts() { return *contacts_; }
  Trace& trace() { return *trace_; }
  PreferenceStore& prefs() { return *prefs_; }
  Analytics& analytics() { return *analytics_; }
  Ads& ads() { return *ads_; }
  App& app() { return *app_; }
  Random& random() { return *random_; }
  Assets& assets() { return *assets_; }
  ScriptRegistry& scripts() { return *scripts_; }
  // The sound every source goes through: the back end behind the parent's sound switches.
  AudioMix& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioOut> a);
  ScreenMapping screen() const;

 private:
  void hold(bool on);
  double time_ = 0;
  float dt_ = 0;
  long frame_ = 0;
  double sceneTime_ = 0;
  long sceneFrame_ = 0;
  bool held_ = false;
  std::unique_ptr<Trace> trace_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<ScriptRegistry> scripts_;
  std::unique_ptr<AudioMix> audio_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Keys> keys_;
  std::unique_ptr<Contacts> contacts_;
  std::unique_ptr<World> world_;  // last: its objects go before the services they use
};

}  // namespace dig
