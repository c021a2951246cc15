/*
 * Flips an on/off state and mirrors it in a graphic, so both agree before listeners hear of a
 * press.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::Press() {
  if (!IsInteractable()) return;
  isOn_ = !isOn_;
  ShowState();
  onValueChanged.Invoke(isOn_);
}

void Toggle::OnCreate() { ShowState(); }

void Toggle::ShowState() {
  if (Graphic* mark = graphic.get()) mark->enabled = isOn_;
}

}  // namespace engine
