#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/object.h"

namespace dig {

enum class TweenKind { LocalMove, Move, Rotate, LocalRotate, Scale, Jump, Fade };
const char* tweenKindName(TweenKind k);

// Tweens from the value at start to a target over a duration. Each starts with the frame clock's
// current time, so a tween begun between frames has moved one frame's worth on the next frame.
class Tweens {
 public:
  Tweens(const double& now, class Trace& trace) : now_(now), trace_(trace) {}

  void localMove(GameObject& o, Vec3 to, float dur);
  void move(GameObject& o, Vec3 to, float dur);
  void rotate(GameObject& o, Vec3 to, float dur);
  void localRotate(GameObject& o, Vec3 to, float dur);
  void scale(GameObject& o, Vec3 to, float dur);
  // Along `jumps` arcs rising `power` units above the straight line, landing exactly on the target.
  void jump(GameObject& o, Vec3 to, float power, int jumps, float dur);
  void fade(Image& img, float alpha, float dur);

  void tick();
  int count() const { return static_cast<int>(tweens_.size()); }
  Ease defaultEase = Ease::OutQuad;

 private:
  struct Tween {
    TweenKind kind;
    Weak<GameObject> object;
    Weak<Image> image;
    Vec3 from, to;
    float power = 0;
    int jumps = 0;
    double start;
    float duration;
  };
  void begin(Tween t);
  void apply(Tween& t, float e);
  const double& now_;
  Trace& trace_;
  std::vector<Tween> tweens_;
};

}  // namespace dig
