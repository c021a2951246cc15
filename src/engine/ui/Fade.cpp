/*
 * Multiplies the alphas of the enabled fades from the object up to its root, so 0.5 inside 0.5
 * gives 0.25; with none the result is 1.
 */
#include "engine/ui/Fade.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

float Fade::Of(const GameObject& object) {
  float alpha = 1;
  for (const Transform* at = &object.transform(); at; at = at->parent()) {
    const Fade* fade = at->gameObject().GetComponent<Fade>();
    if (fade && fade->enabled) alpha *= fade->alpha;
  }
  return alpha;
}

}  // namespace engine
