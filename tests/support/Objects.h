#pragma once

// Looking up what a scene built by the names it gave, as a player knows it by its words.

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::test {

// The object of that name, active or not; none when the world has no such object.
GameObject* Named(const World& world, std::string_view name);

// The first object of that name below `root` (its children first, then theirs), active or not.
GameObject* NamedUnder(const GameObject& root, std::string_view name);

// The words of the text of that name; "<none>" when there is no such object or it holds no text.
std::string TextOf(const World& world, std::string_view name);

}  // namespace engine::test
