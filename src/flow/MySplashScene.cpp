#include "flow/MySplashScene.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

void MySplashScene::declare(Fields& f) {
  f.field("TimeToLoadNext", &TimeToLoadNext);
  f.field("NextSceneName", &NextSceneName);
  f.field("PrefsDeleteAll", &PrefsDeleteAll);
}

void MySplashScene::start() {
  // A build made with the switch on starts every player from scratch: all houses locked again and
  // the privacy notice shown anew.
  if (PrefsDeleteAll) {
    engine().app().debugLog("Player Prefs Delete All");
    engine().prefs().deleteAll();
  }
  startSequence("NextScene", NextScene());
}

Sequence MySplashScene::NextScene() {
  co_await dig::wait(TimeToLoadNext);
  if (NextSceneName)
    engine().world().requestLoad(*NextSceneName);
  else
    engine().world().requestLoad(1);
}

}  // namespace dig
