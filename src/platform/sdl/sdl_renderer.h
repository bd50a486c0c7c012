#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_cache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace dig {
class Assets;
}

namespace dig::sdl {

struct Mesh;

// The colour of the screen where nothing is drawn: only a scene without scenery past the frame shows it.
struct Letterbox {
  static constexpr int r = 18, g = 20, b = 26;
};

// The sprites a draw list draws, each at the pixel size it has on a screen of w × h pixels. The
// names point into the list.
std::vector<std::pair<const std::string*, Vec2>> spriteSizes(const DrawList& list, int w, int h);

// Draws draw lists with an SDL renderer: the window's, or a software one on a surface. Screenshots
// read back what was drawn, so both give the same picture.
class SdlRenderer : public Renderer {
 public:
  // Takes the renderer, and the surface it draws on when it has one of its own.
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, const Assets& assets,
              std::optional<std::string> diskCacheDir = std::nullopt);

  void draw(const DrawList& list) override;
  // The sprites that the list draws, at their sizes, are made textures ahead, a few at a time.
  void prefetch(const DrawList& list) override;
  void drawAhead(double milliseconds) override { sprites_.drawAhead(milliseconds); }
  SpriteCache& sprites() { return sprites_; }
  bool screenshot(const DrawList& list, const std::string& file, std::string& error) override;
  SDL_Renderer* sdlRenderer() const { return renderer_.get(); }

 private:
  void drawItem(const DrawItem& item, const Affine& toScreen);
  // True when the item is copied plainly, opaque, over the whole canvas: nothing under it shows.
  bool hidesCanvas(const DrawItem& item, const Affine& toScreen, const SDL_Rect& canvas);
  void drawSprite(const DrawItem& item, const Affine& m);
  void drawText(const DrawItem& item, const Affine& m);
  void drawMesh(const Mesh& mesh, const Texture* tex, Color color);
  void copy(const Texture& tex, const SDL_Rect& src, const SDL_Rect& dst, bool opaque);
  bool clipTo(const DrawItem& item, const Affine& toScreen);

  struct Release {
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Surface* s) const;
  };
  // Declared in the order they were made: the caches' textures go before their renderer, the
  // renderer before its surface, and the libraries last.
  ImageAndFontLibraries libraries_;
  std::unique_ptr<SDL_Surface, Release> target_;
  std::unique_ptr<SDL_Renderer, Release> renderer_;
  SpriteCache sprites_;
  TextCache texts_;
};

}  // namespace dig::sdl
