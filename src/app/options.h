#pragma once

#include <optional>
#include <string>

#include "platform/math.h"

namespace dig {

struct Options {
  bool headless = false;
  std::optional<std::string> play, trace, prefs, start, frameLog;
  std::optional<std::pair<int, int>> select;  // house 1..4, sub-level
  std::optional<unsigned> seed;
  bool adsFill = true;
  std::optional<Rect> safeArea;
  std::optional<std::pair<int, int>> screen;
  std::optional<double> maxSeconds;
  double speed = 1;
  bool windowed = false;
  bool autoplay = false;
  bool verbose = false;
  bool help = false;
};

// Parses the command line; on a bad option returns false with a one-line message.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* helpText();

}  // namespace dig
