#pragma once

#include <string>

struct SDL_Surface;

namespace dig::sdl {

// Writes an ARGB8888 picture as a PNG that any reader takes, made to be read back fast: its rows
// are stored unfiltered and lightly compressed, which reads in a fraction of the time of the usual
// filtered, tightly packed file (a flat sky of 1920 × 1080: 4 ms instead of 21) for about a third
// more bytes. False when the file could not be written whole.
bool writeFastPng(SDL_Surface* picture, const std::string& file);

// What a PNG may be before it is refused unread: more would take the game minutes and its memory.
inline constexpr long kMaxPngBytes = 64l << 20;
inline constexpr unsigned long long kMaxPngPixels = 4096ull * 4096ull;

// Whether a regular file at `file` is a PNG within those limits, from its header alone.
bool pngWithinLimits(const std::string& file);

// Reads a PNG of any kind straight into an ARGB8888 picture (no second pass to convert it); null
// when it can't be read, isn't a regular file or is beyond the limits.
SDL_Surface* readPng(const std::string& file);

}  // namespace dig::sdl
