#include <SDL.h>

#include <locale.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#endif

#include "platform/assets.h"
#include "platform/audio_mix.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/frame_pace.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/prefs.h"
#include "platform/preload.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/pictures_ahead.h"
#include "platform/sdl/pointer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services.h"
#include "platform/window_pause.h"

namespace dig {

namespace {

// The window and the video part of SDL, closed in the right order whichever way the run ends.
class Window {
 public:
  ~Window() {
    if (window_) SDL_DestroyWindow(window_);
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  // SDL's events, and with them its connection to the session's D-Bus, before this process has
  // any other thread: with no session bus, D-Bus forks to start a helper, and a lock another thread
  // held at that moment (the allocator's under AddressSanitizer) would stay locked in the child,
  // which the start then waits for. Empty on success, else SDL's reason.
  std::string startEvents() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return SDL_GetError();
    events_ = true;
    return {};
  }
  // SDL's video. Empty on success, else SDL's reason.
  std::string startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    video_ = true;
    // Without a display SDL may fall back to drawing nowhere; only someone who asks for that gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
      return "no display server was found";
    return {};
  }
  // Empty on success, else SDL's reason.
  std::string open(int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Hidden until it has something to show: never a black window.
    window_ = SDL_CreateWindow("Dig & Build", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) return SDL_GetError();
    return {};
  }
  // Without gamepads the game plays on: they are one more way in, never the only one. Looking for
  // them takes a few milliseconds, so it waits for the first picture.
  void openPads() {
    if (!pads_) pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  SDL_Window* get() const { return window_; }

  bool fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  // Where nothing can make it fill the screen, the window stays as it is, showing the whole picture.
  void setFullScreen(bool on) {
    if (on == fullScreen() || (on && !sdl::canFillScreen(window_))) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

 private:
  bool events_ = false, video_ = false, pads_ = false;
  SDL_Window* window_ = nullptr;
};

#ifndef __EMSCRIPTEN__
// The game takes no typed text, so libX11 need not read the locale's compose table (half a megabyte
// of text, about 15 ms) while SDL opens the video: it reads an empty one, unless the user names a
// table. The variable is set before any other thread starts and goes before the first frame, so no
// program the game starts (a browser for a link) inherits it.
class NoComposeTable {
 public:
  NoComposeTable() : set_(!std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0) {}
  ~NoComposeTable() {
    if (set_) unsetenv("XCOMPOSEFILE");
  }
  NoComposeTable(const NoComposeTable&) = delete;
  NoComposeTable& operator=(const NoComposeTable&) = delete;

 private:
  bool set_;
};
#endif

// Without a graphics device, OpenGL would be the system's software rasteriser: it takes tens of
// milliseconds and tens of megabytes to start, and keeps a second copy of every texture. SDL's own
// software renderer draws the same frames straight into the window, as the headless game does.
bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  std::error_code e;
  for (const char* device : {"/dev/dri", "/dev/dxg", "/dev/nvidia0"})
    if (std::filesystem::exists(device, e)) return true;
  return false;
#else
  return true;
#endif
}

SDL_Renderer* makeWindowRenderer(SDL_Window* w, bool& vsync, bool& accelerated) {
  // A renderer asked for by name is SDL's to pick.
  bool software = !SDL_getenv("SDL_RENDER_DRIVER") && !hasGraphicsDevice();
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r =
      software ? nullptr : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info{};
  accelerated = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
  // SDL's software renderer says it waits for the display and doesn't: only a device's wait paces.
  vsync = accelerated && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  if (r && SDL_getenv("DIG_VERBOSE"))
    std::cerr << "dig-and-build: drawing with SDL's " << info.name << " renderer\n";
  return r;
}

#ifdef __EMSCRIPTEN__
// The page lies under a phone's notch and rounded corners too; it measures how far they reach in
// from each edge, in CSS pixels, and the controls stay out of them. `scale`: screen pixels to a CSS pixel.
Rect pageSafeArea(int w, int h, float scaleX, float scaleY) {
  auto inset = [](int edge) {
    return float(EM_ASM_DOUBLE({ return Module.safeAreaInsets ? Module.safeAreaInsets()[$0] : 0; }, edge));
  };
  float top = inset(0) * scaleY, right = inset(1) * scaleX, bottom = inset(2) * scaleY,
        left = inset(3) * scaleX;
  return {left, bottom, std::max(0.0f, w - left - right), std::max(0.0f, h - top - bottom)};
}

// True once after the page says the insets may have moved: a phone turned the other way round
// keeps its size, but its notch goes to the other side.
bool pageSafeAreaMoved() {
  return EM_ASM_INT({
    const moved = Module.safeAreaMoved;
    Module.safeAreaMoved = false;
    return moved ? 1 : 0;
  });
}
#endif

// Keeps the game's idea of the screen, and the pointer's pixel scale, in step with the window.
void followSize(Engine& engine, const WindowOptions& o, SDL_Window* window, SDL_Renderer* r, bool accelerated,
                sdl::PointerRouter& p) {
#ifdef __EMSCRIPTEN__
  // Without WebGL, SDL draws the picture at the window's size in CSS pixels but sizes the canvas in
  // device pixels, so the picture would take a corner of it: the canvas holds just the picture,
  // and the browser stretches it over the page.
  if (!accelerated) {
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window, &cw, &ch);
    emscripten_set_canvas_element_size("#canvas", cw, ch);
  }
#else
  (void)accelerated;
#endif
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(r, &pw, &ph);
  SDL_GetWindowSize(window, &ww, &wh);
  engine.app().setScreen(pw, ph);
  if (o.safeArea) engine.app().setSafeArea(o.safeArea);
#ifdef __EMSCRIPTEN__
  else
    engine.app().setSafeArea(pageSafeArea(pw, ph, ww > 0 ? float(pw) / ww : 1, wh > 0 ? float(ph) / wh : 1));
#endif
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

#ifndef __EMSCRIPTEN__
// Frames come at the display's rate; with no vsync, about 60 a second instead of as many as can be drawn.
void pace(bool vsync, Uint64 frameStart) {
  if (vsync) return;
  double spent = double(SDL_GetPerformanceCounter() - frameStart) / SDL_GetPerformanceFrequency();
  if (spent < 1 / 60.0) SDL_Delay(static_cast<Uint32>((1 / 60.0 - spent) * 1000));
}
#endif

// One line per presented frame: how long the frame took from its events to its present, and how
// long since the one before, which is what a child sees as a stall.
class FrameLog {
 public:
  ~FrameLog() {
    if (file_) std::fclose(file_);
  }
  // Empty on success, else why the file can't be written.
  std::string open(const std::string& path) {
    if (path.empty()) return {};
    file_ = std::fopen(path.c_str(), "w");
    return file_ ? std::string() : std::strerror(errno);
  }
  void presented(Uint64 start, Uint64 previous, Uint64 now, double gameTime) {
    if (!file_) return;
    double ms = 1000.0 / double(SDL_GetPerformanceFrequency());
    std::fprintf(file_, "{\"t\":%.3f,\"work_ms\":%.2f,\"gap_ms\":%.2f}\n", gameTime, double(now - start) * ms,
                 double(now - previous) * ms);
  }

