#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Frame times of a windowed run, told as a frame rate when it ends: the median and the 10th
// percentile (90 % of the frames were at least that fast). The first frames (loading, shader
// compiles) are left out.
class FrameRateReport {
 public:
  static constexpr std::size_t kSkippedFrames = 60;
  static constexpr std::size_t kFewestFrames = 30;  // fewer counted frames say nothing

  void Add(double seconds);

  struct Rates {
    std::size_t frames = 0;
    double median = 0;
    double tenthPercentile = 0;
  };
  // None until enough frames were counted.
  std::optional<Rates> Summary() const;
  // "frame rate over N frames: median M fps, 10th percentile P fps", or empty.
  std::string Line() const;

 private:
  std::size_t seen_ = 0;
  std::vector<double> seconds_;
};

}  // namespace engine
