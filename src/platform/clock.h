// The time-of-day clock, counted as a PC counts it: in whole ticks of 1/18.2 s.
#pragma once

#include <string>

#include "host/host.h"

namespace vx {

class Clock {
 public:
  explicit Clock(Host& host) : host_(host) {}
  // Seconds since midnight at the last whole tick.
  float seconds_since_midnight();
  // "hh:mm:ss", rounded to the second.
  std::string clock_text();

 private:
  Host& host_;
};

}  // namespace vx
