#pragma once

#include <vector>

#include "platform/script.h"

namespace dig {

// A truck that carries something to its job carries, in the workshop already, what the job is
// given: on the sub-level this names (and in the house, where the houses' jobs differ) the
// pictures of its load show this load.
class JobLoad : public Script {
 public:
  static constexpr const char* kTypeName = "JobLoad";
  const char* className() const override { return kTypeName; }

  int subLevel = 0;
  int house = 0;  // 1 to 4, or 0 for every house
  SpriteRef sprite;
  // Every picture of the load: the part in the list, its slot and outline on the body, and the
  // load of the finished truck.
  std::vector<GameObject*> pictures;

  void declare(Fields& f) override;
  void start() override;
};

}  // namespace dig
