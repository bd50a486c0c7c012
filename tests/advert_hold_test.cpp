#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_support.h"
#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/services.h"

namespace dig::test {
namespace {

using nlohmann::json;

// The speakers, as far as a pause goes.
class Speakers : public SilentAudio {
 public:
  std::vector<bool> suspended;
  void suspend(bool on) override { suspended.push_back(on); }
};

// The trace events, other than the advertisement's own, between two times.
std::vector<json> eventsBetween(GameRun& run, double from, double to) {
  std::vector<json> out;
  for (auto& e : run.events()) {
    double t = e["t"];
    if (t > from + 1e-9 && t < to - 1e-9 && e["ev"] != "ad" && e["ev"] != "log") out.push_back(e);
  }
  return out;
}

// The first building site: the loading screen out of the workshop asks for the paced interstitial
// as the site loads (the child spent the pacing's 30 s in the workshop), and the truck drives in
// once the card has closed, not under it.
TEST(AdvertHold, TheFirstPacedAdvertHoldsTheSiteDriveInUntilItCloses) {
  double driveIn[2] = {0, 0};
  for (bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "fill" : "nofill");
    GameRun run("AssemblingScene", "1:1", {"--ads", fill ? "fill" : "nofill"});
    ASSERT_EQ(run.play("wait 31"), 0);
    ASSERT_EQ(workshopToSite(run), 0) << run.message();
    ASSERT_EQ(run.play("wait 12"), 0);
    const double loaded = timesOf(run, "scene", {{"name", "ConstructionScene"}}).at(0);
    auto asked = timesOf(run, "ad", {{"kind", "interstitial"}});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], loaded, kFrame);
    auto tweens = timesOf(run, "tween", {{"obj", "Site/Panels/LandPlowing/Lane/Tractor"}});
    ASSERT_FALSE(tweens.empty());
    driveIn[fill] = tweens[0] - loaded;
    if (fill) {
      // Nothing of the site happens under the card.
      EXPECT_EQ(eventsBetween(run, asked[0] + kFrame, asked[0] + 5), std::vector<json>{});
      EXPECT_GE(tweens[0], asked[0] + 5 - 1e-6);
    }
  }
  EXPECT_NEAR(driveIn[1] - driveIn[0], 5, kFrame);
}

// A card over a scene in motion: the picture under it stands, the sound falls silent, the frame
// clock runs on; when the card closes the scene goes on from the very place it stood, so that all
// of it happens exactly the card's time later.
TEST(AdvertHold, ACardHoldsTheSceneStillAndItGoesOnWhereItStood) {
  std::vector<double> parked;
  for (bool card : {false, true}) {
    SCOPED_TRACE(card ? "card" : "none");
    GameRun run("ConstructionScene", "1:2");
    auto out = std::make_unique<Speakers>();
    Speakers& speakers = *out;
    run.engine.setAudio(std::move(out));
    ASSERT_EQ(run.play("wait 1"), 0);
    if (card) {
      // As a loading screen would, while the loader drives in.
      run.engine.ads().showInterstitial("TestAds");
      run.engine.stepFixed();
      const size_t sceneItems = buildDrawList(run.engine).items.size() - 3;  // the shade, card and title
      DrawList before = buildDrawList(run.engine);
      // The card is a picture and a title: the placement's name is the game's own business.
      for (const DrawItem& it : before.items)
        EXPECT_EQ(it.text.find("TestAds"), std::string::npos) << it.text;
      const double shownAt = run.engine.time(), sceneAt = run.engine.sceneTime();
      while (run.engine.ads().card()) {
        run.engine.stepFixed();
        DrawList now = buildDrawList(run.engine);
        ASSERT_GE(now.items.size(), sceneItems);
        for (size_t i = 0; i < sceneItems; ++i) {
          EXPECT_EQ(now.items[i].transform.tx, before.items[i].transform.tx) << now.items[i].sprite;
          EXPECT_EQ(now.items[i].transform.b, before.items[i].transform.b) << now.items[i].sprite;
          EXPECT_EQ(now.items[i].color, before.items[i].color) << now.items[i].sprite;
        }
        ASSERT_LT(run.engine.time(), shownAt + 6);
      }
      EXPECT_NEAR(run.engine.time() - shownAt, 5, kFrame);
      EXPECT_NEAR(run.engine.sceneTime(), sceneAt, 1e-9);
      EXPECT_EQ(speakers.suspended, std::vector<bool>{true});
      run.engine.stepFixed();
      EXPECT_EQ(speakers.suspended, (std::vector<bool>{true, false}));
    }
    ASSERT_EQ(run.play("wait 12"), 0);
    auto prompt = timesOf(run, "active", {{"obj", "Site/Panels/StoneRemoving/Controls/Hint"}, {"on", true}});
    ASSERT_FALSE(prompt.empty());
    parked.push_back(prompt[0]);
  }
  EXPECT_NEAR(parked[1] - parked[0], 5, kFrame);
}

}  // namespace
}  // namespace dig::test
