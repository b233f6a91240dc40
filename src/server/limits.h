// What one connection or one address may ask of the server, on a clock the caller gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

namespace vx {

// A token bucket: `burst` messages at once, then `per_second` on average.
class RateLimit {
 public:
  RateLimit(double per_second, double burst) : rate_(per_second), burst_(burst), level_(burst) {}
  bool allow(double now) {
    level_ = std::min(burst_, level_ + (now - last_) * rate_);
    last_ = now;
    if (level_ < 1) return false;
    level_ -= 1;
    return true;
  }

 private:
  double rate_, burst_, level_;
  double last_ = 0;
};

// One bucket per address for the hellos that join or watch a room, so that codes cannot be
// guessed quickly. Addresses idle long enough to have a full bucket are forgotten.
class JoinLimit {
 public:
  static constexpr double kPerSecond = 1, kBurst = 10;
  static constexpr std::size_t kMaxAddresses = 10'000;
  bool allow(const std::string& address, double now) {
    if (buckets_.size() >= kMaxAddresses) forget_full(now);
    if (buckets_.size() >= kMaxAddresses) return false;
    return buckets_.try_emplace(address, kPerSecond, kBurst).first->second.allow(now);
  }

 private:
  void forget_full(double now) {
    std::erase_if(buckets_, [&](auto& entry) {
      RateLimit probe = entry.second;
      for (int i = 0; i < static_cast<int>(kBurst); ++i)
        if (!probe.allow(now)) return false;
      return true;
    });
  }
  std::map<std::string, RateLimit> buckets_;
};

}  // namespace vx
