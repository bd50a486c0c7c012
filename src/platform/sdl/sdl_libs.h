#pragma once

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace dig::sdl {

// SDL_image's and SDL_ttf's calls. On a desktop the two libraries, and the fifteen they bring
// (JPEG, TIFF, WebP, FreeType, HarfBuzz, GLib ...), load when first asked for rather than with the
// program, which starts about 4 ms sooner; a window asks for them on a thread while SDL opens the
// video. In a browser they are linked.
// clang-format off
#define DIG_IMAGE_CALLS(X) X(IMG_Init) X(IMG_Quit) X(IMG_Load) X(IMG_LoadSizedSVG_RW) X(IMG_SavePNG_RW)
#define DIG_FONT_CALLS(X)                                                                            \
  X(TTF_Init) X(TTF_Quit) X(TTF_WasInit) X(TTF_OpenFont) X(TTF_CloseFont) X(TTF_SetFontWrappedAlign) \
  X(TTF_RenderUTF8_Blended) X(TTF_RenderUTF8_Blended_Wrapped)
// clang-format on
#define DIG_CALL_FIELD(f) decltype(&::f) f = nullptr;
struct ImageCalls {
  DIG_IMAGE_CALLS(DIG_CALL_FIELD)
};
struct FontCalls {
  DIG_FONT_CALLS(DIG_CALL_FIELD)
};
#undef DIG_CALL_FIELD

// The calls, their library loaded the first time they are asked for, on whichever thread asks
// (another asking meanwhile waits). Without the library the game could draw nothing: it ends,
// saying why, as the system would have refused to start a program linked to it.
const ImageCalls& img();
const FontCalls& ttf();

// Holds SDL_image and SDL_ttf open while any renderer needs them; the last one out closes them.
class ImageAndFontLibraries {
 public:
  ImageAndFontLibraries();
  ~ImageAndFontLibraries();
  ImageAndFontLibraries(const ImageAndFontLibraries&) = delete;
  ImageAndFontLibraries& operator=(const ImageAndFontLibraries&) = delete;
  bool fonts() const { return fonts_; }

 private:
  bool fonts_ = false;
};

// A problem that would repeat every frame is told once, on stderr.
void warnOnce(const std::string& message);

}  // namespace dig::sdl
