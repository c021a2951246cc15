/*
 * Owns the coroutine frames of started sequences and steps them against the clock. Start runs a
 * sequence to its first wait within the call; from then on ResumeReady tests the wait left in the
 * promise and resumes what is due. A sequence that ends, fails or is stopped goes through Kill,
 * which takes its children along, and Compact erases dead entries afterwards. current_ marks the
 * entry now executing, whose frame Kill leaves alone, and resuming_ holds erasure back during a
 * pass.
 */
#include "engine/time/Sequencer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

namespace engine {

Sequencer::~Sequencer() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

SequenceId Sequencer::Start(Component& owner, Sequence sequence, SequenceId parent) {
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Error("a sequence cannot start on '" + owner.gameObject().name() + "': the object is inactive");
    return {};
  }
  Sequence::Handle handle = sequence.Release();
  if (!handle) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = SequenceId{nextId_++};
  entry->parent = parent;
  entry->owner = &owner;
  // A plain address for StopAll to compare, so matching does not depend on what owner.get() still
  // returns.
  entry->ownerKey = &owner;
  entry->handle = handle;
  handle.promise().id = entry->id;
  Entry* raw = entry.get();
  const SequenceId id = raw->id;
  entries_.push_back(std::move(entry));
  if (!Resume(*raw)) Kill(*raw);
  // Erasing shifts positions in entries_, so it waits while ResumeReady is walking them by index
  // or another sequence is running.
  if (!resuming_ && !current_) Compact();
  return id;
}

bool Sequencer::Resume(Entry& entry) {
  Entry* outer = current_;
  // Resumes nest when a running sequence starts another, so the outer entry is kept and put back
  // afterwards.
  current_ = &entry;
  entry.handle.resume();
  current_ = outer;
  if (entry.dead) return false;  // stopped from inside itself
  // The final suspend keeps the frame alive after the body ends, so the promise can still be read
  // here.
  if (auto error = entry.handle.promise().error) {
    const std::string reason = Log::Describe(error);
    const Component* owner = entry.owner.get();
    Log::Error("a sequence of '" + (owner ? owner->gameObject().name() : std::string("?")) + "' failed: " + reason);
    return false;
  }
  if (entry.handle.done()) return false;
  // Ready demands a later frame than this one: a sequence suspended in frame 10 is not resumed
  // before frame 11, even if its wait is already met.
  entry.suspendedFrame = clock_.frameCount();
  return true;
}

bool Sequencer::Ready(const Entry& entry) const {
  if (entry.dead || clock_.frameCount() <= entry.suspendedFrame) return false;
  const Sequence::Wait& wait = entry.handle.promise().wait;
  // A hair of tolerance: 30 frames of 1/60 s are half a second, whatever the rounding.
  constexpr double kEpsilon = 1e-9;
  switch (wait.kind) {
    case Sequence::Wait::Kind::NextFrame: return true;
    case Sequence::Wait::Kind::GameTime: return clock_.time() + kEpsilon >= wait.until;
    case Sequence::Wait::Kind::RealTime: return clock_.realtimeSinceStartup() + kEpsilon >= wait.until;
    // An empty condition, like a null operation below, counts as met, so such a wait lasts just
    // until the next frame.
    case Sequence::Wait::Kind::Until: return !wait.condition || wait.condition();
    case Sequence::Wait::Kind::Operation: return !wait.operation || wait.operation->isDone();
    // A child stands behind its parent in entries_, so when it finishes in the pass of frame 12
    // the parent, already checked, goes on in frame 13. An id already erased also counts as ended.
    case Sequence::Wait::Kind::Child: return !IsRunning(wait.child);
  }
  return true;
}

void Sequencer::ResumeReady() {
  resuming_ = true;
  const std::size_t count = entries_.size();  // sequences started now already ran this frame
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry* entry = entries_[i].get();
    if (entry->dead) continue;
    if (!entry->owner) {
      Kill(*entry);  // its component is gone: end silently
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(*entry);
    } catch (const std::exception& e) {
      Log::Error(std::string("a sequence's wait condition failed: ") + e.what());
      Kill(*entry);
      continue;
    }
    if (ready && !Resume(*entries_[i])) Kill(*entries_[i]);
  }
  resuming_ = false;
  Compact();
}

void Sequencer::Kill(Entry& entry) {
  if (&entry == current_) {
    entry.dead = true;  // it is running; the frame goes when it yields
    return;
  }
  // A sequence stopped from inside itself is dead but still has its handle. It must not count as
  // finished here, because this second call destroys its frame and stops its children.
  const bool wasDead = entry.dead && !entry.handle;
  entry.dead = true;
  if (entry.handle) {
    Sequence::Handle h = entry.handle;
    // Cleared before destroy, so that a destructor in the frame that leads back here finds no
    // handle to destroy twice.
    entry.handle = {};
    h.destroy();
  }
  if (wasDead) return;
  const SequenceId id = entry.id;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& other = *entries_[i];
    if (other.parent == id && !other.dead) Kill(other);
  }
}

void Sequencer::Stop(SequenceId id) {
  if (Entry* e = FindEntry(id)) Kill(*e);
}

void Sequencer::StopAll(const Component& owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.ownerKey == &owner && !e.dead) Kill(e);
  }
}

bool Sequencer::IsRunning(SequenceId id) const {
  const Entry* e = FindEntry(id);
  return e && !e->dead;
}

std::size_t Sequencer::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

Component* Sequencer::OwnerOf(SequenceId id) const {
  const Entry* e = FindEntry(id);
  return e && !e->dead ? e->owner.get() : nullptr;
}

Sequencer::Entry* Sequencer::FindEntry(SequenceId id) {
  for (auto& e : entries_) {
    if (e->id == id) return e.get();
  }
  return nullptr;
}

const Sequencer::Entry* Sequencer::FindEntry(SequenceId id) const {
  for (const auto& e : entries_) {
    if (e->id == id) return e.get();
  }
  return nullptr;
}

void Sequencer::Compact() {
  // Dead entries whose frame is still executing keep their place until they yield.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [this](const auto& e) {
                                  if (!e->dead || e.get() == current_) return false;
                                  if (e->handle) {
                                    e->handle.destroy();
                                    e->handle = {};
                                  }
                                  return true;
                                }),
                 entries_.end());
}

}  // namespace engine
