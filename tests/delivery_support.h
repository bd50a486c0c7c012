#pragma once

#include <string>
#include <vector>

#include "game_support.h"

namespace dig::test {

// One tap of a delivery job on the building site, as its table reads: the parts thrown in order
// (part, landing x and y, seconds in the air) and the truck's load pieces that go.
struct TableThrow {
  int part;
  double x, y, seconds;
};
struct DeliveryStep {
  std::vector<TableThrow> throws;
  std::vector<int> hide;
};
// A table written as "part x y seconds, ... | child child ; next tap ...".
std::vector<DeliveryStep> parseTable(const std::string& text);

// A delivery job as the site plays it: the truck backs up and parks, each tap throws a group of
// parts from the truck onto the house, and the truck drives off.
struct Delivery {
  std::string script;  // the class name, for play-file targets
  std::string select;  // "H:S"
  std::string parts;   // the script's field listing the parts
  double parkedX, parkedY;
  int backWheel, frontWheel;
  std::vector<DeliveryStep> steps;
};

// Plays the whole job with a tap each time the prompt is back, and checks its timeline: the
// arrival, every throw's part, target, duration and order, the load pieces, the prompt, the cheers
// and the drive-off. Returns the time of the last tap.
double playAndCheckDelivery(GameRun& run, const Delivery& d);

std::string pathOf(GameRun& run, const std::string& target);

}  // namespace dig::test
