/*
 * Keeps one progress record on the game state's object and turns the step reached into the one to
 * start at; the three editing steps start at PAUSE and come back through `after`.
 */
#include "ui/TutorialProgress.h"

#include "core/GameState.h"
#include "engine/scene/GameObject.h"

namespace orbwander {

TutorialProgress& TutorialProgress::Of(GameState& gs) {
  engine::GameObject& holder = gs.gameObject();
  if (TutorialProgress* kept = holder.GetComponent<TutorialProgress>()) return *kept;
  return *holder.AddComponent<TutorialProgress>();
}

Tutorial::Step TutorialProgress::StartingStep(Tutorial::Step reached, Tutorial::Step& after) {
  using Step = Tutorial::Step;
  after = Step::CRAFTDOWN;
  switch (reached) {
    case Step::CRAFTDOWN:
    case Step::CRAFTUP:
    case Step::CRAFTSMOOTH: after = reached; return Step::PAUSE;
    default: return reached;
  }
}

}  // namespace orbwander
