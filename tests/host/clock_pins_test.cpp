// Pinned readings of the headless host's time of day: each given once, in order, once the
// script has reached it; the virtual clock otherwise.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"

namespace vx {
namespace {

TEST(HeadlessHostClockPins, APinIsGivenOnceWhenTheScriptHasReachedIt) {
  HeadlessHost host(10 * 3600.0);
  host.type_key("a");
  host.pin_time_of_day(100);
  host.pin_time_of_day(200);
  host.idle_reads(1);
  host.pin_time_of_day(300);
  host.type_key("b");
  KeyQueue q;

  EXPECT_DOUBLE_EQ(host.time_of_day(), 36000) << "the key before the pins is not yet read";
  host.poll_keys(q);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 100);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 200);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 36000) << "the next pin waits behind an empty read";
  host.poll_keys(q);  // the empty read
  host.poll_keys(q);  // "b": the pin before it, never read, waits for the next reading
  EXPECT_EQ(q.size(), 2u);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 300);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 36000);
}

TEST(HeadlessHostClockPins, TheStartMovesTheClockAndPinsWinOverIt) {
  HeadlessHost host(12 * 3600.0);
  host.set_start_of_day(9 * 3600.0);
  host.wait_until(2.5);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 9 * 3600.0 + 2.5);
  host.pin_time_of_day(86400 + 7);  // kept inside one day
  EXPECT_DOUBLE_EQ(host.time_of_day(), 7);
  host.set_start_of_day(-1);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 1.5) << "a start before midnight wraps round the day";
}

TEST(HeadlessHostClockPins, PinsLeftAtTheEndDoNotKeepTheRunGoing) {
  HeadlessHost host;
  host.type_key("a");
  host.pin_time_of_day(5);
  KeyQueue q;
  host.poll_keys(q);
  q.clear();
  EXPECT_THROW(host.poll_keys(q), ScriptEnded);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 5) << "a pin reached at the end is still given";
}

}  // namespace
}  // namespace vx
