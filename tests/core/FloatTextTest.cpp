/*
 * Tests turning floats into text and back, where each direction exists as a standard and a
 * portable function. The first test writes every sample both ways and reads each text with both
 * readers, comparing bits. The second feeds hand-picked strings to both readers and expects the
 * same verdict.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/FloatText.h"

namespace {

// Lets the test compare the sign of zero too: -0.0f == 0.0f is true, but their bits differ.
uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Both the standard library's way and the C library's (the browser build's) must give text that
// reads back to the very same float, with no more digits than that needs.
TEST(FloatText, TextReadsBackToTheSameFloatBothWays) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so that case is really 16777216.
  const float cases[] = {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 1.0f / 3.0f, 123456790.0f, 1e-7f, 3.4028235e38f,
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 2.5e-3f,
                         16777217.0f, 0.02f};
  for (float f : cases) {
    for (auto [name, text] : {std::pair{"standard", tb::shortestText(f)},
                              std::pair{"portable", tb::detail::shortestTextPortable(f)}}) {
      SCOPED_TRACE(std::string(name) + " text of " + std::to_string(f) + ": " + text);
      float back = 42;
      ASSERT_EQ(tb::readFloat(text, back), tb::FloatRead::Ok);
      EXPECT_EQ(bitsOf(back), bitsOf(f));
      ASSERT_EQ(tb::detail::readFloatPortable(text, back), tb::FloatRead::Ok);
      EXPECT_EQ(bitsOf(back), bitsOf(f));
    }
  }
  // Reading back alone would also accept 0.100000001, so these pin the shortest form.
  EXPECT_EQ(tb::detail::shortestTextPortable(0.1f), "0.1");
  EXPECT_EQ(tb::detail::shortestTextPortable(1.0f / 3.0f), "0.33333334");
}

TEST(FloatText, ReadingRefusesWhatIsNotAWholeNumberAndFlagsWhatDoesNotFit) {
  struct Case {
    const char* text;
    tb::FloatRead expected;
  };
  // 1e-40 lies below the smallest normal float but still fits as a subnormal, while 1e39 is above
  // the largest, about 3.4e38.
  const Case cases[] = {{"1.25", tb::FloatRead::Ok},         {"-2e3", tb::FloatRead::Ok},
                        {"", tb::FloatRead::NotANumber},     {"+1", tb::FloatRead::NotANumber},
                        {" 1", tb::FloatRead::NotANumber},   {"1x", tb::FloatRead::NotANumber},
                        {"1e-40", tb::FloatRead::Ok},        {"1e39", tb::FloatRead::OutOfRange},
                        {"-1e39", tb::FloatRead::OutOfRange}};
  for (const Case& c : cases) {
    float standard = 0, portable = 0;
    EXPECT_EQ(tb::readFloat(c.text, standard), c.expected) << c.text;
    EXPECT_EQ(tb::detail::readFloatPortable(c.text, portable), c.expected) << c.text;
    if (c.expected == tb::FloatRead::Ok) {
      EXPECT_EQ(standard, portable) << c.text;
    }
  }
}

}  // namespace
