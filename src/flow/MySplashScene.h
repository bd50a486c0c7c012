#pragma once

#include <optional>
#include <string>

#include "platform/script.h"

namespace dig {

// The first screen of the game: optionally wipes the preference store, stays a while, then opens
// the next scene.
class MySplashScene : public Script {
 public:
  static constexpr const char* kTypeName = "MySplashScene";
  const char* className() const override { return kTypeName; }

  float TimeToLoadNext = 2.5f;
  // No name means the scene after the splash in the build list.
  std::optional<std::string> NextSceneName;
  bool PrefsDeleteAll = false;

  void declare(Fields& f) override;
  void start() override;

 private:
  Sequence NextScene();
};

}  // namespace dig
