#pragma once

#include <vector>

#include "activities/delivery.h"
#include "platform/script.h"

namespace dig {

inline constexpr const char* kPaintingHouseNames[] = {"PaintingHouse", "PaintingHouse1", "PaintingHouse2",
                                                      "PaintingHouse3"};

// A house gets its colours: the paint truck backs up beside the bare structure, and each tap
// throws the next group of painted pieces from its cargo onto the house. When the last has landed
// the bare structure goes, so only the painted house remains; the truck drives off and the
// loading screen leads on to the wash. The four houses differ only in scene data (the parking
// spot and the step table), so one script serves them all, each under its own house's
// class name: PaintingHouse<1> is "PaintingHouse", PaintingHouse<2> "PaintingHouse1", and so on.
template <int House>
class PaintingHouse : public Script {
 public:
  static constexpr const char* kTypeName = kPaintingHouseNames[House - 1];
  const char* className() const override { return kTypeName; }

  GameObject* tap = nullptr;
  GameObject* truck = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* structure = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> paintParts;
  // One entry a tap: the paint parts it throws, where they land and how long they fly, and the
  // load pieces that go from the truck.
  std::vector<ThrowStep> steps;
  // Where the truck stands beside this house, and where it drives off to.
  Vec3 parked;
  Vec3 gone;

  void declare(Fields& f) override;
  void start() override;
  void OnClick();

  // How many steps the taps have played; read by tests and the driver, never set from outside.
  int taps() const { return count; }
  const std::vector<GameObject*>& parts() const { return paintParts; }
  // Once painted, the bare structure beneath goes, so only the painted house remains.
  GameObject* uncovered() const { return structure; }

 private:
  site::Delivery<PaintingHouse> round{*this};
  int count = 0;
};

}  // namespace dig
