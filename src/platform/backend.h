#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace dig {

enum class FillMethod;

// What one frame draws, in canvas units (1920 × 1080, origin at the centre, y up), back to front.
struct DrawItem {
  enum class Kind { Sprite, Text, Rect } kind = Kind::Sprite;
  std::string sprite;       // Sprite: the sprite's name
  Affine transform;         // maps the item's local rectangle into the canvas
  Rect local;               // the item's rectangle in its own units
  Color color;              // tint and alpha
  float fill = 1;           // Sprite: fill amount
  FillMethod fillMethod{};  // Sprite: how the fill crops
  int fillOrigin = 0;
  bool clipped = false;  // true when a mask clips the item
  Rect clip;             // the clip in canvas units (axis-aligned)
  std::string text;      // Text
  float fontSize = 0;    // Text
  int align = 1;         // Text: 0 left, 1 centre, 2 right
  bool operator==(const DrawItem&) const = default;
};

struct DrawList {
  Color clear{0.55f, 0.8f, 0.95f, 1};
  std::vector<DrawItem> items;
};

// The drawing side of a back end.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void draw(const DrawList& list) = 0;
  // Draws the list into a PNG file; false with a message when it can't.
  virtual bool screenshot(const DrawList& list, const std::string& file, std::string& error) = 0;
  // What frames to come will draw, in the order to get it ready, taking the place of the list
  // before; it changes no frame's picture.
  virtual void prefetch(const DrawList& /*list*/) {}
  // Gets ready some of what was listed ahead, for about `milliseconds`, between frames.
  virtual void drawAhead(double /*milliseconds*/) {}
};

// The sound side of a back end. Sources are small integers; clips are names under assets/sounds.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual int createSource() = 0;
  virtual void destroySource(int source) = 0;
  virtual void play(int source, const std::string& clip, bool loop, float volume) = 0;
  virtual void pause(int source) = 0;
  virtual void resume(int source) = 0;
  virtual void stop(int source) = 0;
  virtual void oneShot(const std::string& clip, float volume) = 0;
  // A playing or paused source heard at another volume from now on; a back end that can't, ignores it.
  virtual void setVolume(int /*source*/, float /*volume*/) {}
  // The whole device falls silent (everything keeps its position) and comes back where it was.
  virtual void suspend(bool /*on*/) {}
};

// Headless sound: every call is accepted and nothing is heard.
class SilentAudio : public AudioOut {
 public:
  int createSource() override { return next_++; }
  void destroySource(int) override {}
  void play(int, const std::string&, bool, float) override {}
  void pause(int) override {}
  void resume(int) override {}
  void stop(int) override {}
  void oneShot(const std::string&, float) override {}

 private:
  int next_ = 0;
};

}  // namespace dig
