/*
 * Gives the scene's components their behaviour: setters that store a value and report it to the
 * trace, a small state machine over an engine audio source, contact registration, particles, and
 * two animators. Particles are worked out from the scene time whenever a frame asks for them,
 * while the tween and the keyed animation add up dt in tick() and write poses into object
 * transforms and images. Effects share one running salt, so the order in which they play decides
 * their patterns. The keyed animation needs its track targets resolved before its ticks can move
 * anything.
 */
#include "platform/components.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/audio_mix.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/trace.h"

namespace dig {

// --- Image ---------------------------------------------------------------------------------------

void Image::setSprite(const std::string& s) {
  sprite_ = s;
  // The value is stored first, so an image not yet on an object keeps it and merely goes untraced.
  if (attached()) engine().trace().sprite(object(), s);
}

void Image::setColor(Color c) {
  color_ = c;
  if (attached()) engine().trace().color(object(), c);
}

void Image::setFillAmount(float f) {
  // Clamped before tracing, so a request for 1.3 is both stored and reported as 1.
  fill_ = std::clamp(f, 0.f, 1.f);
  if (attached()) engine().trace().fill(object(), fill_);
}

void Image::setNativeSize() {
  if (sprite_.empty()) return;
  object().setSize(engine().assets().nativeSize(sprite_));
}

void Text::setText(const std::string& t) {
  text_ = t;
  if (attached()) engine().trace().text(object(), t);
}

// --- AudioSource -----------------------------------------------------------------------------------

AudioSource::~AudioSource() {
  // A negative id means no source was ever created, so there is nothing to release.
  if (source_ >= 0 && attached()) {
    engine().audio().stop(source_);
    engine().audio().destroySource(source_);
  }
}

int AudioSource::source() {
  // Created on first use and then kept, so a source that never sounds costs nothing in the mixer.
  if (source_ < 0) source_ = engine().audio().createSource();
  return source_;
}

void AudioSource::play() {
  // Resuming hands over no clip, loop or volume, so changes to those fields during a pause are not
  // passed on here.
  if (state_ == State::Paused) {
    engine().audio().resume(source());
  } else {
    engine().audio().play(source(), clip, loop, volume);
  }
  state_ = State::Playing;
}

void AudioSource::pause() {
  // A stopped source must not become Paused, or the next play() would resume instead of starting
  // the clip.
  if (state_ != State::Playing) return;
  engine().audio().pause(source());
  state_ = State::Paused;
}

void AudioSource::stop() {
  if (state_ == State::Stopped) return;
  engine().audio().stop(source());
  state_ = State::Stopped;
}

void AudioSource::playOneShot(const std::string& clipName, float scale) {
  // One-shots bypass source_ and state_, so isPlaying() does not report them. Volume 0.5 with
  // scale 0.5 gives 0.25.
  if (!isActiveAndEnabled()) return;
  engine().audio().oneShot(clipName, volume * scale);
}

// Disabling goes through stop(), so a pause is forgotten and enabling again starts the clip from
// its beginning.
void AudioSource::onActivation(bool on) {
  // A disabled source falls silent; a source that plays on its own starts again when enabled.
  if (!on)
    stop();
  else if (playOnAwake && !clip.empty())
    play();
}

Collider::~Collider() = default;

const std::vector<Weak<Script>>& Collider::contactScripts() {
  // The optional tells "not looked yet" from "looked and found none", so an empty result is cached
  // too.
  if (!contactScripts_) {
    contactScripts_.emplace();
    for (auto* s : object().getAll<Script>())
      if (s->handlesContacts()) contactScripts_->emplace_back(s);
  }
  return *contactScripts_;
}
void Collider::onActivation(bool on) {
  if (on)
    engine().contacts().add(*this);
  else
    engine().contacts().remove(*this);
}

// --- ParticleEffect ---------------------------------------------------------------------------------

namespace {
// A small hash, so each particle's randomness follows from its index alone.
float hash01(unsigned a, unsigned b) {
  unsigned h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return (h & 0xFFFFFF) / float(0x1000000);
}
unsigned nextSalt() {
  static unsigned salt = 1;
  return salt++;
}
}  // namespace

void ParticleEffect::play() {
  Vec3 p = object().position();
  if (engine().trace().on()) {
    nlohmann::json f = {{"obj", objectPath(object())}, {"action", "play"}};
    // The position is traced just for a play that follows moveTo(); the flag is cleared below so
    // that a later play in place does not repeat it.
    if (moved_) f["pos"] = toJson(p);
    engine().trace().write("particle", f);
  }
  moved_ = false;
  playedAt_ = engine().sceneTime();
  // Replaying replaces the start time, stop mark and salt together, so particles of the previous
  // run vanish at once.
  stoppedAt_ = -1;
  origin_ = {p.x, p.y};
  salt_ = nextSalt();
}

void ParticleEffect::onActivation(bool on) {
  // Once it has played, enabling it again does not replay it.
  if (on && playOnAwake && !everPlayed()) play();
}

void ParticleEffect::stop() {
  if (engine().trace().on())
    engine().trace().write("particle", {{"obj", objectPath(object())}, {"action", "stop"}});
  // Only the first stop counts: moving the mark later would lengthen the emission after the fact.
  if (playedAt_ >= 0 && stoppedAt_ < 0) stoppedAt_ = engine().sceneTime();
}

void ParticleEffect::moveTo(Vec3 world) {
  object().setPosition(world);
  moved_ = true;
}

bool ParticleEffect::isPlaying(double now) const {
  if (playedAt_ < 0) return false;
  // 1e18 stands for "no end". Played at 10 with duration 1 and lifeMax 1.4, the effect counts as
  // playing until 12.4, when the last possible particle is gone.
  double endEmit = settings.loop ? 1e18 : playedAt_ + settings.duration;
  if (stoppedAt_ >= 0) endEmit = std::min(endEmit, stoppedAt_);
  return now < endEmit + settings.lifeMax;
}

void ParticleEffect::particlesAt(double now, std::vector<Particle>& out) const {
  if (!isPlaying(now)) return;
  const ParticleSettings& s = settings;
  double endEmit = s.loop ? now : playedAt_ + s.duration;
  if (stoppedAt_ >= 0) endEmit = std::min(endEmit, stoppedAt_);
  // Counts streamed births so far: at rate 10, 0.55 s after the start, there are 5, born at 0.1 to
  // 0.5.
  int streamed =
      s.rate > 0 ? static_cast<int>(std::max(0.0, (std::min(now, endEmit) - playedAt_)) * s.rate) : 0;
  // Only particles born within the last lifetime can be alive; skip the rest of a long stream.
  std::vector<int> alive;
  if (now - playedAt_ < s.lifeMax)
    for (int i = 0; i < s.burst; ++i) alive.push_back(i);
  // With rate 10, lifeMax 1 and 3 s of streaming, this starts at index 20, born at 2.1; earlier
  // ones have outlived the longest life.
  int firstStreamed = std::max(0, static_cast<int>(std::floor((now - s.lifeMax - playedAt_) * s.rate)));
  for (int j = firstStreamed; j < streamed; ++j) alive.push_back(s.burst + j);
  Vec2 from = origin_;
  // Reading the position now carries live particles along with the object; otherwise they stay
  // around the point saved by play().
  if (s.followEmitter && attached()) {
    Vec3 p = object().position();
    from = {p.x, p.y};
  }
  for (int i : alive) {
    double born = i < s.burst ? playedAt_ : playedAt_ + (i - s.burst + 1) / s.rate;
    float age = static_cast<float>(now - born);
    // Each index owns seven hash slots, of which 1 to 6 are used, so no two particles or
    // properties share an input.
    float life = lerp(s.lifeMin, s.lifeMax, hash01(salt_, i * 7 + 1));
    // Drops particles whose own life is shorter than lifeMax, and keeps age / life below 1 for the
    // fades.
    if (age < 0 || age >= life) continue;
    float dir = (s.angle + (hash01(salt_, i * 7 + 2) - 0.5f) * s.spread) * 3.14159265f / 180.f;
    float speed = lerp(s.speedMin, s.speedMax, hash01(salt_, i * 7 + 3));
    Vec2 start = from + Vec2{(hash01(salt_, i * 7 + 4) - 0.5f) * s.area.x,
                             (hash01(salt_, i * 7 + 5) - 0.5f) * s.area.y};
    Particle p;
    // Closed-form motion: straight up at speed 400 with gravity -600, after 0.5 s the rise is 200
    // - 75 = 125.
    p.pos = {start.x + std::cos(dir) * speed * age,
             start.y + std::sin(dir) * speed * age + 0.5f * s.gravity * age * age};
    float k = age / life;
    p.size = lerp(s.sizeStart, s.sizeEnd, k);
    // The factor runs from -1 to 1, so spin 180 turns a particle at most 90 degrees either way in
    // 0.5 s.
    p.angle = (hash01(salt_, i * 7 + 6) - 0.5f) * 2 * s.spin * age;
    p.color = s.colors.empty() ? Color{} : s.colors[i % s.colors.size()];
    // With fadeOut 0.3 fading starts at 0.7 of the life; at 0.85 the alpha is halved.
    if (s.fadeOut > 0 && k > 1 - s.fadeOut) p.color.a *= (1 - k) / s.fadeOut;
    // Points into settings, so the result must be used before the sprite list changes.
    p.sprite = s.sprites.empty() ? nullptr : &s.sprites[i % s.sprites.size()];
    out.push_back(p);
  }
}

// --- easing ------------------------------------------------------------------------------------------

float applyEase(Ease e, float t) {
  // Only the input is clamped; OutBack and OutElastic still return values above 1 on the way.
  t = std::clamp(t, 0.f, 1.f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InOutSine:
      return -(std::cos(3.14159265f * t) - 1) / 2;
    case Ease::OutBack: {
      // At t = 0 the terms cancel (1 - c3 + c1 = 0) and at t = 1 both powers vanish, so the ends
      // are exact.
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    }
    case Ease::OutBounce: {
      // Four parabolas that meet at 1, with low points at 0.75, 0.9375 and 0.984375. Each return
      // first shifts t to the middle of its arc.
      const float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
      if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
      return t -= 2.625f / d, n * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
      // At t = 1 the formula would give about 1.0005, leaving the target slightly overshot.
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * 3.14159265f / 3)) + 1;
    }
  }
  return t;
}

