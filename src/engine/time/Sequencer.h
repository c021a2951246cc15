#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Sequence.h"

namespace engine {

class Clock;

// Runs the sequences of all components. Each belongs to one component and dies with it.
class Sequencer {
 public:
  explicit Sequencer(const Clock& clock) : clock_(clock) {}
  ~Sequencer();
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Runs the sequence at once up to its first wait. Returns its id (already finished ones too).
  SequenceId Start(Component& owner, Sequence sequence, SequenceId parent = {});
  void Stop(SequenceId id);
  void StopAll(const Component& owner);
  bool IsRunning(SequenceId id) const;
  std::size_t runningCount() const;
  // The component a running sequence belongs to, or none.
  Component* OwnerOf(SequenceId id) const;

  // Resumes every sequence whose wait is over; each at most once per call.
  void ResumeReady();

 private:
  struct Entry {
    SequenceId id;
    SequenceId parent;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;  // for StopAll, valid while owner is alive
    Sequence::Handle handle;
    std::uint64_t suspendedFrame = 0;
    bool dead = false;
  };

  // Resumes one entry; false when it finished (or failed) and must go.
  bool Resume(Entry& entry);
  bool Ready(const Entry& entry) const;
  void Kill(Entry& entry);
  void Compact();
  Entry* FindEntry(SequenceId id);
  const Entry* FindEntry(SequenceId id) const;

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  Entry* current_ = nullptr;  // the entry being resumed: stopping it waits until it yields
  std::uint64_t nextId_ = 1;
  bool resuming_ = false;
};

}  // namespace engine
