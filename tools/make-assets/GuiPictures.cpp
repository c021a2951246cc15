/*
 * Draws the game's interface pictures out of geometric shapes and writes them as PNG files.
 * WriteGuiPictures walks a table, gives each entry a fresh canvas, runs its drawing function and
 * records the saved name. The drawing functions lay shapes down in order, so a later one covers an
 * earlier one. Positions count from the top left with y downwards, while arcs run
 * counter-clockwise as seen, from their first angle to their second. Icons use fixed coordinates
 * on a 256 square; widgets take their measures from the canvas.
 */
#include "GuiPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "Canvas.h"
#include "Icons.h"
#include "Sdf.h"

namespace orbwander::tools {
namespace {

using namespace icons;
constexpr double kPi = std::numbers::pi;
constexpr int kIcon = 256;
// Half of kIcon. Many shapes below use plain numbers on the same square, so the icon size cannot
// be changed alone.
constexpr Vec2 kCentre{128.0, 128.0};

// --- control types -------------------------------------------------------------------------

void DrawNone(Canvas& c) {
  Glyph(c, sdf::Union(sdf::Outline(sdf::Circle(kCentre, 80), 12), sdf::Segment({72, 184}, {184, 72}, 12)));
}

void DrawKeyboard(Canvas& c) {
  Glyph(c, sdf::Box({128, 132}, {112, 66}, 18));
  constexpr int kColumns = 8;
  constexpr double kPitch = 24.0;
  // Centres the row: eight keys 24 apart span 168, so the first lies at 128 - 84 = 44 and the last
  // at 212.
  const double left = 128 - kPitch * (kColumns - 1) / 2.0;
  for (int row = 0; row < 3; ++row) {
    const double y = 92 + row * 26.0;
    const double shift = row == 1 ? 6.0 : 0.0;
    for (int col = 0; col < kColumns - (row == 1 ? 1 : 0); ++col) {
      Fill(c, sdf::Box({left + col * kPitch + shift, y}, {8.5, 9}, 3.5), kSlate);
    }
  }
  Fill(c, sdf::Box({128, 170}, {52, 9}, 4), kSlate);
}

// A game controller seen from the front: two grips, the d-pad at the left, four face buttons
// at the right.
void DrawGamepad(Canvas& c) {
  const Sdf body = sdf::Union(sdf::Box({128, 118}, {96, 46}, 40),
                              sdf::Union(sdf::Circle({70, 160}, 38), sdf::Circle({186, 160}, 38)));
  Glyph(c, body);
  const Vec2 pad{80, 122};
  Fill(c, sdf::Union(sdf::Box(pad, {24, 8}, 3), sdf::Box(pad, {8, 24}, 3)), kSlate);
  const Vec2 face{176, 122};
  // Quarter turns starting at the right; as y grows downwards, i = 1 lands at (176, 141), the
  // bottom button, which gets the accent colour.
  for (int i = 0; i < 4; ++i) {
    const double a = kPi * 0.5 * i;
    Fill(c, sdf::Circle({face.x + 19 * std::cos(a), face.y + 19 * std::sin(a)}, 8.5), i == 1 ? kAccent : kSlate);
  }
}

void DrawMouse(Canvas& c, bool left, bool right) {
  const MouseParts m = Mouse(kCentre, 1.0);
  Glyph(c, m.body);
  const double splitY = kCentre.y - 18;
  const Sdf seams = sdf::Union(sdf::Segment({kCentre.x - 70, splitY}, {kCentre.x + 70, splitY}, 2.6),
                               sdf::Segment({kCentre.x, kCentre.y - 100}, {kCentre.x, splitY}, 2.6));
  // The seams are laid out longer than needed, from x 58 to 198 and up to y 28, and cut to the
  // mouse's outline here.
  Fill(c, sdf::Intersect(seams, m.body), kSlate);
  if (left) Fill(c, sdf::Grow(m.leftButton, -1.0), kAccent);
  if (right) Fill(c, sdf::Grow(m.rightButton, -1.0), kAccent);
  Fill(c, m.wheel, kSlate);
}

// Rings around a point that is being touched.
void DrawRipples(Canvas& c, Vec2 at) {
  Fill(c, sdf::Outline(sdf::Circle(at, 20), 3.2), kAccent);
  Fill(c, sdf::Outline(sdf::Circle(at, 34), 2.6), kAccent.WithAlpha(0.55));
}

void DrawTouch(Canvas& c) {
  const Vec2 tip{112, 78};
  // Each arc is drawn twice, wide in the rim colour and then narrower in the accent, which leaves
  // a rim along its edge. The hand comes last and covers what it meets.
  Fill(c, sdf::Arc(tip, 30, 5, kPi * 0.15, kPi * 0.85), kRim, 1.0);
  Fill(c, sdf::Arc(tip, 30, 3.5, kPi * 0.15, kPi * 0.85), kAccent);
  Fill(c, sdf::Arc(tip, 48, 5, kPi * 0.2, kPi * 0.8), kRim, 1.0);
  Fill(c, sdf::Arc(tip, 48, 3.5, kPi * 0.2, kPi * 0.8), kAccent.WithAlpha(0.7));
  Glyph(c, Hand({tip.x, tip.y + 6}, 1.1));
}

void DrawAccel(Canvas& c) {
  Glyph(c, Phone(kCentre, {44, 76}, -0.35));
  // Two curved arrows: the device is tipped to steer.
  const double r = 104;
  // The head sits at 0.9 pi, just past the arc's end at 0.86 pi, near (29, 96) and pointing down.
  // The second arrow is this one given half a turn: its angles are larger by pi and its direction
  // is reversed.
  Glyph(c,
        sdf::Union(sdf::Arc(kCentre, r, 7, kPi * 0.62, kPi * 0.86),
                   ArrowHead({kCentre.x + r * std::cos(kPi * 0.9), kCentre.y - r * std::sin(kPi * 0.9)}, -0.2, 1, 22)),
        kAccent, 5);
  Glyph(c,
        sdf::Union(sdf::Arc(kCentre, r, 7, kPi * 1.62, kPi * 1.86),
                   ArrowHead({kCentre.x + r * std::cos(kPi * 1.9), kCentre.y - r * std::sin(kPi * 1.9)}, 0.2, -1, 22)),
        kAccent, 5);
}

// --- pause and play ------------------------------------------------------------------------

void DrawBadge(Canvas& c) {
  // The badge lies under the symbol, so DrawPause and DrawPlay call it first. The disc is partly
  // clear and lets some of the scene through.
  Fill(c, sdf::Circle(kCentre, 112), kSlate.WithAlpha(0.6), 1.0);
  Glyph(c, sdf::Outline(sdf::Circle(kCentre, 104), 7), kInk, 4);
}

void DrawPause(Canvas& c) {
  DrawBadge(c);
  Glyph(c, sdf::Union(sdf::Box({100, 128}, {15, 50}, 7), sdf::Box({156, 128}, {15, 50}, 7)));
}

void DrawPlay(Canvas& c) {
  DrawBadge(c);
  Glyph(c, sdf::Grow(sdf::Polygon({{104, 86}, {104, 170}, {172, 128}}), 7));
}

// --- tutorial pictograms -------------------------------------------------------------------

// The fingertip sits on the picture's centre, the point the tutorial moves it to.
void DrawHand(Canvas& c, bool leftHand, bool touching) {
  Sdf hand = Hand(kCentre, 0.85);
  // The fingertip lies on the mirror's axis, so it stays at the centre for either hand.
  if (leftHand) hand = sdf::MirrorX(hand, kCentre.x);
  if (touching) {
    DrawRipples(c, kCentre);
    Glyph(c, hand, Color::Rgb(255, 232, 200));
  } else {
    // Lifted: a soft shadow below and to the side, as if hovering over the screen.
    Fill(c, sdf::Move(hand, {10, 12}), Color::Rgb(0, 0, 0, 0.25), 6.0);
    Glyph(c, hand);
  }
}

void DrawTarget(Canvas& c) {
  Glyph(c, sdf::Outline(sdf::Circle(kCentre, 60), 7), kAccent, 5);
  Glyph(c, sdf::Outline(sdf::Circle(kCentre, 96), 4), kAccent.WithAlpha(0.6), 4);
  for (int i = 0; i < 4; ++i) {
    // Spokes at quarter turns, from radius 72, outside the inner ring at 60, to 116, beyond the
    // outer ring at 96. The first runs from (200, 128) to (244, 128).
    const double a = kPi * 0.5 * i;
    const Vec2 from{kCentre.x + 72 * std::cos(a), kCentre.y + 72 * std::sin(a)};
    const Vec2 to{kCentre.x + 116 * std::cos(a), kCentre.y + 116 * std::sin(a)};
    Glyph(c, sdf::Segment(from, to, 6), kAccent, 4);
  }
  Fill(c, sdf::Circle(kCentre, 12), kAccent);
}

// A stopwatch for the time bar: a ring, a crown, and hands at ten past ten.
void DrawClock(Canvas& c) {
  Glyph(c, sdf::Outline(sdf::Circle({128, 138}, 84), 12));
  Glyph(c, sdf::Box({128, 38}, {22, 10}, 4));
  Glyph(c, sdf::Segment({128, 50}, {128, 62}, 6));
  // Both hands start at the ring's centre: one reaches straight up by 56, the other 42 to the
  // right and 20 up. The hub then covers the place where they meet.
  Glyph(c, sdf::Segment({128, 138}, {128, 82}, 8), kAccent);
  Glyph(c, sdf::Segment({128, 138}, {170, 118}, 8), kAccent);
  Fill(c, sdf::Circle({128, 138}, 10), kAccent);
}

// --- button icons --------------------------------------------------------------------------

// A tile seen at an angle, under the raise and lower arrows.
Sdf IsoTile(double y) { return sdf::Grow(sdf::Polygon({{128, y - 30}, {208, y}, {128, y + 30}, {48, y}}), 4); }

void DrawLevelUp(Canvas& c) {
  Glyph(c, IsoTile(180));
  Glyph(c, Arrow({128, 150}, {128, 40}, 13, 40), kAccent);
}

void DrawLevelDown(Canvas& c) {
  // Set 16 lower than in DrawLevelUp, so the tile's upper corner is near y 162 and the arrow's tip
  // at 152 stays above it.
  Glyph(c, IsoTile(196));
  Glyph(c, Arrow({128, 40}, {128, 152}, 13, 40), kAccent);
}

void DrawSmooth(Canvas& c) {
  // The two humps and the dip between them meet exactly: their centres are 52 apart, twice the
  // radius of 26, so the left hump ends at x 102, where the dip begins.
  Sdf bumps = sdf::Union(sdf::Arc({76, 84}, 26, 8, 0, kPi), sdf::Arc({180, 84}, 26, 8, 0, kPi));
  bumps = sdf::Union(bumps, sdf::Arc({128, 84}, 26, 8, kPi, 2 * kPi));
  Glyph(c, bumps);
  Glyph(c, Arrow({128, 136}, {128, 186}, 10, 28), kAccent);
  Glyph(c, sdf::Segment({50, 214}, {206, 214}, 9));
}

void DrawRestart(Canvas& c) {
  // Round the circle counter-clockwise, leaving a gap at the top for the head.
  const double r = 76;
  // The arc starts at 0.62 pi, goes round by the left, the bottom and the right and ends at 0.2
  // pi, which leaves 0.42 pi free.
  const double from = kPi * 0.62;
  const double to = kPi * 0.2;
  const Vec2 end{kCentre.x + r * std::cos(to), kCentre.y - r * std::sin(to)};
  // Direction of travel at the end point, the derivative of (cos, -sin) as the angle grows: about
  // (-0.59, -0.81), up and to the left. The head is pushed 30 along it, from about (189, 83) to
  // (172, 59).
  const double dx = -std::sin(to);
  const double dy = -std::cos(to);
  Glyph(c, sdf::Union(sdf::Arc(kCentre, r, 14, from, to), ArrowHead({end.x + dx * 30, end.y + dy * 30}, dx, dy, 44)));
}

void DrawNext(Canvas& c) {
  Glyph(c,
        sdf::Union(sdf::Grow(sdf::Polygon({{64, 70}, {64, 186}, {150, 128}}), 8), sdf::Box({182, 128}, {14, 58}, 6)));
}

void DrawHome(Canvas& c) {
  Sdf house =
      sdf::Grow(sdf::Polygon({{128, 44}, {214, 124}, {190, 124}, {190, 206}, {66, 206}, {66, 124}, {42, 124}}), 6);
  // The door is cut out and not painted, so whatever lies behind the icon shows through it.
  Glyph(c, sdf::Subtract(house, sdf::Box({128, 178}, {20, 30}, 6)));
}

void DrawMusic(Canvas& c) {
  // The right note is the left one moved 88 to the right and 20 up, and the beam rises by the same
  // 20 to meet both stems.
  Sdf notes = sdf::Union(sdf::Box({92, 184}, {28, 20}, 20, -0.35), sdf::Box({180, 164}, {28, 20}, 20, -0.35));
  notes = sdf::Union(notes, sdf::Union(sdf::Box({114, 116}, {8, 64}, 3), sdf::Box({202, 96}, {8, 64}, 3)));
  notes = sdf::Union(notes, sdf::Polygon({{106, 52}, {210, 32}, {210, 66}, {106, 86}}));
  Glyph(c, notes);
}

void DrawVideo(Canvas& c) {
  Sdf screen = sdf::Subtract(sdf::Box({128, 118}, {104, 74}, 14), sdf::Box({128, 118}, {90, 60}, 6));
  Glyph(c, sdf::Union(screen, sdf::Box({128, 212}, {44, 8}, 4)));
  Glyph(c, sdf::Grow(sdf::Polygon({{110, 88}, {110, 148}, {160, 118}}), 5), kAccent);
}

// A tipped phone with the marble rolling to its low end.
void DrawTilt(Canvas& c) {
  constexpr double kAngle = 0.32;
  const double ax = std::cos(kAngle);
  const double ay = std::sin(kAngle);
  Glyph(c, Phone(kCentre, {96, 56}, kAngle));
  // A point t units from the centre along the phone's long side. As y grows downwards, positive t
  // is the low end: the marble at 46 lies near (172, 142), and the arrow ends at 16, short of the
  // marble's edge at 29.
  auto along = [&](double t) { return Vec2{kCentre.x + ax * t, kCentre.y + ay * t}; };
  Fill(c, sdf::Circle(along(46), 17), kAccent);
  Fill(c, Arrow(along(-56), along(16), 5, 18), kInk);
}

void DrawChevron(Canvas& c, bool pointsRight) {
  // Drawn pointing left, with its tip at x 94; the mirror moves the tip to 162 for the right.
  Sdf chevron = sdf::Union(sdf::Segment({150, 56}, {94, 128}, 16), sdf::Segment({94, 128}, {150, 200}, 16));
  if (pointsRight) chevron = sdf::MirrorX(chevron, kCentre.x);
  Glyph(c, chevron);
}

void DrawCheck(Canvas& c) {
  Glyph(c, sdf::Union(sdf::Segment({62, 134}, {106, 180}, 17), sdf::Segment({106, 180}, {196, 78}, 17)), kAccent);
}

// Laid over a switch's pictogram while it is off: a slash that no one reads as "on".
void DrawOff(Canvas& c) { Glyph(c, sdf::Segment({52, 52}, {204, 204}, 15), Color::Rgb(244, 80, 64), 7); }

void DrawQuit(Canvas& c) {
  // The arc leaves a gap of 0.32 pi centred on the top, and the upright stroke comes down through
  // it almost to the centre.
  Glyph(c, sdf::Union(sdf::Arc(kCentre, 78, 13, kPi * 0.66, kPi * 0.34), sdf::Segment({128, 36}, {128, 124}, 13)));
}

// --- widgets -------------------------------------------------------------------------------

// Light and neutral, so the scenes can tint them with the widget colour.
void DrawButton(Canvas& c) {
  // Stays 3 pixels inside the canvas, which with the rounded corners keeps the corner pixels
  // clear, as the Cutout check in AssetsTest needs.
  const Sdf body = sdf::Box({c.width() / 2.0, c.height() / 2.0}, {c.width() / 2.0 - 3, c.height() / 2.0 - 3}, 26);
  FillShaded(c, body, [&](Vec2 p) {
    const double t = p.y / c.height();
    return Color::Mix(Color::Rgb(255, 255, 255), Color::Rgb(214, 220, 230), t);
  });
  Fill(c, sdf::Outline(sdf::Grow(body, -1.5), 1.5), Color::Rgb(150, 160, 176, 0.8));
}

// The button with the keyboard's and the gamepad's focus: a warm face inside a bright ring,
// with a dark line between them so the ring reads on the face as on the dark panel.
void DrawFocusedButton(Canvas& c) {
  // The same box as in DrawButton, so a button keeps its shape when the focus comes to it.
  const Sdf body = sdf::Box({c.width() / 2.0, c.height() / 2.0}, {c.width() / 2.0 - 3, c.height() / 2.0 - 3}, 26);
  FillShaded(c, body, [&](Vec2 p) {
    const double t = p.y / c.height();
    return Color::Mix(Color::Rgb(255, 252, 238), Color::Rgb(255, 238, 206), t);
  });
  Fill(c, sdf::Outline(sdf::Grow(body, -3.5), 3.5), kAccent);
  Fill(c, sdf::Outline(sdf::Grow(body, -8), 1.2), kSlate);
}

void DrawPanel(Canvas& c) {
  const Sdf body = sdf::Box({c.width() / 2.0, c.height() / 2.0}, {c.width() / 2.0 - 2, c.height() / 2.0 - 2}, 28);
  // An alpha of 0.8, about 204, lets the scene show through; the light edge adds only a little, so
  // no pixel becomes solid.
  Fill(c, body, Color::Rgb(24, 30, 44, 0.8));
  Fill(c, sdf::Outline(sdf::Grow(body, -3), 1.8), Color::Rgb(255, 255, 255, 0.28));
}

// A wide dark backing for text and bars drawn over the scene.
void DrawPlate(Canvas& c) {
  const Sdf body = sdf::Box({c.width() / 2.0, c.height() / 2.0}, {c.width() / 2.0 - 2, c.height() / 2.0 - 2}, 22);
  Fill(c, body, Color::Rgb(24, 30, 44, 0.8));
  Fill(c, sdf::Outline(sdf::Grow(body, -2.5), 1.5), Color::Rgb(255, 255, 255, 0.22));
}

void DrawBarFill(Canvas& c) {
  const double h = c.height();
  // The corner radius equals the half height of the box, so the ends are half circles: 15 for a
  // bar 32 high.
  const Sdf body = sdf::Box({c.width() / 2.0, h / 2.0}, {c.width() / 2.0 - 1, h / 2.0 - 1}, h / 2.0 - 1);
  FillShaded(c, body, [&](Vec2 p) {
    const double t = p.y / h;
    return Color::Mix(Color::Rgb(255, 255, 255), Color::Rgb(206, 210, 218), t);
  });
  Fill(c, sdf::Box({c.width() / 2.0, h * 0.3}, {c.width() / 2.0 - h * 0.4, h * 0.1}, h * 0.1),
       Color::Rgb(255, 255, 255, 0.55));
}

void DrawBarBack(Canvas& c) {
  const double h = c.height();
  // The same outline as in DrawBarFill, so a fill of equal size covers it exactly.
  const Sdf body = sdf::Box({c.width() / 2.0, h / 2.0}, {c.width() / 2.0 - 1, h / 2.0 - 1}, h / 2.0 - 1);
  Fill(c, body, Color::Rgb(20, 26, 38, 0.6));
  Fill(c, sdf::Outline(sdf::Grow(body, -1.5), 1.5), Color::Rgb(255, 255, 255, 0.45));
}

// One row of the table in WriteGuiPictures. A std::function holds plain drawing functions as well
// as lambdas that fix the flags; it must be set, as it is called directly.
struct Picture {
  const char* name;
  int width;
  int height;
  std::function<void(Canvas&)> draw;
};

}  // namespace

// A failure throws and ends the run there; the names of pictures already saved stay in written.
void WriteGuiPictures(const std::filesystem::path& root, AssetList& written) {
  const std::filesystem::path folder = MakeFolder(root, "GUI");
  const Picture pictures[] = {
      {"none", kIcon, kIcon, DrawNone},
      {"keyboard", kIcon, kIcon, DrawKeyboard},
      {"mouse", kIcon, kIcon, [](Canvas& c) { DrawMouse(c, false, false); }},
      {"gamepad", kIcon, kIcon, DrawGamepad},
      {"touch", kIcon, kIcon, DrawTouch},
      {"accel", kIcon, kIcon, DrawAccel},
      {"pause", kIcon, kIcon, DrawPause},
      {"play", kIcon, kIcon, DrawPlay},
      {"TouchRightUnselect", kIcon, kIcon, [](Canvas& c) { DrawHand(c, false, false); }},
      {"TouchRightSelect", kIcon, kIcon, [](Canvas& c) { DrawHand(c, false, true); }},
      {"TouchLeftUnselect", kIcon, kIcon, [](Canvas& c) { DrawHand(c, true, false); }},
      {"TouchLeftSelect", kIcon, kIcon, [](Canvas& c) { DrawHand(c, true, true); }},
      {"MouseUnclick", kIcon, kIcon, [](Canvas& c) { DrawMouse(c, false, false); }},
      {"MouseLeftButton", kIcon, kIcon, [](Canvas& c) { DrawMouse(c, true, false); }},
      {"MouseRightButton", kIcon, kIcon, [](Canvas& c) { DrawMouse(c, false, true); }},
      {"target", kIcon, kIcon, DrawTarget},
      {"clock", kIcon, kIcon, DrawClock},
      {"level-up", kIcon, kIcon, DrawLevelUp},
      {"level-down", kIcon, kIcon, DrawLevelDown},
      {"smooth", kIcon, kIcon, DrawSmooth},
      {"restart", kIcon, kIcon, DrawRestart},
      {"next", kIcon, kIcon, DrawNext},
      {"home", kIcon, kIcon, DrawHome},
      {"music", kIcon, kIcon, DrawMusic},
      {"video", kIcon, kIcon, DrawVideo},
      {"tilt", kIcon, kIcon, DrawTilt},
      {"arrow-left", kIcon, kIcon, [](Canvas& c) { DrawChevron(c, false); }},
      {"arrow-right", kIcon, kIcon, [](Canvas& c) { DrawChevron(c, true); }},
      {"check", kIcon, kIcon, DrawCheck},
      {"off", kIcon, kIcon, DrawOff},
      {"quit", kIcon, kIcon, DrawQuit},
      {"button", 256, 96, DrawButton},
      {"button-focus", 256, 96, DrawFocusedButton},
      {"panel", 256, 256, DrawPanel},
      {"plate", 512, 64, DrawPlate},
      {"bar-fill", 256, 32, DrawBarFill},
      {"bar-back", 256, 32, DrawBarBack},
  };
  for (const Picture& picture : pictures) {
    // Clear to begin with, so whatever the drawing leaves untouched is transparent in the
    // four-channel PNG.
    Canvas canvas(picture.width, picture.height);
    picture.draw(canvas);
    const std::string file = std::string(picture.name) + ".png";
    canvas.WritePng(folder / file, 4);
    // Recorded only after WritePng returns, so the list never names a picture whose writing threw.
    written.push_back("GUI/" + file);
  }
}

}  // namespace orbwander::tools
