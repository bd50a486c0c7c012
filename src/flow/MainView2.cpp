/*
 * Handles the main menu's taps, which reach it through the method names bound in declare.
 * Acceptance of the privacy notice lives in the preference store, so it carries over to later
 * visits, while the settings panel's state lives only in this object. Links open through the app
 * with addresses taken from its settings.
 */
#include "flow/MainView2.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "sound/SoundManager2.h"

namespace dig {

namespace {
constexpr const char* kPrivacyAccepted = "PrivacyAccepted";
}

void MainView2::declare(Fields& f) {
  f.field("privacyPanel", &privacyPanel);
  f.field("settingPanel", &settingPanel);
  f.method("OnAccept", [this] { OnAccept(); });
  f.method("OnPrivacy", [this] { OnPrivacy(); });
  f.method("OnVisit", [this] { OnVisit(); });
  f.method("OnRateUs", [this] { OnRateUs(); });
  f.method("onClick", [this] { onClick(); });
  f.method("onSetting", [this] { onSetting(); });
}

void MainView2::start() {
  // Only an explicit acceptance counts: any other stored value asks again.
  if (engine().prefs().get(kPrivacyAccepted) != 1 && privacyPanel) privacyPanel->setActive(true);
  if (auto* s = SoundManager2::instance(engine())) s->StopAllLoops();
}

void MainView2::OnAccept() {
  // Must stay the value start() compares with, or the notice would return on the next visit.
  engine().prefs().set(kPrivacyAccepted, 1);
  if (privacyPanel) privacyPanel->setActive(false);
}

void MainView2::OnPrivacy() { engine().app().openUrl(engine().app().settings.privacyPolicyUrl); }

void MainView2::OnVisit() { OnPrivacy(); }

// Every trailing slash goes, so "base//" and "base" give the same page. The identifier is encoded
// to keep a character such as & from cutting the query value short.
std::string MainView2::storePage(const std::string& storeUrl, const std::string& applicationId) {
  std::string base = storeUrl;
  // A store address written with a trailing slash must not give a double slash before the path.
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/store/apps/details?id=" + urlEncode(applicationId);
}

void MainView2::OnRateUs() {
  const AppSettings& s = engine().app().settings;
  engine().app().openUrl(storePage(s.storeUrl, s.applicationId));
}

void MainView2::onClick() {
  if (auto* s = SoundManager2::instance(engine())) s->PlayMenuIconSound();
}

void MainView2::onSetting() {
  onClick();
  if (auto* anim = settingPanel ? settingPanel->get<AnimationController>() : nullptr)
    anim->play(panelOpen ? "panelClose" : "panelOpen");
  // Flips as soon as the slide is asked for, not when it ends, so a tap halfway through plays the
  // opposite animation.
  panelOpen = !panelOpen;
}

}  // namespace dig
