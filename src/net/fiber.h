// A routine on a stack of its own, run in turns with its caller on the caller's thread: a room's
// game waits for each answer without a thread of its own, so a server holds a thousand games
// on a core or two, and handing a game its next token costs a switch of stacks, not a wake-up
// of another thread.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <functional>

namespace vx {

class Fiber {
 public:
  // The stack is reserved, not committed: only the pages the routine touches are resident. A
  // guard page below it stops an overflow before it reaches anything else.
  static constexpr std::size_t kStackBytes = 1 << 20;

  // Throws std::bad_alloc when there is no room for the stack. The body must not throw.
  explicit Fiber(std::function<void()> body);
  // The body must have finished first.
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the body until it suspends or finishes.
  void resume();
  // From the body: back to the caller of resume().
  void suspend();
  bool finished() const { return finished_; }

 private:
  static void enter(unsigned high, unsigned low);

  std::function<void()> body_;
  void* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  ucontext_t context_{}, caller_{};
  bool finished_ = false;
  // The sanitizer's view of the two stacks, kept across switches.
  void* fake_stack_ = nullptr;
  const void* caller_bottom_ = nullptr;
  std::size_t caller_size_ = 0;
};

}  // namespace vx
