/*
 * Forwards a component's calls to its object and its world's sequences; gameObject_ is set only
 * after construction, so a constructor must not use them.
 */
#include "engine/scene/Component.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

// A component marked destroying_ answers false even while it is still switched on.
bool Component::isActiveAndEnabled() const { return enabled && !destroying_ && gameObject_->activeInHierarchy(); }

SequenceId Component::StartSequence(Sequence sequence) {
  return gameObject_->world().sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) { gameObject_->world().sequences().Stop(id); }

void Component::StopAllSequences() { gameObject_->world().sequences().StopAll(*this); }

}  // namespace engine
