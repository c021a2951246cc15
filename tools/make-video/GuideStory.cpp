/*
 * Draws the how-to-play clip one picture at a time, with every movement worked out from the
 * picture's time. Draw picks the part that covers that time, lets it paint the whole canvas, then
 * darkens the result near the part's ends. The marble's turn, the collected targets and the
 * ground's heights carry over from one picture to the next, so pictures must be drawn in rising
 * order from the first. Rolling, for instance, collects the targets that Finish counts, and
 * Editing opens the gap that Finish rolls through.
 */
#include "GuideStory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "GuideArt.h"
#include "Picture.h"
#include "Raster.h"
#include "TextPainter.h"

namespace orbwander::tools {
namespace {

// When each part of the guide starts, in seconds; the last ends at GuideStory::kLength.
constexpr double kRollingStart = 3.0;
constexpr double kControlsStart = 8.0;
constexpr double kEditingStart = 13.0;
constexpr double kFinishStart = 18.6;
// Used at both sides of a cut, so a change of part takes twice this long, with the darkest moment
// at the cut itself.
constexpr double kFade = 0.3;

const Color kSky = Color::Rgb(26, 38, 64);
const Color kDeep = Color::Rgb(10, 14, 26);
const Color kInk = Color::Rgb(248, 249, 252);
const Color kAccent = Color::Rgb(255, 168, 52);
const Color kSoft = Color::Rgb(190, 204, 228);
const Color kGreen{0.0, 1.0, 0.0, 1.0};
const Color kYellow{1.0, 0.92156863, 0.015686275, 1.0};

// 0 before `from`, 1 after `to`, eased in between.
double Phase(double t, double from, double to) {
  // `to` must be greater than `from`. The ease is flat at both ends: a quarter of the way in time
  // gives 0.0625 * 2.5 = 0.156 of the movement.
  const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

struct Way {
  double x, z;
};

// A point a share `s` (0..1) of the way along a path, by length.
Way Along(const std::vector<Way>& path, double s) {
  double total = 0;
  for (std::size_t i = 1; i < path.size(); ++i)
    total += std::hypot(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z);
  // What is left to walk is used up segment by segment. Half of kLastRun is 1.65 of its 3.3 tiles,
  // which gives (3.85, 2.5).
  double left = std::clamp(s, 0.0, 1.0) * total;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const double length = std::hypot(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z);
    // Two equal points in a row make a segment of no length, which is passed over to avoid
    // dividing by zero.
    if (left <= length && length > 0) {
      const double k = left / length;
      return {path[i - 1].x + (path[i].x - path[i - 1].x) * k, path[i - 1].z + (path[i].z - path[i - 1].z) * k};
    }
    left -= length;
  }
  // Reached when rounding leaves a sliver beyond the last segment; the path must not be empty.
  return path.back();
}

// The way the marble takes while the first two targets are collected, and then to the last.
const std::vector<Way> kFirstRun{{1.5, 4.6}, {2.5, 3.3}, {2.5, 1.5}, {1.0, 2.5}, {2.2, 2.5}};
// Starts where kFirstRun ends, so the marble does not jump between the parts, and crosses the wall
// column at z 2.5, which is inside kGapRow.
const std::vector<Way> kLastRun{{2.2, 2.5}, {5.5, 2.5}};
constexpr double kFirstRunFrom = 3.4, kFirstRunTo = 7.4;
constexpr double kLastRunFrom = 19.0, kLastRunTo = 20.8;

// The wall that keeps the last target away, and the tiles edited in the pause.
constexpr int kWallColumn = 4;
constexpr int kGapRow = 2;
constexpr int kBumpColumn = 1, kBumpRow = 5;
constexpr double kWallHeight = 2.0;

// The editing steps inside the pause, in seconds.
constexpr double kPauseAt = 13.5;
constexpr double kSelectGapAt = 14.3;
// Each press lowers the wall by one unit, so two bring it from kWallHeight to the ground. They are
// far enough apart for one move to end, 0.45 s after its press, before the next begins.
constexpr double kLowerAt[] = {15.0, 15.6};
constexpr double kSelectBumpAt = 16.3;
constexpr double kRaiseAt = 16.9;
constexpr double kSmoothAt = 17.5;
constexpr double kResumeAt = 18.2;
constexpr double kPress = 0.35;     // how long a button looks pressed
constexpr double kStepTime = 0.35;  // how long a tile takes to move

// The time bar: full at the start of the level, near empty when the last target is reached.
double TimeLeft(double t) {
  // Falls to 0.75 while the marble rolls and stays there through the controls and the pause. The
  // last run then takes it evenly down to 0.12.
  if (t < kEditingStart) return 1.0 - 0.25 * Phase(t, kRollingStart, kControlsStart);
  if (t < kLastRunFrom) return 0.75;
  return 0.75 - 0.63 * std::clamp((t - kLastRunFrom) / (kLastRunTo - kLastRunFrom), 0.0, 1.0);
}

// The editor's buttons on the right of the screen.
const Point kRaiseButton{598, 128};
const Point kLowerButton{598, 188};
const Point kSmoothButton{598, 248};
const Point kPauseButton{606, 28};

void Darken(Canvas& canvas, double amount) {
  if (amount <= 0) return;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) canvas.Blend(x, y, kDeep, amount);
  }
}

