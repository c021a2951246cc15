/*
 * Shows the best time of the current level, loading the store on the first frame that has both a
 * game state and a text, and rewriting the line only when the level changes.
 */
#include "progress/ChooserBestTime.h"

#include "core/GameState.h"
#include "engine/ui/Text.h"
#include "progress/TimeText.h"

namespace orbwander {

void ChooserBestTime::OnFrame() {
  const GameState* gs = GameState::Existing();
  engine::Text* text = line.get();
  if (!gs || !text) return;
  if (!times_) times_ = BestTimes::Load();
  const std::int32_t level = gs->settings.currentlevel;
  if (level == shownLevel_) return;
  shownLevel_ = level;
  text->text = TimeText::BestLine(times_->Best(level));
}

}  // namespace orbwander
