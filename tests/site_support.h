#pragma once

#include <string>

#include "game_support.h"

namespace dig::test {

// Trace matches for what every building-site job does.
inline Match enabled(const char* comp, const std::string& obj, bool on) {
  return {{"comp", comp}, {"obj", obj}, {"on", on}};
}
inline Match shown(const std::string& obj, bool on) { return {{"obj", obj}, {"on", on}}; }
inline Match loop(const char* source, const char* action) { return {{"source", source}, {"action", action}}; }
inline Match anim(const std::string& obj, const std::string& state) {
  return {{"obj", obj}, {"state", state}};
}
inline Match clip(const char* name) { return {{"clip", name}}; }
inline Match moveTo(const std::string& obj, float x, float y, float seconds) {
  return {{"obj", obj}, {"kind", "localMove"}, {"to", {x, y, 0}}, {"dur", seconds}};
}

// The left and right edges of an object on the canvas (layout units, 1920 wide, centre 0).
struct Span {
  float left, right;
};
Span canvasSpan(GameObject& o);
constexpr float kCanvasHalfWidth = 960;

// Trace events about objects under this path that come after the time `from`.
int eventsUnder(GameRun& run, const std::string& path, double from);

}  // namespace dig::test