 private:
  std::FILE* file_ = nullptr;
};

#ifdef __EMSCRIPTEN__
// The browser keeps files in memory only. Every write of the store goes at once to the page's
// journal, which is written before the call returns, so a tab closed a moment after a level opened
// loses nothing; the page then tells its other tabs and writes IndexedDB. What another tab wrote
// comes back between frames.
class PrefsKeeper {
 public:
  explicit PrefsKeeper(PreferenceStore& prefs) : prefs_(prefs) {
    prefs.setWriteListener([](const std::map<std::string, PreferenceStore::Change>& changes, bool wiped) {
      nlohmann::json records = nlohmann::json::object();
      for (auto& [key, c] : changes)
        records[key] = {c.value, c.merge == PreferenceStore::Merge::Higher ? "higher" : "latest"};
      std::string text = records.dump();
      EM_ASM(
          {
            if (Module.digStorage) Module.digStorage.written(UTF8ToString($0), $1);
          },
          text.c_str(), wiped);
    });
  }
  ~PrefsKeeper() { prefs_.setWriteListener(nullptr); }
  PrefsKeeper(const PrefsKeeper&) = delete;
  PrefsKeeper& operator=(const PrefsKeeper&) = delete;
  void frameDone() {
    if (EM_ASM_INT({ return Module.digStorage ? Module.digStorage.takeChanged() : 0; })) prefs_.refresh();
  }

