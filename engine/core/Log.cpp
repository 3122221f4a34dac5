/*
 * Filters log lines by level, escapes control characters and hands the result to the sink, or to
 * stderr when no sink is set. The level and the sink are process-wide.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace tb {
namespace {
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  // With Off (4) as the threshold, Error (3) and everything lower is dropped.
  if (level < gLevel) return;
  std::string escaped;
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    escaped = printable(text);
    // `text` now views `escaped`, which therefore has to live until the end of the function.
    text = escaped;
  }
  if (gSink) {
    gSink(level, text);
    return;
  }
  const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

std::string Log::printable(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Byte 0x1b becomes \x1b: the high half gives '1', the low half 11 gives 'b'. Bytes from 0x80
    // up pass unchanged, which keeps UTF-8 whole.
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
    else out += ch;
  }
  return out;
}

void Log::setLevel(LogLevel level) { gLevel = level; }
LogLevel Log::level() { return gLevel; }
void Log::setSink(Sink sink) { gSink = std::move(sink); }

bool Log::parseLevel(std::string_view name, LogLevel& out) {
  if (name == "debug") out = LogLevel::Debug;
  else if (name == "info") out = LogLevel::Info;
  else if (name == "warning" || name == "warn") out = LogLevel::Warning;
  else if (name == "error") out = LogLevel::Error;
  else if (name == "off") out = LogLevel::Off;
  else return false;
  // `out` keeps its old value when the name is unknown.
  return true;
}

}  // namespace tb
