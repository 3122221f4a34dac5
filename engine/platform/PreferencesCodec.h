#pragma once
#include <string>
#include <string_view>

// The text rules of the preference file, shared by the store and its codec.
namespace tb::prefs {

bool validUtf8(std::string_view s);
// Invalid bytes become U+FFFD.
std::string toValidUtf8(std::string_view s);

}  // namespace tb::prefs
