#include "platform/sdl/sdl_backend.h"

#include <iostream>

namespace dig {

std::unique_ptr<Renderer> makeSoftwareRenderer(Engine&, int, int) { return nullptr; }

int runWindow(Engine&, const WindowOptions&, const std::function<bool()>&, std::unique_ptr<Renderer>*) {
  std::cerr << "dig-and-build: this build has no window yet; run with --headless\n";
  return 2;
}

}  // namespace dig
