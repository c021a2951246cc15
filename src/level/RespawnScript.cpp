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
  } else if (entering.name() == kFollowerName) {
    if (Follows* follower = entering.GetComponent<Follows>()) follower->respawn();
  } else {
    engine::Destroy(&entering);
  }
}

}  // namespace orbwander
