#include "content/TutorialMarkers.h"

#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

void TutorialMarkers::OnFrame() {
  const Tutorial* walkThrough = tutorial.get();
  const GameState* gs = GameState::Existing();
  const bool showing = walkThrough && gs && walkThrough->running && walkThrough->step != Tutorial::Step::NONE &&
                       gs->settings.tutorial && gs->settings.currentlevel <= 1;
  // The hints place the first marker in the move and view steps and the second in the pause
  // step; the other steps point at buttons, or leave a marker where an earlier step put it.
  const Tutorial::Step step = showing ? walkThrough->step : Tutorial::Step::NONE;
  if (engine::Image* image = primary.get()) {
    image->enabled = (step == Tutorial::Step::MOVE || step == Tutorial::Step::VIEW) &&
                     walkThrough->PrimaryTarget.get() == &image->gameObject();
  }
  if (engine::Image* image = secondary.get()) {
    image->enabled = step == Tutorial::Step::PAUSE && walkThrough->SecondaryTarget.get() == &image->gameObject();
  }
}

}  // namespace orbwander::content
