#pragma once

#include <array>
#include <vector>

#include "Board.h"
#include "Canvas.h"

namespace orbwander::tools {

class GuideArt;
class TextPainter;

// The guide video, frame by frame: a title, the marble rolling onto targets, the four ways
// to steer, pausing to raise, lower and smooth tiles, and the last target collected before
// the time runs out.
class GuideStory {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;
  static constexpr int kFps = 20;
  static constexpr double kLength = 23.0;  // seconds
  static constexpr int kFrames = static_cast<int>(kLength * kFps);

  GuideStory(const GuideArt& art, TextPainter& bold, TextPainter& regular);

  // Frames are drawn in order: the marble's turn and the collected targets carry over.
  void Draw(int frame, Canvas& canvas);

 private:
  void Title(Canvas& canvas, double t);
  void Rolling(Canvas& canvas, double t);
  void Controls(Canvas& canvas, double t);
  void Editing(Canvas& canvas, double t);
  void Finish(Canvas& canvas, double t);

  void UpdateTargets(double t);
  void DrawBoard(Canvas& canvas, double t, const std::vector<Highlight>& highlights);
  void DrawHud(Canvas& canvas, double timeLeft, bool paused, double pausePress);
  void Caption(Canvas& canvas, const char* text, double alpha = 1.0);
  void Hand(Canvas& canvas, Point tip, bool touching);

  const GuideArt& art_;
  TextPainter& bold_;
  TextPainter& regular_;
  Board board_;
  Marble marble_;
  Marble titleMarble_;
  struct Goal {
    double x, z;
    double collectedAt;  // < 0 while still there
  };
  std::vector<Goal> goals_;
  // The backdrop with the tiles as last drawn, and what they were drawn with.
  Canvas tiles_;
  bool tilesValid_ = false;
  std::array<Board::Corners, Board::kColumns * Board::kRows> tilesCorners_{};
  std::vector<Highlight> tilesHighlights_;
};

}  // namespace orbwander::tools
