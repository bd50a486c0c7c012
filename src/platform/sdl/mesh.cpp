/*
 * Builds the triangles that draw an item and fits them to what SDL's software drawing can take.
 * itemMesh turns a rectangle and its fill into a quad or a fan, already in screen pixels; clipMesh
 * then cuts triangles to a rectangle and subdivide halves long edges, while insideRect and
 * hasLongEdge tell whether either is needed. Each new corner gets its texture coordinates by the
 * same mix as its position, so the picture doesn't shift.
 */
#include "platform/sdl/mesh.h"

#include <algorithm>

#include <cmath>

#include "platform/components.h"

namespace dig::sdl {

// The canvas has its origin in the middle and y upwards, the screen at the top left and y
// downwards, hence -s. At scale 0.5 and no offset, canvas (0, 0) lands on (480, 270) and (0, 540)
// on (480, 0).
Affine canvasToScreen(const ScreenMapping& map) {
  float s = map.scale();
  Vec2 o = map.offset();
  return {s, 0, 0, -s, o.x + 960 * s, o.y + 540 * s};
}

// Measures the mapped axes, so turning an item doesn't change its size: with a = 0 and b = 2, a
// width of 10 is still 20 pixels.
Vec2 mappedSize(const Affine& m, const Rect& local) {
  return {local.w * std::hypot(m.a, m.b), local.h * std::hypot(m.c, m.d)};
}

namespace {
constexpr float kPi = 3.14159265358979f;

// Divides by the rectangle's sides, so `r` must not be empty; itemMesh sees to that. Local y
// points up and v down, so the top edge gets v = 0.
MeshVertex vertexAt(const Affine& m, const Rect& r, Vec2 p) {
  return {m.apply(p), {(p.x - r.x) / r.w, (r.y + r.h - p.y) / r.h}};
}

// Texture coordinates are taken across `r`, not `part`, so a partial fill uncovers the picture
// instead of squeezing it.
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
  // The nearer side is where the ray leaves. A direction almost parallel to a side would divide by
  // zero, so it gets a huge distance and the other side wins.
  float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                     std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
  Vec2 c = r.centre();
  return {c.x + dx * t, c.y + dy * t};
}

Mesh radial(const Affine& m, const Rect& r, float fill, int origin) {
  float side = origin == 1 ? -1.f : 1.f;  // counter-clockwise mirrors the sweep left to right
  float sweep = fill * 2 * kPi;
  // The angle from straight up to the top right corner: 45 degrees for a square, which puts the
  // others at 135, 225 and 315. A quarter fill then has the angles 0, 45 and 90, and so two
  // triangles.
  float corner = std::atan2(r.w / 2, r.h / 2);
  std::vector<float> angles{0};
  // The rectangle's edges are straight between corners, so the corners inside the sweep are all the
  // fan needs besides its two ends.
  for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
    if (a > 0 && a < sweep) angles.push_back(a);
  // With a fill of 0 both ends are angle 0, which leaves one triangle without area.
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
      // Origin 1 keeps the right end: a width of 100 filled to 0.25 shows x from 75 to 100.
      return quad(m, r, {origin == 1 ? r.x + r.w - w : r.x, r.y, w, r.h});
    }
    case FillMethod::Vertical: {
      float h = r.h * fill;
      // Local y points up, so origin 1 fills from the top and any other from the bottom.
      return quad(m, r, {r.x, origin == 1 ? r.y + r.h - h : r.y, r.w, h});
    }
    case FillMethod::Radial:
      if (fill >= 1) return quad(m, r, r);
      return radial(m, r, fill, origin);
  }
  return {};
}

// Points on the border count as inside, and so does a mesh without vertices.
bool insideRect(const Mesh& mesh, const Rect& b) {
  for (const MeshVertex& v : mesh.vertices)
    if (v.pos.x < b.x || v.pos.y < b.y || v.pos.x > b.x + b.w || v.pos.y > b.y + b.h) return false;
  return true;
}

namespace {
MeshVertex mix(const MeshVertex& a, const MeshVertex& b, float t) {
  return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t};
}

// One edge of the rectangle at a time: keeps what lies on the inner side of `inside`.
template <class Inside, class Cross>
std::vector<MeshVertex> clipEdge(const std::vector<MeshVertex>& poly, Inside inside, Cross cross) {
  std::vector<MeshVertex> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const MeshVertex& a = poly[i];
    const MeshVertex& b = poly[(i + 1) % poly.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    // An edge that crosses the border adds its crossing point, so a triangle with one corner
    // outside comes back with four corners.
    if (ia != ib) out.push_back(mix(a, b, cross(a, b)));
  }
  return out;
}
}  // namespace