Ease easeFromName(const std::string& s, bool& ok) {
  static const std::map<std::string, Ease> names = {
      {"linear", Ease::Linear},       {"outQuad", Ease::OutQuad},      {"inQuad", Ease::InQuad},
      {"inOutQuad", Ease::InOutQuad}, {"inOutSine", Ease::InOutSine},  {"outBack", Ease::OutBack},
      {"outBounce", Ease::OutBounce}, {"outElastic", Ease::OutElastic}};
  auto it = names.find(s);
  // Names are case-sensitive. An unknown one clears ok but still yields a usable ease.
  ok = it != names.end();
  return ok ? it->second : Ease::OutQuad;
}

// --- TweenAnimation ------------------------------------------------------------------------------------

void TweenAnimation::captureBase() {
  // The base is taken once, at the first play. Taking it again mid-tween would make a relative
  // target drift further with every replay.
  if (haveBase_) return;
  haveBase_ = true;
  GameObject& o = object();
  switch (kind) {
    case Kind::LocalMove:
      base_ = o.localPosition();
      break;
    case Kind::Scale:
      base_ = o.localScale();
      break;
    case Kind::Rotate:
      base_ = o.localRotation();
      break;
    case Kind::Fade:
      // A fade keeps its alpha in x, the component apply() reads back.
      base_ = {o.get<Image>() ? o.get<Image>()->color().a : 1.f, 0, 0};
      break;
  }
}

