#include "content/TutorialMarkers.h"

#include "core/GameState.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

using Step = Tutorial::Step;

std::string_view TutorialMarkers::KeysOf(Step step) {
  switch (step) {
    case Step::MOVE: return "Roll the marble onto the ring:  arrow keys  or  W A S D";
    case Step::VIEW: return "Turn the view around the marble:  hold  Q  or  E";
    case Step::PAUSE: return "Pause the game:  press  P  or  Esc";
    case Step::CRAFTDOWN: return "Move the green tile onto the ring with the arrow keys, then press  D  to lower it";
    case Step::CRAFTUP: return "Move the green tile onto the ring with the arrow keys, then press  U  to raise it";
    case Step::CRAFTSMOOTH: return "Move the green tile onto the ring with the arrow keys, then press  L  to smooth it";
    case Step::RESUME: return "Back to the game:  press  P  or  Return";
    case Step::IDEA: return "Watch the video guide:  press  G";
    case Step::NONE: break;
  }
  return "";
}

void TutorialMarkers::OnFrame() {
  Tutorial* walkThrough = tutorial.get();
  const GameState* gs = GameState::Existing();
  const bool active = walkThrough && gs && walkThrough->step != Step::NONE && gs->settings.tutorial &&
                      gs->settings.currentlevel <= 1;
  const bool showing = active && walkThrough->running;
  const bool keys = active && Tutorial::ShowsKeys(gs->currentControlType);
  // The hints place the first marker in the move step and in the drag of the view step, and
  // the second on the tile to edit; the pause, resume and guide hints point at their buttons.
  const Step step = showing ? walkThrough->step : Step::NONE;
  if (engine::Image* image = primary.get()) {
    image->enabled = (step == Step::MOVE || (step == Step::VIEW && !keys)) &&
                     walkThrough->PrimaryTarget.get() == &image->gameObject();
  }
  if (engine::Image* image = secondary.get()) {
    const bool editing = step == Step::CRAFTDOWN || step == Step::CRAFTUP || step == Step::CRAFTSMOOTH;
    const bool placed = editing && walkThrough->startPosition != engine::Vector3(0);
    if (placed) image->gameObject().transform().SetPosition(walkThrough->startPosition);
    image->enabled = placed;
  }

  const bool playing = gs && (gs->state == State::RUNNING || gs->state == State::PAUSE);
  const std::string_view text = keys && playing ? KeysOf(walkThrough->step) : "";
  if (engine::Text* label = keyText.get(); label && label->text != text) label->text = std::string(text);
  if (engine::GameObject* panel = keyHint.get(); panel && panel->activeSelf() != !text.empty()) {
    panel->SetActive(!text.empty());
  }
}

}  // namespace orbwander::content
