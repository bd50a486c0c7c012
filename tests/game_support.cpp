/*
 * Runs the game headless for a test and reads back what happened. The constructor turns its
 * arguments into a command line and sets up the session from it, play feeds command text to the
 * engine, and the outcome is read from the JSON lines of the trace file. The event helpers all go
 * through events, which rereads that file, so their results follow trace order and cover the run
 * so far. Set-up errors, unreadable input and unresolved targets throw, while failed expectations
 * are reported through gtest.
 */
#include "game_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "app/options.h"
#include "app/player.h"
#include "app/session.h"
#include "flow/SelectionManager2.h"
#include "platform/components.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {

GameRun::GameRun(const std::string& startScene, const std::string& select,
                 const std::vector<std::string>& args) {
  dir_ = tempDir();
  prefsFile_ = dir_ + "/prefs.json";
  traceFile_ = dir_ + "/trace.jsonl";
  // The selection is static and outlives a GameRun, so an earlier test's level is cleared here,
  // before this run's own selection is made.
  SelectionManager2::resetSelection();
  registerGameScripts(engine);
  engine.app().setQuietLog(true);
  std::vector<std::string> argv = {"dig-and-build", "--headless", "--start", startScene,
                                   "--prefs",       prefsFile_,   "--trace", traceFile_};
  // Sub-level 0 (none picked yet) is a state the command line refuses; it is set directly, as a
  // fresh start of the house screen leaves it.
  if (select.ends_with(":0"))
    SelectionManager2::select(std::stoi(select) - 1, 0);
  else if (!select.empty())
    argv.insert(argv.end(), {"--select", select});
  argv.insert(argv.end(), args.begin(), args.end());
  // The pointers refer to the strings inside argv, so argv must be complete by now: a later insert
  // could move them.
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  Options o;
  std::string err;
  if (!parseOptions(static_cast<int>(raw.size()), raw.data(), o, err)) throw std::runtime_error(err);
  err = setUpSession(engine, o);
  if (!err.empty()) throw std::runtime_error(err);
  keys = std::make_unique<KeyGuide>(engine);
}

GameRun::~GameRun() = default;

// Each call makes a new Player on the same engine, so a second play goes on from where the first
// stopped. Commands that can't be loaded throw; a failure while playing comes back as the code,
// with its text in message().
int GameRun::play(const std::string& commands) {
  std::string file = dir_ + "/play.txt";
  writeFile(file, commands);
  Player p(engine);
  std::string err;
  if (!p.load(file, err)) throw std::runtime_error(err);
  Options o;
  o.headless = true;
  o.maxSeconds = 1e9;
  int code = runHeadless(engine, o, &p, nullptr, keys.get());
  message_ = p.message();
  return code;
}

void GameRun::loadScene(const std::string& json, const std::string& name) {
  std::string file = dir_ + "/" + name + ".json";
  writeFile(file, json);
  std::string err = engine.world().loadFile(file, name);
  if (!err.empty()) throw std::runtime_error(err);
}

// An empty kind keeps every line. Since the trace is reread from its start, the size of an earlier
// result is the index of the first newer event.
std::vector<nlohmann::json> GameRun::events(const std::string& ev) {
  // Lines written since the last frame, by calls a test made between frames, included.
  engine.trace().flush();
  std::vector<nlohmann::json> out;
  std::ifstream in(traceFile_);
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (ev.empty() || j["ev"] == ev) out.push_back(j);
  }
  return out;
}

std::vector<double> GameRun::times(const std::string& ev, const std::string& key, const std::string& value) {
  std::vector<double> out;
  // The contains check comes first because indexing a non-const json object with an absent key
  // would insert a null.
  for (auto& e : events(ev))
    if (e.contains(key) && e[key].is_string() && e[key] == value) out.push_back(e["t"].get<double>());
  return out;
}

GameObject& GameRun::at(const std::string& target) {
  Player p(engine);
  std::string why;
  GameObject* o = p.resolve(target, why);
  if (!o) throw std::runtime_error(why);
  return *o;
}

// An empty match accepts every event of the kind. Values compare as JSON, so true matches only a
// boolean.
std::vector<nlohmann::json> matching(GameRun& run, const std::string& ev, const Match& m) {
  std::vector<nlohmann::json> out;
  for (auto& e : run.events(ev)) {
    bool all = true;
    for (auto& [k, v] : m) all = all && e.contains(k) && e[k] == v;
    if (all) out.push_back(e);
  }
  return out;
}

