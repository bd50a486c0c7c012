#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game_support.h"

namespace dig {
class ApplicatorListener;
}

namespace dig::test {

// The washing scene's trucks, by the plan's truck index.
extern const std::vector<std::string> kTrucks;
std::string truckPath(int sub);
ApplicatorListener& toolScript(GameRun& run, const std::string& tool);
// The things on the truck with this name, in scene order, with their paths.
std::vector<std::pair<GameObject*, std::string>> onTruck(GameRun& run, const std::string& truck,
                                                         const std::string& name);

// One washing step: the tool, what it works on, how many contacts finish it, and whether a thing
// on the truck has already been dealt with.
struct Step {
  std::string tool, target;
  int size;
  std::function<bool(GameObject&)> done;
  std::string next;  // the tool brought in when this one is done
};
bool colliderOff(GameObject& o);
bool hidden(GameObject& o);
const std::vector<Step>& steps();

// Drags the tool at its targets, the nearest one still to do first, until it is done. After every
// drag, `check` sees how far it got.
void work(GameRun& run, const std::string& truck, const Step& step,
          const std::function<void(int changed)>& check = nullptr);
// Cleans the truck of sub-level `sub` with the five tools in turn.
void washAll(GameRun& run, int sub);
// A whole sub-level from its workshop: on to the site, the job's taps there (play-file commands),
// the wash, and on to the next workshop. Reports what fails on the way; returns the scenes loaded.
std::vector<std::string> playSubLevel(GameRun& run, int sub, const std::string& taps);

}  // namespace dig::test