 private:
  PreferenceStore& prefs_;
};
#else
struct PrefsKeeper {
  explicit PrefsKeeper(PreferenceStore&) {}
  void frameDone() {}
};
#endif

// One run of frames in a window, held in one object: a desktop calls its frames in a loop, the
// browser from its own animation loop once the start has returned.
class WindowRun {
 public:
  WindowRun(Engine& engine, const WindowOptions& options, std::function<bool()> betweenFrames,
            std::unique_ptr<Renderer>* rendererOut)
      : engine_(engine),
        options_(options),
        betweenFrames_(std::move(betweenFrames)),
        renderer_(rendererOut ? *rendererOut : local_) {}
  // Nothing outlives the window: the renderer and the sound go now, the callbacks with them.
  ~WindowRun() {
    engine_.app().setResolutionHandler(nullptr);
    engine_.app().setUrlOpener(nullptr);
    engine_.setAudio(std::make_unique<SilentAudio>());
    renderer_.reset();
  }

  // False, having said why, when the game could not load or no window could be opened.
  bool open(const std::function<std::string()>& load) {
    if (std::string why = frameLog_.open(options_.frameLog); !why.empty()) {
      std::cerr << "dig-and-build: --frame-log " << options_.frameLog << ": " << why << "\n";
      return false;
    }
    std::string failed, why;
    std::unique_ptr<sdl::PicturesAhead> pictures;
#ifdef __EMSCRIPTEN__
    failed = load();
    if (failed.empty()) why = window_.startEvents();
    if (why.empty()) why = window_.startVideo();
#else
    why = window_.startEvents();
    {
      // Set after SDL's D-Bus connection, which may start a bus that would keep it.
      NoComposeTable compose;
      // SDL's start of the video is mostly waiting for the display server, and stays on this
      // thread: the first scene loads, and its pictures start to be drawn, on another meanwhile,
      // and the image and font libraries load on a third.
      std::thread libraries([] {
        sdl::img();
        sdl::ttf();
      });
      // SDL switches the program to the user's locale for a moment while it opens the keyboard; the
      // scene's numbers are read in the locale the program has, whatever the moment.
      locale_t programs = duplocale(LC_GLOBAL_LOCALE);
      std::thread loading([&] {
        if (programs) uselocale(programs);
        failed = load();
        if (failed.empty()) pictures = firstPictures();
        uselocale(LC_GLOBAL_LOCALE);
      });
      if (why.empty()) why = window_.startVideo();
      loading.join();
      libraries.join();
      if (programs) freelocale(programs);
    }
#endif
    if (!failed.empty()) {
      std::cerr << "dig-and-build: " << failed << "\n";
      return false;
    }
    if (why.empty()) why = window_.open(engine_.app().screenWidth(), engine_.app().screenHeight());
    sdlRenderer_ = why.empty() ? makeWindowRenderer(window_.get(), vsync_, accelerated_) : nullptr;
    if (why.empty() && !sdlRenderer_) why = SDL_GetError();
    if (!why.empty()) {
      std::cerr << "dig-and-build: no display could be opened (" << why
                << "); run with --headless to play without a window\n";
      return false;
    }
    auto renderer = std::make_unique<sdl::SdlRenderer>(sdlRenderer_, nullptr, engine_.assets());
    if (pictures) renderer->sprites().takePicturesFrom(std::move(pictures));
    followSize(engine_, options_, window_.get(), sdlRenderer_, accelerated_, pointer_);
    shower_ = renderer.get();
    renderer_ = std::move(renderer);
    followContextLoss();
    pause_.emplace(engine_.audio());
    engine_.app().setUrlOpener([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0)
        std::cerr << "dig-and-build: cannot open " << url << " (" << SDL_GetError() << ")\n";
    });
    // A browser goes full screen only from a tap: SDL keeps the request until the next one.
    engine_.app().setResolutionHandler([this](int w, int h, bool full) {
      if (full && !options_.windowed) return window_.setFullScreen(true);
      window_.setFullScreen(false);
      if (w > 0 && h > 0) SDL_SetWindowSize(window_.get(), w, h);
    });
    last_ = presented_ = SDL_GetPerformanceCounter();
    return true;
  }

