#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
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

// The largest SVG a sprite may be: the game's largest is 25 KB; one of megabytes would hold the game
// up for minutes.
constexpr std::size_t kMaxSvgBytes = 4u << 20;

// A sprite's picture at exactly w × h from its SVG text: from the disk cache when it holds it
// (`fresh` false), else rasterised. Null when it can't be drawn. Safe from any thread.
SDL_Surface* svgPicture(const std::string& svg, std::uint64_t hash, int w, int h, const DiskCache& disk,
                        bool& fresh);

// The side of a sprite's picture drawn `pixels` long: whole pixels, at least one, at most 4096.
int pixelSide(float pixels);

class PicturesAhead;

// Sprites as textures at the pixel size they are drawn at, in one cache of a byte budget that lets
// go of the least recently drawn first. Copying a texture at its own size is several times cheaper
// than scaling it, so a sprite that keeps its size gets a texture of exactly that size; one whose
// size keeps changing (a tween, a particle) borrows a slightly larger one, in steps of a quarter, so
// it isn't rasterised again every frame.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, const Assets& assets, std::optional<std::string> diskCacheDir);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // What frames to come will draw, each sprite at its pixel size, in the order to get them ready;
  // it takes the place of the list before.
  void prefetch(const std::vector<std::pair<const std::string*, Vec2>>& expected);
  // Makes textures of the sprites listed ahead, in turn, until `milliseconds` have gone (at least
  // one). Until a frame draws it at exactly its size, a texture made ahead lends itself to no other
  // size, so no frame looks other than it would have. Made ahead, a texture takes the room of those
  // drawn longest ago, never of one drawn since the list came; when none is left, the rest waits
  // for a list of its own.
  void drawAhead(double milliseconds);
  // The texture to draw the sprite at `pixels` size; null when the sprite can't be drawn.
  const Texture* get(const std::string& name, Vec2 pixels);
  // While on, a frame makes no picture of a sprite that has one of another size: it is drawn from
  // the nearest of those, scaled, while its own is made between frames (on a thread of its own,
  // or a few milliseconds a frame where there is none), the largest first. A window's frames carry;
  // a drawing that must be whole (a screenshot, a test) does not.
  void carryNewPictures(bool on) { carrying_ = on; }
  bool carrying() const { return carrying_; }
  // Takes in the pictures made since the last call, for a few milliseconds at most (at least one):
  // the rest wait for the next frame. True while some that frames asked for are still to come.
  bool takeReady();
  // Ends a frame: forgets old size requests, and the pictures drawn ahead of the first once
  // nothing is drawing them any more.
  void endFrame();
  // Pictures drawn ahead of the first frame, which the frames take instead of drawing their own.
  void takePicturesFrom(std::unique_ptr<PicturesAhead> pictures);
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  // The pixel format of the picture drawn into, when it holds no alpha: a wholly opaque sprite's
  // texture takes it, and a plain copy of it is then a copy of memory, not a conversion of every
  // pixel. Zero keeps every texture in ARGB8888.
  void setOpaqueFormat(std::uint32_t format) { opaqueFormat_ = format; }
  // The bytes the textures hold, and whether the sprite has a texture of exactly w × h.
  std::size_t bytes() const { return bytes_; }
  bool holds(const std::string& name, int w, int h);

 private:
  struct Entry {
    int w, h;
    Texture tex;
    long lastUsed;
    bool ahead;  // made ahead and not drawn at its size yet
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
  };
  struct Wanted {
    std::string name;
    Sprite* sprite;
    int w, h;
  };
  // A picture to be made between frames, and once made, the picture.
  struct Job {
    std::string name;
    Sprite* sprite;
    int w, h;
    bool ahead;
    long since;  // for one made ahead, the frame its list came in
    long asked;  // the last frame that asked for it
    std::uint32_t opaqueFormat;
    SDL_Surface* picture = nullptr;
    // The picture in `opaqueFormat` when it is wholly opaque and has one, converted on the thread.
    SDL_Surface* opaque = nullptr;
    bool fresh = false;
    Texture rows;
  };

  Sprite& sprite(const std::string& name);
  bool steady(Sprite& s, int w, int h);
  // The texture a draw at w × h can use: of exactly that size, or the smallest up to a step larger;
  // none made ahead.
  Entry* fitting(Sprite& s, int w, int h);
  Entry* exactly(Sprite& s, int w, int h);
  Entry* make(const std::string& name, Sprite& s, int w, int h, bool ahead);
  // Puts the picture into a texture of the sprite; null, having let it go, when it can't be.
  Entry* add(const std::string& name, Sprite& s, SDL_Surface* pic, bool fresh, const Texture& rows,
             bool ahead, SDL_Surface* opaque = nullptr);
  // Takes one made picture in.
  void takeIn(Job& job);
  // The texture of another size nearest to w × h, larger rather than smaller; null when none.
  Entry* nearest(Sprite& s, int w, int h);
  void carry(const std::string& name, Sprite& s, int w, int h, bool ahead);
  // Makes the pictures waiting, the frames' own first, until `milliseconds` have gone (at least one;
  // forever on the thread).
  void makeWaiting(double milliseconds);
  SDL_Surface* rasterise(const Sprite& s, int w, int h, bool& fresh) const;
  // Makes room for `incoming` bytes by letting go of the textures drawn longest ago, none drawn at
  // or after frame `keepFrom`; false when that leaves too little.
  bool makeRoom(std::size_t incoming, long keepFrom);
  Sprite& tooLarge(const std::string& name, Sprite& s);
  void cantDraw(const std::string& name, Sprite& s);

  SDL_Renderer* renderer_;
  const Assets& assets_;
  DiskCache disk_;
  std::unique_ptr<PicturesAhead> pictures_;
  std::map<std::string, Sprite> sprites_;
  std::deque<Wanted> ahead_;
  long aheadSince_ = 0;  // the frame the list ahead came in
  long frame_ = 0;
  std::size_t bytes_ = 0;
  std::size_t budget_ = 64u << 20;
  // Textures were let go of: their memory goes back to the system after the frame is shown.
  bool freed_ = false;
  std::uint32_t opaqueFormat_ = 0;

  bool carrying_ = false;
  // Every picture carried and not yet taken in; the frames' thread keeps it.
  struct Carried {
    Sprite* sprite;
    int w, h;
    bool ahead;
  };
  std::vector<Carried> carried_;
  // The pictures to make, the frames' own first and largest first, then those ahead in their order;
  // and those made. The thread takes from the first and puts into the second.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::vector<Job> made_;
  std::atomic<long> frameNow_{0};
  bool done_ = false;
  std::thread maker_;
};

}  // namespace dig::sdl
