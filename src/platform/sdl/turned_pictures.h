#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "platform/sdl/sprite_cache.h"

struct SDL_Renderer;

namespace dig::sdl {

// Pictures turned about their centre, each made once and kept: a sprite that rocks (the menu's
// title) is then a plain copy from its second swing on, where SDL's software renderer would turn it
// anew every frame it is drawn. The angle goes in steps that move no corner by more than a pixel,
// as a picture copied at a pixel's place moves; the pictures of one sprite at one size take a few
// steps' room, within a byte budget that lets go of those not drawn for a while first.
class TurnedPictures {
 public:
  explicit TurnedPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TurnedPictures();
  TurnedPictures(const TurnedPictures&) = delete;
  TurnedPictures& operator=(const TurnedPictures&) = delete;

  // `tex` turned clockwise by `degrees` (a multiple of a quarter turn exactly; any other angle to
  // the nearest step), mirrored top to bottom first when `mirrored`; `key` names the picture `tex`
  // holds. It is the same picture whether it was kept or made anew. Null when it can't be made.
  const Texture* get(const std::string& key, const Texture& tex, double degrees, bool mirrored);
  // Ends a frame: what was drawn in it is kept before what was not.
  void endFrame() { ++frame_; }
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    int w, h;
    double degrees;
    bool mirrored;
    Texture picture;
    long lastUsed;
  };
  // The pixels of `tex` turned, as an ARGB8888 texture; null texture when it can't be made.
  Texture turn(const Texture& tex, double degrees, bool mirrored);
  void drop(std::list<Entry>::iterator it);

  SDL_Renderer* renderer_;
  std::list<Entry> kept_;  // the one drawn last first
  // A picture made without room to keep it: drawn in its frame, let go of for the next one.
  Texture passing_;
  long frame_ = 0;
  std::size_t bytes_ = 0;
  std::size_t budget_ = 0;
};

}  // namespace dig::sdl
