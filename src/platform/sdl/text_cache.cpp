/*
 * Turns strings into textures with SDL_ttf and keeps them by text, size, alignment and colour, so
 * a string drawn again costs only a lookup. A miss opens the font at that size, or reuses it, then
 * renders and stores the result. The frame counter, moved on by endFrame, dates each use and
 * decides what is let go.
 */
#include "platform/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "platform/sdl/sdl_libs.h"

namespace dig::sdl {

namespace {
constexpr const char* kFonts[] = {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr long kKeepFrames = 300;
}  // namespace

// Must run while the renderer lives: destroying an SDL renderer frees its textures too.
TextCache::~TextCache() {
  for (auto& [key, e] : texts_) SDL_DestroyTexture(e.tex.texture);
  for (auto& [size, f] : fonts_) ttf().TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int px) {
  if (!looked_) {
    looked_ = true;
    std::error_code ec;
    for (const char* f : kFonts)
      if (std::filesystem::exists(f, ec)) {
        fontFile_ = f;
        break;
      }
    if (fontFile_.empty())
      warnOnce("dig-and-build: neither Comic Neue nor DejaVu Sans is installed; no text is drawn");
  }
  if (fontFile_.empty() || ttf().TTF_WasInit() == 0) return nullptr;
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = ttf().TTF_OpenFont(fontFile_.c_str(), px);
  if (!f) warnOnce("dig-and-build: the font " + fontFile_ + " can't be opened (" + TTF_GetError() + ")");
  // A failed open is kept as null, so that size isn't tried again.
  fonts_[px] = f;
  return f;
}

const Texture* TextCache::get(const std::string& text, int px, int align, std::uint32_t rgb) {
  if (text.empty() || px <= 0) return nullptr;
  px = std::min(px, 1000);
  bool lines = text.find('\n') != std::string::npos;
  // Alignment changes nothing on a single line, so all three share one entry under 0.
  auto key = std::make_tuple(text, px, lines ? align : 0, rgb);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* f = font(px);
    if (!f) return nullptr;
    // 0xFF8000 gives 255, 128, 0.
    SDL_Color ink{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    SDL_Surface* s;
    if (lines) {
      ttf().TTF_SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
      // A wrap width of 0 breaks only at newlines.
      s = ttf().TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, 0);
    } else {
      s = ttf().TTF_RenderUTF8_Blended(f, text.c_str(), ink);
    }
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    Texture tex{t, s ? s->w : 0, s ? s->h : 0};
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A failed render is stored too, with a null texture, so it isn't repeated every frame.
    it = texts_.emplace(key, Entry{tex, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.tex.texture ? &it->second.tex : nullptr;
}

void TextCache::endFrame() {
  // A counter that ticks every frame shows a new string each time: old ones are let go.
  if (texts_.size() > 64)
    std::erase_if(texts_, [&](auto& kv) {
      // An entry last used in frame 100 survives the end of frame 400 and goes at the end of 401.
      if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
      SDL_DestroyTexture(kv.second.tex.texture);
      return true;
    });
  ++frame_;
}

}  // namespace dig::sdl
