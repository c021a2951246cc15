/*
 * Writes map files on pool threads, with at most one worker for each file. Start leaves a document
 * in the file's channel and launches a worker only if none is running; the worker writes, reports
 * to the askers, pauses, and goes on until nothing waits. Saves that arrive meanwhile replace the
 * waiting document, so only the newest bytes reach the disk while each asker still gets an answer.
 * One mutex guards the channels, the generation and the count of active workers, and one condition
 * variable announces their changes. Settle and SettleAll hurry the workers and wait for a result;
 * AbandonPending makes them give up.
 */
#include "mapview/MapFileWriter.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/Promise.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapManager.h"

namespace orbwander {

namespace {

using Bytes = std::shared_ptr<const std::string>;

// One call of Start: what it is told, and whether it has been told yet.
struct Asker {
  // Set to true once a document holding this save or a newer one is written and the pause after it
  // is over; failed when the save is given up.
  engine::Promise<bool> done;
  // The outcome of the first attempt this asker took part in, without waiting for retries.
  engine::Promise<bool> first;
  std::shared_ptr<std::atomic<bool>> saving;
  std::shared_ptr<SaveTally> tally;
  bool attempted = false;
  // Whether this asker is included in the tally's failing count now, so that repeated failures add
  // it once and a later success takes it off once.
  bool countedFailing = false;
};

struct Document {
  Bytes bytes;
  std::vector<std::shared_ptr<Asker>> askers;  // oldest first; older documents merged in
};

// The writer of one file.
struct Channel {
  std::filesystem::path file;
  // Holds one document at most: a newer save replaces the bytes and joins the askers.
  std::optional<Document> waiting;                                           // the next document to write
  // Kept through the pause as well, so Settle can hand out the bytes of a failed write.
  Bytes current;                                                             // the one being written or retried
  // Set by Start and cleared by Finished, both under the mutex, in step with Writers::active.
  bool running = false;                                                      // a worker owns the file
  bool hurry = false;                                                        // cut the next pause short
  enum class Attempt { kNone, kWritten, kFailed } attempt = Attempt::kNone;  // the last one at `current`
  std::string lastError;
};

class Writers {
 public:
  static Writers& Shared() {
    static Writers writers;
    return writers;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, std::shared_ptr<Channel>> channels;
  // Raised by AbandonPending. A worker keeps the number it was started with and gives up once the
  // two differ.
  std::uint64_t generation = 0;
  int active = 0;

  // Two spellings of one file share its writer.
  static std::string Key(const std::filesystem::path& file) {
    // The file "maps/./a" and the file "maps/a" get the same key. Links are not resolved, and if
    // the absolute path cannot be had, the path is normalised as given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).lexically_normal().string();
  }

  // The caller must hold the mutex. Null means the file has had no save yet.
  std::shared_ptr<Channel> Find(const std::filesystem::path& file) {
    const auto it = channels.find(Key(file));
    return it == channels.end() ? nullptr : it->second;
  }
};

// Atomic because workers read it while another thread may set it.
std::atomic<std::int64_t> pauseMilliseconds{MapManager::kSavePause.count()};

void Abandoned(Document& document, const std::string& why) {
  for (const auto& asker : document.askers) {
    if (asker->tally && !asker->countedFailing) asker->tally->failing.fetch_add(1);
    asker->countedFailing = true;
    asker->first.SetValue(false);
    asker->done.SetFailed(why);
  }
}

// Tells the askers of a document how an attempt at it went.
void Report(Document& document, bool written) {
  // Runs without the mutex: the document belongs to the worker by now. A save that fails three
  // times and then succeeds moves failing up by one and back down by one, and written up by one.
  for (const auto& asker : document.askers) {
    asker->saving->store(true);
    if (written) {
      if (asker->tally) {
        if (asker->countedFailing) asker->tally->failing.fetch_sub(1);
        asker->tally->written.fetch_add(1);
      }
      asker->countedFailing = false;
    } else {
      if (asker->tally && !asker->countedFailing) asker->tally->failing.fetch_add(1);
      asker->countedFailing = true;
      // The retry goes on without the owner waiting for it: later saves are taken as usual.
      engine::MainThreadQueue::Instance().Post([flag = asker->saving] { flag->store(false); });
    }
    // Askers merged in during a retry have their own flag, so each hears of the first attempt that
    // included it.
    if (!asker->attempted) asker->first.SetValue(written);
    asker->attempted = true;
  }
}

// Sleeps for the pause unless hurried; false when abandoned meanwhile. A pool that runs its
// work inline (no threads) runs it on the main thread, which must not sleep: no pause there,
// and a failed write waits for the file's next save instead of being retried.
bool Pause(Writers& writers, Channel& channel, std::uint64_t generation) {
  if (engine::ThreadPool::Shared().runsInline()) return false;
  std::unique_lock lock(writers.mutex);
  // A hurry set before the pause began ends it at once, since the condition is tested before
  // sleeping. Clearing it afterwards makes one request cut one pause only.
  writers.changed.wait_for(lock, MapFileWriter::Pause(),
                           [&] { return channel.hurry || writers.generation != generation; });
  channel.hurry = false;
  return writers.generation == generation;
}

// Must be called with the mutex held: Start, Settle and AbandonPending rely on seeing running and
// active change together.
void Finished(Writers& writers, Channel& channel) {
  channel.running = false;
  channel.current.reset();
  --writers.active;
  writers.changed.notify_all();
}

// The outer loop takes one document after another; the inner one repeats the write of a document
// until it succeeds or is given up.
void WriteFile(const std::shared_ptr<Channel>& shared, std::uint64_t generation) {
  Writers& writers = Writers::Shared();
  Channel& channel = *shared;
  for (;;) {
    Document document;
    {
      std::lock_guard lock(writers.mutex);
      // Finding nothing and giving up the file happen under one lock. A save arriving just before
      // is picked up here, and one arriving just after finds running false and launches a new
      // worker.
      if (!channel.waiting) return Finished(writers, channel);
      document = std::move(*channel.waiting);
      channel.waiting.reset();
      if (writers.generation != generation) {
        Abandoned(document, "map save to " + channel.file.string() + " abandoned before it started");
        continue;
      }
      channel.current = document.bytes;
      channel.attempt = Channel::Attempt::kNone;
    }
    bool reported = false;
    for (;;) {
      // Written without the mutex, so that Start and Settle are not held up by the disk.
      const engine::FileWriteResult written = engine::WriteFileAtomically(channel.file, *document.bytes);
      if (written) {
        if (reported) engine::Log::Info("map saved to " + channel.file.string() + " after failed attempts");
      } else if (!reported) {
        // Retried every pause; said once so a lasting failure does not fill the log.
        engine::Log::Warning("map save failed, retrying: " + written.error);
        reported = true;
      }
      Report(document, written.ok);
      {
        std::lock_guard lock(writers.mutex);
        // Published before the notification, because Settle decides from this field whether the
        // newest bytes are on disk.
        channel.attempt = written ? Channel::Attempt::kWritten : Channel::Attempt::kFailed;
        channel.lastError = written.error;
      }
      writers.changed.notify_all();
      // A success is followed by the pause too, which limits how often a file is written. If saves
      // B and C arrive while A's pause runs, C's bytes replace B's and a single write answers
      // both.
      const bool slept = Pause(writers, channel, generation);
      if (written) {
        for (const auto& asker : document.askers) asker->done.SetValue(true);
        break;
      }
      std::lock_guard lock(writers.mutex);
      // Reached only after a failed write: either the generation changed or the pool runs inline
      // and cannot pause. The waiting document goes as well, since this worker is about to leave.
      if (!slept) {
        Abandoned(document, "map save to " + channel.file.string() + " abandoned after failed attempts");
        if (channel.waiting) {
          Abandoned(*channel.waiting, "map save to " + channel.file.string() + " abandoned before it started");
          channel.waiting.reset();
        }
        return Finished(writers, channel);
      }
      // The retry writes the newest document; the older askers follow it.
      if (channel.waiting) {
        document.bytes = channel.waiting->bytes;
        for (auto& asker : channel.waiting->askers) document.askers.push_back(std::move(asker));
        channel.waiting.reset();
        channel.current = document.bytes;
        // The earlier failure was for other bytes. Without the reset, Settle would take it for the
        // result of the new document.
        channel.attempt = Channel::Attempt::kNone;
      }
    }
  }
}

}  // namespace

std::chrono::milliseconds MapFileWriter::Pause() { return std::chrono::milliseconds(pauseMilliseconds.load()); }

// Applies from the next pause on; one already running keeps its length.
void MapFileWriter::SetPause(std::chrono::milliseconds pause) { pauseMilliseconds.store(pause.count()); }

void MapFileWriter::AbandonPending() {
  Writers& writers = Writers::Shared();
  std::unique_lock lock(writers.mutex);
  // Workers notice the new number when they wake or take their next document, so a write in
  // progress is finished first and this call blocks until then. Saves started afterwards by a new
  // worker carry the new number and run normally.
  ++writers.generation;
  writers.changed.notify_all();
  writers.changed.wait(lock, [&] { return writers.active == 0; });
}

MapFileWriter::Handle MapFileWriter::Start(std::filesystem::path file, std::string bytes,
                                           std::shared_ptr<std::atomic<bool>> saving,
                                           std::shared_ptr<SaveTally> tally) {
  auto asker = std::make_shared<Asker>();
  asker->saving = std::move(saving);
  asker->tally = std::move(tally);
  if (asker->tally) asker->tally->asked.fetch_add(1);
  // Taken before the document is handed over, as a worker may answer the asker before Start
  // returns.
  Handle handle{asker->done.future(), asker->first.future()};

  Writers& writers = Writers::Shared();
  std::shared_ptr<Channel> channel;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(writers.mutex);
    std::shared_ptr<Channel>& slot = writers.channels[Writers::Key(file)];
    if (!slot) {
      slot = std::make_shared<Channel>();
      slot->file = std::move(file);
    }
    channel = slot;
    auto document = std::make_shared<const std::string>(std::move(bytes));
    if (channel->waiting) {
      // Not started yet: the newer document takes its place.
      channel->waiting->bytes = std::move(document);
      channel->waiting->askers.push_back(asker);
    } else {
      channel->waiting = Document{std::move(document), {asker}};
    }
    // The running worker looks for a waiting document before it finishes, so it will find this
    // one.
    if (channel->running) return handle;
    channel->running = true;
    ++writers.active;
    generation = writers.generation;
  }

