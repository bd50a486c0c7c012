/*
 * Carries objects and images from their present values to targets over time. The public calls read
 * the starting value and pass a tween to begin(), which traces it, stamps the clock and stores it;
 * tick() turns elapsed time into a fraction and apply() sets the value. Objects are held weakly,
 * and an empty reference marks a tween for removal, whether its object died or it finished. Tweens
 * on the same property don't cancel each other: the one begun last is applied last.
 */
#include "platform/tweens.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/trace.h"

namespace dig {

const char* tweenKindName(TweenKind k) {
  switch (k) {
    case TweenKind::LocalMove:
      return "localMove";
    case TweenKind::Move:
      return "move";
    case TweenKind::Rotate:
      return "rotate";
    case TweenKind::LocalRotate:
      return "localRotate";
    case TweenKind::Scale:
      return "scale";
    case TweenKind::Jump:
      return "jump";
    case TweenKind::Fade:
      return "fade";
  }
  return "";
}

namespace {
// Turning takes the short way round, as a rotation tween does by default.
float shortestDelta(float from, float to) {
  // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
  // -340, then +20.
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

void Tweens::begin(Tween t) {
  GameObject* o = t.object.get();
  if (trace_.on() && o) {
    nlohmann::json f = {{"obj", objectPath(*o)}, {"kind", tweenKindName(t.kind)}};
    // A fade has only one number, the alpha carried in x.
    if (t.kind == TweenKind::Fade)
      f["to"] = t.to.x;
    else
      f["to"] = toJson(t.to);
    f["dur"] = t.duration;
    if (t.kind == TweenKind::Jump) {
      f["power"] = t.power;
      f["jumps"] = t.jumps;
    }
    trace_.write("tween", f);
  }
  t.start = now_;
  // Set at once and never stored, so tick() never divides by a zero duration.
  if (t.duration <= 0) {
    apply(t, 1);
    return;
  }
  tweens_.push_back(std::move(t));
}

void Tweens::localMove(GameObject& o, Vec3 to, float dur) {
  // The zero before dur is the start time, which begin() overwrites.
  begin({TweenKind::LocalMove, &o, {}, o.localPosition(), to, 0, 0, 0, dur});
}
void Tweens::move(GameObject& o, Vec3 to, float dur) {
  begin({TweenKind::Move, &o, {}, o.position(), to, 0, 0, 0, dur});
}
void Tweens::rotate(GameObject& o, Vec3 to, float dur) {
  begin({TweenKind::Rotate, &o, {}, o.rotation(), to, 0, 0, 0, dur});
}
void Tweens::localRotate(GameObject& o, Vec3 to, float dur) {
  begin({TweenKind::LocalRotate, &o, {}, o.localRotation(), to, 0, 0, 0, dur});
}
void Tweens::scale(GameObject& o, Vec3 to, float dur) {
  begin({TweenKind::Scale, &o, {}, o.localScale(), to, 0, 0, 0, dur});
}
void Tweens::jump(GameObject& o, Vec3 to, float power, int jumps, float dur) {
  // At least one jump, since with zero the phase would stay 0 and the arc flat.
  begin({TweenKind::Jump, &o, {}, o.localPosition(), to, power, std::max(1, jumps), 0, dur});
}
void Tweens::fade(Image& img, float alpha, float dur) {
  begin({TweenKind::Fade, &img.object(), &img, {img.color().a, 0, 0}, {alpha, 0, 0}, 0, 0, 0, dur});
}

void Tweens::apply(Tween& t, float e) {
  GameObject* o = t.object.get();
  if (!o) return;
  // At the end the target itself is set, so no rounding from the interpolation remains.
  bool done = e >= 1;
  switch (t.kind) {
    case TweenKind::LocalMove:
      o->setLocalPosition(done ? t.to : lerp(t.from, t.to, e));
      break;
    case TweenKind::Move:
      o->setPosition(done ? t.to : lerp(t.from, t.to, e));
      break;
    case TweenKind::Scale:
      o->setLocalScale(done ? t.to : lerp(t.from, t.to, e));
      break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
      Vec3 r = t.to;
      // Part-way angles may leave the usual range: from 350 to 10 passes 360 at the half, then
      // ends on 10.
      if (!done)
        r = {t.from.x + shortestDelta(t.from.x, t.to.x) * e, t.from.y + shortestDelta(t.from.y, t.to.y) * e,
             t.from.z + shortestDelta(t.from.z, t.to.z) * e};
      if (t.kind == TweenKind::Rotate)
        o->setRotation(r);
      else
        o->setLocalRotation(r);
      break;
    }
    case TweenKind::Jump: {
      if (done) {
        o->setLocalPosition(t.to);
        break;
      }
      Vec3 p = lerp(t.from, t.to, e);
      float phase = e * t.jumps;
      phase -= std::floor(phase);
      // The parabola is 0 at both ends of an arc and 1 in its middle. With two jumps, e = 0.25
      // gives phase 0.5 and the full power, and e = 0.5 is back on the line.
      p.y += t.power * 4 * phase * (1 - phase);
      o->setLocalPosition(p);
      break;
    }
    case TweenKind::Fade:
      // The image can be gone while its object lives on; then nothing is set.
      if (Image* img = t.image.get()) img->setAlphaQuiet(done ? t.to.x : lerp(t.from.x, t.to.x, e));
      break;
  }
}

void Tweens::tick() {
  // Tweens begun while this runs wait for the next frame; those on destroyed objects are dropped.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (!t.object) continue;
    float raw = static_cast<float>((now_ - t.start) / t.duration);
    // Summed frame times may fall just short of the duration, and a late frame may overshoot it;
    // both end at exactly 1.
    if (now_ - t.start + 1e-6 >= t.duration) raw = 1;
    // Jumps move their horizontal part at an even pace, with the arcs riding on top.
    float e = t.kind == TweenKind::Jump ? raw : applyEase(defaultEase, raw);
    // Makes apply() take its final branch whatever the ease returns for 1.
    if (raw >= 1) e = 1;
    apply(t, e);
    // Cleared only after apply(), which needs the object; the erase below then removes the tween.
    if (raw >= 1) t.object = {};
  }
  std::erase_if(tweens_, [](const Tween& t) { return !t.object; });
}

}  // namespace dig
