#include "platform/sdl/turned_pictures.h"

#include <SDL.h>

#include <cmath>
#include <memory>

namespace dig::sdl {

namespace {
// Kept pictures drawn within this many frames (a few seconds resting at 30 a second) are not let go
// of for another: a sprite rocking comes back to each angle within one swing.
constexpr long kRecentFrames = 240;

std::size_t bytesOf(const Texture& t) { return std::size_t(t.w) * t.h * 4; }

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The angle a picture of w × h is turned by: quarter turns as they are, any other in steps that
// move its farthest corner by a pixel.
double stepped(double degrees, int w, int h) {
  if (std::fabs(degrees - std::round(degrees / 90) * 90) < 1e-9) return degrees;
  double step = 180 / 3.14159265358979 / (std::hypot(w, h) / 2);
  return std::round(degrees / step) * step;
}
}  // namespace

TurnedPictures::~TurnedPictures() {
  for (Entry& e : kept_) SDL_DestroyTexture(e.picture.texture);
  SDL_DestroyTexture(passing_.texture);
}

void TurnedPictures::drop(std::list<Entry>::iterator it) {
  SDL_DestroyTexture(it->picture.texture);
  bytes_ -= bytesOf(it->picture);
  kept_.erase(it);
}

const Texture* TurnedPictures::get(const std::string& key, const Texture& tex, double degrees,
                                   bool mirrored) {
  degrees = stepped(degrees, tex.w, tex.h);
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (it->degrees == degrees && it->mirrored == mirrored && it->w == tex.w && it->h == tex.h &&
        it->key == key) {
      kept_.splice(kept_.begin(), kept_, it);
      it->lastUsed = frame_;
      return &it->picture;
    }
  Texture made = turn(tex, degrees, mirrored);
  if (!made.texture) return nullptr;
  while (bytes_ + bytesOf(made) > budget_ && !kept_.empty() && kept_.back().lastUsed < frame_ - kRecentFrames)
    drop(std::prev(kept_.end()));
  if (bytes_ + bytesOf(made) > budget_) {
    SDL_DestroyTexture(passing_.texture);
    passing_ = made;
    return &passing_;
  }
  kept_.push_front({key, tex.w, tex.h, degrees, mirrored, made, frame_});
  bytes_ += bytesOf(made);
  return &kept_.front().picture;
}

Texture TurnedPictures::turn(const Texture& tex, double degrees, bool mirrored) {
  const int w = tex.w, h = tex.h;
  // The texture's pixels, read back from a copy of it.
  Surface source(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!source || !copy) {
    SDL_DestroyTexture(copy);
    return {};
  }
  SDL_RenderFlush(renderer_);
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex.texture, &mode);
  SDL_SetRenderTarget(renderer_, copy);
  SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex.texture, 255);
  SDL_RenderCopy(renderer_, tex.texture, nullptr, nullptr);
  bool read =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, source->pixels, source->pitch) == 0;
  SDL_SetRenderTarget(renderer_, before);
  SDL_SetTextureBlendMode(tex.texture, mode);
  SDL_DestroyTexture(copy);
  if (!read) return {};

  double rad = degrees * 3.14159265358979 / 180, c = std::cos(rad), s = std::sin(rad);
  if (std::fabs(degrees - std::round(degrees / 90) * 90) < 1e-9) c = std::round(c), s = std::round(s);
  const int tw = int(std::ceil(w * std::fabs(c) + h * std::fabs(s) - 1e-6));
  const int th = int(std::ceil(w * std::fabs(s) + h * std::fabs(c) - 1e-6));
  Surface out(SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return {};
  // Each pixel takes the texture's pixel under its centre, turned back: nearest, as SDL turns.
  // Along a row the point turned back moves by (c, -s) a pixel.
  const double flip = mirrored ? -1 : 1;
  for (int py = 0; py < th; ++py) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + py * out->pitch);
    double dx = 0.5 - tw / 2.0, dy = py + 0.5 - th / 2.0;
    double x = c * dx + s * dy + w / 2.0, y = flip * (-s * dx + c * dy) + h / 2.0;
    for (int px = 0; px < tw; ++px, x += c, y -= flip * s) {
      int ix = int(std::floor(x)), iy = int(std::floor(y));
      row[px] = ix >= 0 && ix < w && iy >= 0 && iy < h
                    ? reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                                      iy * source->pitch)[ix]
                    : 0;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, out.get());
  if (!t) return {};
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return {t, tw, th};
}

}  // namespace dig::sdl
