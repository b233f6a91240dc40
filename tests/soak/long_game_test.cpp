// Ten thousand battles in one run: the C++ stack and the heap in use are the same at the last
// battle as at the two-thousandth, and the stack as at the tenth. (Between the tenth and the
// two-thousandth the heap takes on the images the game captures on first use, such as each
// side's first space attacker, and its buffers reach their working sizes; the test prints the
// figures.)
// Every battle is lost for want of fuel: the acting side steps "." and
// "," until the tank is dry, the space bar starts the next battle and the other side loses the
// next one, so ranks stay near 1 and the game never ends. An empty read in every cycle lets the
// space attack's "drop the waiting keys" come to an end.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "shell/run_game.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own allocator keeps the count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
// Allocations made by new and not yet deleted, in this test program. (The replaced operators
// need somewhere to count; nothing else reads this.)
constinit long long live_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  ++live_allocations;
  return p;
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  --live_allocations;
  std::free(p);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace vx {
namespace {

// Bytes the program holds on the heap now.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

struct BattleMoment {
  std::uint64_t battle = 0;
  std::uintptr_t stack = 0;  // bytes below the frame that runs the game
  std::size_t heap = 0;
  long long allocations = 0;
};

// Counts the battles by the reads of battle_start, and notes the stack and the heap at the
// first read of battles 10, 2000 and the last. The sound log would grow with every tone; it is
// not kept.
class LongGameHost : public HeadlessHost {
 public:
  explicit LongGameHost(std::uint64_t last) : last_(last) {}

  void attach(const Game& g, std::uintptr_t base) {
    game_ = &g;
    base_ = base;
  }
  void poll_keys(KeyQueue& keys) override {
    const bool in_battle_start = game_->waiting_in == Reading::battle_start;
    if (in_battle_start && !was_in_battle_start_) {
      ++battles_;
      if (battles_ == 10) tenth = moment();
      if (battles_ == 2000) warmed = moment();
      if (battles_ == last_) {
        last = moment();
        throw ScriptEnded{};
      }
    }
    was_in_battle_start_ = in_battle_start;
    if (game_->waiting_in == Reading::end_menu) reached_end_menu = true;
    if (script_used_up()) {
      constexpr const char* kCycle[] = {".", ",", " ", nullptr};
      const char* next = kCycle[cycle_++ % 4];
      if (next)
        type_key(next);
      else
        idle_reads(1);
    }
    HeadlessHost::poll_keys(keys);
  }
  void schedule_sound(const ScheduledSound&) override {}
  void cut_sound(double) override {}

  std::uint64_t battles() const { return battles_; }
  BattleMoment tenth, warmed, last;
  bool reached_end_menu = false;

 private:
  BattleMoment moment() const {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return {battles_, base_ - here, heap_in_use(), live_allocations};
  }

  std::uint64_t last_;
  const Game* game_ = nullptr;
  std::uintptr_t base_ = 0;
  std::uint64_t battles_ = 0;
  bool was_in_battle_start_ = false;
  std::uint64_t cycle_ = 0;
};

void print(const BattleMoment& m) {
  std::printf("battle %5llu: stack %llu bytes, heap %zu bytes in %lld allocations\n",
              static_cast<unsigned long long>(m.battle), static_cast<unsigned long long>(m.stack),
              m.heap, m.allocations);
}

TEST(LongGame, TenThousandBattlesKeepTheStackAndTheHeapAsTheyWere) {
  constexpr std::uint64_t kLast = 10'000;
  auto host = std::make_unique<LongGameHost>(kLast);
  host->set_max_polls(100'000'000);
  host->type_key(" ");  // the title
  host->type_text("ANA\r");
  host->type_text("BETO\r");
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  host->attach(*game, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));

  try {
    run_game(*game);
    FAIL() << "the game ended by itself after " << host->battles() << " battles";
  } catch (const ScriptEnded&) {
  } catch (const PollLimitReached&) {
    FAIL() << "the key reads ran out after " << host->battles() << " battles, reading keys in "
           << name(game->waiting_in);
  }

  EXPECT_FALSE(host->reached_end_menu) << "a game was won: the pattern must keep ranks low";
  ASSERT_EQ(host->last.battle, kLast);
  print(host->tenth);
  print(host->warmed);
  print(host->last);
  std::printf("%llu key reads\n", static_cast<unsigned long long>(host->polls()));
  EXPECT_EQ(host->tenth.stack, host->last.stack);
  EXPECT_EQ(host->warmed.stack, host->last.stack);
  EXPECT_EQ(host->warmed.heap, host->last.heap);
  EXPECT_EQ(host->warmed.allocations, host->last.allocations);
}

}  // namespace
}  // namespace vx
