#pragma once
// The engine's three log channels: trace (silent unless switched on, e.g. by
// --trace), the log and the error log. Every channel writes to standard error:
// standard output belongs to the headless driver's JSON lines. Tests can
// capture every channel through a sink.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogChannel { Trace, Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogChannel, std::string_view)>;

  static void Trace(std::string_view text);
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  static void SetTraceEnabled(bool on);
  static bool TraceEnabled();

  // Replaces the output with `sink` (nullptr restores standard error).
  static void SetSink(Sink sink);
};

// Captures every log line while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& Text() const { return text_; }
  bool Contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }
  int Count(std::string_view needle) const;
  void Clear() { text_.clear(); }

 private:
  std::string text_;
  bool traceWas_;
};

}  // namespace eng
