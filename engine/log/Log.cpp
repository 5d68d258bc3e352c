/*
 * Sends the log channels through one locked writer, which passes each line to the installed sink
 * or else to standard error. LogCapture installs such a sink, with tracing on, for its own
 * lifetime.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
Log::Sink g_sink;
bool g_trace = false;

void Write(LogChannel channel, std::string_view text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sink) {
    // The sink runs with the lock held, so it must not log or replace the sink: the mutex is not
    // recursive.
    g_sink(channel, text);
    return;
  }
  (void)channel;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
}  // namespace

void Log::Trace(std::string_view text) {
  if (g_trace) Write(LogChannel::Trace, text);
}
void Log::Info(std::string_view text) { Write(LogChannel::Info, text); }
void Log::Error(std::string_view text) { Write(LogChannel::Error, text); }
void Log::SetTraceEnabled(bool on) { g_trace = on; }
bool Log::TraceEnabled() { return g_trace; }
void Log::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}

LogCapture::LogCapture() : traceWas_(Log::TraceEnabled()) {
  Log::SetTraceEnabled(true);
  Log::SetSink([this](LogChannel, std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
  });
}

LogCapture::~LogCapture() {
  // The sink holds a pointer to this object and must go before the text does.
  Log::SetSink(nullptr);
  Log::SetTraceEnabled(traceWas_);
}

int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  // Advancing by one character counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t pos = text_.find(needle); pos != std::string::npos; pos = text_.find(needle, pos + 1)) ++n;
  return n;
}

}  // namespace eng
