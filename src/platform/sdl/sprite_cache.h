#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/disk_cache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace dig {
class Assets;
}

namespace dig::sdl {

struct Texture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  // The rows [solidTop, solidBottom) are wholly opaque: copied without blending, they cost a
  // fraction (a sky, the ground).
  int solidTop = 0, solidBottom = 0;
};

// Finds the longest run of wholly opaque rows of an ARGB8888 picture.
void findSolidRows(SDL_Surface* picture, Texture& tex);

// Sprites as textures at the pixel size they are drawn at. Copying a texture at its own size is
// several times cheaper than scaling it, so a sprite that keeps its size gets a texture of exactly
// that size; one whose size keeps changing (a tween, a particle) borrows a slightly larger one, in
// steps of a quarter, so it isn't rasterised again every frame.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, const Assets& assets, std::optional<std::string> diskCacheDir);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // Starts drawing, on threads of their own, the pictures that frames to come are expected to
  // want, while the program does something else; what was expected before and isn't any more is let
  // go. A frame that would draw one of those sprites at exactly that size takes the picture instead
  // (the picture it would have drawn itself); at any other size it draws its own.
  void prefetch(const std::vector<std::pair<const std::string*, Vec2>>& expected);

  // Rasterises, side by side on several threads, the sprites of a frame that have no texture yet: the
  // first frame of a screen would otherwise rasterise them one after the other.
  void prepare(const std::vector<std::pair<const std::string*, Vec2>>& wanted);
  // The texture to draw the sprite at `pixels` size; null when the sprite can't be drawn.
  const Texture* get(const std::string& name, Vec2 pixels);
  // Ends a frame: forgets old size requests and lets go of long unused textures over the budget.
  void endFrame();
  void setBudget(std::size_t bytes) { budget_ = bytes; }

 private:
  struct Entry {
    int w, h;
    Texture tex;
    long lastUsed;
  };
  struct Wish {
    int w, h;
    int frames;
    long last;
  };
  struct Sprite {
    bool missing = false;
    std::string svg;  // the SVG's text; empty for a PNG
    std::uint64_t hash = 0;
    SDL_Surface* pixels = nullptr;  // a PNG's own pixels
    std::vector<Entry> entries;
    std::vector<Wish> wishes;
    long wantedIn = -1;    // the last frame whose draw list holds it
    long expectedIn = -1;  // the last list of what frames to come are expected to draw that holds it
  };

  Sprite& sprite(const std::string& name);
  bool steady(Sprite& s, int w, int h);
  // The texture a draw at w × h can use: of exactly that size, or the smallest up to a step larger.
  Entry* fitting(Sprite& s, int w, int h);
  Entry* make(const std::string& name, Sprite& s, int w, int h);
  // `rows`, when given, holds the picture's opaque rows, found off the renderer's thread.
  Entry* adopt(const std::string& name, Sprite& s, SDL_Surface* picture, bool fresh,
               const Texture* rows = nullptr);
  // Safe on any thread; `fresh` tells whether it was rasterised rather than read from the disk.
  SDL_Surface* rasterise(const Sprite& s, int w, int h, bool& fresh) const;
  // Lets go of the longest unused textures, none drawn this frame (nor, with `keepWanted`, of a
  // sprite this frame draws), until those kept hold at most `target` bytes.
  void evict(std::size_t target, bool keepWanted);
  // Makes room for `incoming` bytes of new textures, when they would take the textures over budget.
  void makeRoom(std::size_t incoming);
  // Lets go of the texture longest neither drawn nor listed, when that was over `idleFrames` ago and
  // its sprite isn't expected.
  void letGoOneIdle(long idleFrames);
  // Destroys the sprite's texture at `at`; the bytes it held.
  std::size_t letGo(Sprite& s, std::size_t at);
  Sprite& tooLarge(const std::string& name, Sprite& s);
  void cantDraw(const std::string& name, Sprite& s);

  struct Picture {
    std::string name;
    Sprite* sprite;
    int w, h;
    SDL_Surface* picture = nullptr;
    bool fresh = false;
    Texture rows = {};
  };
  // Safe on any thread.
  void drawPicture(Picture& p) const;

  // A picture drawn ahead. It stays a picture until a frame takes it: as a texture it would be
  // borrowed by draws at nearby sizes, which would then look other than they do.
  struct Ahead {
    Picture p;
    enum class State { Queued, Drawing, Drawn } state = State::Queued;
    bool dropped = false;  // let go while being drawn: its thread frees it
  };
  // The picture of the sprite drawn ahead at exactly w × h, waited for if it is being drawn; null
  // when there is none (one still queued is taken off the queue: the caller draws it now).
  SDL_Surface* takeAhead(const Sprite& s, int w, int h, bool& fresh, Texture& rows);
  void drawAhead();
  void stopAhead();

  SDL_Renderer* renderer_;
  const Assets& assets_;
  DiskCache disk_;
  std::map<std::string, Sprite> sprites_;
  std::mutex aheadMutex_;
  std::condition_variable aheadChanged_;
  std::list<Ahead> ahead_;
  std::size_t aheadBytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> aheadThreads_;
  long frame_ = 0;
  long expectations_ = 0;  // lists of what is expected, so far
  std::size_t bytes_ = 0;
  std::size_t budget_ = 64u << 20;
};

}  // namespace dig::sdl
