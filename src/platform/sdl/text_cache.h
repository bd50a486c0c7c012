#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/sdl/sprite_cache.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace dig::sdl {

// Strings rendered once per pixel size and colour. The colour is rendered in, as tinting while copying
// takes SDL's slow path; a fade only changes the alpha, which is applied when drawing.
class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Null when there is no font or nothing to draw. `align` is 0 left, 1 centre, 2 right (for lines).
  const Texture* get(const std::string& text, int pixelSize, int align, std::uint32_t rgb);
  void endFrame();

 private:
  TTF_Font* font(int pixelSize);
  struct Entry {
    Texture tex;
    long lastUsed;
  };
  SDL_Renderer* renderer_;
  std::string fontFile_;
  bool looked_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int, std::uint32_t>, Entry> texts_;
  long frame_ = 0;
};

}  // namespace dig::sdl
