#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/script.h"

namespace dig {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image final : public Component {
 public:
  static constexpr const char* kTypeName = "Image";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

  const std::string& sprite() const { return sprite_; }
  void setSprite(const std::string& s);
  void setSpriteQuiet(const std::string& s) { sprite_ = s; }
  Color color() const { return color_; }
  void setColor(Color c);
  void setColorQuiet(Color c) { color_ = c; }
  // Fades write the alpha every frame; they are announced once, as a tween.
  void setAlphaQuiet(float a) { color_.a = a; }
  float fillAmount() const { return fill_; }
  void setFillAmount(float f);
  void setFillQuiet(float f) { fill_ = std::clamp(f, 0.f, 1.f); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) {
    fillMethod_ = m;
    GameObject::sceneChanged();
  }
  // Where a fill starts: 0 left/bottom/top-of-circle, 1 right/top, as the art needs.
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) { fillOrigin_ = o; }
  bool raycastTarget() const { return raycast_; }
  void setRaycastTarget(bool r) { raycast_ = r; }
  // Scenery past the design frame: drawn, and got ready ahead, only on a screen that shows it.
  bool beyondFrame() const { return beyondFrame_; }
  void setBeyondFrame(bool on) { beyondFrame_ = on; }
  // Resizes the object to the sprite's own size.
  void setNativeSize();

 private:
  std::string sprite_;
  Color color_;
  float fill_ = 1;
  FillMethod fillMethod_ = FillMethod::None;
  int fillOrigin_ = 0;
  bool raycast_ = true;
  bool beyondFrame_ = false;
};

class Text final : public Component {
 public:
  static constexpr const char* kTypeName = "Text";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }
  enum class Align { Left, Centre, Right };

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  void setTextQuiet(const std::string& t) { text_ = t; }
  float fontSize = 64;
  Color color{0.2f, 0.2f, 0.25f, 1};
  Align align = Align::Centre;
  bool bold = true;
  bool raycast = false;

 private:
  std::string text_;
};

class Button final : public Component {
 public:
  static constexpr const char* kTypeName = "Button";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // A button takes taps only when it is enabled, interactable and on an active object.
  bool takesTaps() const { return isActiveAndEnabled() && interactable_; }

  std::vector<Binding> click, press, release;

 private:
  bool interactable_ = true;
};

// Clips the drawing and the hit testing of its object's children to the object's rectangle.
class Mask final : public Component {
 public:
  static constexpr const char* kTypeName = "Mask";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Mask>(*this); }
};

class AudioSource final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<AudioSource>(*this); }
  ~AudioSource() override;

  std::string clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;

  // Starts the clip; a paused source goes on from where it was paused.
  void play();
  void pause();
  void stop();
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  void playOneShot(const std::string& clipName, float scale = 1);
  void enableFromLoad();

 protected:
  void onActivation(bool on) override;

 private:
  enum class State { Stopped, Playing, Paused };
  int source();
  State state_ = State::Stopped;
  int source_ = -1;
};

class Collider final : public Component {
 public:
  static constexpr const char* kTypeName = "Collider";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Collider>(*this); }
  ~Collider() override;
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vec2 size{100, 100};  // box, in the object's local units
  float radius = 50;    // circle
  Vec2 offset{};
  // A box without its own size takes the object's extent.
  bool sizeFromObject = true;
  // The scripts on this object that take contacts: found once, as scripts are not added later.
  const std::vector<Weak<Script>>& contactScripts();

 protected:
  void onActivation(bool on) override;

 private:
  std::optional<std::vector<Weak<Script>>> contactScripts_;
};

struct ParticleSettings {
  std::vector<std::string> sprites;
  int burst = 20;      // particles at play
  float rate = 0;      // particles a second while emitting
  float duration = 1;  // how long it emits
  bool loop = false;
  float lifeMin = 0.8f, lifeMax = 1.4f;
  float speedMin = 200, speedMax = 500;
  float angle = 90, spread = 360;  // degrees; 90 is straight up
  float gravity = -600;            // units/s², negative falls
  float sizeStart = 40, sizeEnd = 10;
  float spin = 180;  // degrees a second, either way
  std::vector<Color> colors{{1, 1, 1, 1}};
  float fadeOut = 0.3f;  // last part of the life spent fading
  Vec2 area{};           // spawn rectangle around the origin
  // Particles move with their emitter (a blower's puffs), or stay where they were let go.
  bool followEmitter = true;
};

// An emitter. Particles are a pure function of their spawn time, so nothing is stepped per frame and
// any frame can be drawn exactly.
class ParticleEffect final : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleEffect";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<ParticleEffect>(*this); }

  ParticleSettings settings;
  bool playOnAwake = false;

  void play();
  void stop();
  // Moves the effect's object before it plays, in world units.
  void moveTo(Vec3 world);
  bool isPlaying(double now) const;

  struct Particle {
    Vec2 pos;
    float size, angle;
    Color color;
    const std::string* sprite;
  };
  void particlesAt(double now, std::vector<Particle>& out) const;
  bool everPlayed() const { return playedAt_ >= 0; }

 protected:
  void onActivation(bool on) override;

 private:
  double playedAt_ = -1;
  double stoppedAt_ = -1;
  Vec2 origin_{};
  bool moved_ = false;
  unsigned salt_ = 0;
};

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, InOutSine, OutBack, OutBounce, OutElastic };
float applyEase(Ease e, float t);
Ease easeFromName(const std::string& s, bool& ok);

// A tween authored in scene data on its object: scripts only play and pause it.
class TweenAnimation final : public Component {
 public:
  static constexpr const char* kTypeName = "TweenAnimation";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<TweenAnimation>(*this); }
  enum class Kind { LocalMove, Scale, Rotate, Fade };
  enum class LoopType { Restart, Yoyo };

  Kind kind = Kind::Scale;
  Vec3 value{};  // the target (or the offset, when relative)
  bool relative = false;
  float duration = 1;
  float delay = 0;
  int loops = 0;  // -1 for ever
  LoopType loopType = LoopType::Yoyo;
  Ease ease = Ease::InOutSine;
  bool autoplay = false;

  void play();
  void pause();
  bool playing() const { return playing_; }
  void tick(float dt) override;

 private:
  void captureBase();
  void apply(float t);
  bool playing_ = false;
  bool haveBase_ = false;
  bool finished_ = false;
  Vec3 base_{};
  float elapsed_ = 0;
};

struct AnimationTrack {
  std::string target;  // path below the controller's object; empty for the object itself
  enum class Property { Position, Rotation, Scale, Sprite, Active, Alpha } property;
  struct Key {
    float t;
    Vec3 v;
    std::string s;
  };
  std::vector<Key> keys;
  GameObject* resolved = nullptr;
};

struct AnimationState {
  float duration = 1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
};

class AnimationController final : public Component {
 public:
  static constexpr const char* kTypeName = "AnimationController";
  std::string typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<AnimationController>(*this); }

  std::map<std::string, AnimationState> states;
  std::string defaultState;

  // Restarts the named state; it runs while the controller is enabled.
  void play(const std::string& state);
  const std::string& current() const { return current_; }
  float stateTime() const { return time_; }
  void tick(float dt) override;
  void resolveTargets();

 protected:
  void onActivation(bool on) override;

 private:
  void applyPose();
  std::string current_;
  float time_ = 0;
};

}  // namespace dig
