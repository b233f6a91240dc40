#include "net/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VX_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_FIBER_ASAN 1
#endif
#endif
#ifdef VX_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace vx {
namespace {

// AddressSanitizer keeps its own picture of which stack is running; without being told of each
// switch it takes the other stack's frames for overflows.
void start_switch(void** fake_stack, const void* bottom, std::size_t size) {
#ifdef VX_FIBER_ASAN
  __sanitizer_start_switch_fiber(fake_stack, bottom, size);
#else
  (void)fake_stack, (void)bottom, (void)size;
#endif
}
void finish_switch(void* fake_stack, const void** bottom, std::size_t* size) {
#ifdef VX_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fake_stack, bottom, size);
#else
  (void)fake_stack, (void)bottom, (void)size;
#endif
}

}  // namespace

Fiber::Fiber(std::function<void()> body) : body_(std::move(body)) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  mapping_bytes_ = kStackBytes + page;
  mapping_ = ::mmap(nullptr, mapping_bytes_, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    throw std::bad_alloc();
  }
  if (::mprotect(mapping_, page, PROT_NONE) != 0 || ::getcontext(&context_) != 0) {
    ::munmap(mapping_, mapping_bytes_);
    throw std::bad_alloc();
  }
  context_.uc_stack.ss_sp = static_cast<char*>(mapping_) + page;
  context_.uc_stack.ss_size = kStackBytes;
  context_.uc_link = nullptr;
  // makecontext passes int arguments only: the pointer to this goes in two halves.
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  makecontext(&context_, reinterpret_cast<void (*)()>(&Fiber::enter), 2,
              static_cast<unsigned>(self >> 32), static_cast<unsigned>(self & 0xffffffffu));
}

Fiber::~Fiber() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapping_bytes_);
}

void Fiber::enter(unsigned high, unsigned low) {
  auto* self = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) | low);
  finish_switch(nullptr, &self->caller_bottom_, &self->caller_size_);
  try {
    self->body_();
  } catch (...) {
    // Nothing may unwind past the first frame of this stack.
  }
  self->finished_ = true;
  // Never resumed: the stack is left for good.
  start_switch(nullptr, self->caller_bottom_, self->caller_size_);
  ::swapcontext(&self->context_, &self->caller_);
}

void Fiber::resume() {
  if (finished_) return;
  start_switch(&fake_stack_, context_.uc_stack.ss_sp, context_.uc_stack.ss_size);
  ::swapcontext(&caller_, &context_);
  finish_switch(fake_stack_, nullptr, nullptr);
}

void Fiber::suspend() {
  void* fake = nullptr;
  start_switch(&fake, caller_bottom_, caller_size_);
  ::swapcontext(&context_, &caller_);
  finish_switch(fake, &caller_bottom_, &caller_size_);
}

}  // namespace vx
