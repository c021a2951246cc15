#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/tasks/Future.h"

namespace orbwander {

// Writes map documents to their files on thread-pool workers, one write at a time and in the
// order the writes were started, so the newest request is what ends in the file. A write that
// fails is retried after every pause until it succeeds or is abandoned.
class MapFileWriter {
 public:
  struct Handle {
    // True once the file holds the document and the pause after it has passed. Fails when
    // the write was abandoned.
    engine::Future<bool> done;
    // The outcome of the first attempt, known before its pause: the file is complete then.
    engine::Future<bool> firstAttempt;
  };

  // Main thread. `saving` is set after each attempt (the caller clears it when done).
  static Handle Start(std::filesystem::path file, std::string bytes, std::shared_ptr<std::atomic<bool>> saving);

  static std::chrono::milliseconds Pause();
  static void SetPause(std::chrono::milliseconds pause);
  // Ends the retries and pauses of every write started so far and waits until they are over.
  static void AbandonPending();
};

}  // namespace orbwander
