#include <SDL.h>

#include <iostream>

#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/pointer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/window_pause.h"

namespace dig {

namespace {

// The window and the video part of SDL, closed in the right order whichever way the run ends.
class Window {
 public:
  ~Window() {
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  // Empty on success, else SDL's reason.
  std::string open(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return SDL_GetError();
    video_ = true;
    // Without a display SDL may fall back to drawing nowhere; only someone who asks for that gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
      return "no display server was found";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow("Dig & Build", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return SDL_GetError();
    return {};
  }
  SDL_Window* get() const { return window_; }

  bool fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  void setFullScreen(bool on) {
    if (on != fullScreen()) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
};

SDL_Renderer* makeWindowRenderer(SDL_Window* w, bool& vsync) {
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info{};
  vsync = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  if (r && SDL_getenv("DIG_VERBOSE"))
    std::cerr << "dig-and-build: drawing with SDL's " << info.name << " renderer\n";
  return r;
}

// Keeps the game's idea of the screen, and the pointer's pixel scale, in step with the window.
void followSize(Engine& engine, const WindowOptions& o, SDL_Window* window, SDL_Renderer* r,
                sdl::PointerRouter& p) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(r, &pw, &ph);
  SDL_GetWindowSize(window, &ww, &wh);
  engine.app().setScreen(pw, ph);
  if (o.safeArea) engine.app().setSafeArea(o.safeArea);
  p.setOutputSize(pw, ph);
  p.setPixelScale(ww > 0 ? float(pw) / ww : 1, wh > 0 ? float(ph) / wh : 1);
}

// Sound when a device exists; otherwise the game runs silent and says so once.
void openSound(Engine& engine) {
  std::string why;
  if (auto audio = sdl::MixerAudio::open(engine.assets(), why)) {
    engine.setAudio(std::move(audio));
    return;
  }
  std::cerr << "dig-and-build: no sound device (" << why << "); playing silent\n";
  engine.setAudio(std::make_unique<SilentAudio>());
}

// Frames come at the display's rate; with no vsync, about 60 a second instead of as many as can be drawn.
void pace(bool vsync, Uint64 frameStart) {
  if (vsync) return;
  double spent = double(SDL_GetPerformanceCounter() - frameStart) / SDL_GetPerformanceFrequency();
  if (spent < 1 / 60.0) SDL_Delay(static_cast<Uint32>((1 / 60.0 - spent) * 1000));
}

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options, const std::function<bool()>& betweenFrames,
              std::unique_ptr<Renderer>* rendererOut) {
  Window window;
  bool vsync = false;
  std::string why = window.open(options);
  SDL_Renderer* sdlRenderer = why.empty() ? makeWindowRenderer(window.get(), vsync) : nullptr;
  if (why.empty() && !sdlRenderer) why = SDL_GetError();
  if (!why.empty()) {
    std::cerr << "dig-and-build: no display could be opened (" << why
              << "); run with --headless to play without a window\n";
    return 2;
  }
  std::unique_ptr<Renderer> local;
  std::unique_ptr<Renderer>& renderer = rendererOut ? *rendererOut : local;
  renderer = std::make_unique<sdl::SdlRenderer>(sdlRenderer, nullptr, engine.assets());

  openSound(engine);
  sdl::PointerRouter pointer;
  followSize(engine, options, window.get(), sdlRenderer, pointer);
  engine.app().setUrlOpener([](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
      std::cerr << "dig-and-build: cannot open " << url << " (" << SDL_GetError() << ")\n";
  });
  engine.app().setResolutionHandler([&](int w, int h, bool full) {
    if (full && !options.windowed) return window.setFullScreen(true);
    window.setFullScreen(false);
    if (w > 0 && h > 0) SDL_SetWindowSize(window.get(), w, h);
  });

  int code = 0;
  WindowPause pause(engine.audio());
  Uint64 last = SDL_GetPerformanceCounter();
  for (bool running = true; running;) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    // Put away, the game waits for the window's return without spinning.
    if (pause.paused()) SDL_WaitEventTimeout(nullptr, 100);
    for (SDL_Event e; SDL_PollEvent(&e);) {
      if (!pause.paused() && pointer.handle(e, engine.input())) continue;
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            followSize(engine, options, window.get(), sdlRenderer, pointer);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            pause.setFocused(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            pause.setFocused(true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            pause.setMinimised(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            pause.setMinimised(false);
            break;
          default:
            break;
        }
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.sym == SDLK_F11) window.setFullScreen(!window.fullScreen());
        if (e.key.keysym.sym == SDLK_ESCAPE) window.setFullScreen(false);
      }
    }
    if (!running) break;
    if (pause.paused()) continue;
    if (!betweenFrames()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    if (pause.resumed()) last = now;
    double dt = std::min(0.1, double(now - last) / SDL_GetPerformanceFrequency());
    last = now;
    engine.step(dt * options.speed);
    renderer->draw(buildDrawList(engine));
    SDL_RenderPresent(sdlRenderer);
    pace(vsync, frameStart);
  }

  // Nothing outlives the window: the renderer and the sound go now, the callbacks with them.
  engine.app().setResolutionHandler(nullptr);
  engine.app().setUrlOpener(nullptr);
  engine.setAudio(std::make_unique<SilentAudio>());
  renderer.reset();
  return code;
}

}  // namespace dig
