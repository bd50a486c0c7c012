#include "flow/RewardedVideoAdCaller.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"

namespace dig {

namespace {
constexpr float kGuardSeconds = 1.0f;
}

void RewardedVideoAdCaller::declare(Fields& f) {
  f.field("isAdShow", &isAdShow);
  f.method("WatchRewardedVideo", [this] { WatchRewardedVideo(); });
  f.method("VideoWatches", [this] { VideoWatches(); });
  f.method("WaitForLoad", [this] { WaitForLoad(); });
}

void RewardedVideoAdCaller::onEnable() {
  resumeGuard();
  // A record written in another scene (the wash) opens the item the next time its panel is shown.
  if (engine().prefs().get(object().name()) != 0) {
    VideoWatches();
    return;
  }
  if (GameObject* parent = object().parent())
    if (auto* button = parent->get<Button>()) button->setEnabled(false);
}

void RewardedVideoAdCaller::resumeGuard() {
  if (!isAdShow) return;
  double left = requestedAt_ + kGuardSeconds - time();
  if (left <= 1e-9) {
    WaitForLoad();
  } else {
    invoke("WaitForLoad", static_cast<float>(left));
  }
}

void RewardedVideoAdCaller::WatchRewardedVideo() {
  if (isAdShow) return;
  // The reward may come after the player has left this screen and the lock is gone: it keeps only
  // a weak hold on the lock, and the record's key and the store it is written to.
  Weak<RewardedVideoAdCaller> self(this);
  std::string key = object().name();
  PreferenceStore* prefs = &engine().prefs();
  engine().ads().showRewarded("TestAds_Count", [self, key, prefs] {
    if (RewardedVideoAdCaller* live = self.get()) live->open();
    prefs->set(key, 1, PreferenceStore::Merge::Higher);
  });
  isAdShow = true;
  requestedAt_ = time();
  invoke("WaitForLoad", kGuardSeconds);
}

void RewardedVideoAdCaller::open() {
  if (GameObject* parent = object().parent())
    if (auto* button = parent->get<Button>()) button->setEnabled(true);
  object().setActive(false);
}

void RewardedVideoAdCaller::VideoWatches() {
  open();
  engine().prefs().set(object().name(), 1, PreferenceStore::Merge::Higher);
}

void RewardedVideoAdCaller::WaitForLoad() { isAdShow = false; }

}  // namespace dig
