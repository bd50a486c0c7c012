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
#include "platform/sdl/turned_pictures.h"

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
  ~SdlRenderer() override;

  void draw(const DrawList& list) override;
  // The sprites that the list draws, at their sizes, are made textures ahead, a few at a time.
  void prefetch(const DrawList& list) override;
  void drawAhead(double milliseconds) override { sprites_.drawAhead(milliseconds); }
  SpriteCache& sprites() { return sprites_; }
  const TurnedPictures& turned() const { return turned_; }
  bool screenshot(const DrawList& list, const std::string& file, std::string& error) override;
  SDL_Renderer* sdlRenderer() const { return renderer_.get(); }

  // For a window: draws only what differs from the picture it showed last, and shows that much
  // (the changed areas of a software window; on a graphics device the whole picture, drawn anew).
  // A frame that would look as the one shown is neither drawn nor shown. Returns the areas drawn,
  // in pixels from the top-left: none when nothing was shown.
  std::vector<Rect> show(const DrawList& list);
  // The picture shown is lost (the window took another size, or was uncovered): the next show
  // draws it whole.
  void forgetShown();
  // Whether a shown frame draws a sprite wanted at a new size from its picture of another size,
  // while its own is made between frames (see SpriteCache::carryNewPictures): a window's do.
  void carryNewPictures(bool on) { carries_ = on; }
  // Writes the picture as it stands into a PNG file, drawing nothing.
  bool savePicture(const std::string& file, std::string& error);

 private:
  // What a shown frame drew: its list, and the pixels each of its items can reach.
  struct Shown {
    DrawList list;
    std::vector<SDL_Rect> reach;
    int w = 0, h = 0;
  };
  // Draws the list within each area, each item only where it reaches; `reach` may be empty, and
  // then every item is drawn.
  void paint(const DrawList& list, const std::vector<SDL_Rect>& areas, const std::vector<SDL_Rect>& reach);
  // Fills the area with the list's clear colour, and the bars beside the canvas with theirs.
  void clearAndBar(const DrawList& list, const SDL_Rect& area, const SDL_Rect& canvas, bool whole);
  // The first item drawn: the last that hides the whole canvas, else the first.
  std::size_t firstShown(const DrawList& list, const Affine& toScreen);
  // True when the two items draw the same pixels: the same item, or the same sprite copied upright
  // to the same place at the same size.
  bool sameLook(const DrawItem& a, const DrawItem& b, const Affine& toScreen);
  // The screen pixels an item can change; empty when it draws nothing.
  SDL_Rect reachOf(const DrawItem& item, const Affine& toScreen);
  void present(const std::vector<SDL_Rect>& areas, bool whole);
  void drawItem(const DrawItem& item, const Affine& toScreen);
  // True when the item is copied plainly, opaque, over the whole canvas: nothing under it shows.
  bool hidesCanvas(const DrawItem& item, const Affine& toScreen, const SDL_Rect& canvas);
  void drawSprite(const DrawItem& item, const Affine& m);
  void drawText(const DrawItem& item, const Affine& m);
  // A text item's picture and the rectangle it takes, in the item's own units; null when none.
  // `key`, when given, takes a name for the picture no other text's or sprite's has.
  const Texture* textPicture(const DrawItem& item, const Affine& m, Rect& at, std::string* key = nullptr);
  // `key` names the texture's picture, null for none.
  void drawMesh(const Mesh& mesh, const Texture* tex, Color color, const std::string* key);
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
  // A software renderer draws into a picture that stays from frame to frame; a graphics device's
  // picture after a present is undefined.
  bool keepsPicture_ = false;
  bool carries_ = false;
  std::optional<Shown> shown_;
  // Where the frame shown drew a sprite from a texture of another size, which a later frame draws
  // from one of its own; and how many frames running have redrawn them and nothing else.
  std::vector<SDL_Rect> unsettled_;
  int settling_ = 0;
  TurnedPictures turned_;
  bool borrowed_ = false;  // the item being drawn took a texture of another size
  Rect region_;            // the pixels being drawn: the screen, or a changed part of it
};

}  // namespace dig::sdl
