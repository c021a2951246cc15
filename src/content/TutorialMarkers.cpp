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
  if (engine::Image* image = primary.get()) {
    image->enabled = showing && walkThrough->PrimaryTarget.get() == &image->gameObject();
  }
  if (engine::Image* image = secondary.get()) {
    image->enabled = showing && walkThrough->SecondaryTarget.get() == &image->gameObject();
  }
}

}  // namespace orbwander::content
