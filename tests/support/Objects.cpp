#include "support/Objects.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace engine::test {

GameObject* Named(const World& world, std::string_view name) {
  for (GameObject* object : world.AllObjects()) {
    if (object->name() == name) return object;
  }
  return nullptr;
}

std::string TextOf(const World& world, std::string_view name) {
  const GameObject* object = Named(world, name);
  const auto* text = object ? object->GetComponent<Text>() : nullptr;
  return text ? text->text : "<none>";
}

}  // namespace engine::test
