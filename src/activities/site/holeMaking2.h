#pragma once

#include <vector>

#include "activities/site_kit.h"
#include "platform/script.h"

namespace dig {

// The digger's job: it rolls up to the marked spot and each tap on the handle takes one more bite
// of earth. The first bite opens a small hole, the second a wide one, the third digs that one
// deep; then the digger drives off and the loading screen takes the child on to the wash.
class holeMaking2 : public Script {
 public:
  static constexpr const char* kTypeName = "holeMaking2";
  const char* className() const override { return kTypeName; }

  GameObject* truck = nullptr;
  // Where the digger stops by the marked spot, and where it drives off to, in its parent's units.
  Vec3 parked;
  Vec3 gone;
  GameObject* handle = nullptr;
  GameObject* Indicator = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> hole;

  void declare(Fields& f) override;
  void start() override;
  void onClickHandle();

  // How many times the handle has been pressed; read by tests and the driver, never set from outside.
  int taps() const { return count; }

 private:
  Sequence wait();
  // The first and the second bite: the hole at this entry opens as the bucket bites.
  Sequence digHole(size_t entry);
  Sequence wait3();

  void dig(const char* sequence, Sequence step);
  GameObject* holeAt(size_t entry) const;
  // The handle and its hand; the digger works on the press.
  site::Prompt prompt() const { return {.hint = Indicator, .handle = handle, .machine = truck}; }

  int count = 0;
};

}  // namespace dig
