#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

struct Mix_Chunk;

namespace dig {
class Assets;
}

namespace dig::sdl {

// Sound through SDL_mixer. A source plays on one channel at a time; one-shots take any free channel.
// Channels are picked here rather than by the mixer, so the volume is set before the first sample
// and a source never stops a channel that has since gone to another sound.
class MixerAudio : public AudioOut {
 public:
  // Opens the audio device; null (with the reason) when there is none.
  static std::unique_ptr<MixerAudio> open(const Assets& assets, std::string& error);
  ~MixerAudio() override;

  int createSource() override;
  void destroySource(int source) override;
  void play(int source, const std::string& clip, bool loop, float volume) override;
  void pause(int source) override;
  void resume(int source) override;
  void stop(int source) override;
  void oneShot(const std::string& clip, float volume) override;
  void setVolume(int source, float volume) override;
  void suspend(bool on) override;

 private:
  static constexpr int kChannels = 32;
  static constexpr int kOneShot = -1;
  explicit MixerAudio(const Assets& assets);
  Mix_Chunk* chunk(const std::string& clip);
  int start(Mix_Chunk* c, bool loop, float volume, int owner);
  int channelOf(int source) const;

  const Assets& assets_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<int> owner_;      // per channel: the source that last started it, or kOneShot
  std::map<int, int> channel_;  // source → its channel, -1 when it has none
  int next_ = 0;
  bool suspended_ = false;
  std::vector<int> held_;  // the channels a suspension paused
};

}  // namespace dig::sdl
