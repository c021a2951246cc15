#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  // Workers log too (the map save); one line at a time.
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

std::string Log::Describe(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
    text_ += Prefix(level);
    text_ += line;
    text_ += '\n';
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

}  // namespace engine
