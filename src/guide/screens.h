#pragma once

#include <optional>
#include <string>
#include <vector>

#include "guide/autoplay.h"
#include "platform/object.h"

namespace dig {

class Button;

// What a player can tell from the screen.
namespace look {
// The centre of the object's rectangle on screen, in pixels; none when it has no extent.
std::optional<Vec2> centre(Engine& engine, const GameObject& o);
// A finger put down at the object's centre lands on it: nothing covers it there, and no other
// control sits in between.
bool landsOn(Engine& engine, const GameObject& o);
// The button takes taps and a finger reaches it.
bool tappable(Engine& engine, const GameObject& o);
// Something on it follows a dragging finger.
bool draggable(const GameObject& o);
// Every shown button a finger can tap now, in scene order.
std::vector<GameObject*> controls(Engine& engine);

// The kinds of thing the screens look for among what is shown, each in scene order, found in one
// walk over the scene.
struct Shown {
  std::vector<GameObject*> parts;    // tagged as parts: the ones to drag and the places they go
  std::vector<GameObject*> hints;    // tagged as hints
  std::vector<GameObject*> buttons;  // with a button
  std::vector<GameObject*> gauges;   // with a filling picture drawn
  std::vector<GameObject*> washing;  // named as a washing tool or as what one cleans
  void take(Engine& engine);
};
}  // namespace look

// Remembers since when each thing has been seen without a break, so that a move waits until a
// child would have noticed it.
class Sightings {
 public:
  // Records what is seen this frame; everything else is forgotten.
  void see(const std::vector<GameObject*>& now, double t);
  double seenFor(const GameObject& o, double t) const;
  bool changed() const { return changed_; }

 private:
  std::vector<std::pair<Weak<GameObject>, double>> seen_;
  bool changed_ = false;
};

// The house screen: the card of the house being built, then its next level button.
class HouseChoice : public ScreenPlay {
 public:
  explicit HouseChoice(Autoplay& a) : a_(a) {}
  bool applies() override;
  void act() override;
  std::string waitingFor() const override { return waiting_; }

 private:
  void tap(GameObject& o, const std::string& what);
  Autoplay& a_;
  std::string waiting_;
  double next_ = 0;
  double letGoAt_ = 0;  // when a grown-up's finger on a lock lifts
  int loads_ = -1;
};

// The workshop's assembly: each part in the list dragged onto the slot that shows its picture.
class PartsPlay : public ScreenPlay {
 public:
  explicit PartsPlay(Autoplay& a) : a_(a) {}
  bool applies() override;
  void act() override;
  std::string waitingFor() const override { return "a part in the list to drag onto its place on the truck"; }

 private:
  Autoplay& a_;
  Weak<GameObject> dragged_;
  double next_ = 0;
};

// The wash: the tool that has come in, dragged over what it cleans until it is done.
class ToolsPlay : public ScreenPlay {
 public:
  explicit ToolsPlay(Autoplay& a) : a_(a) {}
  bool applies() override;
  void act() override;
  std::string waitingFor() const override { return waiting_; }

 private:
  Autoplay& a_;
  std::string waiting_ = "a washing tool to come in";
  Weak<GameObject> tool_;
  Vec2 lastAt_{};
  double stillSince_ = 0;
  int left_ = -1;
  double next_ = 0;
};

// Every other screen: the control a shown hint points at, the nearest button to it (or the hint
// itself when it is a button), is tapped, or, when it is one to hold, held until the gauge beside
// it is full.
class HintedControls : public ScreenPlay {
 public:
  explicit HintedControls(Autoplay& a) : a_(a) {}
  bool applies() override { return true; }
  void act() override;
  std::string waitingFor() const override { return "a shown hint beside a control to tap"; }

 private:
  void keepHolding();
  Autoplay& a_;
  Sightings hints_;
  Weak<GameObject> held_, gauge_;
  float fill_ = 0;
  double next_ = 0;
};

}  // namespace dig
