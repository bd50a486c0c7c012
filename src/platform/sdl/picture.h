#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dig::sdl {

// A picture read back from a PNG file, for checking screenshots pixel by pixel.
struct Picture {
  struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
  };
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  Rgba at(int x, int y) const {
    std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
  }
};

std::optional<Picture> readPicture(const std::string& file);

}  // namespace dig::sdl
