#include "mapview/MapFileWriter.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/tasks/Promise.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapManager.h"

namespace orbwander {

namespace {

// Turns for the writers: a write may start once every write started before it has finished
// (or was never run, when the pool refused it).
class WriteTurns {
 public:
  static WriteTurns& Shared() {
    static WriteTurns turns;
    return turns;
  }

  std::uint64_t Take() {
    std::lock_guard lock(mutex_);
    ++active_;
    return nextTicket_++;
  }

  // The work of a ticket is over (run or dropped).
  void Gone() {
    {
      std::lock_guard lock(mutex_);
      --active_;
    }
    changed_.notify_all();
  }

  // False when abandoned while waiting.
  bool WaitFor(std::uint64_t ticket, std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return serving_ == ticket || generation_ != generation; });
    return serving_ == ticket;
  }

  void Finish(std::uint64_t ticket) {
    {
      std::lock_guard lock(mutex_);
      finished_.insert(ticket);
      while (!finished_.empty() && *finished_.begin() == serving_) {
        finished_.erase(finished_.begin());
        ++serving_;
      }
    }
    changed_.notify_all();
  }

  // Sleeps for `pause`; false when abandoned meanwhile.
  bool Sleep(std::chrono::milliseconds pause, std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, pause, [&] { return generation_ != generation; });
  }

  std::uint64_t generation() {
    std::lock_guard lock(mutex_);
    return generation_;
  }

  // Wakes every waiting or pausing write and returns once all of them have ended.
  void Abandon() {
    std::unique_lock lock(mutex_);
    ++generation_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return active_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
  std::set<std::uint64_t> finished_;
  std::uint64_t generation_ = 0;
  int active_ = 0;
};

// Gives the turn back however the work ends, also when the work is dropped unrun.
class Turn {
 public:
  explicit Turn(std::uint64_t ticket) : ticket_(ticket) {}
  ~Turn() {
    Release();
    WriteTurns::Shared().Gone();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  void Release() {
    if (released_.exchange(true)) return;
    WriteTurns::Shared().Finish(ticket_);
  }
  std::uint64_t ticket() const { return ticket_; }

 private:
  std::uint64_t ticket_;
  std::atomic<bool> released_{false};
};

std::atomic<std::int64_t> pauseMilliseconds{MapManager::kSavePause.count()};

}  // namespace

std::chrono::milliseconds MapFileWriter::Pause() { return std::chrono::milliseconds(pauseMilliseconds.load()); }

void MapFileWriter::SetPause(std::chrono::milliseconds pause) { pauseMilliseconds.store(pause.count()); }

void MapFileWriter::AbandonPending() { WriteTurns::Shared().Abandon(); }

MapFileWriter::Handle MapFileWriter::Start(std::filesystem::path file, std::string bytes,
                                           std::shared_ptr<std::atomic<bool>> saving) {
  WriteTurns& turns = WriteTurns::Shared();
  auto turn = std::make_shared<Turn>(turns.Take());
  const std::uint64_t generation = turns.generation();
  engine::Promise<bool> first;
  Handle handle;
  handle.firstAttempt = first.future();
  handle.done = engine::ThreadPool::Shared().Run([turn, generation, first, file = std::move(file),
                                                  bytes = std::move(bytes), saving = std::move(saving)]() mutable -> bool {
    WriteTurns& shared = WriteTurns::Shared();
    if (!shared.WaitFor(turn->ticket(), generation)) {
      first.SetValue(false);
      throw std::runtime_error("map save to " + file.string() + " abandoned before it started");
    }
    bool reported = false;
    for (;;) {
      const engine::FileWriteResult written = engine::WriteFileAtomically(file, bytes);
      if (written) {
        turn->Release();
        if (reported) engine::Log::Info("map saved to " + file.string() + " after failed attempts");
      } else if (!reported) {
        // Retried every pause; said once so a lasting failure does not fill the log.
        engine::Log::Warning("map save failed, retrying: " + written.error);
        reported = true;
      }
      saving->store(true);
      first.SetValue(written.ok);  // only the first completion counts
      const bool slept = shared.Sleep(Pause(), generation);
      if (written) return true;
      if (!slept) throw std::runtime_error("map save to " + file.string() + " abandoned after failed attempts");
    }
  });
  return handle;
}

}  // namespace orbwander