void TweenAnimation::play() {
  if (engine().trace().on())
    engine().trace().write("tweenAnim", {{"obj", objectPath(object())}, {"action", "play"}});
  captureBase();
  // A paused tween goes on from its elapsed time; a finished one starts over, delay included.
  if (finished_) {
    finished_ = false;
    elapsed_ = 0;
  }
  playing_ = true;
}

void TweenAnimation::pause() {
  if (engine().trace().on())
    engine().trace().write("tweenAnim", {{"obj", objectPath(object())}, {"action", "pause"}});
  playing_ = false;
}

void TweenAnimation::apply(float t) {
  GameObject& o = object();
  float e = applyEase(ease, t);
  // A base scale of 1 and a relative value of 0.2 aim for 1.2; otherwise the target is 0.2 itself.
  Vec3 target = relative ? base_ + value : value;
  Vec3 v = lerp(base_, target, e);
  switch (kind) {
    case Kind::LocalMove:
      o.setLocalPosition(v);
      break;
    case Kind::Scale:
      o.setLocalScale(v);
      break;
    case Kind::Rotate:
      o.setLocalRotation(v);
      break;
    case Kind::Fade:
      if (auto* img = o.get<Image>()) img->setAlphaQuiet(lerp(base_.x, target.x, e));
      break;
  }
}