  // Handles the window's events, then steps and draws one frame. False when the run is over.
  bool frame() {
#ifndef __EMSCRIPTEN__
    Uint64 frameStart = SDL_GetPerformanceCounter();
    // Put away, the game waits for the window's return without spinning.
    if (pause_->paused()) SDL_WaitEventTimeout(nullptr, 100);
#endif
    Uint64 eventsStart = SDL_GetPerformanceCounter();
    for (SDL_Event e; SDL_PollEvent(&e);) {
      if (!pause_->paused() && pointer_.handle(e, engine_.input())) continue;
      if (keys_.handle(e, engine_.keys())) continue;
      if (e.type == SDL_QUIT) return false;
      if (e.type == SDL_WINDOWEVENT) windowEvent(e.window.event);
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
        window_.setFullScreen(!window_.fullScreen());
    }
    if (pause_->paused()) return true;
    if (contextRestored_) remakeRenderer();
    followSafeArea();
    if (!betweenFrames_()) return false;
    Uint64 now = SDL_GetPerformanceCounter();
    if (pause_->resumed()) {
      last_ = now;
      shower_->forgetShown();
    }
    double dt = std::min(0.1, double(now - last_) / SDL_GetPerformanceFrequency());
    last_ = now;
    engine_.step(dt * options_.speed);
    DrawList list = buildDrawList(engine_);
    // Hidden until it has something to show: the window comes with the first frame's picture.
    if (!windowShown_) SDL_ShowWindow(window_.get());
    windowShown_ = true;
    // A frame that looks as the last one is not shown at all.
    bool shown = framePace_.due(engine_) && !shower_->show(list).empty();
    if (shown) {
      Uint64 presented = SDL_GetPerformanceCounter();
      frameLog_.presented(eventsStart, presented_, presented, engine_.time());
      presented_ = presented;
    }
    // The sound and the gamepads wait for the first picture: opening a sound device can take a
    // tenth of a second, and no scene plays a sound in its first frame.
    if (!devicesOpen_) {
      openSound(engine_);
      window_.openPads();
      devicesOpen_ = true;
    }
    preload_.frameDone(engine_, *renderer_);
    prefs_.frameDone();
#ifndef __EMSCRIPTEN__
    // Only a present waits for the display.
    pace(vsync_ && shown, frameStart);
#endif
    return true;
  }

 private:
  // The first frame's pictures, drawn on threads while the window opens, at the size the screen
  // is expected to have; none in a browser, which has no threads to draw them on.
  std::unique_ptr<sdl::PicturesAhead> firstPictures() {
#ifdef __EMSCRIPTEN__
    return nullptr;
#else
    DrawList list = buildDrawList(engine_);
    return std::make_unique<sdl::PicturesAhead>(
        engine_.assets(), sdl::spriteSizes(list, engine_.app().screenWidth(), engine_.app().screenHeight()));
#endif
  }