void Button(Canvas& canvas, const Picture& picture, Point centre, double pressed) {
  // `pressed` is the share of the press that has passed. The sine is 0 at both ends and 1 in the
  // middle, so the picture swells from 50 to 59 pixels and settles back without a jump.
  const double grow = 1.0 + 0.18 * std::sin(std::numbers::pi * std::clamp(pressed, 0.0, 1.0));
  if (pressed > 0 && pressed < 1) {
    FillDisc(canvas, centre, 30 * grow, [](Point) { return kAccent.WithAlpha(0.55); });
  }
  FillDisc(canvas, centre, 26, [](Point) { return Color::Rgb(22, 28, 40, 0.55); });
  DrawPicture(canvas, picture, centre, 50 * grow);
}

// Gives 0 both outside the press and at its very first moment. For a press at 16.9, the time
// 17.075 gives 0.5.
double Pressed(double t, double at) { return t >= at && t < at + kPress ? (t - at) / kPress : 0.0; }

}  // namespace

// The board keeps pointers to pictures owned by `art`, which must therefore outlive the story.
GuideStory::GuideStory(const GuideArt& art, TextPainter& bold, TextPainter& regular)
    : art_(art),
      bold_(bold),
      regular_(regular),
      board_(BoardArt{{&art["Texture/tile-red"], &art["Texture/tile-grey"], &art["Texture/tile-orange"]},
                      {&art["Texture/wall-white"], &art["Texture/wall-bluelight"], &art["Texture/wall-yellow"]},
                      &art["Texture/tile-white"],
                      &art["Texture/wall-white"],
                      &art["Texture/marble"]},
             Point{305, 74}),
      tiles_(kWidth, kHeight) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      // Shifts the grey tiles from row to row: columns 0 and 5 in row 0, column 3 in row 1,
      // columns 1 and 6 in row 2. The wall's texture is set after this loop, so it wins in its own
      // column.
      board_.SetTexture(c, r, (c + 2 * r) % 5 == 0 ? 1 : 0);
    }
    board_.SetHeight(kWallColumn, r, kWallHeight);
    board_.SetTexture(kWallColumn, r, 2);
  }
  board_.SetHeight(0, 0, 1);
  board_.SetHeight(1, 0, 1);
  board_.SetHeight(6, 0, 1);
  board_.SetTexture(6, 0, 1);
  marble_.x = kFirstRun.front().x;
  marble_.z = kFirstRun.front().z;
  // A negative time means not collected yet. The first two targets are corner points of kFirstRun
  // and the third is the end of kLastRun; moving one means moving the other.
  goals_ = {{2.5, 1.5, -1}, {1.0, 2.5, -1}, {5.5, 2.5, -1}};
}

