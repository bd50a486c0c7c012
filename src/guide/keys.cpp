#include "guide/keys.h"

#include <cmath>
#include <string>
#include <vector>

#include "flow/MainView2.h"
#include "guide/autoplay.h"
#include "guide/screens.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

KeyGuide::KeyGuide(Engine& engine) : engine_(engine), finger_(engine) {}

KeyGuide::~KeyGuide() = default;

GameObject* KeyGuide::focused() {
  GameObject* o = focus_.get();
  // A new screen, or a control gone or asleep, drops the focus; the ring goes back to the next move.
  if (o && (focusLoads_ != engine_.world().loadCount() || !look::tappable(engine_, *o))) {
    focus_ = {};
    return nullptr;
  }
  return o;
}

void KeyGuide::go(const KeyEvent& e) {
  if (!e.down) {
    if (held_ != e.key) return;
    held_.reset();
    finger_.release();
    return;
  }
  if (held_) return;
  GameObject* o = focused();
  if (!o) return next_->press();
  auto at = look::centre(engine_, *o);
  if (!at) return;
  held_ = e.key;
  finger_.press(*at);
}

void KeyGuide::back() {
  // Every way back is one of these, named so in each screen's data; none of them leaves the game.
  // On the menu, the settings board that is out goes back in by the control that brought it.
  std::vector<std::string> ways = {"Back", "Home"};
  if (auto* menu = engine_.world().findFirst<MainView2>(false); menu && menu->settingsOpen())
    ways.insert(ways.begin(), "Settings");
  for (const std::string& name : ways)
    for (GameObject* c : look::controls(engine_))
      if (c->name() == name) {
        focus_ = {};
        return finger_.tap(*look::centre(engine_, *c));
      }
}

void KeyGuide::moveFocus(Vec2 towards) {
  auto controls = look::controls(engine_);
  if (controls.empty()) return;
  GameObject* from = focused();
  std::optional<Vec2> at = from ? look::centre(engine_, *from) : std::nullopt;
  // The first arrow puts the ring where the next move is, or else in the middle of the screen.
  if (!at) {
    const auto& offered = next_->offered();
    at = offered ? offered->centre()
                 : Vec2{engine_.app().screenWidth() / 2.f, engine_.app().screenHeight() / 2.f};
    towards = {0, 0};
  }
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* c : controls) {
    auto to = look::centre(engine_, *c);
    if (!to || c == from) continue;
    Vec2 d = *to - *at;
    float along = d.x * towards.x + d.y * towards.y;
    float across = std::fabs(d.x * towards.y - d.y * towards.x);
    if (towards != Vec2{0, 0} && along <= 0) continue;
    // The nearest control that way, a step aside counting more than a step along.
    float score = towards == Vec2{0, 0} ? std::hypot(d.x, d.y) : along + 2 * across;
    if (!best || score < bestScore) best = c, bestScore = score;
  }
  if (!best) return;
  focus_ = best;
  focusLoads_ = engine_.world().loadCount();
}

void KeyGuide::betweenFrames() {
  std::vector<KeyEvent> events = engine_.keys().take();
  if (!next_) {
    if (events.empty()) return;
    next_ = std::make_unique<Autoplay>(engine_, true, Pace::OnPress);
  }
  for (const KeyEvent& e : events) {
    if (e.ask == Ask::Go) {
      go(e);
      continue;
    }
    if (!e.down) continue;
    switch (e.ask) {
      case Ask::Back:
        back();
        break;
      case Ask::Left:
        moveFocus({-1, 0});
        break;
      case Ask::Right:
        moveFocus({1, 0});
        break;
      case Ask::Up:
        moveFocus({0, -1});
        break;
      case Ask::Down:
        moveFocus({0, 1});
        break;
      default:
        break;
    }
  }
  next_->betweenFrames();
  GameObject* o = focused();
  engine_.keys().showRing(o ? engine_.input().screenRect(*o) : next_->offered());
}

}  // namespace dig
