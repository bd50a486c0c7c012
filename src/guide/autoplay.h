#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/finger.h"
#include "platform/object.h"

namespace dig {

class Engine;
class PreferenceStore;
namespace look {
struct Shown;
}

// How far the autoplayer has built: the house it builds and the step of that house it plays next
// (1 the house's opening sub-level, 2 to 9 the rest, in the order of its levels panel).
struct Progress {
  int house = 1;
  int step = 1;
  bool allBuilt() const { return house > 4; }
  // The step of a house a sub-level is: the three openings (1, 10, 11) are all the first.
  static int stepOf(int sub);
  // The house and level a child would pick next: the last level open in the last house open.
  static Progress furthestOpen(const PreferenceStore& prefs);
  // A washed sub-level moves it on when it is the one it was at; the ninth ends the house.
  void finished(int house, int sub);
};

// One way of playing a screen: it looks at what is drawn and makes the move it offers.
class ScreenPlay {
 public:
  virtual ~ScreenPlay() = default;
  // Whether what is on screen is played this way.
  virtual bool applies() = 0;
  // Called every frame while it applies and no drag is under way; acts when something is offered.
  virtual void act() = 0;
  // What it is waiting for, for the line a stuck run ends with.
  virtual std::string waitingFor() const = 0;
};

// How the autoplayer moves: on its own, or one move at each press of a switch, for a child who plays
// with one.
enum class Pace { Free, OnPress };

// The game playing itself as a child who always does the right next thing would: it looks at what
// the screen offers and acts through the finger, never through a script.
class Autoplay {
 public:
  static constexpr double kStuckAfter = 120;
  // It looks at the screen every few frames, quicker than any child (a drag or a hold is followed
  // every frame): looking is most of what a whole game costs headless.
  static constexpr long kLookEvery = 4;
  // Headless it ends once every house is built; in a window (`stayAtEnd`) it stays on the house
  // screen.
  // At the pace of a switch it never ends and is never stuck: it waits for the child.
  Autoplay(Engine& engine, bool stayAtEnd, Pace pace = Pace::Free);
  ~Autoplay();

  // Looks and acts, once a frame. False when the run is over; exitCode() says how.
  bool betweenFrames();
  int exitCode() const { return exitCode_; }
  const std::string& message() const { return message_; }
  // No gesture of its own is under way.
  bool idle() const { return finger_.idle(); }
  const Progress& progress() const { return progress_; }

  Engine& engine() { return engine_; }
  Finger& finger() { return finger_; }
  // What the screen shows, found again only once the scenes' make-up has changed since the last
  // look (a move's answer, a prompt coming, a scene loading), however many screens ask.
  const look::Shown& shown();
  // The game answered a move, or offered a new one.
  void movedOn();

  // The moves a screen offers, made through the finger. On its own it makes each at once; at the
  // pace of a switch a move waits for the next press, and the screen offers it again until then.
  // True when the move was made.
  bool tap(GameObject& target, Vec2 at);
  // Held until the screen lets go.
  bool hold(GameObject& target, Vec2 at);
  bool drag(GameObject& target, Vec2 from, Vec2 to, double seconds);

  // A press of the switch: the move on offer is made at once, on this frame's look; a press with
  // nothing on offer is spent.
  void press();
  // Where the move a press would make lands, on screen; none while nothing is offered.
  const std::optional<Rect>& offered() const { return offered_; }

 private:
  void watchScenes();
  void watchWashing();
  bool closeAdvertisement();
  // Whether a move may be made now: always on its own; at a switch's pace only with a press
  // waiting, and otherwise the ring goes `where` the move would land.
  bool pressed(std::optional<Rect> where);
  void stop(int code, const std::string& message);
  std::string where() const;

  Engine& engine_;
  bool stayAtEnd_;
  Pace pace_;
  Finger finger_;
  Progress progress_;
  std::vector<std::unique_ptr<ScreenPlay>> screens_;
  ScreenPlay* current_ = nullptr;
  double lastMove_ = 0;
  int loads_ = -1;
  // The sub-level being washed, as the selection had it when the washing scene loaded.
  int washHouse_ = 0, washSub_ = 0;
  bool washed_ = false;
  // A press waiting for the next look, what it would make, and the thing dragged last: a tool
  // goes on over what it cleans without another press.
  bool pressed_ = false;
  std::optional<Rect> offered_;
  Weak<GameObject> dragged_;
  std::unique_ptr<look::Shown> shown_;
  uint64_t shownAt_ = 0;
  bool over_ = false;
  int exitCode_ = 0;
  std::string message_;
};

}  // namespace dig
