/*
 * Measures objects on the canvas and counts traced events for the building-site tests.
 */
#include "site_support.h"

#include <cmath>

namespace dig::test {

Span canvasSpan(GameObject& o) {
  float half = o.size().x * std::abs(o.lossyScale().x) / 2;
  float x = o.position().x;
  return {x - half, x + half};
}

int eventsUnder(GameRun& run, const std::string& path, double from) {
  int n = 0;
  // A plain prefix match: "Site/Truck" also counts events of "Site/Truck2".
  for (auto& e : run.events())
    if (e["t"].get<double>() > from && e.contains("obj") && e["obj"].get<std::string>().rfind(path, 0) == 0)
      ++n;
  return n;
}

}  // namespace dig::test
