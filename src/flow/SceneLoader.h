#pragma once

#include <string>

#include "platform/script.h"

namespace dig {

// A control that opens a scene named in the scene data, so a menu needs no code to lead somewhere.
class SceneLoader : public Script {
 public:
  static constexpr const char* kTypeName = "SceneLoader";
  const char* className() const override { return kTypeName; }

  void declare(Fields& f) override;
  void LoadScene(const std::string& sceneName);
};

}  // namespace dig
