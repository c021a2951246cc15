#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace orbwander::app {

// The length of a fixed frame, as the command line gives it: seconds ("0.0333") or a fraction
// of a second ("1/30"). Frames shorter than kShortest or longer than kLongest are refused: the
// clock cuts longer frames short, and shorter ones are no frame rate a screen has.
struct FrameTime {
  static constexpr double kDefault = 1.0 / 60.0;
  static constexpr double kShortest = 1.0 / 2000.0;
  static constexpr double kLongest = 1.0 / 3.0;

  // The seconds, or the reason the text is not a frame length.
  static std::variant<double, std::string> Parse(std::string_view text);
};

}  // namespace orbwander::app
