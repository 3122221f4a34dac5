#include "engine/core/Log.h"

#include <cstdio>

namespace tb {
namespace {
LogLevel gLevel = LogLevel::Info;
Log::Sink gSink;
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  if (level < gLevel) return;
  if (gSink) {
    gSink(level, text);
    return;
  }
  const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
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
  return true;
}

}  // namespace tb
