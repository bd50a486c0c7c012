#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_support.h"
#include "guide/autoplay.h"
#include "platform/world.h"

namespace dig::test {
namespace {

// The last segment of an object path, or the one before it for a wheel ("…/Loader/wheel_back").
std::string truckOf(const std::string& path, bool wheel) {
  std::string p = wheel ? path.substr(0, path.rfind('/')) : path;
  return p.substr(p.rfind('/') + 1);
}

// What an event of the end's frame means for the end, or nothing when it is no part of it: a
// truck's drive off (a move of a second or more, never a landing part's settle), its wheels, the
// director's two celebrations, the win, the idle loop's end and the truck's exit.
std::string beatOf(const nlohmann::json& e) {
  const std::string ev = e["ev"];
  if (ev == "tween" && e["kind"] == "localMove" && e["dur"].get<double>() >= 1)
    return "drive " + truckOf(e["obj"], false);
  if (ev == "enabled" && e["comp"] == "Rotator" && e["on"] == true)
    return "wheels " + truckOf(e["obj"], true);
  if (ev == "particle" && e["action"] == "play") {
    const std::string obj = e["obj"];
    if (obj.ends_with("/taskComplete")) return "task";
    if (obj.ends_with("/levelComplete")) return "level";
  }
  if (ev == "sound" && e["clip"] == "levelComplete") return "win";
  if (ev == "loop" && e["source"] == "truckIdle" && e["action"] == "pause") return "idle stops";
  if (ev == "sound" && e["clip"] == "truckExit") return "exit";
  return "";
}

// The beats of the frame the truck's exit is heard in, in trace order, a truck's two wheels as one.
std::vector<std::string> endOf(GameRun& run) {
  auto exits = run.times("sound", "clip", "truckExit");
  if (exits.empty()) return {};
  std::vector<std::string> out;
  for (const auto& e : run.events()) {
    if (e["t"].get<double>() != exits[0]) continue;
    std::string beat = beatOf(e);
    if (!beat.empty() && (out.empty() || out.back() != beat)) out.push_back(beat);
  }
  return out;
}

struct End {
  const char* select;
  std::vector<std::string> beats;
};

// Every job ends in one frame: its trucks drive off, the site celebrates, the win is heard and the
// idle loop gives way to the truck's exit. Each job keeps its own order of these, played here by
// the autoplayer through the finger's path from the truck's arrival to the wash.
TEST(SiteEnds, EveryJobEndsInOneFrameInItsOwnOrder) {
  const std::vector<std::string> usual = {"task", "level", "win", "idle stops", "exit"};
  auto after = [&](std::vector<std::string> first) {
    first.insert(first.end(), usual.begin(), usual.end());
    return first;
  };
  const std::vector<End> ends = {
      // The tractor's wheels still turn from its last pass.
      {"1:1", after({"drive Tractor"})},
      {"1:2", {"wheels Loader", "task", "level", "win", "idle stops", "exit", "drive Loader"}},
      {"1:3", after({"wheels Digger", "drive Digger"})},
      {"1:4", after({"drive Tipper", "wheels Tipper"})},
      {"1:5", {"wheels Carrier", "task", "level", "win", "idle stops", "exit", "drive Carrier"}},
      {"1:6", {"drive Mixer", "wheels Mixer", "task", "level", "exit", "idle stops", "win"}},
      {"1:7", after({"drive Carrier", "wheels Carrier"})},
      {"1:8", after({"drive Truck", "wheels Truck"})},
      {"1:9", after({"drive Truck", "wheels Truck"})},
      {"2:10",
       {"drive Cutter", "drive Loader", "wheels Cutter", "wheels Loader", "idle stops", "exit", "task",
        "level", "win"}},
      {"3:11", after({"drive Truck", "wheels Truck"})},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.select);
    GameRun run("ConstructionScene", end.select);
    Autoplay guide(run.engine, false);
    while (run.engine.world().sceneName() != "WashingScene" && guide.betweenFrames()) run.engine.stepFixed();
    ASSERT_EQ(run.engine.world().sceneName(), "WashingScene") << guide.message();
    EXPECT_EQ(endOf(run), end.beats);
  }
}

}  // namespace
}  // namespace dig::test
