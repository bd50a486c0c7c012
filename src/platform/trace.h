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

// The observable events of a run, one JSON object a line.
class Trace {
 public:
  explicit Trace(const double& now) : now_(now) {}
  ~Trace();
  // "-" is standard output.
  bool open(const std::string& file, std::string& error);
  bool on() const { return out_ != nullptr; }
  void close();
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
  const double& now_;
  FILE* out_ = nullptr;
  std::string file_;
  bool ownsFile_ = false;
  bool failed_ = false;
  std::string line_;
};

nlohmann::json toJson(Vec3 v);
nlohmann::json toJson(Vec2 v);
nlohmann::json colorBytes(Color c);

}  // namespace dig
