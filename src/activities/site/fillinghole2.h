#pragma once

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The tipper's job: it backs up to the dug hole and each tap tips its load. Two tips of mud fill
// the bottom and settle it; the tipper drives off to fetch rock and backs up again; two tips of
// rock bring the hole level with the ground. Then the tipper drives off and the loading screen
// takes the child on to the wash.
class fillinghole2 : public Script {
 public:
  static constexpr const char* kTypeName = "fillinghole2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the tipper stands with its bed over the hole, and where it goes off to, out of sight, both
  // to fetch rock and at the end, in its parent's units.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  GameObject* mud = nullptr;
  GameObject* rock = nullptr;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many times the handle has been pressed; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  // One load the tipper brings: what it fills the hole with, and the truck's child that carries it.
  struct Load {
    GameObject* fill;
    int child;
  };

  Sequence wait();
  // The first tip of a load: its material lands in the hole.
  Sequence tipIn(Load load);
  // The second tip: the material settles and the bed is empty; the tipper drives off, and after
  // the mud it comes back with the rock.
  Sequence settle(Load load, bool fetchRock);

  void tip(const char* state, const char* sequence, Sequence step);
  Load mudLoad() const { return {mud, 0}; }
  Load rockLoad() const { return {rock, 1}; }
  // The handle and its hand; the tipper works on the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }

  int count = 0;
};

}  // namespace dig
