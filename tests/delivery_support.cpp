/*
 * Turns a delivery job's text table into steps, plays the job through simulated taps, and checks
 * the recorded trace against those steps. The same steps drive both halves: their count sets how
 * many taps are played, and their contents say which throws and hidden load pieces must appear.
 * Times are measured from events found in the trace, the truck's first drive and then each click,
 * so a frame of delay at the start does not shift every expectation. The timeline goes first, then
 * the sounds, the throws one by one, and the state everything is left in.
 */
#include "delivery_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/trace.h"

namespace dig::test {

using nlohmann::json;

std::vector<DeliveryStep> parseTable(const std::string& text) {
  std::vector<DeliveryStep> steps;
  std::stringstream taps(text);
  std::string tap;
  while (std::getline(taps, tap, ';')) {
    DeliveryStep step;
    std::string throws = tap.substr(0, tap.find('|')), hide = tap.substr(tap.find('|') + 1);
    std::stringstream ts(throws);
    std::string one;
    while (std::getline(ts, one, ',')) {
      std::stringstream f(one);
      TableThrow t{};
      // Only a complete group of four numbers counts, so a blank left side gives a step without
      // throws.
      if (f >> t.part >> t.x >> t.y >> t.seconds) step.throws.push_back(t);
    }
    std::stringstream hs(hide);
    for (int c; hs >> c;) step.hide.push_back(c);
    steps.push_back(step);
  }
  return steps;
}

// The trace names objects by path, while play text names them by script field, so targets are
// resolved before matching.
std::string pathOf(GameRun& run, const std::string& target) { return objectPath(run.at(target)); }

double playAndCheckDelivery(GameRun& run, const Delivery& d) {
  std::string truck = pathOf(run, d.script + ".truck"), tap = pathOf(run, d.script + ".tap"),
              hint = pathOf(run, d.script + ".Indicator"), loading = pathOf(run, d.script + ".loading");
  // The waits sit just past the prompt's return: 2 s after the drive starts, then 1.5 s after a
  // tap. The closing 3 s brings the run to 4.6 s after the last tap, beyond the loading panel at 4
  // s.
  std::string play = "wait 2.1\n";
  for (size_t i = 0; i < d.steps.size(); ++i) play += "tap " + d.script + ".tap\nwait 1.6\n";
  play += "wait 3\n";
  EXPECT_EQ(run.play(play), 0) << run.message();

  auto drives = timesOf(run, "tween", {{"obj", truck}, {"kind", "localMove"}});
  EXPECT_EQ(drives.size(), 2u);
  double start = drives.at(0);
  auto clicks = run.times("sound", "clip", "controller");
  EXPECT_EQ(clicks.size(), d.steps.size()) << "every tap clicks once";
  // Wheels and load pieces are given as child indices of the truck.
  auto child = [&](int i) { return truck + "/" + run.at(truck).child(i)->name(); };
  Match back = {{"obj", child(d.backWheel)}, {"comp", "Rotator"}};
  Match front = {{"obj", child(d.frontWheel)}, {"comp", "Rotator"}};
  // Takes the match by value, so back and front can be reused for both the stop and the restart.
  auto with = [](Match m, const char* k, json v) {
    m.emplace_back(k, std::move(v));
    return m;
  };
  std::vector<Expected> timeline = {
      {start, 0, "tween", {{"obj", truck}, {"to", {d.parkedX, d.parkedY, 0}}, {"dur", 2}}},
      {start, 2, "enabled", with(back, "on", false)},
      {start, 2, "enabled", with(front, "on", false)},
      {start, 2, "loop", {{"source", "truckIdle"}, {"action", "play"}}},
      {start, 2, "enabled", {{"obj", truck}, {"comp", "AudioSource"}, {"on", false}}},
      {start, 2, "active", {{"obj", hint}, {"on", true}}},
      {start, 2, "active", {{"obj", tap}, {"on", true}}},
  };
  for (size_t i = 0; i < d.steps.size(); ++i) {
    double t = clicks.at(i);
    timeline.push_back({t, 0, "active", {{"obj", hint}, {"on", false}}, i});
    timeline.push_back({t, 0, "active", {{"obj", tap}, {"on", false}}, i});
    for (int c : d.steps[i].hide) timeline.push_back({t, 0, "active", {{"obj", child(c)}, {"on", false}}});
    if (i + 1 < d.steps.size()) {
      // Showing number 0 is the one at parking, so the prompt's return after tap i is number i +
      // 1.
      timeline.push_back({t, 1.5, "active", {{"obj", hint}, {"on", true}}, i + 1});
      timeline.push_back({t, 1.5, "active", {{"obj", tap}, {"on", true}}, i + 1});
      timeline.push_back({t, 1.5, "particle", {{"obj", "Site/Effects/taskComplete"}}, i});
      timeline.push_back({t, 1.5, "sound", {{"clip", "enter"}}, i});
    }
  }
  // Needs at least one step in the table.
  double last = clicks.back();
  timeline.insert(timeline.end(),
                  {
                      {last, 2, "tween", {{"obj", truck}, {"to", {-1657, -171, 0}}, {"dur", 2}}},
                      {last, 2, "enabled", with(back, "on", true)},
                      {last, 2, "enabled", with(front, "on", true)},
                      {last, 2, "particle", {{"obj", "Site/Effects/taskComplete"}}, d.steps.size() - 1},
                      {last, 2, "particle", {{"obj", "Site/Effects/levelComplete"}}},
                      {last, 2, "sound", {{"clip", "levelComplete"}}},
                      {last, 2, "loop", {{"source", "truckIdle"}, {"action", "pause"}}},
                      {last, 2, "sound", {{"clip", "truckExit"}}},
                      {last, 4, "active", {{"obj", loading}, {"on", true}}},
                  });
  expectTimeline(run, timeline);
  // Every step but the last is cheered as its parts land; the last is cheered by the job's end, with
  // the win and the truck leaving.
  for (size_t i = 0; i + 1 < d.steps.size(); ++i) expectCheerSoundsAt(run, clicks[i] + 1.5);
  EXPECT_EQ(soundsAt(run, last + 1.5), std::vector<std::string>{}) << "no cheer as the last parts land";
  EXPECT_EQ(soundsAt(run, last + 2), (std::vector<std::string>{"levelComplete", "truckExit"}));

  // Every throw, in the table's order: the part, where it lands, how long it flies, from which tap.
  auto jumps = matching(run, "tween", {{"kind", "jump"}});
  size_t n = 0;
  for (size_t i = 0; i < d.steps.size(); ++i)
    for (const TableThrow& t : d.steps[i].throws) {
      std::string what = "tap " + std::to_string(i + 1) + " part " + std::to_string(t.part);
      // Stops here rather than index past the recorded jumps, which skips the remaining checks.
      if (n >= jumps.size()) {
        ADD_FAILURE() << "missing " << what;
        return last;
      }
      const json& e = jumps[n++];
      EXPECT_EQ(e["obj"], pathOf(run, d.script + "." + d.parts + "[" + std::to_string(t.part) + "]")) << what;
      EXPECT_NEAR(e["to"][0].get<double>(), t.x, 1e-3) << what;
      EXPECT_NEAR(e["to"][1].get<double>(), t.y, 1e-3) << what;
      EXPECT_EQ(e["to"][2], 0) << what;
      EXPECT_NEAR(e["dur"].get<double>(), t.seconds, 1e-6) << what;
      EXPECT_EQ(e["power"], 500) << what;
      EXPECT_EQ(e["jumps"], 1) << what;
      EXPECT_NEAR(e["t"].get<double>(), clicks[i], kFrame) << what;
      // Shown as it is thrown, and landed where it was sent.
      GameObject& part = run.at(e["obj"].get<std::string>());
      EXPECT_TRUE(part.activeSelf()) << what;
      // Positions are read after the whole job has played, so a part should appear in only one
      // throw of the table.
      EXPECT_NEAR(part.localPosition().x, t.x, 1e-3) << what;
      EXPECT_NEAR(part.localPosition().y, t.y, 1e-3) << what;
    }
  EXPECT_EQ(n, jumps.size()) << "no throw beyond the table";
  // The prompt came back before every tap but the first, and never after the last.
  EXPECT_EQ(timesOf(run, "active", {{"obj", tap}, {"on", true}}).size(), d.steps.size());
  EXPECT_FALSE(run.at(tap).activeSelf());
  EXPECT_FALSE(run.at(hint).activeSelf());
  return last;
}

}  // namespace dig::test
