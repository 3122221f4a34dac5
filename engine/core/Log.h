#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Plain lines on stderr; a test can install a sink to capture them instead.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void debug(std::string_view text) { write(LogLevel::Debug, text); }
  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  static void setLevel(LogLevel level);
  static LogLevel level();
  // Returns false for an unknown name; accepts debug, info, warning, error, off.
  static bool parseLevel(std::string_view name, LogLevel& out);
  // An empty sink restores stderr.
  static void setSink(Sink sink);
  // The text with control characters written as \n, \t or \xNN, so a name from a file
  // cannot break or forge a line. write() applies it to every line.
  static std::string printable(std::string_view text);
};

}  // namespace tb
