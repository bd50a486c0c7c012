#pragma once

#include <vector>

#include "activities/delivery.h"
#include "platform/script.h"

namespace dig {

inline constexpr const char* kStructureHouseNames[] = {"StructureHouse1", "StructureHouse2",
                                                       "StructureHouse3", "StructureHouse4"};

// A house rises: the carrier backs up to the site loaded with the house's building parts, and each
// tap throws the next group of parts from its bed into their places, foundation and walls first,
// the roof last. Then the carrier drives off and the loading screen leads on to the wash. The four
// houses differ only in their step tables, which are scene data, so one script serves them all,
// each under its own house's class name.
template <int House>
class StructureHouse : public Script {
 public:
  static constexpr const char* kTypeName = kStructureHouseNames[House - 1];
  const char* className() const override { return kTypeName; }

  GameObject* tap = nullptr;
  GameObject* truck = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> structure;
  // One entry a tap: the parts it throws, where they land and how long they fly, and the load
  // pieces that go from the carrier.
  std::vector<ThrowStep> steps;
  // Where the carrier stands beside the house, and where it drives off to.
  Vec3 parked;
  Vec3 gone;

  void declare(Fields& f) override;
  void start() override;
  void OnClick();

  // How many taps have come so far; read by tests and the driver, never set from outside.
  int taps() const { return count; }
  const std::vector<GameObject*>& parts() const { return structure; }
  // The structure covers nothing, so nothing goes as the carrier leaves.
  GameObject* uncovered() const { return nullptr; }

 private:
  site::Delivery<StructureHouse> round{*this};
  int count = 0;
};

using StructureHouse1 = StructureHouse<1>;
using StructureHouse2 = StructureHouse<2>;
using StructureHouse3 = StructureHouse<3>;
using StructureHouse4 = StructureHouse<4>;

}  // namespace dig
