#pragma once

#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// Draws its object and everything under it at a share of their opacity (nested fades
// multiply), as a panel does when the player must see what lies behind it. The pointer still
// hits what is faded.
class Fade : public Component {
 public:
  float alpha = 1;

  // The product of the fades from the object up to its root.
  static float Of(const GameObject& object);
};

}  // namespace engine
