/*
 * Runs a play file, a list of commands, one a line, against the live game. Loading parses and
 * checks the whole file first, so a mistake near its end is reported before any command runs.
 * betweenFrames then drives it: run() starts a command, and one that takes time sets busy_ and
 * keeps its progress in members until a later call finds it finished. Targets in the text become
 * objects through resolve and screen points through centre. Once over_ is set, by quit, a failure
 * or the last command, no more commands run.
 */
#include "app/player.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/loader.h"
#include "platform/script.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "platform/value_reader.h"
#include "platform/world.h"

namespace dig {

namespace {
// Carriage returns count as blanks too, so a file with Windows line ends parses the same. A string
// of nothing but blanks gives an empty one.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool seconds(const std::string& s, double& out) { return readNumber(s, ranges::seconds, out).empty(); }

bool identifier(std::string_view s) {
  // The casts to unsigned char are needed because the character tests are undefined for negative
  // values, which a plain char can hold in non-ASCII text.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Class.field or Class.field[i]; an index beyond any list refers to no object.
struct FieldTarget {
  std::string cls, field;
  // Stays -1 when the target has no [i], which FieldFinder reads as a plain reference rather than
  // a list item.
  int index = -1;
};
// Splits a target by shape alone, without asking whether the script exists. "RodFilling2.rod[2]"
// gives class RodFilling2, field rod and index 2; "RodFilling2.truck" leaves the index at -1.
// Returning nothing means the text isn't of this form, and resolve then takes it as an object's
// name or path.
std::optional<FieldTarget> fieldTarget(const std::string& target) {
  std::string_view t = target;
  FieldTarget r;
  if (t.size() > 3 && t.back() == ']') {
    size_t open = t.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view digits = t.substr(open + 1, t.size() - open - 2);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    double k = 0;
    // Digits that readNumber refuses, such as too large a number, still make a field target:
    // INT32_MAX lies past the end of a real list, so the lookup ends in no object instead of some
    // other item.
    r.index = readNumber(digits, ranges::index, k).empty() ? static_cast<int>(k) : INT32_MAX;
    t = t.substr(0, open);
  }
  size_t dot = t.find('.');
  // The split is at the first dot and both halves must be identifiers, so "a.b.c" is no field
  // target: its second half still holds a dot.
  if (dot == std::string_view::npos || !identifier(t.substr(0, dot)) || !identifier(t.substr(dot + 1)))
    return std::nullopt;
  r.cls = t.substr(0, dot);
  r.field = t.substr(dot + 1);
  return r;
}

// Finds the object a script field refers to: a reference, or item i of a list of references.
class FieldFinder : public Fields {
 public:
  FieldFinder(const std::string& name, int index) : name_(name), index_(index) {}
  bool found = false;
  GameObject* object = nullptr;
  void field(const char* name, FieldRef ref) override {
    // declare() calls this for each field it lists, and only the one with the wanted name gets
    // through. found and object are separate so that a field that exists but is empty can be told
    // from one that doesn't exist.
    if (name_ != name) return;
    found = true;
    auto pick = [&](const std::vector<GameObject*>& list) {
      if (index_ >= 0 && index_ < static_cast<int>(list.size())) object = list[index_];
    };
    if (auto* r = std::get_if<GameObject**>(&ref)) {
      // An index on a single reference, or none on a list, leaves object null although the field
      // was found.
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
  // The limit is 16 × 2^20 = 16,777,216 bytes.
  auto text = readTextFile(file, 16u << 20);
  if (!text) {
    error = "play file " + file + " cannot be read (it must be a regular file)";
    return false;
  }
  return parse(file, *text, error);
}

bool Player::parse(const std::string& file, const std::string& text, std::string& error) {
  file_ = file;
  commands_.clear();
  // Parsing may throw, for instance when memory runs out; the exception becomes an ordinary error
  // message here, so load reports failure in one way.
  try {
    return parseLines(text, error);
  } catch (const std::exception& e) {
    error = file + ": cannot be read (an unexpected fault: " + std::string(e.what()) + ")";
    return false;
  }
}

bool Player::parseLines(const std::string& text, std::string& error) {
  const std::string& file = file_;
  int n = 0;
  // n counts lines from 0 and goes up on continue as well, so blank and comment lines keep the
  // reported numbers right; messages and commands use n + 1.
  for (size_t start = 0; start < text.size(); ++n) {
    size_t eol = text.find('\n', start);
    std::string raw = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    start = eol == std::string::npos ? text.size() : eol + 1;
    std::string line = raw;
    // A # starts a comment anywhere on the line, so a target or file name can't contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    auto bad = [&](const std::string& why) {
      error = file + ":" + std::to_string(n + 1) + ": " + why + ": " + printable(line);
      return false;
    };
    // Tabs become spaces before the line is checked and split, so the later searches for ' ' and "
    // to " need to know only one kind of blank.
    for (char& c : line)
      if (c == '\t') c = ' ';
    if (std::string why = checkName(line, 4096); !why.empty()) return bad("the line " + why);
    if (line.empty()) continue;
    Command c{n + 1, {}, {}, line, {}, {}};
    std::istringstream words(line);
    words >> c.name;
    std::string rest;
    std::getline(words, rest);
    rest = trim(rest);
    double d;
    if (c.name == "wait") {
      if (std::string why = readNumber(rest, ranges::seconds, d); !why.empty())
        return bad("wait: seconds: " + why);
      c.args = {rest};
      c.values = {d};
    } else if (c.name == "until-scene") {
      std::istringstream a(rest);
      std::string name, s, extra;
      a >> name >> s >> extra;
      if (name.empty() || !extra.empty()) return bad("until-scene expects NAME [SECONDS]");
      // The limit is 120 s when none is given; the text in args and the number in values are kept
      // in step.
      d = 120;
      if (!s.empty())
        if (std::string why = readNumber(s, ranges::seconds, d); !why.empty())
          return bad("until-scene: seconds: " + why);
      c.args = {name, s.empty() ? "120" : s};
      c.values = {d};
    } else if (c.name == "tap" || c.name == "press" || c.name == "release") {
      if (rest.empty()) return bad(c.name + " expects a target");
      c.args = {rest};
    } else if (c.name == "drag") {
      // drag A to B [S]: targets may hold spaces, so " to " splits them and a trailing number is the time.
      size_t to = rest.find(" to ");
      // The first " to " splits the line, so the starting target can't contain it, but the
      // destination can.
      if (to == std::string::npos) return bad("drag expects TARGET to TARGET [SECONDS]");
      std::string a = trim(rest.substr(0, to)), b = trim(rest.substr(to + 4)), s = "0.5";
      d = 0.5;
      // A last word that reads as seconds is taken as the time: "drag A to Slot 2" goes to "Slot"
      // in 2 s. To reach an object named "Slot 2", give the time as well: "drag A to Slot 2 0.5".
      // A destination of one word is kept whole, even if it is a number.
      if (auto last = b.rfind(' '); last != std::string::npos && seconds(b.substr(last + 1), d)) {
        s = b.substr(last + 1);
        b = trim(b.substr(0, last));
      }
      if (a.empty() || b.empty()) return bad("drag expects TARGET to TARGET [SECONDS]");
      c.args = {a, b, s};
      c.values = {d};
    } else if (c.name == "safe-area") {
      std::istringstream a(rest);
      std::string x, y, w, h, extra;
      a >> x >> y >> w >> h >> extra;
      // With fewer than four words h stays empty, and a fifth lands in extra, so these two tests
      // enforce the count.
      if (h.empty() || !extra.empty()) return bad("safe-area expects X Y W H");
      const char* names[] = {"X", "Y", "W", "H"};
      int k = 0;
      for (auto* v : {&x, &y, &w, &h}) {
        const NumberRange& r = k < 2 ? ranges::pixels : ranges::pixelSize;
        if (std::string why = readNumber(*v, r, d); !why.empty())
          return bad(std::string("safe-area: ") + names[k] + ": " + why);
        c.values.push_back(d);
        ++k;
      }
      c.args = {x, y, w, h};
    } else if (c.name == "screenshot" || c.name == "dump") {
      if (rest.empty()) return bad(c.name + " expects a file");
      c.args = {rest};
    } else if (c.name == "key" || c.name == "key-down" || c.name == "key-up" || c.name == "button") {
      if (rest.empty()) return bad(c.name + " expects a name");
      // The name is looked up now and the result stored in the command, so a misspelt key is
      // refused on loading and run() needs no lookup.
      auto named = c.name == "button" ? buttonNamed(rest) : keyNamed(rest);
      if (!named)
        return bad(c.name + ": no " + (c.name == "button" ? "button" : "key") + " is named \"" +
                   printable(rest, 40) + "\"");
      c.args = {rest};
      c.key = *named;
    } else if (c.name == "quit") {
      if (!rest.empty()) return bad("quit takes nothing");
    } else {
      return bad("unknown command \"" + printable(c.name, 40) + "\"");
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

GameObject* Player::resolve(const std::string& target, std::string& why) const {
  World& world = engine_.world();
  // The field form is tried first. If the script exists, its answer is final, even when the field
  // is missing or empty; if it doesn't, the text falls through to the search by name.
  if (auto ref = fieldTarget(target)) {
    if (Script* s = world.findScript(ref->cls)) {
      FieldFinder f(ref->field, ref->index);
      // Uses the script's own declaration as the lookup table: f gets each declared field and
      // keeps the object of the one asked for.
      s->declare(f);
      if (!f.found) {
        why = ref->cls + " has no field " + ref->field;
        return nullptr;
      }
      if (!f.object) why = printable(target) + " refers to no object";
      return f.object;
    }
    // No such script: the text may just be an object's name with a dot in it.
  }
  // A slash selects the search by path, anything else the search by name.
  GameObject* o = target.find('/') != std::string::npos ? world.findPath(target) : world.find(target);
  if (!o)
    why = "no object " + printable(target) + (target.find('/') != std::string::npos ? "" : " is active");
  return o;
}

// Ends the run with a message and an exit code. It returns false in each case, so run() and
// betweenFrames can return its result directly.
bool Player::fail(const Command& c, const std::string& why, int code) {
  message_ = file_ + ":" + std::to_string(c.line) + ": " + why + ": " + printable(c.text);
  std::cerr << "dig-and-build: " << message_ << "\n";
  exitCode_ = code;
  over_ = true;
  return false;
}

// An empty result means that fail() has already been called, so callers just return false and
// report nothing themselves.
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

// Returns true while the game should go on and false once the script is over. A call first checks
// on the command in progress, then starts as many of the following ones as finish at once, so
// several taps in a row can fall between the same two frames.
bool Player::betweenFrames() {
  if (over_) return false;
  if (busy_) {
    const Command& c = commands_[next_];
    if (c.name == "wait") {
      if (engine_.frame() < untilFrame_) return true;
    } else if (c.name == "until-scene") {
      // Both are needed: the count must have moved since the command began, or a reload of the
      // same scene would pass before it happened, and the name must match, or another scene would
      // do.
      if (engine_.world().loadCount() == loadsAtStart_ || engine_.world().sceneName() != c.args[0]) {
        if (engine_.time() + 1e-9 >= until_)
          return fail(c, "scene " + c.args[0] + " did not load in time", 3);
        return true;
      }
    } else if (c.name == "drag") {
      // One step a call: a drag of 0.5 s has 30 steps, so k goes 1/30, 2/30 up to 1. The call
      // after the last move lifts the finger, which leaves a frame with it resting on the target.
      if (step_ < steps_) {
        ++step_;
        float k = static_cast<float>(step_) / steps_;
        engine_.input().move(from_ + (to_ - from_) * k);
        return true;
      }
      engine_.input().up(to_);
    }
    // Reached only when the command in progress has finished; next_ moves on here because run()
    // returned false when it started.
    busy_ = false;
    ++next_;
  }
  while (next_ < commands_.size()) {
    // run() returns false both for a command that needs more frames and for the end of the script;
    // over_ tells them apart, and only the first lets the game continue.
    if (!run(commands_[next_])) return !over_;
    ++next_;
  }
  over_ = true;
  return false;
}

// Returns true when the command is finished, so the caller goes on to the next. False means either
// that busy_ is set and betweenFrames must carry it on, or that over_ is set.
bool Player::run(const Command& c) {
  Input& input = engine_.input();
  if (c.name == "wait") {
    double s = c.values[0];
    // Whole frames: a wait of S seconds is S × 60 frames, rounded to the nearest.
    long frames = std::lround(s * 60.0);
    // A wait that rounds to no frames is finished already: 0.008 s is 0.48 frames and gives 0,
    // while 0.01 s is 0.6 and gives 1.
    if (frames == 0) return true;
    untilFrame_ = engine_.frame() + frames;
    busy_ = true;
    return false;
  }
  if (c.name == "until-scene") {
    // Being in the scene counts only if no load is pending, since a pending one is about to
    // replace it.
    if (engine_.world().sceneName() == c.args[0] && !engine_.world().loadPending()) return true;
    loadsAtStart_ = engine_.world().loadCount();
    until_ = engine_.time() + c.values[0];
    busy_ = true;
    return false;
  }
  if (c.name == "tap" || c.name == "press" || c.name == "release") {
    auto p = centre(c, c.args[0]);
    if (!p) return false;
    // A tap goes through both lines, down and up at the same point in one call; press skips the
    // second and release the first.
    if (c.name != "release") input.down(*p);
    if (c.name != "press") input.up(*p);
    return true;
  }
  if (c.name == "drag") {
    // Both ends are resolved before the finger goes down, so a bad destination fails without
    // leaving a press behind. The points stay fixed even if the objects move during the drag.
    auto a = centre(c, c.args[0]);
    if (!a) return false;
    auto b = centre(c, c.args[1]);
    if (!b) return false;
    from_ = *a;
    to_ = *b;
    // At least one step, even for 0 s, because betweenFrames divides by steps_ and the finger
    // should reach the end before it lifts.
    steps_ = std::max(1, static_cast<int>(std::lround(c.values[0] * 60.0)));
    step_ = 0;
    input.down(from_);
    busy_ = true;
    return false;
  }
  if (c.name == "key" || c.name == "key-down" || c.name == "key-up" || c.name == "button") {
    // key and button do both halves at once; key-down leaves the key held until a key-up for it.
    if (c.name != "key-up") engine_.keys().press(c.key.ask, c.key.key);
    if (c.name != "key-down") engine_.keys().release(c.key.ask, c.key.key);
    return true;
  }
  if (c.name == "safe-area") {
    engine_.app().setSafeArea(
        Rect{float(c.values[0]), float(c.values[1]), float(c.values[2]), float(c.values[3])});
    return true;
  }
  if (c.name == "screenshot") {
    // The renderer is asked for only when a screenshot needs one, and there may be none to give.
    Renderer* renderer = renderer_ ? renderer_() : nullptr;
    if (!renderer) return fail(c, "no drawing back end could be made");
    std::string err;
    if (!renderer->screenshot(buildDrawList(engine_), c.args[0], err)) return fail(c, err);
    return true;
  }
  if (c.name == "dump") {
    std::ofstream out(c.args[0]);
    if (!out) return fail(c, "cannot write " + printable(c.args[0]));
    out << dumpWorld(engine_).dump(1) << "\n";
    // Closing flushes what is still buffered, so a full disk may show only now; that is why the
    // stream is tested again after it.
    out.close();
    if (!out) return fail(c, "cannot write all of " + printable(c.args[0]));
    return true;
  }
  if (c.name == "quit") {
    over_ = true;
    return false;
  }
  return true;
}

}  // namespace dig