void GuideStory::Draw(int frame, Canvas& canvas) {
  const double t = static_cast<double>(frame) / kFps;
  // A start of 0 and an end of kLength switch the fades off, so the title opens at full brightness
  // and the closing picture stays lit.
  double start = 0, end = kLength;
  if (t < kRollingStart) {
    end = kRollingStart;
    Title(canvas, t);
  } else if (t < kControlsStart) {
    start = kRollingStart;
    end = kControlsStart;
    Rolling(canvas, t);
  } else if (t < kEditingStart) {
    start = kControlsStart;
    end = kEditingStart;
    Controls(canvas, t);
  } else if (t < kFinishStart) {
    start = kEditingStart;
    end = kFinishStart;
    Editing(canvas, t);
  } else {
    start = kFinishStart;
    Finish(canvas, t);
  }
  // Parts fade through the dark into each other; the very first picture is the title itself.
  const double in = start > 0 ? std::clamp((t - start) / kFade, 0.0, 1.0) : 1.0;
  const double out = end < kLength ? std::clamp((end - t) / kFade, 0.0, 1.0) : 1.0;
  // The nearer end of the part decides: 0.15 s before a cut `out` is 0.5, and half of the dark
  // colour is laid over.
  Darken(canvas, 1.0 - std::min(in, out));
}

void GuideStory::Title(Canvas& canvas, double t) {
  VerticalGradient(canvas, kSky, kDeep);
  bold_.DrawCentred(canvas, "orbwander", 320, 138, 76, kInk);
  regular_.DrawCentred(canvas, "How to play", 320, 186, 28, kSoft.WithAlpha(Phase(t, 0.2, 0.9) * 0.7 + 0.3));
  // The marble rolls in from the left onto a target, which it collects.
  const double reach = Phase(t, 0.3, 2.3);
  const double x = 110 + 400 * reach;
  // Straight to the right on screen; the big ball turns slower than a board-sized one would.
  const double roll = x * 0.55 / (2 * Board::kHalfWidth);
  // Equal and opposite steps along columns and rows. The whole 400 pixels come to 400 * 0.55 / 60,
  // about 3.7 tiles on each axis.
  titleMarble_.RollTo(roll, -roll);
  const double gemScale = t < 2.2 ? 1.0 : std::max(0.0, 1.0 - (t - 2.2) / 0.25);
  if (gemScale > 0) PaintGem(canvas, {520, 262}, 1.4 * gemScale, t * 3.0);
  if (t > 2.2 && t < 2.8) {
    const double k = (t - 2.2) / 0.6;
    // A ring that widens and fades: it is brightest 17 + 40 * k pixels from the centre and gone 4
    // pixels to either side, so most of the disc stays clear.
    FillDisc(canvas, {520, 262}, 20 + 40 * k, [&](Point p) {
      const double d = std::hypot(p.x - 520, p.y - 262);
      return kAccent.WithAlpha((1 - k) * std::clamp(1.0 - std::abs(d - (17 + 40 * k)) / 4, 0.0, 1.0));
    });
  }
  PaintMarble(canvas, art_["Texture/marble"], {x, 262}, 28, titleMarble_.spin);
}

void GuideStory::UpdateTargets(double t) {
  for (Goal& g : goals_) {
    // Tests the marble's present place, so it must run after RollTo and before drawing. The sign
    // check keeps the first time of contact, from which the vanishing is timed.
    if (g.collectedAt < 0 && std::hypot(g.x - marble_.x, g.z - marble_.z) < 0.3) g.collectedAt = t;
  }
}

