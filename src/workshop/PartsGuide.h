#pragma once

#include <vector>

#include "platform/script.h"

namespace dig {

class Image;

// The hand that shows a child who does nothing what to do in the assembly: it takes the next part
// still in the list to its place on the truck, where the part's outline lights up, and does it
// again every few seconds for as long as nobody touches the screen.
class PartsGuide : public Script {
 public:
  static constexpr const char* kTypeName = "PartsGuide";
  const char* className() const override { return kTypeName; }

  // The parts of the list in the order they are shown; each carries the outline of its place.
  std::vector<GameObject*> parts;
  float firstAfter = 0.8f;  // seconds before the first showing, as the workshop opens
  float idleAfter = 4;      // seconds of nobody touching before it shows again
  float carrySeconds = 1.6f;
  float restSeconds = 0.6f;  // the hand stays on the outline a moment before it goes
  float againAfter = 2;      // seconds at least between two showings

  void declare(Fields& f) override;
  void start() override;

 private:
  Sequence guiding();
  GameObject* nextPart() const;
  void showHand(bool on);
  Image* hand_ = nullptr;
};

}  // namespace dig
