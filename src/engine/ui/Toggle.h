#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// An on/off switch. The player's press flips it and calls the change listeners with the new
// state; setting the state from code (a stored setting shown at start) does not call them.
// The optional graphic (a check mark) is shown exactly while it is on.
class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);

  void Press() override;
  void OnCreate() override;

 private:
  void ShowState();
  bool isOn_ = true;
};

}  // namespace engine
