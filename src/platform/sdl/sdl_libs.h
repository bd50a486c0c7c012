#pragma once

#include <string>

namespace dig::sdl {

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
