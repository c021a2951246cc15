#include "progress/WinTimes.h"

#include <string>

#include "core/GameState.h"
#include "engine/ui/Text.h"
#include "progress/TimeText.h"

namespace orbwander {
namespace {
void Write(const engine::Ref<engine::Text>& widget, const std::string& text) {
  if (engine::Text* t = widget.get(); t && t->text != text) t->text = text;
}
}  // namespace

void WinTimes::OnFrame() {
  const GameState* gs = GameState::Existing();
  if (!gs) return;
  if (gs->state == State::ENDLEVEL && !outcome_) {
    // The state of play stops the clock in the frame it sees the last target: the time is
    // final from the first frame the level reads won.
    Outcome won;
    won.level = gs->settings.currentlevel;
    won.run = TimeText::Hundredths(gs->time);
    BestTimes store = BestTimes::Load();
    won.before = store.Best(won.level);
    won.newBest = recordsWins && store.Record(won.level, static_cast<double>(won.run) / 100, CalendarDate::Today());
    outcome_ = won;
    Write(wonLine, TimeText::WonLine(won.run, won.before, won.newBest));
  } else if (gs->state == State::ENDGAME && !timeUpShown_) {
    timeUpShown_ = true;
    Write(timeUpLine, TimeText::BestLine(BestTimes::Load().Best(gs->settings.currentlevel)));
  }
}

}  // namespace orbwander
