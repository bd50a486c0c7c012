#pragma once

#include <coroutine>
#include <exception>
#include <string>
#include <vector>

namespace dig {

class GameObject;
class Scheduler;
class Script;

// A timed sequence: a coroutine that waits game time between its steps with `co_await dig::wait(s)`.
// It does nothing until a script hands it to the scheduler, which runs it at once up to its first wait.
class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    double resumeAt = 0;
    long waitFrame = 0;
    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame at or after now + seconds, and never in the frame it was asked in.
inline WaitSeconds wait(float seconds) { return {seconds}; }

class Scheduler {
 public:
  explicit Scheduler(const double& now, const long& frame) : now_(now), frame_(frame) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void start(Script& owner, std::string name, Sequence seq);
  void stop(const Script& owner, const std::string& name);
  void stopAll(const Script& owner);
  // Ends the sequences of the scripts on an object and below it.
  void stopAllFor(const GameObject& root);
  // Ends the sequences of every script whose object is no longer active in the hierarchy.
  void stopInactive();
  bool running(const Script& owner, const std::string& name) const;
  int count() const { return static_cast<int>(entries_.size()); }

  // Resumes every sequence whose time has come, then drops the ended ones.
  void tick();
  void sweep();

  double now() const { return now_; }
  long frame() const { return frame_; }

 private:
  struct Entry {
    Script* owner;
    std::string name;
    Sequence::Handle handle;
    bool killed = false;
  };
  std::vector<Entry> entries_;
  const double& now_;
  const long& frame_;
  int depth_ = 0;
};

}  // namespace dig
