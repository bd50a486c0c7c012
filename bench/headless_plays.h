/*
 * Composes the text of a play script, one command to a line: a fixed opening up to the washing
 * scene, then generated drags for each tool.
 */
#pragma once

#include <string>

namespace dig::bench {

// A child's whole first sub-level: pick it, build and fuel the tractor, plow, wash, and on to the next.
inline std::string wholeSubLevel() {
  std::string p =
      "wait 0.5\ntap Canvas/Carousel/House1\nwait 0.5\n"
      "tap Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1\n"
      "until-scene AssemblingScene 10\nwait 0.5\ntap Workshop/AssemblingPanel/Next\nwait 8\n"
      "tap fueling2.pumpNozel\npress Workshop/FuelingPanel/PumpButton\nwait 3.5\n"
      "release Workshop/FuelingPanel/PumpButton\nuntil-scene ConstructionScene 20\n"
      "wait 1.5\ntap LandPlowing2.handle\nwait 6.5\ntap LandPlowing2.handle\n"
      "until-scene WashingScene 20\nwait 1\n";
  const std::string truck = "Canvas/Trucks/plough/";
  // Appends `times` drags of one tool, then a pause. The target's index steps by `stride` and
  // wraps at 16.
  auto sweep = [&](const char* tool, const char* target, int times, int stride) {
    for (int i = 0; i < times; ++i)
      p += std::string("drag Canvas/Tools/") + tool + " to " + truck + target + "[" +
           std::to_string(i * stride % 16) + "] 0.4\n";
    p += "wait 2\n";
  };
  sweep("blower", "leaves", 4, 1);
  sweep("cuttingTool", "branch", 3, 1);
  // Stride 0 keeps every drag on bubble[0].
  sweep("sponge", "bubble", 13, 0);
  // Stride 3 gives 0, 3, up to 15, then 2, so the 13 drags meet 13 different bubbles.
  sweep("brushObject", "bubble", 13, 3);
  sweep("splashRemover", "sprinkle", 4, 1);
  return p + "until-scene AssemblingScene 20\n";
}

}  // namespace dig::bench
