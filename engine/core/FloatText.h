#pragma once
#include <string>
#include <string_view>

namespace tb {

enum class FloatRead { Ok, NotANumber, OutOfRange };

// The shortest decimal text that reads back as exactly `f` (finite), as std::to_chars writes it.
std::string shortestText(float f);
// Reads all of `text` (a decimal number, no spaces or leading '+') as the nearest float.
FloatRead readFloat(std::string_view text, float& out);

namespace detail {
// The same through the C library, for C++ libraries without floating-point to_chars and
// from_chars (the browser build's); its text may pick the other of fixed and exponent form.
std::string shortestTextPortable(float f);
FloatRead readFloatPortable(std::string_view text, float& out);
}  // namespace detail

}  // namespace tb
