/*
 * Draws the SVG sprites a caller expects to need on a few threads, while it goes on with other
 * work. The constructor lists the jobs and starts the threads; each job goes from Waiting through
 * Drawing to Done, and take hands its picture over. The mutex guards the jobs' states and results,
 * and is let go while a picture is drawn.
 */
#include "platform/sdl/pictures_ahead.h"

#include <SDL.h>

#include <algorithm>

#include "platform/assets.h"
#include "platform/loader.h"
#include "platform/sdl/sprite_cache.h"

namespace dig::sdl {

namespace {
// A first frame has a dozen sprites or so, one of them the screen-sized sky that takes longest:
// a few threads draw it and the rest beside it.
constexpr unsigned kThreads = 4;
}  // namespace

PicturesAhead::PicturesAhead(const Assets& assets,
                             const std::vector<std::pair<const std::string*, Vec2>>& wanted) {
  for (const auto& [name, pixels] : wanted) {
    auto file = assets.spriteFile(*name);
    if (!file || !file->ends_with(".svg")) continue;
    int w = pixelSide(pixels.x), h = pixelSide(pixels.y);
    auto svg = readTextFile(*file, kMaxSvgBytes);
    if (!svg || svg->empty()) continue;
    std::uint64_t hash = contentHash(*svg);
    // Names with the same contents and pixel size share one job.
    if (std::any_of(jobs_.begin(), jobs_.end(),
                    [&](const Job& j) { return j.hash == hash && j.w == w && j.h == h; }))
      continue;
    jobs_.push_back({std::move(*svg), hash, w, h});
  }
  // Largest first, so that the longest drawing isn't begun last and waited for alone.
  std::stable_sort(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
    return std::int64_t(a.w) * a.h > std::int64_t(b.w) * b.h;
  });
  // hardware_concurrency may be 0 when unknown, hence the max; without jobs no thread starts.
  unsigned n = std::min<unsigned>(
      {kThreads, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(jobs_.size())});
  for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
}

PicturesAhead::~PicturesAhead() {
  stop();
  for (auto& t : threads_) t.join();
  // Pictures nobody took are freed here, after the joins, when no thread can still add one; taken
  // ones belong to the caller.
  for (Job& j : jobs_)
    if (j.state == State::Done) SDL_FreeSurface(j.picture);
}

void PicturesAhead::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto next =
        std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == State::Waiting; });
    if (next == jobs_.end()) return;
    draw(*next, lock);
  }
}

// Called with the lock held and returns with it held. The job can be used unlocked because the
// list keeps its size and order once the threads run, and Drawing keeps others from starting it.
void PicturesAhead::draw(Job& job, std::unique_lock<std::mutex>& lock) {
  job.state = State::Drawing;
  lock.unlock();
  bool fresh = false;
  SDL_Surface* picture = svgPicture(job.svg, job.hash, job.w, job.h, disk_, fresh);
  lock.lock();
  job.picture = picture;
  job.fresh = fresh;
  job.state = State::Done;
  done_.notify_all();
}

// Null means either that there is no such job or that its drawing failed; `fresh` is set only when
// there was a job.
SDL_Surface* PicturesAhead::take(std::uint64_t hash, int w, int h, bool& fresh) {
  std::unique_lock lock(mutex_);
  auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
    return j.hash == hash && j.w == w && j.h == h && j.state != State::Taken;
  });
  if (job == jobs_.end()) return nullptr;
  // One no thread has started yet is drawn here, and sooner.
  if (job->state == State::Waiting) draw(*job, lock);
  done_.wait(lock, [&] { return job->state == State::Done; });
  job->state = State::Taken;
  fresh = job->fresh;
  return job->picture;
}

bool PicturesAhead::holds(std::uint64_t hash, int w, int h) {
  std::lock_guard lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) {
    return j.hash == hash && j.w == w && j.h == h && j.state != State::Taken;
  });
}

// Waiting jobs are marked Taken so that no thread starts them. A drawing under way isn't
// interrupted: false says that one still runs.
bool PicturesAhead::stop() {
  std::lock_guard lock(mutex_);
  bool drawing = false;
  for (Job& j : jobs_) {
    if (j.state == State::Waiting) j.state = State::Taken;
    drawing = drawing || j.state == State::Drawing;
  }
  return !drawing;
}

}  // namespace dig::sdl
