/*
 * Checks ClockText's minutes-and-seconds captions against a table of minute and second pairs.
 */
#include "render/clock_text.h"

#include <gtest/gtest.h>

namespace plontrik {
namespace {

TEST(ClockText, MinutesAndSecondsWithLeadingZeros) {
  struct Case {
    int m, s;
    const char* text;
  };
  // Any value under ten gets one leading zero, negatives included, so -2 seconds shows as 0-2;
  // values of ten or more, such as 60 seconds, pass unchanged.
  const Case cases[] = {
      {2, 0, "02:00"},   {1, 59, "01:59"},  {0, 5, "00:05"},   {3, 10, "03:10"},
      {1, 60, "01:60"},  {1, -2, "01:0-2"}, {0, -3, "00:0-3"}, {12, 5, "12:05"},
      {12, 30, "12:30"}, {5, 9, "05:09"},   {10, 10, "10:10"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.m, c.s), c.text) << c.m << " " << c.s;
}

}  // namespace
}  // namespace plontrik
