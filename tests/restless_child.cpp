#include "restless_child.h"

#include "platform/components.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/world.h"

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

// Any key at all, the ones the game reads and the ones it doesn't, as a play file's `key` presses it.
void RestlessChild::bangAKey() {
  static const char* const kKeys[] = {"space", "return", "escape", "left",      "right", "up",
                                      "down",  "a",      "tab",    "backspace", "f"};
  std::uniform_int_distribution<size_t> pick(0, std::size(kKeys) - 1);
  auto key = keyNamed(kKeys[pick(random_)]);
  if (!key) return;
  engine_.keys().press(key->ask, key->key);
  // Now and then it keeps the key down a while, up to three seconds.
  if (std::uniform_int_distribution<int>(0, 2)(random_) == 0) {
    held_ = *key;
    keyUpIn_ = std::uniform_int_distribution<int>(1, 180)(random_);
    return;
  }
  engine_.keys().release(key->ask, key->key);
}

void RestlessChild::betweenFrames(bool autoplayerIdle) {
  if (keyUpIn_ > 0 && --keyUpIn_ == 0) engine_.keys().release(held_.ask, held_.key);
  if (finger_.dragging()) return finger_.step();
  if (secondTapIn_ > 0 && --secondTapIn_ == 0) return finger_.tap(secondTapAt_);
  // About one fidget every three seconds.
  if (!autoplayerIdle || secondTapIn_ > 0 || keyUpIn_ > 0 ||
      std::uniform_int_distribution<int>(0, 179)(random_) != 0)
    return;
  Vec2 at;
  if (!somethingDrawn(at)) return;
  ++fidgets_;
  int kind = std::uniform_int_distribution<int>(0, 6)(random_);
  if (kind >= 5) return bangAKey();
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
