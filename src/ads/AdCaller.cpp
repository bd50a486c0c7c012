/*
 * A countdown gates the interstitial: update() runs it down by frame time and then arms showAd,
 * and a tap that finds it armed asks for the card and restarts the 30 s.
 */
#include "ads/AdCaller.h"

#include "platform/engine.h"
#include "platform/services.h"

namespace dig {

void AdCaller::update() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= deltaTime();
  } else {
    timerIsRunning = false;
    showAd = true;
  }
}

void AdCaller::OnClick() {
  engine().app().debugLog("showAd==--==-=   ");
  if (!showAd) return;
  engine().ads().showInterstitial("TestAds");
  timeRemaining = 30;
  timerIsRunning = true;
  showAd = false;
}

}  // namespace dig
