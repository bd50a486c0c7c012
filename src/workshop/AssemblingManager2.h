#pragma once

#include <vector>

#include "platform/script.h"

namespace dig {

// The workshop director: shows this sub-level's truck in the assembly panel and at the fuel pump,
// and silences whatever machine was still running from the scene before.
class AssemblingManager2 : public Script {
 public:
  static constexpr const char* kTypeName = "AssemblingManager2";
  const char* className() const override { return kTypeName; }

  std::vector<GameObject*> truck;
  std::vector<GameObject*> Fueltruck;

  void declare(Fields& f) override;
  std::vector<GameObject*> shownAtStart() const override;
  void start() override;
};

}  // namespace dig
