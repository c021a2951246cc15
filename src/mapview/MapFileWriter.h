#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/Future.h"

namespace orbwander {

// How the saves of one owner (a map manager) went, as the writer tells it. A save merged into
// a newer one of the same file shares that one's fate.
struct SaveTally {
  std::atomic<int> asked{0};    // handed to the writer
  std::atomic<int> written{0};  // in the file (as asked, or a newer document of the same file)
  std::atomic<int> failing{0};  // failed or abandoned, and not written since
  std::atomic<int> refused{0};  // never handed to the writer: the file must stay as it is
};

// Writes map documents to their files on thread-pool workers. Each file has its own writer:
// its writes land one at a time in the order they were asked for, and after each attempt it
// pauses. A document asked for while the file's writer is busy (writing, pausing or retrying)
// waits for it and replaces any document still waiting there, so the newest one is what ends
// in the file. A write that fails is retried after every pause, with the newest document, until
// it succeeds or is abandoned; it holds up no other file.
class MapFileWriter {
 public:
  struct Handle {
    // True once the file holds the document (or a newer one) and the pause after it has
    // passed. Fails when the write was abandoned.
    engine::Future<bool> done;
    // The outcome of the first attempt at this document, known before its pause.
    engine::Future<bool> firstAttempt;
  };

  // Main thread. `saving` is set after each attempt and cleared through the main thread after
  // a failed one; `tally` (may be null) counts the outcomes.
  static Handle Start(std::filesystem::path file, std::string bytes, std::shared_ptr<std::atomic<bool>> saving,
                      std::shared_ptr<SaveTally> tally = nullptr);

  // Cuts the file's pause short so that a waiting document is written now, and waits (at most
  // `timeout`) until the file holds the newest document or an attempt at it has failed. The
  // newest document when the file does not hold it (failing, or not done in time); none when
  // the file is up to date or has no writer.
  static std::optional<std::string> Settle(const std::filesystem::path& file, std::chrono::milliseconds timeout);
  // Settles every file with a writer; the error of each that is left without its newest
  // document is logged. False when any was.
  static bool SettleAll(std::chrono::milliseconds timeout);

  static std::chrono::milliseconds Pause();
  static void SetPause(std::chrono::milliseconds pause);
  // Ends the retries and pauses of every write started so far and waits until they are over.
  static void AbandonPending();
};

}  // namespace orbwander
