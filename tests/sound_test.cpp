/*
 * Checks the game's sound manager from two sides: the calls that reach the audio output, and the
 * events written to the trace. Each test gets a running house selection screen whose output has
 * been replaced by a recorder, and calls the manager directly. Comparing the two sides matters
 * because they can differ: a request for a loop that already plays is traced but sends nothing to
 * the output. The tests also cover the manager outliving scene loads, and the one source that two
 * kinds of loop share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game_support.h"
#include "platform/backend.h"
#include "platform/components.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"

namespace dig::test {
namespace {

// Hears what the game plays: one-shot clips, and per source what was started, resumed and paused.
class EarAudio : public AudioOut {
 public:
  std::vector<std::string> oneShots;
  std::vector<std::string> calls;
  int createSource() override { return next_++; }
  void destroySource(int) override {}
  void play(int s, const std::string& clip, bool, float) override {
    calls.push_back("play " + clip + " " + std::to_string(s));
  }
  void pause(int s) override { calls.push_back("pause " + std::to_string(s)); }
  void resume(int s) override { calls.push_back("resume " + std::to_string(s)); }
  void stop(int s) override { calls.push_back("stop " + std::to_string(s)); }
  void oneShot(const std::string& clip, float) override { oneShots.push_back(clip); }

 private:
  int next_ = 0;
};

struct SoundTest : ::testing::Test {
  std::unique_ptr<GameRun> run;
  // Not owned: the engine holds the recorder and the run holds the engine, so both pointers are
  // good only while `run` lives.
  EarAudio* ear = nullptr;
  SoundManager2* sounds = nullptr;
  void SetUp() override {
    run = std::make_unique<GameRun>("HouseSelectionScene");
    auto audio = std::make_unique<EarAudio>();
    ear = audio.get();
    // The recorder goes in before the first script step, so the calls made while the scene settles
    // are heard too. A failed check below ends SetUp, and the test body is then not run.
    run->engine.setAudio(std::move(audio));
    run->play("wait 0.1");
    sounds = SoundManager2::instance(run->engine);
    ASSERT_NE(sounds, nullptr);
  }
  int managers() {
    int n = 0;
    // An object marked for removal can still be met on this walk, so doomed ones are left out of
    // the count.
    run->engine.world().forEach(
        [&](GameObject& o) { n += o.get<SoundManager2>() != nullptr && !o.doomed(); });
    return n;
  }
  std::vector<std::pair<std::string, std::string>> loops() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& e : run->events("loop")) out.push_back({e["source"], e["action"]});
    return out;
  }
};

TEST_F(SoundTest, OneManagerSurvivesEverySceneLoadAndKeepsItsLoopsGoing) {
  // Kept to compare addresses later: a count of one would also hold if the new scene's manager had
  // replaced the old one.
  GameObject* first = &sounds->object();
  sounds->PlayCementMixingSound();
  // A scene with a manager of its own, as every scene has.
  run->loadScene(R"({"objects": [{"instance": "prefabs/services.json"}, {"name": "Stage"}]})", "Elsewhere");
  run->play("wait 0.1");
  EXPECT_EQ(managers(), 1);
  EXPECT_EQ(SoundManager2::instance(run->engine), sounds);
  EXPECT_EQ(&sounds->object(), first);
  EXPECT_TRUE(first->persistent());
  EXPECT_TRUE(sounds->cementMixing->isPlaying());
  // And back on a screen of the game.
  ASSERT_EQ(run->engine.world().loadNow("HouseSelectionScene"), "");
  run->play("wait 0.1");
  EXPECT_EQ(managers(), 1);
  EXPECT_EQ(SoundManager2::instance(run->engine), sounds);
  // The selection screen's start silences the loops it finds playing.
  EXPECT_FALSE(sounds->cementMixing->isPlaying());
}

TEST_F(SoundTest, OneShotsOverlapOnTheManagersOwnSource) {
  sounds->PlayUISound();
  sounds->PlayPlacingSound();
  sounds->PlaylevelWinSound();
  EXPECT_EQ(ear->oneShots, (std::vector<std::string>{"otherbtn", "enter", "levelComplete"}));
  std::vector<std::string> traced;
  for (auto& e : run->events("sound")) traced.push_back(e["clip"]);
  EXPECT_EQ(traced, (std::vector<std::string>{"otherbtn", "enter", "levelComplete"}));
}

TEST_F(SoundTest, EachLoopPlaysAndPausesItsOwnSource) {
  struct Case {
    void (SoundManager2::*play)();
    void (SoundManager2::*stop)();
    AudioSource* SoundManager2::*source;
    const char* name;
  };
  // The drill's row names the cement mixer's source on purpose, as both loops run on it. The row
  // before leaves that source paused, so here the first stop meets a paused source and must still
  // trace nothing.
  const Case cases[] = {
      {&SoundManager2::PlayPetrolfillingSound, &SoundManager2::StopPetrolfillingSound,
       &SoundManager2::petrolFill, "petrolFill"},
      {&SoundManager2::PlaydemolishSound, &SoundManager2::StopdemolishSound, &SoundManager2::demolish,
       "demolish"},
      {&SoundManager2::PlayGrassCuttingSound, &SoundManager2::StopGrassCuttingSound,
       &SoundManager2::grassCutting, "grassCutting"},
      {&SoundManager2::PlayTruckIdleSound, &SoundManager2::StopTruckIdleSound, &SoundManager2::truckIdle,
       "truckIdle"},
      {&SoundManager2::PlayCementMixingSound, &SoundManager2::StopCementMixingSound,
       &SoundManager2::cementMixing, "cementMixing"},
      {&SoundManager2::PlaydrillSound, &SoundManager2::StopdrillSound, &SoundManager2::cementMixing,
       "cementMixing"},
      {&SoundManager2::PlayTreeCuttingSound, &SoundManager2::StopTreeCuttingSound,
       &SoundManager2::treeCutting, "treeCutting"},
      {&SoundManager2::PlayblowerSound, &SoundManager2::StopblowerSound, &SoundManager2::blower, "blower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trace keeps growing across the cases, so each one looks only past its own starting
    // point. With 4 loop events before it, the play is at index 4, the pause at index 5, and the
    // size ends at 6.
    size_t before = loops().size();
    SoundManager2& m = *sounds;
    AudioSource* source = m.*c.source;
    std::invoke(c.stop, m);  // not playing: nothing happens
    EXPECT_EQ(loops().size(), before);
    std::invoke(c.play, m);
    EXPECT_TRUE(source->isPlaying());
    std::invoke(c.stop, m);
    EXPECT_TRUE(source->isPaused());
    auto now = loops();
    ASSERT_EQ(now.size(), before + 2);
    EXPECT_EQ(now[before], (std::pair<std::string, std::string>{c.name, "play"}));
    EXPECT_EQ(now[before + 1], (std::pair<std::string, std::string>{c.name, "pause"}));
  }
}

TEST_F(SoundTest, TheDrillIsTheCementMixersSource) {
  sounds->PlayCementMixingSound();
  sounds->StopdrillSound();
  EXPECT_TRUE(sounds->cementMixing->isPaused());
  sounds->PlayCementMixingSound();
  EXPECT_TRUE(sounds->cementMixing->isPlaying());
  // Paused and started again, the same source goes on where it was.
  ASSERT_GE(ear->calls.size(), 3u);
  // Counted from the end, since earlier calls may stand before these. "play cementMixing" is 17
  // characters, so the comparison stops short of the source number that follows the clip name.
  EXPECT_EQ(ear->calls[ear->calls.size() - 3].substr(0, 17), "play cementMixing");
  EXPECT_EQ(ear->calls[ear->calls.size() - 2].substr(0, 5), "pause");
  EXPECT_EQ(ear->calls.back().substr(0, 6), "resume");
}

TEST_F(SoundTest, ALoopStartedAgainWhileItPlaysGoesOnUnbroken) {
  sounds->PlayTruckIdleSound();
  size_t heard = ear->calls.size();
  sounds->PlayTruckIdleSound();
  EXPECT_TRUE(sounds->truckIdle->isPlaying());
  // Neither stopped nor started over: the source hears nothing new.
  EXPECT_EQ(ear->calls.size(), heard);
  // The trace still tells of both requests.
  auto now = loops();
  ASSERT_GE(now.size(), 2u);
  EXPECT_EQ(now[now.size() - 2], (std::pair<std::string, std::string>{"truckIdle", "play"}));
  EXPECT_EQ(now.back(), (std::pair<std::string, std::string>{"truckIdle", "play"}));
}

TEST_F(SoundTest, TheEightStopsRunInTheirOrder) {
  // Started in another order than the stops are expected in, so the list below shows the order of
  // StopAllLoops and not that of the starts. The drill is not started by itself, as it would only
  // ask for the mixer's source again.
  for (auto play : {&SoundManager2::PlayblowerSound, &SoundManager2::PlaydemolishSound,
                    &SoundManager2::PlayTruckIdleSound, &SoundManager2::PlayPetrolfillingSound,
                    &SoundManager2::PlayGrassCuttingSound, &SoundManager2::PlayTreeCuttingSound,
                    &SoundManager2::PlayCementMixingSound})
    std::invoke(play, *sounds);
  size_t before = loops().size();
  sounds->StopAllLoops();
  auto now = loops();
  std::vector<std::string> paused;
  for (size_t i = before; i < now.size(); ++i) paused.push_back(now[i].first);
  // The drill's stop takes the mixer's loop, so the mixer's own stop finds it quiet.
  EXPECT_EQ(paused, (std::vector<std::string>{"demolish", "cementMixing", "grassCutting", "petrolFill",
                                              "treeCutting", "truckIdle", "blower"}));
}

TEST_F(SoundTest, VoiceOversAndParticleSoundsPickFromTheirWholeRange) {
  // Enough turns to make a missed clip very unlikely: with even picks, each of 29 voices comes up
  // about 103 times in 3000, and each of 22 particle sounds about 136 times.
  for (int i = 0; i < 3000; ++i) {
    sounds->PlayVoiceOverSound();
    sounds->PlayParticleSound();
  }
  std::set<std::string> voices, particles;
  for (auto& e : run->events("sound")) {
    // The trace names the list and the index picked, as in "voiceOver[7]". Whatever is not a voice
    // lands among the particles, so a stray sound from elsewhere fails the comparison below.
    std::string clip = e["clip"];
    (clip.rfind("voiceOver[", 0) == 0 ? voices : particles).insert(clip);
  }
  std::set<std::string> allVoices, allParticles;
  // Both ends count: voices run from 0 to 28 and particles from 0 to 21. An index outside fails
  // the test just as a missing one does.
  for (int i = 0; i < 29; ++i) allVoices.insert("voiceOver[" + std::to_string(i) + "]");
  for (int i = 0; i < 22; ++i) allParticles.insert("particle[" + std::to_string(i) + "]");
  EXPECT_EQ(voices, allVoices);
  EXPECT_EQ(particles, allParticles);
  // Two one-shots a turn for 3000 turns: none is dropped for overlapping another.
  EXPECT_EQ(ear->oneShots.size(), 6000u);
}

}  // namespace
}  // namespace dig::test
