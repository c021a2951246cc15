/*
 * Creates a caption that starts hidden and, frame by frame, shows it just while the current
 * world's Replays reports fast forwarding.
 */
#include "content/FastForwardLabel.h"

#include "content/UiBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "replay/Replays.h"

namespace orbwander::content {

void FastForwardLabel::Add(engine::GameObject& parent, const ui::Placement& at) {
  constexpr int kFontSize = 22;
  engine::Text* text =
      ui::TitleLabel(Replays::kFastForwardLabelName, parent, at, Replays::kFastForwardCaption, kFontSize);
  // Sits on the parent, so hiding the label leaves this component's own object active.
  auto* shows = parent.AddComponent<FastForwardLabel>();
  shows->label = &text->gameObject();
  text->gameObject().SetActive(false);
}

void FastForwardLabel::OnFrame() {
  engine::GameObject* shown = label.get();
  if (!shown) return;
  const Replays* replays = Replays::Of(engine::World::Current());
  // A world without Replays counts as not hurried, which hides the label.
  const bool hurried = replays && replays->fastForwarding();
  if (shown->activeSelf() != hurried) shown->SetActive(hurried);
}

}  // namespace orbwander::content
