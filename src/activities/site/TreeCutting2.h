#pragma once

#include <vector>

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// Opening the second house's plot: the cutter fells four trees, one a tap, and the loader beside it
// takes each one on as a log. When the last tree is down both drive off, the site cheers and the
// loading screen leads on to the wash.
class TreeCutting2 : public Script {
 public:
  static constexpr const char* kTypeName = "TreeCutting2";
  const char* className() const override { return kTypeName; }

  GameObject* loader = nullptr;
  GameObject* truck = nullptr;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  std::vector<GameObject*> tree;
  std::vector<GameObject*> loadertree;
  GameObject* loading = nullptr;
  // Where the cutter stands at its first tree, and the loader beside the grove; where each drives
  // off to once the last tree is down.
  Vec3 parked;
  Vec3 loaderParked;
  Vec3 gone;
  Vec3 loaderGone;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many trees the handle has started to cut; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  // The cut of this row of the cut table, one a tap.
  Sequence grabTree(int index);
  void driveOut();

  // The handle and its hand; the cutter works on the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }

  int count = 0;
};

}  // namespace dig
