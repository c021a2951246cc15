/*
 * Turns what a coroutine awaits into a Wait record that the scheduler polls. Each plain wait
 * builds a WaitAwaiter, which stores its record in the promise on suspension; awaiting another
 * sequence starts it through the world's Sequencer and records its id instead.
 */
#include "engine/time/Sequence.h"

#include "engine/core/World.h"

namespace engine {
namespace {
using Kind = Sequence::Wait::Kind;

sequence_detail::WaitAwaiter Make(Kind kind, double until = 0) {
  sequence_detail::WaitAwaiter a;
  a.wait.kind = kind;
  a.wait.until = until;
  return a;
}
}  // namespace

sequence_detail::WaitAwaiter NextFrame::operator co_await() const { return Make(Kind::NextFrame); }

sequence_detail::WaitAwaiter WaitForSeconds::operator co_await() const {
  if (seconds <= 0) return Make(Kind::NextFrame);
  // The deadline is absolute, fixed when the wait begins: at game time 4.0, waiting 0.5 stores
  // 4.5.
  return Make(Kind::GameTime, World::Current().clock().time() + seconds);
}

sequence_detail::WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
  if (seconds <= 0) return Make(Kind::NextFrame);
  return Make(Kind::RealTime, World::Current().clock().realtimeSinceStartup() + seconds);
}

sequence_detail::WaitAwaiter WaitUntil::operator co_await() const {
  sequence_detail::WaitAwaiter a = Make(Kind::Until);
  a.wait.condition = condition;
  return a;
}

sequence_detail::WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> operation) {
  sequence_detail::WaitAwaiter a = Make(Kind::Operation);
  a.wait.operation = std::move(operation);
  return a;
}

bool ChildAwaiter::await_suspend(Sequence::Handle parent) {
  World& world = World::Current();
  Sequencer& sequencer = world.sequences();
  const SequenceId parentId = parent.promise().id;
  Component* owner = sequencer.OwnerOf(parentId);
  // Returning false resumes the parent at once, so without a live owner the child is skipped.
  if (!owner) return false;
  const SequenceId childId = sequencer.Start(*owner, std::move(child), parentId);
  if (!sequencer.IsRunning(childId)) return false;  // it finished at once: go straight on
  // Written only once the child is known to be waiting; the parent then stays suspended until
  // IsRunning turns false for this id.
  parent.promise().wait.kind = Kind::Child;
  parent.promise().wait.child = childId;
  return true;
}

}  // namespace engine
