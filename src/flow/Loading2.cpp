/*
 * Plays a loading screen on a timer and, separately, a looping row of dots. The bar measures no
 * real loading: the scene is requested one second after it fills. With splash or fueling set no
 * scene is requested, and fueling decides the ending if both are set.
 */
#include "flow/Loading2.h"

#include "ads/AdCaller.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/world.h"

namespace dig {

void Loading2::declare(Fields& f) {
  f.field("LoadingScreen", &LoadingScreen);
  f.component("Progressbar", Progressbar);
  f.field("wait", &wait);
  f.field("sceneToLoad", &sceneToLoad);
  f.field("splash", &splash);
  f.field("fueling", &fueling);
}

// Runs once per loading object: a second showing in the same scene does not start it again.
void Loading2::start() { startSequence("LoadScene", LoadScene()); }

void Loading2::askForInterstitial() {
  if (AdCaller* ads = AdCaller::instance.get()) ads->OnClick();
}

Sequence Loading2::LoadScene() {
  if (!splash && !fueling) engine().app().expectScene(sceneToLoad);
  if (wait > 0) co_await dig::wait(wait);
  if (LoadingScreen) LoadingScreen->setActive(true);
  co_await dig::wait(0.05f);
  // Each step waits 0.05 s, so the bar takes about a second; with no initial wait the scene is
  // requested after roughly two.
  while (myProgress < 1) {
    myProgress += 0.05f;
    if (Progressbar) Progressbar->setFillAmount(myProgress);
    co_await dig::wait(0.05f);
  }
  if (!splash && !fueling) {
    co_await dig::wait(1);
    engine().world().requestLoad(sceneToLoad);
    askForInterstitial();
  } else if (fueling) {
    co_await dig::wait(1);
    object().setActive(false);
    askForInterstitial();
  } else {
    askForInterstitial();
  }
}

void LoadingDots::onEnable() {
  DotParent = &object();
  Dots.clear();
  for (auto& c : DotParent->children()) Dots.push_back(c.get());
  onDots();
}

void LoadingDots::onDots() {
  for (GameObject* d : Dots) d->setActive(false);
  // With no dots, delay would come back here without ever waiting, and the pair would restart each
  // other endlessly.
  if (!Dots.empty()) startSequence("delay", delay());
}

// Three dots at 0.3 s light at 0, 0.3 and 0.6; at 0.9 all go dark and the first lights again at
// once.
Sequence LoadingDots::delay() {
  for (GameObject* d : Dots) {
    d->setActive(true);
    co_await dig::wait(dotsDelayTime);
  }
  onDots();
}

}  // namespace dig