void TweenAnimation::tick(float dt) {
  // haveBase_ also means "has been played", so autoplay fires once and does not undo a later
  // pause().
  if (autoplay && !playing_ && !haveBase_) play();
  if (!playing_ || finished_) return;
  elapsed_ += dt;
  float active = elapsed_ - delay;
  // The delay comes once, before the first pass, and leaves the object's pose alone meanwhile.
  if (active < 0) return;
  float d = std::max(duration, 1e-4f);
  int cycle = static_cast<int>(active / d);
  // loops counts repeats after the first pass, so loops = 1 makes two passes. A yoyo with an odd
  // count ends back at its base.
  if (loops >= 0 && cycle > loops) {
    finished_ = true;
    playing_ = false;
    bool endsBack = loopType == LoopType::Yoyo && (loops % 2 == 1);
    apply(endsBack ? 0.f : 1.f);
    return;
  }
  // Duration 2 and active time 5 give cycle 2 and t = 0.5.
  float t = (active - cycle * d) / d;
  if (loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1 - t;
  apply(t);
}

// --- AnimationController ----------------------------------------------------------------------------------

void AnimationController::play(const std::string& state) {
  if (engine().trace().on())
    engine().trace().write("anim", {{"obj", objectPath(object())}, {"state", state}});
  // The name is not checked: applyPose() ignores an unknown state, leaving the last pose. The new
  // pose appears at the next tick.
  current_ = state;
  time_ = 0;
}

void AnimationController::onActivation(bool on) {
  // Enabling again keeps the current state and its time; the default is for a controller that has
  // none.
  if (on && current_.empty() && !defaultState.empty()) {
    current_ = defaultState;
    time_ = 0;
  }
}

// Stores raw pointers for applyPose(), so it must run again when the objects below change. A
// copied controller holds the old pointers until it runs there.
void AnimationController::resolveTargets() {
  for (auto& [name, st] : states)
    for (auto& tr : st.tracks) {
      tr.resolved = &object();
      if (tr.target.empty()) continue;
      GameObject* cur = &object();
      size_t start = 0;
      // For "Body/Arm" it finds the child "Body", then "Arm" below it. A missing segment leaves
      // null, which applyPose() skips. Among siblings with one name the first wins.
      while (cur && start <= tr.target.size()) {
        size_t slash = tr.target.find('/', start);
        std::string seg =
            tr.target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        for (auto& c : cur->children())
          if (c->name() == seg) {
            next = c.get();
            break;
          }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      tr.resolved = cur;
    }
}

void AnimationController::tick(float dt) {
  if (current_.empty()) return;
  time_ += dt;
  applyPose();
}

namespace {
// Keys must be non-empty and in time order. Between keys at 0 and 2, t = 0.5 blends a quarter of
// the way; outside the range the end key holds.
Vec3 sampleVec(const std::vector<AnimationTrack::Key>& keys, float t) {
  if (t <= keys.front().t) return keys.front().v;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      float span = keys[i].t - keys[i - 1].t;
      float k = span > 0 ? (t - keys[i - 1].t) / span : 1;
      return lerp(keys[i - 1].v, keys[i].v, k);
    }
  }
  return keys.back().v;
}
// Takes the last listed key at or before t with no blending, or the first key when t precedes them
// all.
const AnimationTrack::Key& sampleStep(const std::vector<AnimationTrack::Key>& keys, float t) {
  const AnimationTrack::Key* k = &keys.front();
  for (auto& key : keys)
    if (key.t <= t) k = &key;
  return *k;
}
}  // namespace

void AnimationController::applyPose() {
  auto it = states.find(current_);
  if (it == states.end()) return;
  const AnimationState& st = it->second;
  float t = time_;
  // A looping state of duration 2 at time 5 samples at 1; one that does not loop holds its final
  // pose.
  if (st.loop && st.duration > 0)
    t = std::fmod(t, st.duration);
  else
    t = std::min(t, st.duration);
  for (const auto& tr : st.tracks) {
    GameObject* o = tr.resolved;
    if (!o || tr.keys.empty()) continue;
    using P = AnimationTrack::Property;
    switch (tr.property) {
      case P::Position:
        o->setLocalPosition(sampleVec(tr.keys, t));
        break;
      case P::Rotation:
        o->setLocalRotation(sampleVec(tr.keys, t));
        break;
      case P::Scale:
        o->setLocalScale(sampleVec(tr.keys, t));
        break;
      case P::Alpha:
        if (auto* img = o->get<Image>()) img->setAlphaQuiet(sampleVec(tr.keys, t).x);
        break;
      case P::Sprite:
        if (auto* img = o->get<Image>()) {
          const std::string& s = sampleStep(tr.keys, t).s;
          // setSprite() writes to the trace, so it is called just when the sprite changes, not on
          // each tick.
          if (img->sprite() != s) img->setSprite(s);
        }
        break;
      case P::Active: {
        // The x of the key acts as the switch, and any value but 0 means on.
        bool on = sampleStep(tr.keys, t).v.x != 0;
        if (o->activeSelf() != on) o->setActive(on);
        break;
      }
    }
  }
}

}  // namespace dig
