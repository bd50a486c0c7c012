#include "restless_child.h"

#include "platform/components.h"
#include "platform/draw.h"
#include "platform/engine.h"

namespace dig::test {

bool RestlessChild::somethingDrawn(Vec2& at) {
  std::vector<GameObject*> drawn;
  visitDrawn(engine_.world(), [&](GameObject& o, const std::vector<GameObject*>&) {
    auto* image = o.get<Image>();
    if (image && image->enabled() && o.localRect()) drawn.push_back(&o);
  });
  if (drawn.empty()) return false;
  GameObject* o = drawn[std::uniform_int_distribution<size_t>(0, drawn.size() - 1)(random_)];
  auto r = engine_.input().screenRect(*o);
  if (!r) return false;
  at = r->centre();
  return true;
}

void RestlessChild::betweenFrames(bool autoplayerIdle) {
  if (finger_.dragging()) return finger_.step();
  if (secondTapIn_ > 0 && --secondTapIn_ == 0) return finger_.tap(secondTapAt_);
  // About one fidget every three seconds.
  if (!autoplayerIdle || secondTapIn_ > 0 || std::uniform_int_distribution<int>(0, 179)(random_) != 0) return;
  Vec2 at;
  if (!somethingDrawn(at)) return;
  ++fidgets_;
  int kind = std::uniform_int_distribution<int>(0, 4)(random_);
  if (kind <= 2) return finger_.tap(at);
  if (kind == 3) {
    finger_.tap(at);
    secondTapIn_ = 8;
    secondTapAt_ = at;
    return;
  }
  Vec2 to;
  if (somethingDrawn(to)) finger_.drag(at, to, 0.3);
}

}  // namespace dig::test
