/*
 * Finds temporary files whose writer is gone and deletes them. RemoveStaleTemporaries passes each
 * file name to the recognisers for a process id, then weighs the file's age and whether Running
 * still finds that process. AtomicTemporaryWriter is one such recogniser, built on AllDigits and
 * ParseProcessId.
 */
#include "engine/platform/StaleTemporaries.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Signal 0 delivers nothing; kill only reports whether the process could be signalled.
bool Running(long pid) {
  if (pid == static_cast<long>(::getpid())) return false;  // an earlier process with our id
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<long> ParseProcessId(std::string_view text) {
  long value = 0;
  // from_chars would take a leading minus sign, so digits are checked first; the test below then
  // refuses 0 and numbers too big for long.
  if (!AllDigits(text)) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<long> AtomicTemporaryWriter(std::string_view fileName) {
  constexpr std::string_view kMark = ".tmp-";
  if (fileName.size() < 2 || fileName.front() != '.') return std::nullopt;
  // For ".save.toml.tmp-412-3" the mark is at 10, the tail is "412-3" and the result 412. The last
  // mark counts, as the file's own name may hold one.
  const std::size_t mark = fileName.rfind(kMark);
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view tail = fileName.substr(mark + kMark.size());  // <pid>-<n>
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos || !AllDigits(tail.substr(dash + 1))) return std::nullopt;
  return ParseProcessId(tail.substr(0, dash));
}

int RemoveStaleTemporaries(const std::filesystem::path& folder, const std::vector<TemporaryWriterOf>& recognisers,
                           std::chrono::seconds maxAge) {
  int removed = 0;
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::optional<long> writer;
    for (const TemporaryWriterOf& recognise : recognisers) {
      if ((writer = recognise(name))) break;
    }
    if (!writer) continue;
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || fileError) continue;
    const auto written = std::filesystem::last_write_time(it->path(), fileError);
    // A file whose time cannot be read counts as fresh, so only a dead writer gets it removed.
    const bool old = !fileError && now - written > maxAge;
    if (!old && Running(*writer)) continue;
    // A file already gone gives false without an error: neither counted nor logged.
    if (std::filesystem::remove(it->path(), fileError)) {
      ++removed;
    } else if (fileError) {
      Log::Warning("stale temporary file " + it->path().string() + " not removed: " + fileError.message());
    }
  }
  if (removed > 0)
    Log::Info("removed " + std::to_string(removed) + " temporary files left by cut saves in " + folder.string());
  return removed;
}

}  // namespace engine
