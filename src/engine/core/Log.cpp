/*
 * Filters log lines by level, then hands each one to the sink or, without a sink, to standard
 * error. The sink is shared by all threads behind one mutex, while the level is an atomic read
 * before the lock, so a dropped line costs no locking. LogCapture borrows both for its lifetime
 * and puts them back.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Guards CurrentSink. Statics inside functions are built on first use, so logging works even while
// other files' globals are being initialised.
std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

std::atomic<LogLevel>& LowestLevel() {
  static std::atomic<LogLevel> level{LogLevel::Info};
  return level;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  if (level < LowestLevel().load(std::memory_order_relaxed)) return;
  // Workers log too (the map save); one line at a time.
  std::lock_guard lock(SinkMutex());
  // The sink runs with the mutex held: it must not set a sink or write a line that passes the
  // level itself, as the mutex cannot be locked twice by one thread.
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
  // Written whole: a NUL inside the line must not end it.
  std::string text = Prefix(level);
  text.append(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes) {
  bool cut = false;
  if (text.size() > maxBytes) {
    // `end` is the first byte left out; while that is a continuation byte, the cut is inside a
    // character. With a limit of 2, "a" plus a two-byte character steps back to 1 and keeps "a".
    std::size_t end = maxBytes;
    // Back to the start of a UTF-8 sequence so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
    cut = true;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (cut) out += "...";
  return out;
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

LogLevel Log::SetLevel(LogLevel lowest) { return LowestLevel().exchange(lowest); }

LogLevel Log::Level() { return LowestLevel().load(); }

const char* Log::NameOf(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

std::optional<LogLevel> Log::LevelNamed(std::string_view name) {
  for (const LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    const std::string_view known = NameOf(level);
    // Only `name` is lowered, since the known names are lower case already. Texts of different
    // length never match.
    const bool same = std::equal(name.begin(), name.end(), known.begin(), known.end(),
                                 [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    if (same) return level;
  }
  return std::nullopt;
}

// The sink holds `this`, so captures that overlap must end in reverse order of creation.
LogCapture::LogCapture(LogLevel lowest) : previousLevel_(Log::SetLevel(lowest)) {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
    text_ += Prefix(level);
    text_ += line;
    text_ += '\n';
  });
}

LogCapture::~LogCapture() {
  // Taking the mutex here waits for a line still being captured, so `text_` is not destroyed under
  // it.
  Log::SetSink(std::move(previous_));
  Log::SetLevel(previousLevel_);
}

}  // namespace engine
