/*
 * Reads and writes PNG files as ARGB8888 surfaces. A read first judges the signature, dimensions
 * and byte count in pngWithinLimits, then opens the file again and lets libpng decode straight
 * into the surface's own rows. A write hands libpng pointers to the surface's rows, so no pixels
 * are copied beforehand. In a browser build SDL_image does both jobs, behind the same size check
 * for reading.
 */
#include "platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <png.h>

#include <vector>
#endif

#include "platform/regular_file.h"

namespace dig::sdl {

namespace {
// A regular file opened for reading, never a pipe that would block or a symlink planted in a cache.
std::FILE* openForReading(const std::string& file) {
  std::string odd;
  int fd = openRegularFile(file, O_RDONLY, odd);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor open and ours to close; after a successful one, fclose
  // closes it too.
  if (!f) ::close(fd);
  return f;
}
}  // namespace

bool pngWithinLimits(const std::string& file) {
  std::FILE* f = openForReading(file);
  if (!f) return false;
  // Just enough for the 8-byte signature, the first chunk's length and type (4 bytes each), then
  // width at 16 and height at 20.
  unsigned char head[24];
  bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fseek(f, 0, SEEK_END);
  long bytes = std::ftell(f);
  std::fclose(f);
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!whole || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto word = [&](int at) {
    // PNG numbers are big-endian: 00 00 07 80 gives 7 × 256 + 128 = 1920. The casts keep a high
    // first byte from shifting into a sign bit.
    return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
           (std::uint32_t(head[at + 2]) << 8) | head[at + 3];
  };
  // Held in 64 bits so the product can't wrap: 65536 × 65536 would be 0 in 32 bits and pass as
  // small.
  std::uint64_t w = word(16), h = word(20);
  return bytes >= 0 && bytes <= kMaxPngBytes && w > 0 && h > 0 && w * h <= kMaxPngPixels;
}

#ifdef __EMSCRIPTEN__
// A browser keeps no sprites on disk; its SDL_image has its own writer and no libpng.
bool writeFastPng(SDL_Surface* picture, const std::string& file) {
  return IMG_SavePNG(picture, file.c_str()) == 0;
}
SDL_Surface* readPng(const std::string& file) {
  if (!pngWithinLimits(file)) return nullptr;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}
#else
namespace {
// libpng reports failures by a long jump; nothing with a destructor lives across it.
bool writeRows(std::FILE* f, int w, int h, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in a libpng call below comes back here with a non-zero value, so both structs are
  // freed in one place.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // ARGB8888 lies in memory as B, G, R, A
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// What readRows makes is kept in its caller's hands: after a long jump readPng can still free the
// picture, and the vector is destroyed normally.
struct Reading {
  png_structp png = nullptr;
  png_infop info = nullptr;
  SDL_Surface* picture = nullptr;
  std::vector<png_bytep> rows;
};

bool readRows(std::FILE* f, Reading& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, f);
  png_read_info(r.png, r.info);
  png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
  int type = png_get_color_type(r.png, r.info);
  // The file was opened anew since pngWithinLimits looked at it, so the size is checked again
  // before memory is asked for.
  if (w == 0 || h == 0 || std::uint64_t(w) * h > kMaxPngPixels) return false;
  // Whatever the file holds comes out as 8-bit B, G, R, A.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  // Expanding turns palettes into RGB but leaves grey as grey, which needs this step of its own.
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  // Adds an opaque alpha only where the picture has none; existing alpha is kept.
  png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(r.png);
  png_set_interlace_handling(r.png);
  // Comes after every transformation is set: from here on libpng delivers rows of 4 bytes a pixel,
  // as the surface expects.
  png_read_update_info(r.png, r.info);
  r.picture = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r.picture) return false;
  r.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y)
    r.rows[y] = static_cast<png_bytep>(r.picture->pixels) + y * r.picture->pitch;
  png_read_image(r.png, r.rows.data());
  // An error in the chunks after the pixels also jumps back, and the whole picture is refused.
  png_read_end(r.png, nullptr);
  return true;
}
}  // namespace

SDL_Surface* readPng(const std::string& file) {
  if (!pngWithinLimits(file)) return nullptr;
  std::FILE* f = openForReading(file);
  if (!f) return nullptr;
  Reading r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  r.info = r.png ? png_create_info_struct(r.png) : nullptr;
  bool read = r.info && readRows(f, r);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  std::fclose(f);
  if (!read) {
    // Set when decoding failed after the surface was made, else null, which SDL accepts.
    SDL_FreeSurface(r.picture);
    return nullptr;
  }
  return r.picture;
}

bool writeFastPng(SDL_Surface* picture, const std::string& file) {
  if (!picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  std::vector<png_bytep> rows(picture->h);
  for (int y = 0; y < picture->h; ++y) rows[y] = static_cast<png_bytep>(picture->pixels) + y * picture->pitch;
  // A fresh file, never one planted at the name (a symlink would be written through).
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!f) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool written = writeRows(f, picture->w, picture->h, rows.data());
  // The close comes first so that it happens even after a failed write; it also flushes the last
  // buffered bytes, which can fail on a full disk.
  return std::fclose(f) == 0 && written;
}
#endif

}  // namespace dig::sdl
