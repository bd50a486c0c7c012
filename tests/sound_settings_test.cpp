/*
 * Checks that switching off a kind of sound turns its sources down to zero, that window changes
 * suspend the output only once, and that a switch outlives the run. The first two tests drive
 * AudioMix and WindowPause against an AudioOut that records what it is told. The last taps through
 * the settings panel of a whole game, then starts a second game on a copy of the first one's
 * preferences.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game_support.h"
#include "platform/audio_mix.h"
#include "platform/backend.h"
#include "platform/prefs.h"
#include "platform/window_pause.h"
#include "test_support.h"

namespace dig::test {
namespace {

// What reaches the speakers: per source its clip and volume, the one-shots heard, and suspensions.
class Speakers : public AudioOut {
 public:
  // Pausing leaves an entry here; only stop and destroy remove it. Indexing a source that never
  // played makes an entry with an empty clip and volume 0, so a volume of 0 alone does not prove
  // that play was called.
  std::map<int, std::pair<std::string, float>> playing;
  std::vector<std::string> heard;
  std::vector<bool> suspended;
  int createSource() override { return next_++; }
  void destroySource(int s) override { playing.erase(s); }
  void play(int s, const std::string& clip, bool, float v) override { playing[s] = {clip, v}; }
  void pause(int) override {}
  void resume(int) override {}
  void stop(int s) override { playing.erase(s); }
  void oneShot(const std::string& clip, float) override { heard.push_back(clip); }
  void setVolume(int s, float v) override { playing[s].second = v; }
  void suspend(bool on) override { suspended.push_back(on); }

 private:
  int next_ = 0;
};

TEST(SoundSwitches, EachSilencesItsOwnKindAndGivesItBackInPlace) {
  auto out = std::make_unique<Speakers>();
  // Taken before the move: the mix owns the object from then on, and the reference is good only
  // while the mix lives.
  Speakers& speakers = *out;
  AudioMix mix(std::move(out));
  int engine = mix.createSource(), voice = mix.createSource();
  mix.play(engine, "truckIdle", true, 0.6f);
  mix.play(voice, "voice_03", false, 1);

  mix.setOn(AudioMix::Kind::Voice, false);
  EXPECT_FLOAT_EQ(speakers.playing[voice].second, 0);
  EXPECT_FLOAT_EQ(speakers.playing[engine].second, 0.6f);
  mix.oneShot("voice_07", 1);
  mix.oneShot("controller", 1);
  EXPECT_EQ(speakers.heard, (std::vector<std::string>{"controller"}));

  mix.setOn(AudioMix::Kind::Sound, false);
  EXPECT_FLOAT_EQ(speakers.playing[engine].second, 0);
  // A loop started while sound is off starts silent, and is heard once sound comes back.
  int mixer = mix.createSource();
  mix.play(mixer, "cementMixing", true, 0.8f);
  EXPECT_FLOAT_EQ(speakers.playing[mixer].second, 0);
  mix.setOn(AudioMix::Kind::Sound, true);
  EXPECT_FLOAT_EQ(speakers.playing[mixer].second, 0.8f);
  EXPECT_FLOAT_EQ(speakers.playing[engine].second, 0.6f);
  // Voice is still switched off, so the return of sound must not raise it.
  EXPECT_FLOAT_EQ(speakers.playing[voice].second, 0);
}

TEST(WindowPause, APutAwayWindowSuspendsTheSoundOnceAndComesBackOnce) {
  Speakers speakers;
  WindowPause pause(speakers);
  pause.setFocused(false);
  pause.setMinimised(true);  // already paused: nothing more happens
  EXPECT_TRUE(pause.paused());
  pause.setFocused(true);  // still minimised
  EXPECT_TRUE(pause.paused());
  EXPECT_FALSE(pause.resumed());
  pause.setMinimised(false);
  EXPECT_FALSE(pause.paused());
  // Reading resumed() uses it up: the first call after the pause ends gives true, the next one
  // false.
  EXPECT_TRUE(pause.resumed());
  EXPECT_FALSE(pause.resumed());
  // Four window changes reach the output as two calls: losing focus suspends it, and only the last
  // change, which leaves neither cause standing, lifts that.
  EXPECT_EQ(speakers.suspended, (std::vector<bool>{true, false}));
}

TEST(SoundSettings, TheSwitchesOfTheSettingsPanelAreRememberedForTheNextRun) {
  const std::string open =
      "wait 1\ntap Canvas/PrivacyPanel/Card/Accept\nwait 0.5\ntap Canvas/Settings\nwait 0.5\n";
  std::string prefs;
  {
    GameRun run("MainScene");
    ASSERT_EQ(run.play(open + "tap Canvas/SettingPanel/Board/Voice\nwait 0.1\n"), 0) << run.message();
    EXPECT_FALSE(run.engine.audio().on(AudioMix::Kind::Voice));
    EXPECT_TRUE(run.engine.audio().on(AudioMix::Kind::Sound));
    EXPECT_EQ(run.at("Canvas/SettingPanel/Board/Voice").get<Image>()->sprite(), "ui/voice_off");
    EXPECT_EQ(run.engine.prefs().get("VoiceOff"), 1);
    std::ifstream in(run.prefsFile());
    prefs.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Only the text of the preferences crosses over, into a new folder, so what the second run
  // remembers can come from nowhere else.
  std::string dir = tempDir();
  writeFile(dir + "/prefs.json", prefs);
  GameRun again("MainScene", "", {"--prefs", dir + "/prefs.json"});
  EXPECT_FALSE(again.engine.audio().on(AudioMix::Kind::Voice));
  ASSERT_EQ(again.play("wait 1\ntap Canvas/Settings\nwait 0.5\n"), 0) << again.message();
  EXPECT_EQ(again.at("Canvas/SettingPanel/Board/Voice").get<Image>()->sprite(), "ui/voice_off");
  EXPECT_EQ(again.at("Canvas/SettingPanel/Board/Sound").get<Image>()->sprite(), "ui/sound_on");
  // Switched back on by the child, and remembered so.
  ASSERT_EQ(again.play("tap Canvas/SettingPanel/Board/Voice\nwait 0.1\n"), 0) << again.message();
  EXPECT_TRUE(again.engine.audio().on(AudioMix::Kind::Voice));
  EXPECT_EQ(again.engine.prefs().get("VoiceOff"), 0);
}

}  // namespace
}  // namespace dig::test
