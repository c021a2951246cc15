/*
 * Passes a press on to the click listeners, unless the button is not interactable at that moment.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
