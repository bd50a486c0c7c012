#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/sdl/sdl_libs.h"

namespace dig::sdl {

namespace {

// SDL_mixer's calls. On a desktop the library, and the thirty-odd libraries it brings (MIDI, MP3,
// FLAC, PulseAudio, JACK ...), load only when the sound opens, after the window's first picture:
// loaded with the program, they took about 6 ms before main.
// clang-format off
#define DIG_MIXER_CALLS(X)                                                                      \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels)            \
  X(Mix_ReserveChannels) X(Mix_HaltChannel) X(Mix_FreeChunk) X(Mix_LoadWAV) X(Mix_Playing)      \
  X(Mix_Volume) X(Mix_PlayChannel) X(Mix_Pause) X(Mix_Resume) X(Mix_Paused)
// clang-format on
struct Mixer {
#define DIG_MIXER_FIELD(f) decltype(&::f) f = nullptr;
  DIG_MIXER_CALLS(DIG_MIXER_FIELD)
#undef DIG_MIXER_FIELD
};
Mixer mix;

// True once every call is at hand; else `error` says why.
bool loadMixer(std::string& error) {
  if (mix.Mix_Init) return true;
#ifdef __EMSCRIPTEN__
  (void)error;
#define DIG_MIXER_LINKED(f) mix.f = &::f;
  DIG_MIXER_CALLS(DIG_MIXER_LINKED)
#undef DIG_MIXER_LINKED
#else
  static void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
  if (!library) {
    error = SDL_GetError();
    return false;
  }
  Mixer loaded;
#define DIG_MIXER_LOADED(f)                                                            \
  if (!(loaded.f = reinterpret_cast<decltype(&::f)>(SDL_LoadFunction(library, #f)))) { \
    error = SDL_GetError();                                                            \
    return false;                                                                      \
  }
  DIG_MIXER_CALLS(DIG_MIXER_LOADED)
#undef DIG_MIXER_LOADED
  mix = loaded;
#endif
  return true;
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(const Assets& assets, std::string& error) {
  if (!loadMixer(error)) {
    error = "SDL_mixer can't be loaded: " + error;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  mix.Mix_Init(MIX_INIT_OGG);
  // Mixed in the clips' own format (tools/make_sounds.sh makes them mono at 22 050 Hz), each clip
  // is held at its own size, a quarter of what 44 100 Hz stereo takes; the system spreads the mix to
  // the device's rate and speakers. 512 frames keep the delay of a tap's sound at 23 ms.
  if (mix.Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 512) != 0) {
    error = Mix_GetError();
    mix.Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix.Mix_AllocateChannels(kChannels);
  mix.Mix_ReserveChannels(0);
  return std::unique_ptr<MixerAudio>(new MixerAudio(assets));
}

MixerAudio::MixerAudio(const Assets& assets) : assets_(assets), owner_(kChannels, kOneShot) {}

MixerAudio::~MixerAudio() {
  mix.Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_) mix.Mix_FreeChunk(c);
  mix.Mix_CloseAudio();
  mix.Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (auto file = assets_.clipFile(clip)) {
    c = mix.Mix_LoadWAV(file->c_str());
    if (!c) warnOnce("dig-and-build: sound \"" + clip + "\" can't be read (" + Mix_GetError() + ")");
    // The mixer converts a clip to the device's format in a buffer sized for the worst case, four
    // or more times what the clip needs, and keeps it: each clip is cut to what it holds.
    if (c && c->allocated && c->alen > 0)
      if (void* fitted = SDL_realloc(c->abuf, c->alen)) c->abuf = static_cast<Uint8*>(fitted);
  } else {
    warnOnce("dig-and-build: no sound \"" + clip + "\" under assets/sounds; it is not played");
  }
  chunks_[clip] = c;
  return c;
}

int MixerAudio::start(Mix_Chunk* c, bool loop, float volume, int owner) {
  if (!c) return -1;
  int ch = 0;
  while (ch < kChannels && mix.Mix_Playing(ch)) ++ch;  // a paused channel counts as playing: it is kept
  if (ch == kChannels) return -1;                      // every channel busy: this sound is dropped
  mix.Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (mix.Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) return -1;
  owner_[ch] = owner;
  return ch;
}

int MixerAudio::channelOf(int source) const {
  auto it = channel_.find(source);
  if (it == channel_.end() || it->second < 0 || owner_[it->second] != source) return -1;
  return it->second;
}

int MixerAudio::createSource() {
  channel_[next_] = -1;
  return next_++;
}

void MixerAudio::destroySource(int source) {
  stop(source);
  channel_.erase(source);
}

void MixerAudio::play(int source, const std::string& clip, bool loop, float volume) {
  stop(source);
  channel_[source] = start(chunk(clip), loop, volume, source);
}

void MixerAudio::pause(int source) {
  if (int ch = channelOf(source); ch >= 0) mix.Mix_Pause(ch);
}

void MixerAudio::resume(int source) {
  if (int ch = channelOf(source); ch >= 0) mix.Mix_Resume(ch);
}

void MixerAudio::stop(int source) {
  if (int ch = channelOf(source); ch >= 0) {
    mix.Mix_HaltChannel(ch);
    owner_[ch] = kOneShot;
  }
  if (auto it = channel_.find(source); it != channel_.end()) it->second = -1;
}

void MixerAudio::oneShot(const std::string& clip, float volume) {
  start(chunk(clip), false, volume, kOneShot);
}

void MixerAudio::setVolume(int source, float volume) {
  if (int ch = channelOf(source); ch >= 0)
    mix.Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void MixerAudio::suspend(bool on) {
  if (on == suspended_) return;
  suspended_ = on;
  if (on) {
    // Only what is heard now is paused, so that a loop the game itself paused stays paused after.
    held_.clear();
    for (int ch = 0; ch < kChannels; ++ch)
      if (mix.Mix_Playing(ch) && !mix.Mix_Paused(ch)) {
        mix.Mix_Pause(ch);
        held_.push_back(ch);
      }
  } else {
    for (int ch : held_) mix.Mix_Resume(ch);
    held_.clear();
  }
}

}  // namespace dig::sdl
