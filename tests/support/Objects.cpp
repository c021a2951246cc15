/*
 * Finds scene objects by name for tests, across the whole world or below one root, and reads their
 * text.
 */
#include "support/Objects.h"

#include <utility>
#include <vector>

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

GameObject* NamedUnder(const GameObject& root, std::string_view name) {
  // Searches one level at a time, so a nearer object wins over a deeper one. The root only seeds
  // the search and is never compared.
  std::vector<const GameObject*> level{&root};
  while (!level.empty()) {
    std::vector<const GameObject*> next;
    for (const GameObject* object : level) {
      for (Transform* child : object->transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        next.push_back(&child->gameObject());
      }
    }
    level = std::move(next);
  }
  return nullptr;
}

std::string TextOf(const World& world, std::string_view name) {
  const GameObject* object = Named(world, name);
  // Only the first object of that name is tried.
  const auto* text = object ? object->GetComponent<Text>() : nullptr;
  return text ? text->text : "<none>";
}

}  // namespace engine::test
