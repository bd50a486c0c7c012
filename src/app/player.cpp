#include "app/player.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/dump.h"
#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/script.h"

namespace dig {

namespace {
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool seconds(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0;
}

// Finds the object a script field refers to: a reference, or item i of a list of references.
class FieldFinder : public Fields {
 public:
  FieldFinder(const std::string& name, int index) : name_(name), index_(index) {}
  bool found = false;
  GameObject* object = nullptr;
  void field(const char* name, FieldRef ref) override {
    if (name_ != name) return;
    found = true;
    auto pick = [&](const std::vector<GameObject*>& list) {
      if (index_ >= 0 && index_ < static_cast<int>(list.size())) object = list[index_];
    };
    if (auto* r = std::get_if<GameObject**>(&ref)) {
      if (index_ < 0) object = **r;
    } else if (auto* l = std::get_if<std::vector<GameObject*>*>(&ref)) {
      pick(**l);
    } else if (auto* c = std::get_if<ComponentSlot>(&ref)) {
      if (index_ < 0) object = c->current();
    } else if (auto* cl = std::get_if<ComponentListSlot>(&ref)) {
      pick(cl->current());
    }
  }
  using Fields::method;

 private:
  std::string name_;
  int index_;
};
}  // namespace

bool Player::load(const std::string& file, std::string& error) {
  file_ = file;
  std::ifstream in(file);
  if (!in) {
    error = "play file " + file + " cannot be read";
    return false;
  }
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    std::string line = raw;
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    Command c{n, {}, {}, line};
    std::istringstream words(line);
    words >> c.name;
    std::string rest;
    std::getline(words, rest);
    rest = trim(rest);
    auto bad = [&](const std::string& why) {
      error = file + ":" + std::to_string(n) + ": " + why + ": " + line;
      return false;
    };
    double d;
    if (c.name == "wait") {
      if (!seconds(rest, d)) return bad("wait expects a number of seconds");
      c.args = {rest};
    } else if (c.name == "until-scene") {
      std::istringstream a(rest);
      std::string name, s, extra;
      a >> name >> s >> extra;
      if (name.empty() || !extra.empty() || (!s.empty() && !seconds(s, d)))
        return bad("until-scene expects NAME [SECONDS]");
      c.args = {name, s.empty() ? "120" : s};
    } else if (c.name == "tap" || c.name == "press" || c.name == "release") {
      if (rest.empty()) return bad(c.name + " expects a target");
      c.args = {rest};
    } else if (c.name == "drag") {
      // drag A to B [S]: targets may hold spaces, so " to " splits them and a trailing number is the time.
      size_t to = rest.find(" to ");
      if (to == std::string::npos) return bad("drag expects TARGET to TARGET [SECONDS]");
      std::string a = trim(rest.substr(0, to)), b = trim(rest.substr(to + 4)), s = "0.5";
      if (auto last = b.rfind(' '); last != std::string::npos && seconds(b.substr(last + 1), d)) {
        s = b.substr(last + 1);
        b = trim(b.substr(0, last));
      }
      if (a.empty() || b.empty()) return bad("drag expects TARGET to TARGET [SECONDS]");
      c.args = {a, b, s};
    } else if (c.name == "safe-area") {
      std::istringstream a(rest);
      std::string x, y, w, h, extra;
      a >> x >> y >> w >> h >> extra;
      double v;
      char* end;
      bool ok = !h.empty() && extra.empty();
      for (auto* s : {&x, &y, &w, &h}) {
        v = std::strtod(s->c_str(), &end);
        ok = ok && !s->empty() && *end == '\0' && std::isfinite(v);
      }
      if (!ok) return bad("safe-area expects X Y W H");
      c.args = {x, y, w, h};
    } else if (c.name == "screenshot" || c.name == "dump") {
      if (rest.empty()) return bad(c.name + " expects a file");
      c.args = {rest};
    } else if (c.name == "quit") {
      if (!rest.empty()) return bad("quit takes nothing");
    } else {
      return bad("unknown command \"" + c.name + "\"");
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

GameObject* Player::resolve(const std::string& target, std::string& why) const {
  World& world = engine_.world();
  static const std::regex fieldRef(R"(^([A-Za-z_]\w*)\.([A-Za-z_]\w*)(?:\[(\d+)\])?$)");
  std::smatch m;
  if (std::regex_match(target, m, fieldRef)) {
    if (Script* s = world.findScript(m[1])) {
      FieldFinder f(m[2], m[3].matched ? std::stoi(m[3]) : -1);
      s->declare(f);
      if (!f.found) {
        why = std::string(m[1]) + " has no field " + std::string(m[2]);
        return nullptr;
      }
      if (!f.object) why = target + " refers to no object";
      return f.object;
    }
    // No such script: the text may just be an object's name with a dot in it.
  }
  GameObject* o = target.find('/') != std::string::npos ? world.findPath(target) : world.find(target);
  if (!o) why = "no object " + target + (target.find('/') != std::string::npos ? "" : " is active");
  return o;
}

bool Player::fail(const Command& c, const std::string& why, int code) {
  message_ = file_ + ":" + std::to_string(c.line) + ": " + why + ": " + c.text;
  std::cerr << "dig-and-build: " << message_ << "\n";
  exitCode_ = code;
  over_ = true;
  return false;
}

std::optional<Vec2> Player::centre(const Command& c, const std::string& target) {
  std::string why;
  GameObject* o = resolve(target, why);
  if (!o) {
    fail(c, why);
    return std::nullopt;
  }
  auto r = engine_.input().screenRect(*o);
  if (!r) {
    fail(c, target + " has no rectangle on screen");
    return std::nullopt;
  }
  return r->centre();
}

bool Player::betweenFrames() {
  if (over_) return false;
  if (busy_) {
    const Command& c = commands_[next_];
    if (c.name == "wait") {
      if (engine_.frame() < untilFrame_) return true;
    } else if (c.name == "until-scene") {
      if (engine_.world().loadCount() == loadsAtStart_ || engine_.world().sceneName() != c.args[0]) {
        if (engine_.time() + 1e-9 >= until_)
          return fail(c, "scene " + c.args[0] + " did not load in time", 3);
        return true;
      }
    } else if (c.name == "drag") {
      if (step_ < steps_) {
        ++step_;
        float k = static_cast<float>(step_) / steps_;
        engine_.input().move(from_ + (to_ - from_) * k);
        return true;
      }
      engine_.input().up(to_);
    }
    busy_ = false;
    ++next_;
  }
  while (next_ < commands_.size()) {
    if (!run(commands_[next_])) return !over_;
    ++next_;
  }
  over_ = true;
  return false;
}

bool Player::run(const Command& c) {
  Input& input = engine_.input();
  if (c.name == "wait") {
    double s = std::stod(c.args[0]);
    // Whole frames: a wait of S seconds is S × 60 frames, rounded to the nearest.
    long frames = std::lround(s * 60.0);
    if (frames == 0) return true;
    untilFrame_ = engine_.frame() + frames;
    busy_ = true;
    return false;
  }
  if (c.name == "until-scene") {
    if (engine_.world().sceneName() == c.args[0] && !engine_.world().loadPending()) return true;
    loadsAtStart_ = engine_.world().loadCount();
    until_ = engine_.time() + std::stod(c.args[1]);
    busy_ = true;
    return false;
  }
  if (c.name == "tap" || c.name == "press" || c.name == "release") {
    auto p = centre(c, c.args[0]);
    if (!p) return false;
    if (c.name != "release") input.down(*p);
    if (c.name != "press") input.up(*p);
    return true;
  }
  if (c.name == "drag") {
    auto a = centre(c, c.args[0]);
    if (!a) return false;
    auto b = centre(c, c.args[1]);
    if (!b) return false;
    from_ = *a;
    to_ = *b;
    steps_ = std::max(1, static_cast<int>(std::lround(std::stod(c.args[2]) * 60.0)));
    step_ = 0;
    input.down(from_);
    busy_ = true;
    return false;
  }
  if (c.name == "safe-area") {
    engine_.app().setSafeArea(
        Rect{std::stof(c.args[0]), std::stof(c.args[1]), std::stof(c.args[2]), std::stof(c.args[3])});
    return true;
  }
  if (c.name == "screenshot") {
    Renderer* renderer = renderer_ ? renderer_() : nullptr;
    if (!renderer) return fail(c, "no drawing back end could be made");
    std::string err;
    if (!renderer->screenshot(buildDrawList(engine_), c.args[0], err)) return fail(c, err);
    return true;
  }
  if (c.name == "dump") {
    std::ofstream out(c.args[0]);
    if (!out) return fail(c, "cannot write " + c.args[0]);
    out << dumpWorld(engine_).dump(1) << "\n";
    return true;
  }
  if (c.name == "quit") {
    over_ = true;
    return false;
  }
  return true;
}

}  // namespace dig