void GuideStory::DrawBoard(Canvas& canvas, double t, const std::vector<Highlight>& highlights) {
  auto same = [](const std::vector<Highlight>& a, const std::vector<Highlight>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Highlight& x, const Highlight& y) {
      return x.column == y.column && x.row == y.row && x.tint.r == y.tint.r && x.tint.g == y.tint.g &&
             x.tint.b == y.tint.b && x.tint.a == y.tint.a;
    });
  };
  // The tiles are painted again only when a corner or a highlight has changed. Textures are not
  // compared, which holds as long as they are set only in the constructor.
  if (!tilesValid_ || tilesCorners_ != board_.corners() || !same(tilesHighlights_, highlights)) {
    VerticalGradient(tiles_, kSky, kDeep);
    board_.DrawTiles(tiles_, highlights);
    tilesValid_ = true;
    tilesCorners_ = board_.corners();
    tilesHighlights_ = highlights;
  }
  // Replaces the whole canvas, background included, so anything drawn before this call is lost;
  // the display, captions and hand must come after.
  canvas = tiles_;
  std::vector<Target> targets;
  for (const Goal& g : goals_) {
    double scale = 1.0;
    // A collected target swells to 1.5 times its size over 0.2 s and is then left out.
    if (g.collectedAt >= 0) scale = t - g.collectedAt < 0.2 ? 1.0 + (t - g.collectedAt) * 2.5 : 0.0;
    // Adding the column puts the gems at different angles, so they do not turn in step.
    if (scale > 0) targets.push_back({g.x, g.z, t * 3.0 + g.x, scale});
  }
  board_.DrawPieces(canvas, highlights, targets, &marble_);
}

void GuideStory::DrawHud(Canvas& canvas, double timeLeft, bool paused, double pausePress) {
  int collected = 0;
  for (const Goal& g : goals_) collected += g.collectedAt >= 0 ? 1 : 0;
  DrawPicture(canvas, art_["GUI/target"], {30, 28}, 40);
  bold_.Draw(canvas, std::to_string(collected) + "/" + std::to_string(goals_.size()), 54, 37, 24, kInk);
  // The time bar turns from green to red as it runs down.
  FillRoundRect(canvas, {200, 18}, {440, 38}, 10, Color::Rgb(22, 28, 40, 0.7));
  const Color fill =
      timeLeft > 0.3 ? Color::Rgb(90, 210, 110) : Color::Mix(Color::Rgb(230, 60, 40), kAccent, timeLeft / 0.3);
  // The fill sits 3 pixels inside its frame and is 234 pixels wide when full, about 28 at the 0.12
  // where TimeLeft ends.
  FillRoundRect(canvas, {203, 21}, {203 + 234 * timeLeft, 35}, 7, fill);
  regular_.DrawCentred(canvas, "time", 320, 54, 14, kSoft);
  Button(canvas, art_[paused ? "GUI/play" : "GUI/pause"], kPauseButton, pausePress);
}

void GuideStory::Caption(Canvas& canvas, const char* text, double alpha) {
  // Measured at the size the text is drawn in below; change both together or the box no longer
  // fits.
  const double width = regular_.Width(text, 22);
  FillRoundRect(canvas, {320 - width / 2 - 16, 312}, {320 + width / 2 + 16, 348}, 12,
                Color::Rgb(10, 14, 26, 0.6 * alpha));
  regular_.DrawCentred(canvas, text, 320, 338, 22, kInk.WithAlpha(alpha));
}

void GuideStory::Hand(Canvas& canvas, Point tip, bool touching) {
  DrawPicture(canvas, art_[touching ? "GUI/TouchRightSelect" : "GUI/TouchRightUnselect"], tip, 96);
}

void GuideStory::Rolling(Canvas& canvas, double t) {
  const Way p = Along(kFirstRun, Phase(t, kFirstRunFrom, kFirstRunTo));
  marble_.RollTo(p.x, p.z);
  UpdateTargets(t);
  DrawBoard(canvas, t, {});
  DrawHud(canvas, TimeLeft(t), false, 0.0);
  Caption(canvas, t < 5.6 ? "Roll the marble onto the golden targets" : "Every target counts: 2 of 3 so far");
}