Mesh clipMesh(const Mesh& mesh, const Rect& r) {
  Mesh out;
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    std::vector<MeshVertex> poly = {mesh.vertices[mesh.indices[t]], mesh.vertices[mesh.indices[t + 1]],
                                    mesh.vertices[mesh.indices[t + 2]]};
    // How far along from a to b the border lies: from -10 to 30 with the border at 0 it is 0.25.
    auto along = [](float a, float b, float edge) { return b == a ? 0.f : (edge - a) / (b - a); };
    poly = clipEdge(
        poly, [&](const MeshVertex& v) { return v.pos.x >= x0; },
        [&](const MeshVertex& a, const MeshVertex& b) { return along(a.pos.x, b.pos.x, x0); });
    if (poly.size() >= 3)
      poly = clipEdge(
          poly, [&](const MeshVertex& v) { return v.pos.x <= x1; },
          [&](const MeshVertex& a, const MeshVertex& b) { return along(a.pos.x, b.pos.x, x1); });
    if (poly.size() >= 3)
      poly = clipEdge(
          poly, [&](const MeshVertex& v) { return v.pos.y >= y0; },
          [&](const MeshVertex& a, const MeshVertex& b) { return along(a.pos.y, b.pos.y, y0); });
    if (poly.size() >= 3)
      poly = clipEdge(
          poly, [&](const MeshVertex& v) { return v.pos.y <= y1; },
          [&](const MeshVertex& a, const MeshVertex& b) { return along(a.pos.y, b.pos.y, y1); });
    if (poly.size() < 3) continue;
    int base = static_cast<int>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
    // Cutting a triangle by straight edges leaves it convex, so a fan from its first corner covers
    // it exactly. `base` shifts the indices past the triangles already put out.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      out.indices.insert(out.indices.end(),
                         {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  }
  return out;
}

namespace {
float length2(Vec2 a, Vec2 b) {
  Vec2 d = b - a;
  return d.x * d.x + d.y * d.y;
}

void split(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, float max2, Mesh& out, int depth) {
  float ab = length2(a.pos, b.pos), bc = length2(b.pos, c.pos), ca = length2(c.pos, a.pos);
  float longest = std::max({ab, bc, ca});
  // Lengths are compared squared, which saves the roots. The depth limit ends the halving even
  // when the edges are still too long, so a tiny `max2` can't recurse without end; one triangle
  // gives at most 2^17 pieces.
  if (longest <= max2 || depth > 16) {
    int base = static_cast<int>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), {a, b, c});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
    return;
  }
  // Halve the longest edge: both halves keep the winding.
  if (longest == ab) {
    MeshVertex m = mix(a, b, 0.5f);
    split(a, m, c, max2, out, depth + 1);
    split(m, b, c, max2, out, depth + 1);
  } else if (longest == bc) {
    MeshVertex m = mix(b, c, 0.5f);
    split(a, b, m, max2, out, depth + 1);
    split(a, m, c, max2, out, depth + 1);
  } else {
    MeshVertex m = mix(c, a, 0.5f);
    split(a, b, m, max2, out, depth + 1);
    split(m, b, c, max2, out, depth + 1);
  }
}
}  // namespace

bool hasLongEdge(const Mesh& mesh, float maxEdge) {
  float max2 = maxEdge * maxEdge;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const Vec2 &a = mesh.vertices[mesh.indices[t]].pos, &b = mesh.vertices[mesh.indices[t + 1]].pos,
               &c = mesh.vertices[mesh.indices[t + 2]].pos;
    // A length equal to the limit passes, as it does in split, so a mesh this finds no fault with
    // would come out of subdivide with the same triangles.
    if (length2(a, b) > max2 || length2(b, c) > max2 || length2(c, a) > max2) return true;
  }
  return false;
}

// Each piece gets three vertices of its own, so the result shares none between triangles.
Mesh subdivide(const Mesh& mesh, float maxEdge) {
  Mesh out;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    split(mesh.vertices[mesh.indices[t]], mesh.vertices[mesh.indices[t + 1]],
          mesh.vertices[mesh.indices[t + 2]], maxEdge * maxEdge, out, 0);
  return out;
}

}  // namespace dig::sdl
