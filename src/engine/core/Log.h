#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// From the least to the most serious. Debug is the game's trace for its developers: hidden
// unless asked for (--verbose, log.level).
enum class LogLevel { Debug, Info, Warning, Error };

// The engine log: one text line per call. Lines go to standard error unless a sink is set
// (tests capture them; the app may add a file). Lines below the log's level are dropped
// before either sees them.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);
  // The message of a caught exception, for a log line ("unknown error" when it has none).
  static std::string Describe(const std::exception_ptr& error);
  // Outside input echoed in a line: at most `maxBytes` of it (cut at a character boundary,
  // "..." added), control characters and NUL shown as \xNN, so that a hostile name can
  // neither flood the log nor hide or cut what follows it.
  static constexpr std::size_t kExcerptBytes = 80;
  static std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

  // Replaces the sink; an empty sink restores standard error. Returns the previous one.
  static Sink SetSink(Sink sink);

  // The least serious level written (Info unless set). Returns the previous one.
  static LogLevel SetLevel(LogLevel lowest);
  static LogLevel Level();
  // "debug", "info", "warning" or "error", in any letter case; none for any other text.
  static std::optional<LogLevel> LevelNamed(std::string_view name);
  static const char* NameOf(LogLevel level);
};

// Captures log lines for the lifetime of the object (tests), from `lowest` up: every level
// unless asked otherwise, so that a test can read the game's trace too. Each line keeps its
// level's prefix ("[debug] ", "[info] ", ...).
class LogCapture {
 public:
  explicit LogCapture(LogLevel lowest = LogLevel::Debug);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& text() const { return text_; }
  bool Contains(std::string_view part) const { return text_.find(part) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace engine
