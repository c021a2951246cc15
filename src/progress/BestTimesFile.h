#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "progress/BestTimes.h"

namespace orbwander::BestTimesFile {

// The text of docs/best-times.md: one table per won level under [levels], with the time in
// seconds to two decimals and the date.
std::string Write(const std::map<std::int32_t, BestTime>& times);
// Throws std::runtime_error, saying what and where, for a text that is not such a document
// (bad TOML, a level number out of range, a missing or impossible time or date).
std::map<std::int32_t, BestTime> Read(std::string_view text, std::string_view source);

}  // namespace orbwander::BestTimesFile
