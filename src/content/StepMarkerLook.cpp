#include "content/StepMarkerLook.h"

#include "core/GameState.h"
#include "engine/render/MeshRenderer.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

void StepMarkerLook::OnFrame() {
  engine::MeshRenderer* renderer = look.get();
  if (!renderer) return;
  const GameState* gs = GameState::Existing();
  const Tutorial* tutorial = Tutorial::Instance();
  const bool walkThrough = gs && tutorial && gs->settings.tutorial && gs->settings.currentlevel <= 1;
  // Only the steps done at a place show their ring: one beside a key to hold or a button to
  // press would send a newcomer rolling there for nothing.
  const Tutorial::Step now = walkThrough ? tutorial->step : Tutorial::Step::NONE;
  const bool atAPlace = now == Tutorial::Step::MOVE || now == Tutorial::Step::CRAFTDOWN ||
                        now == Tutorial::Step::CRAFTUP || now == Tutorial::Step::CRAFTSMOOTH;
  const bool shown = atAPlace && Tutorial::StepName(now) == step;
  if (renderer->enabled != shown) renderer->enabled = shown;
}

}  // namespace orbwander::content
