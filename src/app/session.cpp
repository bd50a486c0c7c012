/*
 * Brings an engine to the point where its first scene is loaded, then can drive it in fixed steps
 * with no pause between them. Setup stops at the first error and hands back its text. Its order
 * matters: the data root comes before the settings and build list read from under it, and
 * preferences, seed, screen and selection are in place before the first scene loads.
 */
#include "app/session.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/player.h"
#include "flow/SelectionManager2.h"
#include "guide/autoplay.h"
#include "guide/keys.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "sound/SoundSettings.h"

namespace dig {

std::string setUpSession(Engine& engine, const Options& o) {
  engine.assets().setRoot(defaultDataRoot());
  const std::string root = engine.assets().root();
  if (o.trace) {
    std::string err;
    if (!engine.trace().open(*o.trace, err)) return err;
  }
  if (std::string err = engine.app().settings.load(root + "/assets/settings.json"); !err.empty()) return err;
  if (std::string err = engine.world().loadBuildList(engine.assets().scenesDir() + "/build.json");
      !err.empty())
    return err;
  if (engine.world().buildNames().empty()) return "scenes/build.json lists no scene";

  std::string prefsFile = o.prefs ? *o.prefs : defaultPrefsFile();
  engine.prefs().open(prefsFile);  // an unreadable store is reported there and the run goes on
  SoundSettings::applyStored(engine);
  // A bare file name has an empty parent path. Without the "." the analytics file would become
  // "/analytics.jsonl", at the root of the disk.
  std::filesystem::path dir = std::filesystem::path(prefsFile).parent_path();
  engine.analytics().setFile((dir.empty() ? std::filesystem::path(".") : dir).string() + "/analytics.jsonl");

  // A given seed wins. A headless run otherwise gets 1, so its random draws repeat from run to
  // run, and other runs take theirs from the clock.
  unsigned seed = o.seed ? *o.seed
                  : o.headless
                      ? 1u
                      : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine.random().seed(seed);
  engine.ads().setFill(o.adsFill);
  App& app = engine.app();
  engine.ads().setPrivacyOpener([&app] { app.openUrl(app.settings.privacyPolicyUrl); });
  engine.ads().setAutoClose(o.headless);
  if (o.screen) engine.app().setScreen(o.screen->first, o.screen->second);
  if (o.safeArea) engine.app().setSafeArea(*o.safeArea);
  // The option's first number counts from one and select takes it from zero: 3 is passed as 2.
  if (o.select) SelectionManager2::select(o.select->first - 1, o.select->second);

  std::string first = o.start ? *o.start : engine.world().buildNames().front();
  if (engine.world().buildIndexOf(first) < 0)
    return "--start: scene \"" + first + "\" is not in scenes/build.json";
  if (std::string err = engine.world().loadNow(first); !err.empty()) return err;
  return {};
}

int runHeadless(Engine& engine, const Options& o, Player* player, Autoplay* autoplay, KeyGuide* keys) {
  std::unique_ptr<Renderer> renderer;
  if (player)
    player->setRendererMaker([&] {
      // Later calls get the same renderer, which keeps the screen size of the first call.
      if (!renderer)
        renderer = makeSoftwareRenderer(engine, engine.app().screenWidth(), engine.app().screenHeight());
      return renderer.get();
    });
  double maxSeconds = o.maxSeconds.value_or(autoplay ? std::numeric_limits<double>::infinity() : 3600);
  KeyGuide own(engine);
  KeyGuide& guide = keys ? *keys : own;
  while (true) {
    // The play file goes before the autoplayer, so its exit code wins if both would end between
    // the same two frames.
    if (player && !player->betweenFrames()) return player->exitCode();
    guide.betweenFrames();
    if (autoplay && !autoplay->betweenFrames()) return autoplay->exitCode();
    // The small allowance absorbs rounding: a clock at 0.9999999999 with a limit of 1 ends here,
    // not a frame later.
    if (engine.time() + 1e-9 >= maxSeconds) return 0;
    engine.stepFixed();
  }
}

}  // namespace dig
