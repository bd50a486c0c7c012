#include "platform/sdl/mesh.h"

#include <cmath>

#include "platform/components.h"

namespace dig::sdl {

Affine canvasToScreen(const ScreenMapping& map) {
  float s = map.scale();
  Vec2 o = map.offset();
  return {s, 0, 0, -s, o.x + 960 * s, o.y + 540 * s};
}

Vec2 mappedSize(const Affine& m, const Rect& local) {
  return {local.w * std::hypot(m.a, m.b), local.h * std::hypot(m.c, m.d)};
}

namespace {
constexpr float kPi = 3.14159265358979f;

MeshVertex vertexAt(const Affine& m, const Rect& r, Vec2 p) {
  return {m.apply(p), {(p.x - r.x) / r.w, (r.y + r.h - p.y) / r.h}};
}

Mesh quad(const Affine& m, const Rect& r, const Rect& part) {
  Mesh out;
  for (Vec2 p : {Vec2{part.x, part.y + part.h}, Vec2{part.x + part.w, part.y + part.h},
                 Vec2{part.x + part.w, part.y}, Vec2{part.x, part.y}})
    out.vertices.push_back(vertexAt(m, r, p));
  out.indices = {0, 1, 2, 0, 2, 3};
  return out;
}

// Where a ray from the centre at `angle` (clockwise from straight up) leaves the rectangle.
Vec2 boundaryPoint(const Rect& r, float angle, float side) {
  float dx = std::sin(angle) * side, dy = std::cos(angle);
  float hw = r.w / 2, hh = r.h / 2;
  float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                     std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
  Vec2 c = r.centre();
  return {c.x + dx * t, c.y + dy * t};
}

Mesh radial(const Affine& m, const Rect& r, float fill, int origin) {
  float side = origin == 1 ? -1.f : 1.f;  // counter-clockwise mirrors the sweep left to right
  float sweep = fill * 2 * kPi;
  float corner = std::atan2(r.w / 2, r.h / 2);
  std::vector<float> angles{0};
  // The rectangle's edges are straight between corners, so the corners inside the sweep are all the
  // fan needs besides its two ends.
  for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
    if (a > 0 && a < sweep) angles.push_back(a);
  angles.push_back(sweep);
  Mesh out;
  out.vertices.push_back(vertexAt(m, r, r.centre()));
  for (float a : angles) out.vertices.push_back(vertexAt(m, r, boundaryPoint(r, a, side)));
  for (int i = 1; i + 1 < static_cast<int>(out.vertices.size()); ++i)
    out.indices.insert(out.indices.end(), {0, i, i + 1});
  return out;
}
}  // namespace

Mesh itemMesh(const Affine& m, const Rect& r, FillMethod method, float fill, int origin) {
  if (r.empty()) return {};
  fill = std::clamp(fill, 0.f, 1.f);
  switch (method) {
    case FillMethod::None:
      return quad(m, r, r);
    case FillMethod::Horizontal: {
      float w = r.w * fill;
      return quad(m, r, {origin == 1 ? r.x + r.w - w : r.x, r.y, w, r.h});
    }
    case FillMethod::Vertical: {
      float h = r.h * fill;
      return quad(m, r, {r.x, origin == 1 ? r.y + r.h - h : r.y, r.w, h});
    }
    case FillMethod::Radial:
      if (fill >= 1) return quad(m, r, r);
      return radial(m, r, fill, origin);
  }
  return {};
}

}  // namespace dig::sdl
