#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/math.h"

namespace dig {

class Engine;
class GameObject;
class Renderer;

// Runs a play file between frames: one command a line, as the driver contract describes.
class Player {
 public:
  explicit Player(Engine& engine) : engine_(engine) {}
  // Reads and checks every line; false with a message naming the line when one can't be parsed.
  bool load(const std::string& file, std::string& error);
  // The same from text already read; file names it in messages.
  bool parse(const std::string& file, const std::string& text, std::string& error);
  void setRenderer(Renderer* r) {
    renderer_ = [r] { return r; };
  }
  // The renderer is made on the first screenshot: most runs never draw.
  void setRendererMaker(std::function<Renderer*()> make) { renderer_ = std::move(make); }

  // Runs the commands that are due now. False when the run is over; exitCode() says how.
  bool betweenFrames();
  int exitCode() const { return exitCode_; }
  const std::string& message() const { return message_; }

  // Resolves a target as the contract says; null with a reason when there is none.
  GameObject* resolve(const std::string& target, std::string& why) const;

 private:
  struct Command {
    int line;
    std::string name;
    std::vector<std::string> args;
    std::string text;
    std::vector<double> values;  // the command's numbers, read and checked with the line
    KeyEvent key;                // the key or button a key command names
  };
  bool parseLines(const std::string& text, std::string& error);
  bool run(const Command& c);  // false: the command needs frames, or the run ended
  bool fail(const Command& c, const std::string& why, int code = 2);
  std::optional<Vec2> centre(const Command& c, const std::string& target);

  Engine& engine_;
  std::function<Renderer*()> renderer_;
  std::string file_;
  std::vector<Command> commands_;
  size_t next_ = 0;
  int exitCode_ = 0;
  bool over_ = false;
  std::string message_;

  // The command in progress, when it spans frames.
  bool busy_ = false;
  double until_ = 0;
  long untilFrame_ = 0;
  int loadsAtStart_ = 0;
  Vec2 from_{}, to_{};
  int step_ = 0, steps_ = 0;
};

}  // namespace dig
