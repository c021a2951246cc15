#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "progress/BestTimes.h"

namespace orbwander::TimeText {

// "0:42.15": minutes, seconds and hundredths.
std::string Clock(std::int64_t hundredths);
// The hundredths a level's elapsed time shows as.
std::int64_t Hundredths(double seconds);

// The level chooser's and the time-out panel's line: "Best 0:42.15", or "Not won yet".
std::string BestLine(const std::optional<BestTime>& best);

// The won panel's line: this run's time beside the best, and whether it is a new best
// ("New best! 0:40.02, was 0:42.15"; "Time 0:45.00, best 0:42.15").
std::string WonLine(std::int64_t run, const std::optional<BestTime>& before, bool newBest);

}  // namespace orbwander::TimeText