void GuideStory::Controls(Canvas& canvas, double t) {
  VerticalGradient(canvas, kSky, kDeep);
  bold_.DrawCentred(canvas, "Four ways to steer", 320, 58, 34, kInk);
  struct Card {
    const char* picture;
    const char* line1;
    const char* line2;
  };
  const Card cards[] = {{"GUI/keyboard", "Arrow keys", "or W A S D"},
                        {"GUI/mouse", "Drag with the", "left button"},
                        {"GUI/touch", "Drag one", "finger"},
                        {"GUI/accel", "Tilt the", "device"}};
  for (int k = 0; k < 4; ++k) {
    // The cards appear one after another, 0.3 s apart, each rising 20 pixels as it fades in.
    const double show = Phase(t, kControlsStart + 0.2 + 0.3 * k, kControlsStart + 0.6 + 0.3 * k);
    if (show <= 0) continue;
    const double cx = 92 + 152 * k;
    const double lift = 20 * (1 - show);
    // Each card has its turn for 0.85 s once all are shown. The first begins at 9.6 and the fourth
    // ends at 13.0, exactly when the part does, so another card or a longer turn needs a later
    // kEditingStart.
    const double from = kControlsStart + 1.6 + 0.85 * k;
    const bool active = t >= from && t < from + 0.85;
    const double local = t - from;
    // Drawn first and 5 pixels larger on every side, so that the card laid over it leaves a bright
    // border.
    if (active) FillRoundRect(canvas, {cx - 71, 85 + lift}, {cx + 71, 293 + lift}, 16, kAccent.WithAlpha(0.9 * show));
    FillRoundRect(canvas, {cx - 66, 90 + lift}, {cx + 66, 288 + lift}, 13, Color::Rgb(36, 48, 74, 0.95 * show));
    DrawPicture(canvas, art_[cards[k].picture], {cx, 140 + lift}, 84, 0.0, {1, 1, 1, show});
    // What the hand does with it.
    const double swing = active ? std::sin(local / 0.85 * 2 * std::numbers::pi) : 0.0;
    const Point at{cx, 222 + lift};
    if (k == 0) {
      const char* keys[] = {"W", "A", "S", "D"};
      const Point caps[] = {{cx, 204}, {cx - 24, 228}, {cx, 228}, {cx + 24, 228}};
      // Splits the turn into four equal shares: 0.5 s in gives 2.35, so key 2, the S, is lit. The
      // remainder keeps the index in range should rounding reach 4.
      const int lit = active ? static_cast<int>(local / 0.85 * 4) % 4 : -1;
      for (int i = 0; i < 4; ++i) {
        const Point c{caps[i].x, caps[i].y + lift};
        FillRoundRect(canvas, {c.x - 10, c.y - 10}, {c.x + 10, c.y + 10}, 4,
                      (i == lit ? kAccent : Color::Rgb(220, 226, 238)).WithAlpha(show));
        bold_.DrawCentred(canvas, keys[i], c.x, c.y + 6, 15, Color::Rgb(22, 28, 40, show));
      }
    } else if (k == 1) {
      DrawPicture(canvas, art_[active ? "GUI/MouseLeftButton" : "GUI/MouseRightButton"], {at.x + 22 * swing, at.y}, 58,
                  0.0, {1, 1, 1, active ? show : 0.0});
      if (!active) DrawPicture(canvas, art_["GUI/MouseLeftButton"], at, 58, 0.0, {1, 1, 1, show});
    } else if (k == 2) {
      DrawPicture(canvas, art_[active ? "GUI/TouchRightSelect" : "GUI/TouchRightUnselect"], {at.x + 22 * swing, at.y},
                  62, 0.0, {1, 1, 1, show});
    } else {
      DrawPicture(canvas, art_["GUI/tilt"], at, 58, 0.35 * swing, {1, 1, 1, show});
    }
    regular_.DrawCentred(canvas, cards[k].line1, cx, 262 + lift, 16, kInk.WithAlpha(show));
    regular_.DrawCentred(canvas, cards[k].line2, cx, 280 + lift, 16, kInk.WithAlpha(show));
  }
  if (t > kControlsStart + 1.4) {
    Caption(canvas, "Right-drag or two fingers turn the view, the wheel zooms",
            Phase(t, kControlsStart + 1.4, kControlsStart + 1.8));
  }
}

