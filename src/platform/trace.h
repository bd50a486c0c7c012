#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"

namespace dig {

class GameObject;

// Unique path of an object: names from its root joined by '/', with [k] where siblings share a name.
std::string objectPath(const GameObject& o);

// The observable events of a run, one JSON object a line. The lines of a frame are written
// together as it ends (flush): a whole game writes tens of thousands of lines.
class Trace {
 public:
  explicit Trace(const double& now) : now_(now) {}
  ~Trace();
  // "-" is standard output.
  bool open(const std::string& file, std::string& error);
  bool on() const { return out_ != nullptr; }
  void close();
  // Hands the lines written since the last time to the file.
  void flush();
  void write(const char* ev, const nlohmann::json& fields);

  void active(const GameObject& o, bool shown);
  void enabled(const GameObject& o, const std::string& comp, bool isOn);
  void anchors(const GameObject& o, Vec2 min, Vec2 max);
  void fill(const GameObject& o, float v);
  void text(const GameObject& o, const std::string& t);
  void sprite(const GameObject& o, const std::string& s);
  void color(const GameObject& o, Color c);
  void log(const std::string& text);
  void script(const class Script& s);

 private:
  // A line: the time and the event, then each field's key and value, then its end.
  void begin(const char* ev);
  void key(const char* k);
  void path(const char* k, const GameObject& o);
  void end();
  const double& now_;
  FILE* out_ = nullptr;
  std::string file_;
  bool ownsFile_ = false;
  bool failed_ = false;
  // Whether every line since the last flush went into the file's buffer, and the time of the first.
  bool written_ = true;
  std::string unflushedFrom_;
  std::string line_;
  static constexpr size_t kBuffer = 1 << 16;
};

nlohmann::json toJson(Vec3 v);
nlohmann::json toJson(Vec2 v);
nlohmann::json colorBytes(Color c);

}  // namespace dig
