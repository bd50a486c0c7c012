#pragma once

#include <vector>

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The last job of every house: a truck brings rolls of turf and the garden. The first tap throws
// the rolls off the truck and they unroll into a lawn while the truck fetches its second load; each
// later tap puts the next decorations in place, thrown from the truck or simply appearing, until
// the house looks as it does on its card. Then the truck drives off, the site cheers, and the
// loading screen leads on to the wash.
//
// The four houses share all of this. What differs is scene data: the steps, of which `steps[0]`
// throws the rolls (parts: the children of `grassRoll`) and every later entry places decorations
// (parts: `decore`), and the garden load the truck comes back with (`gardenLoad`, in the order its
// pieces appear on it).
template <class House>
class DecoreHouse : public Script {
 public:
  static constexpr const char* kTypeName = House::kName;
  const char* className() const override { return kTypeName; }

  GameObject* tap = nullptr;
  GameObject* truck = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  GameObject* grassRoll = nullptr;
  GameObject* grass = nullptr;
  std::vector<GameObject*> decore;
  std::vector<ThrowStep> steps;
  // Where the truck stands beside the house, and where it drives off to, to fetch the garden and at
  // the end, in the panel's units.
  Vec3 parked;
  Vec3 gone;
  std::vector<GameObject*> gardenLoad;

  void declare(Fields& f) override;
  void start() override;
  void onClick();

  // How many taps have played a step; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  Sequence wait1();
  Sequence wait2();
  Sequence finish();

  void playStep(const ThrowStep& step);
  std::vector<GameObject*> rolls() const;
  site::Prompt prompt() const { return {.hint = Indicator, .tap = tap}; }

  int count = 0;
};

// The rest is each house's own: its name, where its panel lists `loading`, and the name of its
// end. Houses 3 and 4, with their smaller gardens, share theirs.
struct DecoreHouse1Layout {
  static constexpr const char* kName = "DecoreHouse1";
  static constexpr bool kLoadingBeforeLawn = true;
  static constexpr const char* kEnd = "wait3";
};
struct DecoreHouse2Layout {
  static constexpr const char* kName = "DecoreHouse2";
  static constexpr bool kLoadingBeforeLawn = false;
  static constexpr const char* kEnd = "wait3";
};
struct SmallGardenLayout {
  static constexpr bool kLoadingBeforeLawn = false;
  // No step of these houses ends with a cheer, so the end takes the second sequence's name.
  static constexpr const char* kEnd = "wait2";
};
struct DecoreHouse3Layout : SmallGardenLayout {
  static constexpr const char* kName = "DecoreHouse3";
};
struct DecoreHouse4Layout : SmallGardenLayout {
  static constexpr const char* kName = "DecoreHouse4";
};

using DecoreHouse1 = DecoreHouse<DecoreHouse1Layout>;
using DecoreHouse2 = DecoreHouse<DecoreHouse2Layout>;
using DecoreHouse3 = DecoreHouse<DecoreHouse3Layout>;
using DecoreHouse4 = DecoreHouse<DecoreHouse4Layout>;

extern template class DecoreHouse<DecoreHouse1Layout>;
extern template class DecoreHouse<DecoreHouse2Layout>;
extern template class DecoreHouse<DecoreHouse3Layout>;
extern template class DecoreHouse<DecoreHouse4Layout>;

}  // namespace dig