  // Tells a job the pool refused from one that ran and threw. The latter has already called
  // Finished, and a second call would lower active twice.
  auto started = std::make_shared<std::atomic<bool>>(false);
  // An inline pool runs the job inside this call, so the mutex must be free by now; the block
  // above releases it.
  engine::Future<bool> work = engine::ThreadPool::Shared().Run([channel, generation, started] {
    started->store(true);
    try {
      WriteFile(channel, generation);
    } catch (...) {
      // The file gets a writer again with its next save, and the exit does not wait for this one.
      Writers& shared = Writers::Shared();
      std::lock_guard lock(shared.mutex);
      if (channel->waiting) {
        Abandoned(*channel->waiting, "map save to " + channel->file.string() + " lost with its writer");
        channel->waiting.reset();
      }
      Finished(shared, *channel);
      throw;
    }
    return true;
  });
  if (work.IsFailed() && !started->load()) {
    // The pool has shut down: nothing will write this file.
    std::lock_guard lock(writers.mutex);
    if (channel->waiting) {
      Abandoned(*channel->waiting, "map save to " + channel->file.string() + " refused: the thread pool has shut down");
      channel->waiting.reset();
    }
    Finished(writers, *channel);
  }
  return handle;
}

// Returns nothing when no write is outstanding, otherwise the newest bytes that are not known to
// be on disk when the wait ends.
std::optional<std::string> MapFileWriter::Settle(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
  Writers& writers = Writers::Shared();
  std::unique_lock lock(writers.mutex);
  const std::shared_ptr<Channel> channel = writers.Find(file);
  if (!channel || !channel->running) return std::nullopt;
  channel->hurry = true;
  writers.changed.notify_all();
  writers.changed.wait_for(lock, timeout, [&] {
    // An attempt counts only when no newer document waits, and a failed one ends the wait too.
    return !channel->running || (!channel->waiting && channel->attempt != Channel::Attempt::kNone);
  });
  if (!channel->running || (!channel->waiting && channel->attempt == Channel::Attempt::kWritten)) return std::nullopt;
  // The waiting document is newer than the current one, so it comes first.
  if (channel->waiting) return *channel->waiting->bytes;
  if (channel->current) return *channel->current;
  return std::nullopt;
}

bool MapFileWriter::SettleAll(std::chrono::milliseconds timeout) {
  std::vector<std::shared_ptr<Channel>> channels;
  {
    Writers& writers = Writers::Shared();
    std::lock_guard lock(writers.mutex);
    // The pointers are copied and the lock released, because Settle locks the same mutex itself.
    for (const auto& entry : writers.channels) channels.push_back(entry.second);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool all = true;
  for (const auto& channel : channels) {
    // All files share one deadline: with 1000 ms in total, a first file that takes 700 leaves 300
    // for the second. Past the deadline the time is held at 0, and Settle still checks the state
    // once.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Tests whether bytes came back, not what they hold, so an unwritten empty document counts as
    // not done.
    if (!Settle(channel->file, std::max(left, std::chrono::milliseconds(0)))) continue;
    all = false;
    std::string error;
    {
      // The worker writes lastError under this mutex, so it is copied under it and logged after
      // the release.
      std::lock_guard lock(Writers::Shared().mutex);
      error = channel->attempt == Channel::Attempt::kFailed ? channel->lastError : "the write did not finish in time";
    }
    engine::Log::Error("map save to " + channel->file.string() + " not done: " + error +
                       "; the file keeps what it held before");
  }
  return all;
}

}  // namespace orbwander