void GuideStory::Editing(Canvas& canvas, double t) {
  // The tiles move in steps as the buttons are pressed.
  double gap = kWallHeight;
  // The height is worked out afresh from the time instead of being lowered step by step, so it is
  // 2 before the first press, 1 between the two and 0 after the second.
  for (double at : kLowerAt) gap -= Phase(t, at + 0.1, at + 0.1 + kStepTime);
  board_.SetHeight(kWallColumn, kGapRow, gap);
  const double raised = Phase(t, kRaiseAt + 0.1, kRaiseAt + 0.1 + kStepTime);
  const double smoothed = Phase(t, kSmoothAt + 0.1, kSmoothAt + 0.1 + kStepTime);
  board_.SetHeight(kBumpColumn, kBumpRow, raised);
  // Smoothing keeps the tile at its height and pulls the neighbours' corners that touch it up
  // to it, so it slopes into them.
  constexpr int kCornerX[4] = {0, 1, 1, 0};
  constexpr int kCornerZ[4] = {0, 0, 1, 1};
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if (dc == 0 && dr == 0) continue;
      for (int k = 0; k < 4; ++k) {
        // A corner touches the tile when both values are 0 or 1. For the neighbour at dc 1, dr 0,
        // corners 0 and 3 fall on (1, 0) and (1, 1) and move, while 1 and 2 have x 2 and stay.
        const int x = dc + kCornerX[k], z = dr + kCornerZ[k];  // relative to the tile's first corner
        if (x >= 0 && x <= 1 && z >= 0 && z <= 1)
          board_.SetCorner(kBumpColumn + dc, kBumpRow + dr, k, raised * smoothed);
      }
    }
  }

  // The pause starts and ends 0.15 s after its press, so the button is seen to react before the
  // screen changes.
  const bool paused = t >= kPauseAt + 0.15 && t < kResumeAt + 0.15;
  std::vector<Highlight> highlights;
  // Marble and target are near the gap: it may go up and down but not be smoothed (yellow).
  if (t >= kSelectGapAt && t < kSelectBumpAt) highlights.push_back({kWallColumn, kGapRow, kYellow});
  if (t >= kSelectBumpAt && t < kResumeAt) highlights.push_back({kBumpColumn, kBumpRow, kGreen});
  DrawBoard(canvas, t, highlights);
  // Dims the ground alone: the display, buttons and finger are drawn later and keep their
  // brightness.
  if (paused) Darken(canvas, 0.18);
  DrawHud(canvas, TimeLeft(t), paused, std::max(Pressed(t, kPauseAt), Pressed(t, kResumeAt)));
  if (paused) {
    bold_.DrawCentred(canvas, "PAUSED", 320, 80, 20, kAccent);
    Button(canvas, art_["GUI/level-up"], kRaiseButton, Pressed(t, kRaiseAt));
    Button(canvas, art_["GUI/level-down"], kLowerButton, std::max(Pressed(t, kLowerAt[0]), Pressed(t, kLowerAt[1])));
    Button(canvas, art_["GUI/smooth"], kSmoothButton, Pressed(t, kSmoothAt));
  }

  // The finger: to the pause button, the tiles, the editor's buttons and back to play.
  const Point gapTile = board_.Project(kWallColumn + 0.5, kGapRow + 0.5, board_.Height(kWallColumn, kGapRow));
  // Read after this picture's edits, so the finger aims at the tile's height as it is drawn now.
  const Point bumpTile = board_.Project(kBumpColumn + 0.5, kBumpRow + 0.5, board_.Height(kBumpColumn, kBumpRow));
  struct Stop {
    double at;
    Point where;
  };
  // Must stay in order of time, as the loop below stops at the first one still to come. The times
  // are those of the presses, which keeps the finger in step with the buttons.
  const Stop stops[] = {{kEditingStart, {470, 200}}, {kPauseAt, kPauseButton},    {kSelectGapAt, gapTile},
                        {kLowerAt[0], kLowerButton}, {kLowerAt[1], kLowerButton}, {kSelectBumpAt, bumpTile},
                        {kRaiseAt, kRaiseButton},    {kSmoothAt, kSmoothButton},  {kResumeAt, kPauseButton}};
  Point finger = stops[0].where;
  bool touching = false;
  for (std::size_t i = 1; i < std::size(stops); ++i) {
    const Stop& prev = stops[i - 1];
    const Stop& next = stops[i];
    if (t >= next.at) {
      finger = next.where;
      // The finger stays down for 0.245 s. The value holds while it waits or moves on, as only a
      // stop already reached sets it.
      touching = t < next.at + kPress * 0.7;
    } else {
      // Sets off once the last press is over and arrives 0.05 s early: from 14.3 to 15.0 it moves
      // between 14.65 and 14.95. Stops must be more than 0.4 s apart, or this span would be empty.
      const double k = Phase(t, std::max(prev.at + kPress, next.at - 0.45), next.at - 0.05);
      finger = {prev.where.x + (next.where.x - prev.where.x) * k, prev.where.y + (next.where.y - prev.where.y) * k};
      break;
    }
  }
  Hand(canvas, finger, touching);

  const char* text = "Pause the game to change the ground";
  // Later lines override earlier ones, so these tests must stay in order of time.
  if (t >= kSelectGapAt) text = "Tap a tile to select it";
  if (t >= kLowerAt[0] - 0.1) text = "Lower it to open a way";
  if (t >= kSelectBumpAt) text = "Raise a tile...";
  if (t >= kSmoothAt - 0.1) text = "...and smooth it into its neighbours";
  if (t >= kResumeAt - 0.1) text = "Then play on";
  Caption(canvas, text);
}

