#pragma once

#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace dig {
enum class FillMethod;
}

namespace dig::sdl {

struct MeshVertex {
  Vec2 pos;  // screen pixels
  Vec2 uv;   // 0..1 across the item's whole rectangle, v down
};

// Triangles in screen pixels; a plain or linearly filled item is the quad top-left, top-right,
// bottom-right, bottom-left.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
};

// The affine map from canvas units to screen pixels.
Affine canvasToScreen(const ScreenMapping& map);

// The part of `local` that the fill shows, mapped by `toScreen` (local units → pixels).
// Radial fills sweep from the top of the circle, clockwise for origin 0 and the other way for 1.
Mesh itemMesh(const Affine& toScreen, const Rect& local, FillMethod method, float fill, int origin);

// The mesh cut to a rectangle of the screen, texture coordinates carried along. SDL's software
// triangle drawing misbehaves (and can crash) on triangles that reach far past its target.
Mesh clipMesh(const Mesh& mesh, const Rect& bounds);
bool insideRect(const Mesh& mesh, const Rect& bounds);
// The same triangles split until no edge is longer than `maxEdge` pixels, which SDL's software
// triangle drawing needs to stay exact (and in bounds) on large turned sprites.
Mesh subdivide(const Mesh& mesh, float maxEdge);
bool hasLongEdge(const Mesh& mesh, float maxEdge);

// The pixel size of the whole local rectangle once mapped.
Vec2 mappedSize(const Affine& toScreen, const Rect& local);

}  // namespace dig::sdl
