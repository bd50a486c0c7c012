#pragma once

#include <string>

#include "platform/script.h"

namespace dig {

// The lock on a house card or a sub-level button. Its own name is the key of the unlock record;
// while the record is 0 the button below takes no taps and the lock takes them instead, offering a
// rewarded video that opens the item.
class RewardedVideoAdCaller : public Script {
 public:
  static constexpr const char* kTypeName = "RewardedVideoAdCaller";
  const char* className() const override { return kTypeName; }

  // True for 1 s after a video was asked for, so a second quick tap asks for nothing.
  bool isAdShow = false;

  void declare(Fields& f) override;
  void onEnable() override;

  void WatchRewardedVideo();
  // Opens the item: the button takes taps again, the lock goes, and the record remembers it.
  void VideoWatches();
  void WaitForLoad();

 private:
  void open();
  // When the guard's invocation was cut short by the lock being hidden, the guard ends on time anyway.
  void resumeGuard();
  double requestedAt_ = 0;
};

}  // namespace dig
