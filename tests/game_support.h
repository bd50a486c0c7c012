#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "guide/keys.h"
#include "platform/engine.h"
#include "platform/world.h"

namespace dig::test {

// One frame, and the millisecond the trace rounds its times to.
constexpr double kFrame = 1.0 / 60 + 0.001;

// The real game headless: its scripts, its scene files, a preference store and a trace of its own.
// Behaviour tests drive it with play-file commands, through the same input path as a finger.
class GameRun {
 public:
  // `select` is "H:S" as on the command line, or empty; `args` adds further options.
  explicit GameRun(const std::string& startScene, const std::string& select = "",
                   const std::vector<std::string>& args = {});
  ~GameRun();
  Engine engine;
  // The keys' guide lasts across plays, as it lasts across frames in the game.
  std::unique_ptr<KeyGuide> keys;

  // Runs play-file commands ("wait 1.5", "tap LandPlowing2.handle", ...); returns the exit code.
  int play(const std::string& commands);
  // Replaces the loaded scene with one made of this scene-file text (instances of the real prefabs).
  void loadScene(const std::string& json, const std::string& name = "TestScene");
  // Every trace event so far, or those of one kind.
  std::vector<nlohmann::json> events(const std::string& ev = "");
  // Times of the events of one kind whose field `key` equals `value`.
  std::vector<double> times(const std::string& ev, const std::string& key, const std::string& value);
  GameObject& at(const std::string& target);
  template <class T>
  T& script() {
    T* s = engine.world().findFirst<T>();
    if (!s) throw std::runtime_error(std::string("no ") + T::kTypeName + " loaded");
    return *s;
  }
  const std::string& prefsFile() const { return prefsFile_; }
  const std::string& dir() const { return dir_; }
  const std::string& message() const { return message_; }

 private:
  std::string dir_, prefsFile_, traceFile_, message_;
};

// A trace event matches when every listed field equals the given value.
using Match = std::vector<std::pair<std::string, nlohmann::json>>;
std::vector<nlohmann::json> matching(GameRun& run, const std::string& ev, const Match& m);
std::vector<double> timesOf(GameRun& run, const std::string& ev, const Match& m);

// One expected event of an activity's timeline: the `nth` event of kind `ev` matching `match`
// comes `after` seconds past `base` (a time of the run), to within a frame.
struct Expected {
  double base;
  double after;
  const char* ev;
  Match match;
  size_t nth = 0;
};
void expectTimeline(GameRun& run, const std::vector<Expected>& steps);

// The colour an object's picture is drawn with in the frame as it stands; none when it isn't drawn.
std::optional<Color> drawnColor(GameRun& run, const std::string& target);
// Drawn dimmed: darker and fainter than its picture's own colour.
void expectDimmed(GameRun& run, const std::string& target, bool dimmed);

// The sounds played within a frame of time t, in order.
std::vector<std::string> soundsAt(GameRun& run, double t);
// A step's cheer as heard at time t: a sparkle's sound and a voice's praise, each one of its list,
// then the placing sound, and nothing else in that frame.
void expectCheerSoundsAt(GameRun& run, double t);

// The centre of a target's rectangle on screen.
Vec2 centreOf(GameRun& run, const std::string& target);
// Fingers go down together, each at its own place, drag to one spot a step a frame for half a
// second, and lift.
void dragTogether(GameRun& run, const std::vector<std::pair<long, Vec2>>& fingers, Vec2 to);

// In the workshop: skips the assembly with its next control, fuels the truck and follows it to
// the building site. Returns the play's exit code (0 once the site has loaded).
int workshopToSite(GameRun& run);

}  // namespace dig::test
