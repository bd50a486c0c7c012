/*
 * Checks four services apart from any game scene's rules: ad cards, the analytics file, query
 * encoding and seeded random numbers. The ad tests drive a TestGame frame by frame, so time passes
 * only through its frame calls and a card's age is exact. The other tests call their service
 * directly and need no running game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/trace.h"
#include "test_support.h"

namespace dig::test {
namespace {

TEST(Ads, RewardsPayAfterFiveSecondsAndNeverWithNothingToShow) {
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "fill" : "nofill");
    TestGame g;
    g.engine.ads().setFill(fill);
    int paid = 0;
    g.engine.ads().showRewarded("TestAds_Count", [&] { ++paid; });
    EXPECT_EQ(g.engine.ads().card().has_value(), fill);
    // A second request while a card is up shows nothing more and never pays.
    g.engine.ads().showRewarded("TestAds_Count", [&] { paid += 100; });
    // At 60 frames a second, 299 frames is just under 5 s; the next single frame completes it and
    // must pay.
    g.frames(299);
    EXPECT_EQ(paid, 0);
    g.frames(1);
    EXPECT_EQ(paid, fill ? 1 : 0);
    EXPECT_FALSE(g.engine.ads().card().has_value());  // headless, it closes by itself
    // Ten more seconds would outlast a queued second card, whose payment would show as an extra
    // 100.
    g.frames(600);
    EXPECT_EQ(paid, fill ? 1 : 0);
  }
}

TEST(Ads, InAWindowTheCardWaitsForItsCloseControlAndTakesEveryTouchUntilThen) {
  TestGame g;
  g.load("First");
  g.frames(1);
  g.engine.ads().setAutoClose(false);
  g.engine.ads().showInterstitial("TestAds");
  Probe::log.clear();
  g.tap("Canvas/Front");
  EXPECT_TRUE(Probe::log.empty());
  Vec2 close = g.engine.screen().toScreen(AdLayout::close(g.engine));
  g.engine.input().down(close);
  g.engine.input().up(close);
  EXPECT_TRUE(g.engine.ads().card().has_value());  // not closable yet
  g.frames(300);
  g.engine.input().down(close);
  g.engine.input().up(close);
  EXPECT_FALSE(g.engine.ads().card().has_value());
  // The same tap now reaches the probe, which proves the earlier empty log came from the card and
  // not from a missed target.
  g.tap("Canvas/Front");
  EXPECT_FALSE(Probe::log.empty());
}

TEST(Analytics, ProgressionEventsAreAppendedAsJsonLines) {
  std::string file = tempDir() + "/analytics.jsonl";
  double t = 1.5;
  Trace trace(t);
  Analytics a(trace, t);
  a.setFile(file);
  a.progression("start", {"Main_Level0"});
  a.progression("complete", {"Main_Level0", "Sub_Level1"});
  // The file is read while the Analytics object is still alive, so events must reach it without
  // waiting for the destructor.
  std::istringstream lines(readFile(file));
  std::string line;
  std::vector<nlohmann::json> got;
  while (std::getline(lines, line)) got.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]["status"], "complete");
  EXPECT_EQ(got[1]["names"], nlohmann::json::parse(R"(["Main_Level0", "Sub_Level1"])"));
  EXPECT_EQ(got[0]["t"], 1.5);
}

TEST(App, QueryValuesAreEncodedSoTheyCantChangeTheAddress) {
  struct Case {
    std::string in, out;
  };
  // Escaping works on UTF-8 bytes, so the one letter é becomes two escapes, while dots pass
  // unchanged.
  for (auto& c : std::vector<Case>{{"com.digandbuild.kids", "com.digandbuild.kids"},
                                   {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
                                   {"é", "%C3%A9"}})
    EXPECT_EQ(urlEncode(c.in), c.out);
}

TEST(Random, OneSeedGivesOneSequenceEveryValueEquallyLikely) {
  Random a(7), b(7);
  std::vector<int> counts(29);
  for (int i = 0; i < 29000; ++i) {
    int v = a.range(0, 29);
    ASSERT_EQ(v, b.range(0, 29));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 29);
    ++counts[v];
  }
  // 29000 draws over 29 values average 1000 each; chance spread is about 31, so 150 leaves wide
  // room.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

}  // namespace
}  // namespace dig::test