void GuideStory::Finish(Canvas& canvas, double t) {
  // Rolls over the ground as Editing left it, with the gap at height 0; nothing here sets the
  // board's heights again.
  const Way p = Along(kLastRun, Phase(t, kLastRunFrom, kLastRunTo));
  marble_.RollTo(p.x, p.z);
  UpdateTargets(t);
  DrawBoard(canvas, t, {});
  DrawHud(canvas, TimeLeft(t), false, 0.0);
  const double panel = Phase(t, kLastRunTo + 0.4, kLastRunTo + 0.9);
  if (panel > 0) {
    // Comes after the board and the display and before the panel, so only what lies behind the
    // panel goes dark. The panel slides down its last 20 pixels as it appears.
    Darken(canvas, 0.35 * panel);
    FillRoundRect(canvas, {170, 120 - 20 * (1 - panel)}, {470, 250 - 20 * (1 - panel)}, 18,
                  Color::Rgb(36, 48, 74, 0.92 * panel));
    bold_.DrawCentred(canvas, "Level complete!", 320, 172 - 20 * (1 - panel), 34, kInk.WithAlpha(panel));
    // The button keeps beating, so no two closing pictures are the same: an encoder may drop a
    // picture that repeats the one before, and the clip would end early.
    const double beat = 52 + 5 * std::sin((t - kLastRunTo) * 6.0);
    DrawPicture(canvas, art_["GUI/next"], {320, 214 - 20 * (1 - panel)}, beat, 0.0, {1, 1, 1, panel});
  }
  Caption(canvas, "Collect every target before the time runs out!");
}

}  // namespace orbwander::tools