  void windowEvent(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        followSize(engine_, options_, window_.get(), sdlRenderer_, accelerated_, pointer_);
        shower_->forgetShown();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        shower_->forgetShown();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        pause_->setFocused(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        pause_->setFocused(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        pause_->setMinimised(true);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        pause_->setMinimised(false);
        break;
      default:
        break;
    }
  }

#ifdef __EMSCRIPTEN__
  // A browser may take the WebGL context away (a tablet short of memory, a sleeping graphics
  // device) and give it back empty. Asked to, it gives it back; then the renderer is made again and
  // redraws every texture for the next frame.
  void followContextLoss() {
    if (!accelerated_) return;
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_TRUE,
                                             [](int, const void*, void*) -> EM_BOOL { return EM_TRUE; });
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_TRUE,
                                                 [](int, const void*, void* run) -> EM_BOOL {
                                                   static_cast<WindowRun*>(run)->contextRestored_ = true;
                                                   return EM_TRUE;
                                                 });
  }
  void remakeRenderer() {
    contextRestored_ = false;
    // The old GL context goes with its renderer, and emscripten would take every handler of the
    // canvas with it, the finger's too: they stay.
    EM_ASM({
      Module.digKeepHandlers = JSEvents.removeAllHandlersOnTarget;
      JSEvents.removeAllHandlersOnTarget = function(){};
    });
    renderer_.reset();
    EM_ASM({ JSEvents.removeAllHandlersOnTarget = Module.digKeepHandlers; });
    sdlRenderer_ = makeWindowRenderer(window_.get(), vsync_, accelerated_);
    auto renderer = std::make_unique<sdl::SdlRenderer>(sdlRenderer_, nullptr, engine_.assets());
    shower_ = renderer.get();
    renderer_ = std::move(renderer);
    followSize(engine_, options_, window_.get(), sdlRenderer_, accelerated_, pointer_);
  }
  bool contextRestored_ = false;
  void followSafeArea() {
    if (pageSafeAreaMoved())
      followSize(engine_, options_, window_.get(), sdlRenderer_, accelerated_, pointer_);
  }
#else
  void followContextLoss() {}
  void remakeRenderer() {}
  void followSafeArea() {}
  static constexpr bool contextRestored_ = false;
#endif

  Engine& engine_;
  WindowOptions options_;
  std::function<bool()> betweenFrames_;
  std::unique_ptr<Renderer> local_;
  std::unique_ptr<Renderer>& renderer_;
  sdl::SdlRenderer* shower_ = nullptr;  // the renderer above, as the window shows its frames
  FramePace framePace_;
  Window window_;
  SDL_Renderer* sdlRenderer_ = nullptr;
  bool vsync_ = false;
  bool accelerated_ = false;
  sdl::PointerRouter pointer_;
  sdl::KeyRouter keys_;
  std::optional<WindowPause> pause_;
  PrefsKeeper prefs_{engine_.prefs()};
  Preloader preload_;
  FrameLog frameLog_;
  Uint64 last_ = 0, presented_ = 0;
  bool windowShown_ = false, devicesOpen_ = false;
};

#ifdef __EMSCRIPTEN__
void browserFrame(void* run) {
  if (static_cast<WindowRun*>(run)->frame()) return;
  emscripten_cancel_main_loop();
  delete static_cast<WindowRun*>(run);
}
#endif

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options, const std::function<std::string()>& load,
              const std::function<bool()>& betweenFrames, std::unique_ptr<Renderer>* rendererOut) {
  auto run = std::make_unique<WindowRun>(engine, options, betweenFrames, rendererOut);
  if (!run->open(load)) return 2;
#ifdef __EMSCRIPTEN__
  // Never returns: the browser calls each frame at its display's rate.
  emscripten_set_main_loop_arg(browserFrame, run.release(), 0, 1);
#endif
  while (run->frame()) {
  }
  return 0;
}

}  // namespace dig
