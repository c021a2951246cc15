#include "level/RespawnScript.h"

#include "core/NameManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "level/Follows.h"
#include "level/LevelState.h"

namespace orbwander {

void RespawnScript::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (entering.name() == NameManager::Player) {
    if (LevelState* controller = level.get()) controller->respawn();
  } else if (Follows* follower = entering.GetComponent<Follows>()) {
    // Whatever its name: a follower is collected only by its home, so a lost one starts over.
    follower->respawn();
  } else if (entering.name() != kFollowerName) {
    engine::Destroy(&entering);
  }
}

}  // namespace orbwander