std::vector<double> timesOf(GameRun& run, const std::string& ev, const Match& m) {
  std::vector<double> out;
  for (auto& e : matching(run, ev, m)) out.push_back(e["t"].get<double>());
  return out;
}

Vec2 centreOf(GameRun& run, const std::string& target) {
  return run.engine.input().screenRect(run.at(target))->centre();
}

void dragTogether(GameRun& run, const std::vector<std::pair<long, Vec2>>& fingers, Vec2 to) {
  Input& in = run.engine.input();
  for (auto [finger, from] : fingers) in.down(finger, from);
  for (int step = 1; step <= 30; ++step) {
    // The float divisor matters, as whole-number division would give 0 until step 30. From x 100
    // to x 400, step 15 gives 100 + 300 * 0.5 = 250.
    for (auto [finger, from] : fingers) in.move(finger, from + (to - from) * (step / 30.f));
    run.engine.stepFixed();
  }
  for (auto [finger, from] : fingers) in.up(finger, to);
  run.engine.stepFixed();
}

int workshopToSite(GameRun& run) {
  return run.play(
      "until-scene AssemblingScene 10\n"
      "wait 0.5\n"
      "tap Workshop/AssemblingPanel/Next\n"
      "wait 8\n"
      "tap fueling2.pumpNozel\n"
      "press Workshop/FuelingPanel/PumpButton\n"
      "wait 3.5\n"
      "release Workshop/FuelingPanel/PumpButton\n"
      "until-scene ConstructionScene 20\n");
}

void expectTimeline(GameRun& run, const std::vector<Expected>& steps) {
  for (const Expected& s : steps) {
    auto t = timesOf(run, s.ev, s.match);
    std::string what =
        std::string(s.ev) + " " + nlohmann::json(s.match).dump() + " #" + std::to_string(s.nth);
    // nth counts from 0, so the size must exceed it before t is indexed. A failure here leaves
    // this function but not the calling test.
    ASSERT_GT(t.size(), s.nth) << what;
    EXPECT_NEAR(t[s.nth] - s.base, s.after, kFrame) << what;
  }
}

// A draw item is recognised by its sprite and exact position; the first such item wins.
std::optional<Color> drawnColor(GameRun& run, const std::string& target) {
  GameObject& o = run.at(target);
  const Image* img = o.get<Image>();
  if (!img) return std::nullopt;
  Affine at = o.worldMatrix();
  for (const DrawItem& it : buildDrawList(run.engine).items)
    if (it.sprite == img->sprite() && it.transform.tx == at.tx && it.transform.ty == at.ty) return it.color;
  return std::nullopt;
}

void expectDimmed(GameRun& run, const std::string& target, bool dimmed) {
  auto drawn = drawnColor(run, target);
  ASSERT_TRUE(drawn) << target << " is not drawn";
  Color own = run.at(target).get<Image>()->color();
  if (!dimmed) {
    EXPECT_EQ(*drawn, own) << target;
    return;
  }
  EXPECT_LT(drawn->r, own.r) << target;
  EXPECT_LT(drawn->g, own.g) << target;
  EXPECT_LT(drawn->b, own.b) << target;
  EXPECT_LT(drawn->a, own.a) << target;
}

// The window reaches almost a frame to either side of t.
std::vector<std::string> soundsAt(GameRun& run, double t) {
  std::vector<std::string> out;
  for (auto& e : run.events("sound"))
    if (std::abs(e["t"].get<double>() - t) < kFrame) out.push_back(e["clip"]);
  return out;
}

void expectCheerSoundsAt(GameRun& run, double t) {
  auto oneOf = [](const std::string& clip, const std::string& list, int count) {
    for (int i = 0; i < count; ++i)
      if (clip == list + "[" + std::to_string(i) + "]") return true;
    return false;
  };
  auto heard = soundsAt(run, t);
  std::string all = nlohmann::json(heard).dump() + " at " + std::to_string(t);
  // The three sounds are indexed below, so a different count must stop the check here.
  ASSERT_EQ(heard.size(), 3u) << all;
  EXPECT_TRUE(oneOf(heard[0], "particle", 22)) << all;
  EXPECT_TRUE(oneOf(heard[1], "voiceOver", 29)) << all;
  EXPECT_EQ(heard[2], "enter") << all;
}

}  // namespace dig::test
