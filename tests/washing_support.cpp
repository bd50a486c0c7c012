#include "washing_support.h"

#include <gtest/gtest.h>

#include "flow/SelectionManager2.h"
#include "platform/components.h"
#include "workshop/ApplicatorListener.h"

namespace dig::test {

using S = SelectionManager2;

// The washing scene's trucks, by the plan's truck index.
extern const std::vector<std::string> kTrucks;
const std::vector<std::string> kTrucks = {"loader",  "tipper", "mixer",  "digger",    "cutter",
                                          "carrier", "paint",  "plough", "demolition"};

std::string truckPath(int sub) { return "Canvas/Trucks/" + kTrucks[S::truckIndex(sub)]; }

ApplicatorListener& toolScript(GameRun& run, const std::string& tool) {
  return *run.at("Canvas/Tools/" + tool).get<ApplicatorListener>();
}

// The things on the truck with this name, in scene order, with their paths.
std::vector<std::pair<GameObject*, std::string>> onTruck(GameRun& run, const std::string& truck,
                                                         const std::string& name) {
  std::vector<std::pair<GameObject*, std::string>> out;
  GameObject& t = run.at(truck);
  for (auto& c : t.children())
    if (c->name() == name)
      out.push_back({c.get(), truck + "/" + name + "[" + std::to_string(out.size()) + "]"});
  return out;
}

bool colliderOff(GameObject& o) { return !o.get<Collider>()->enabled(); }
bool hidden(GameObject& o) { return !o.activeSelf(); }

const std::vector<Step>& steps() {
  static const std::vector<Step> s = {
      {"blower", "leaves", 4, colliderOff, "cuttingTool"},
      {"cuttingTool", "branch", 3, colliderOff, "sponge"},
      {"sponge", "bubble", 13, [](GameObject& o) { return o.name() == "soapbubble"; }, "brushObject"},
      {"brushObject", "soapbubble", 13, [](GameObject& o) { return o.name() == "bubble"; }, "splashRemover"},
      {"splashRemover", "sprinkle", 4, hidden, ""},
  };
  return s;
}

// Drags the tool at its targets, the nearest one still to do first, until it is done. After every
// drag, `check` sees how far it got.
void work(GameRun& run, const std::string& truck, const Step& step,
          const std::function<void(int changed)>& check) {
  // Bubbles change their name as they go; count the done ones under both names.
  std::vector<std::string> names = {step.target};
  if (step.target == "bubble" || step.target == "soapbubble")
    names.push_back(step.target == "bubble" ? "soapbubble" : "bubble");
  auto doneNow = [&] {
    int n = 0;
    for (const std::string& name : names)
      for (auto& [o, path] : onTruck(run, truck, name)) n += step.done(*o) ? 1 : 0;
    return n;
  };
  int before = doneNow();
  for (int guard = 0; guard < 40 && toolScript(run, step.tool).enabled(); ++guard) {
    auto targets = onTruck(run, truck, step.target);
    std::string aim;
    for (auto& [o, path] : targets)
      if (!step.done(*o)) aim = path;
    ASSERT_FALSE(aim.empty()) << step.tool << " has nothing left to work on";
    ASSERT_EQ(run.play("drag " + step.tool + " to " + aim + " 0.4"), 0) << run.message();
    if (check) check(doneNow() - before);
  }
  ASSERT_FALSE(toolScript(run, step.tool).enabled()) << step.tool << " never finished";
  ASSERT_EQ(run.play("wait 2"), 0);  // the next tool hops in
}

void washAll(GameRun& run, int sub) {
  for (const Step& step : steps()) work(run, truckPath(sub), step);
}

std::vector<std::string> playSubLevel(GameRun& run, int sub, const std::string& taps) {
  EXPECT_EQ(workshopToSite(run), 0) << run.message();
  EXPECT_EQ(run.play(taps + "until-scene WashingScene 20\nwait 1\n"), 0) << run.message();
  washAll(run, sub);
  EXPECT_EQ(run.play("until-scene AssemblingScene 20"), 0) << run.message();
  std::vector<std::string> scenes;
  for (auto& e : run.events("scene")) scenes.push_back(e["name"]);
  return scenes;
}

}  // namespace dig::test
