#include "content/WatchBestRun.h"

#include "content/UiBuilder.h"
#include "core/GameState.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/time/Time.h"
#include "replay/ReplayStore.h"
#include "replay/Replays.h"

namespace orbwander::content {

engine::Button* WatchBestRun::Add(engine::GameObject& holder, engine::GameObject& parent, float width, float height,
                                  float x, float y, float anchorX, float anchorY) {
  // On a panel of its own: over the moving scene the focus ring needs a dark ground to show on.
  constexpr float kBorder = 8;
  engine::GameObject* plate =
      ui::Panel(std::string(kButtonName) + "Plate", parent,
                ui::At({anchorX, anchorY}, {x, y}, {width + 2 * kBorder, height + 2 * kBorder}));
  engine::Button* made =
      ui::TextButton(kButtonName, *plate, ui::At({0.5f, 0.5f}, {0, 0}, {width, height}), kCaption, &WatchCurrentLevel);
  Attach(holder, plate);
  return made;
}

void WatchBestRun::Attach(engine::GameObject& holder, engine::GameObject* madeButton) {
  auto* watch = holder.AddComponent<WatchBestRun>();
  watch->button = madeButton;
  if (madeButton) madeButton->SetActive(false);
}

void WatchBestRun::WatchCurrentLevel() {
  GameState* gs = GameState::Existing();
  Replays* replays = Replays::Of(engine::World::Current());
  if (gs && replays) replays->Watch(gs->settings.currentlevel);
}

void WatchBestRun::OnFrame() {
  engine::GameObject* shown = button.get();
  GameState* gs = GameState::Existing();
  if (!shown || !gs) return;
  const std::int32_t level = gs->settings.currentlevel;
  const double now = engine::Time::realtimeSinceStartup();
  // A replay is written the frame a level is won, so the file is looked for again now and then.
  if (level != checkedLevel_ || now - checkedAt_ >= kRecheckSeconds || now < checkedAt_) {
    checkedLevel_ = level;
    checkedAt_ = now;
    has_ = ReplayStore::Has(level);
  }
  const Replays* replays = Replays::Of(engine::World::Current());
  const bool show = has_ && replays && !replays->playing();
  if (shown->activeSelf() != show) shown->SetActive(show);
}

}  // namespace orbwander::content
