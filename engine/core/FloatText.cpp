/*
 * Writes a float as short decimal text and reads it back to the same value. Where the library has
 * floating-point std::to_chars and from_chars, the public pair uses them; otherwise it forwards to
 * the snprintf and strtof pair in detail, which is compiled either way. Both readers write `out`
 * only when they return Ok.
 */
#include "engine/core/FloatText.h"

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tb {

namespace detail {

std::string shortestTextPortable(float f) {
  char buf[48];
  for (int digits = 1; digits <= 9; ++digits) {  // 9 significant digits always read back
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    // 0.1f stops at one digit, while a third goes on to 0.33333334.
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
}

FloatRead readFloatPortable(std::string_view text, float& out) {
  const std::string s(text);
  // strtof alone would skip leading spaces and take a '+', hex, "inf" or "nan".
  if (s.empty() || s[0] == '+' || s.find_first_of(" \t\n\r\f\v") != std::string::npos ||
      s.find_first_not_of("0123456789+-.eE") != std::string::npos)
    return FloatRead::NotANumber;
  char* end = nullptr;
  // strtof never clears errno, so an old ERANGE would be taken for this call's.
  errno = 0;
  const float f = std::strtof(s.c_str(), &end);
  // "1-2" passes the filter, but strtof stops after the 1.
  if (end != s.c_str() + s.size()) return FloatRead::NotANumber;
  // ERANGE also flags a subnormal result, which from_chars reads as it is.
  if (errno == ERANGE && (f == 0 || std::isinf(f))) return FloatRead::OutOfRange;
  out = f;
  return FloatRead::Ok;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)
std::string shortestText(float f) {
  char buf[48];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

FloatRead readFloat(std::string_view text, float& out) {
  float f = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (ec == std::errc::result_out_of_range) return FloatRead::OutOfRange;
  if (ec != std::errc() || ptr != text.data() + text.size()) return FloatRead::NotANumber;
  out = f;
  return FloatRead::Ok;
}
#else
std::string shortestText(float f) { return detail::shortestTextPortable(f); }
FloatRead readFloat(std::string_view text, float& out) { return detail::readFloatPortable(text, out); }
#endif

}  // namespace tb
