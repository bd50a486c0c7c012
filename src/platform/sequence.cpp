#include "platform/sequence.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/script.h"

namespace dig {

namespace {
// Frame times are sums of 1/60; a wait that lands on a frame boundary must count as reached.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  p.resumeAt = p.scheduler->now() + seconds;
  p.waitFrame = p.scheduler->frame();
}

Scheduler::~Scheduler() {
  for (auto& e : entries_) e.handle.destroy();
}

void Scheduler::start(Script& owner, std::string name, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  h.promise().scheduler = this;
  entries_.push_back({&owner, std::move(name), h});
  ++depth_;
  h.resume();
  --depth_;
}

void Scheduler::stop(const Script& owner, const std::string& name) {
  for (auto& e : entries_)
    if (e.owner == &owner && e.name == name) e.killed = true;
}

void Scheduler::stopAll(const Script& owner) {
  for (auto& e : entries_)
    if (e.owner == &owner) e.killed = true;
}

void Scheduler::stopAllFor(const GameObject& root) {
  for (auto& e : entries_)
    for (const GameObject* o = &e.owner->object(); o; o = o->parent())
      if (o == &root) {
        e.killed = true;
        break;
      }
}

void Scheduler::stopInactive() {
  for (auto& e : entries_)
    if (!e.owner->object().activeInHierarchy()) e.killed = true;
}

bool Scheduler::running(const Script& owner, const std::string& name) const {
  for (auto& e : entries_)
    if (e.owner == &owner && e.name == name && !e.killed && !e.handle.done()) return true;
  return false;
}

void Scheduler::tick() {
  // Sequences started during this pass have already run to their first wait; they are not due yet.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.killed || e.handle.done()) continue;
    auto& p = e.handle.promise();
    if (p.waitFrame >= frame_ || now_ + kTimeEpsilon < p.resumeAt) continue;
    Sequence::Handle h = e.handle;
    ++depth_;
    h.resume();
    --depth_;
  }
  sweep();
}

void Scheduler::sweep() {
  if (depth_ > 0) return;  // never free a frame that is running further up the stack
  auto running = [](const Entry& e) { return !e.killed && !e.handle.done(); };
  // Twice a frame, and mostly with nothing ended: the partition's spare room is asked for only then.
  if (std::all_of(entries_.begin(), entries_.end(), running)) return;
  auto live = std::stable_partition(entries_.begin(), entries_.end(), running);
  for (auto it = live; it != entries_.end(); ++it) it->handle.destroy();
  entries_.erase(live, entries_.end());
}

}  // namespace dig
