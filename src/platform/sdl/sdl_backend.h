#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/keys.h"

namespace dig {

class Engine;

struct WindowOptions {
  double speed = 1;              // game time runs this much faster than real time
  bool windowed = false;         // never switch to full screen
  std::optional<Rect> safeArea;  // when set, the safe area reported instead of the window's
  std::string frameLog;          // when set, one JSON line per presented frame goes to this file
};

// Draws with SDL's software renderer into an off-screen surface of the given size: headless
// screenshots, and the same pictures a window shows.
std::unique_ptr<Renderer> makeSoftwareRenderer(Engine& engine, int width, int height);

// A key as SDL names it ("space", "return", "left", "a" ...) and a game controller's button as SDL
// names it ("a", "b", "dpup" ...), read as the window reads them; none when SDL knows no such name.
std::optional<KeyEvent> keyNamed(const std::string& name);
std::optional<KeyEvent> buttonNamed(const std::string& name);

// Runs `load` (the first scene; empty on success, else why the game can't start), opens the window
// at the game's screen size (with sound when a device exists), then runs frames until the window
// closes or `betweenFrames` returns false. On a desktop `load` runs on a thread of its own while SDL
// opens the video, which is mostly waiting for the display server. Returns the process exit code:
// 2, having said why, when the game could not load or no display can be opened.
int runWindow(Engine& engine, const WindowOptions& options, const std::function<std::string()>& load,
              const std::function<bool()>& betweenFrames, std::unique_ptr<Renderer>* rendererOut);

}  // namespace dig
