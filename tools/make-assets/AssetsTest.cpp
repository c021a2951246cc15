// Checks the committed assets as the game meets them: loaded through the engine by the
// resource names the game asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace {

// Sorts the pictures by how their alpha must behave; EveryPictureLoadsWithItsSizeAndAlpha gives
// each kind its own checks, so a new kind needs a case in that switch.
enum class Alpha { Opaque, SeeThrough, Cutout, Backdrop, Frame };

struct PictureCase {
  const char* path;
  int width;
  int height;
  Alpha alpha;
};

const PictureCase kPictures[] = {
    {"Texture/tile-red", 256, 256, Alpha::Opaque},
    {"Texture/tile-grey", 256, 256, Alpha::Opaque},
    {"Texture/tile-orange", 256, 256, Alpha::Opaque},
    {"Texture/tile-white", 256, 256, Alpha::Opaque},
    {"Texture/notile", 256, 256, Alpha::Opaque},
    {"Texture/tile-internal", 256, 256, Alpha::SeeThrough},
    {"Texture/wall-white", 256, 256, Alpha::Opaque},
    {"Texture/wall-bluelight", 256, 256, Alpha::Opaque},
    {"Texture/wall-yellow", 256, 256, Alpha::Opaque},
    {"Texture/nowall", 256, 256, Alpha::Opaque},
    {"Texture/wall-internal", 256, 256, Alpha::SeeThrough},
    {"Texture/marble", 256, 256, Alpha::Opaque},
    {"Texture/marble-white", 256, 256, Alpha::Opaque},
    {"Texture/highlight", 128, 128, Alpha::Frame},
    {"GUI/none", 256, 256, Alpha::Cutout},
    {"GUI/keyboard", 256, 256, Alpha::Cutout},
    {"GUI/mouse", 256, 256, Alpha::Cutout},
    {"GUI/touch", 256, 256, Alpha::Cutout},
    {"GUI/accel", 256, 256, Alpha::Cutout},
    {"GUI/pause", 256, 256, Alpha::Cutout},
    {"GUI/play", 256, 256, Alpha::Cutout},
    {"GUI/TouchRightUnselect", 256, 256, Alpha::Cutout},
    {"GUI/TouchRightSelect", 256, 256, Alpha::Cutout},
    {"GUI/TouchLeftUnselect", 256, 256, Alpha::Cutout},
    {"GUI/TouchLeftSelect", 256, 256, Alpha::Cutout},
    {"GUI/MouseUnclick", 256, 256, Alpha::Cutout},
    {"GUI/MouseLeftButton", 256, 256, Alpha::Cutout},
    {"GUI/MouseRightButton", 256, 256, Alpha::Cutout},
    {"GUI/target", 256, 256, Alpha::Cutout},
    {"GUI/level-up", 256, 256, Alpha::Cutout},
    {"GUI/level-down", 256, 256, Alpha::Cutout},
    {"GUI/smooth", 256, 256, Alpha::Cutout},
    {"GUI/restart", 256, 256, Alpha::Cutout},
    {"GUI/next", 256, 256, Alpha::Cutout},
    {"GUI/home", 256, 256, Alpha::Cutout},
    {"GUI/music", 256, 256, Alpha::Cutout},
    {"GUI/video", 256, 256, Alpha::Cutout},
    {"GUI/tilt", 256, 256, Alpha::Cutout},
    {"GUI/arrow-left", 256, 256, Alpha::Cutout},
    {"GUI/arrow-right", 256, 256, Alpha::Cutout},
    {"GUI/check", 256, 256, Alpha::Cutout},
    {"GUI/quit", 256, 256, Alpha::Cutout},
    {"GUI/button", 256, 96, Alpha::Cutout},
    {"GUI/panel", 256, 256, Alpha::Backdrop},
    {"GUI/bar-fill", 256, 32, Alpha::Cutout},
    {"GUI/bar-back", 256, 32, Alpha::Backdrop},
    {"GUI/off", 256, 256, Alpha::Cutout},
    {"GUI/plate", 512, 64, Alpha::Backdrop},
    {"icons/orbwander-16", 16, 16, Alpha::Cutout},
    {"icons/orbwander-32", 32, 32, Alpha::Cutout},
    {"icons/orbwander-48", 48, 48, Alpha::Cutout},
    {"icons/orbwander-64", 64, 64, Alpha::Cutout},
    {"icons/orbwander-128", 128, 128, Alpha::Cutout},
    {"icons/orbwander-256", 256, 256, Alpha::Cutout},
    {"GUI/gamepad", 256, 256, Alpha::Cutout},
    {"GUI/button-focus", 256, 96, Alpha::Cutout},
};

// The colour test tells inner sides from outer ones by the text "internal" in these names, so a
// renamed or added inner side must keep it.
const char* const kTerrain[] = {"tile-red",    "tile-grey",     "tile-orange",  "tile-white",
                                "notile",      "tile-internal", "wall-white",   "wall-bluelight",
                                "wall-yellow", "nowall",        "wall-internal"};

// Everything that repeats: the terrain and the marble's glass, which wraps a sphere.
const char* const kTileable[] = {"tile-red",      "tile-grey",  "tile-orange",    "tile-white",  "notile",
                                 "tile-internal", "wall-white", "wall-bluelight", "wall-yellow", "nowall",
                                 "wall-internal", "marble",     "marble-white"};

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);
    // Both caches are emptied before each test, so a picture or sound loaded by an earlier one
    // does not stand in for the file.
    engine::Texture::ClearCache();
    engine::AudioClip::ClearCache();
  }
};

// Picks one of the four bytes of a pixel: c is 0 to 2 for colour and 3 for alpha. In a picture 256
// wide, the alpha at (32, 32) is byte (32 * 256 + 32) * 4 + 3 = 32899. The coordinates must lie
// inside the picture, as they go straight into the index.
std::uint8_t Channel(const engine::Texture& t, int x, int y, int c) {
  return t
      .pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) + static_cast<std::size_t>(x)) * 4 +
                static_cast<std::size_t>(c)];
}

// Mean difference per channel between two columns of a picture.
double ColumnStep(const engine::Texture& t, int a, int b) {
  double sum = 0.0;
  for (int y = 0; y < t.height(); ++y) {
    // The bytes are promoted to int before the subtraction, so 10 - 20 gives -10 and then 10
    // instead of wrapping round. Alpha is left out.
    for (int c = 0; c < 3; ++c) sum += std::abs(Channel(t, a, y, c) - Channel(t, b, y, c));
  }
  return sum / (3.0 * t.height());
}

double RowStep(const engine::Texture& t, int a, int b) {
  double sum = 0.0;
  for (int x = 0; x < t.width(); ++x) {
    for (int c = 0; c < 3; ++c) sum += std::abs(Channel(t, x, a, c) - Channel(t, x, b, c));
  }
  return sum / (3.0 * t.width());
}

// The shadow's cells, row by row from the top left: each a step lighter at its middle than
// the one before, the first as dark as the game's darkest shadow, and clear at every border
// (so a cell never bleeds into its neighbour's).
TEST_F(AssetsTest, TheShadowHoldsItsDarknessesInOrder) {
  const auto shadow = engine::Texture::Load("Texture/shadow");
  // ASSERT ends the test at a null texture or a wrong size, since the fixed cell positions below
  // rely on a picture of 256 by 256.
  ASSERT_NE(shadow, nullptr);
  ASSERT_EQ(shadow->width(), 256);
  ASSERT_EQ(shadow->height(), 256);
  int previous = 256;
  for (int level = 0; level < 16; ++level) {
    SCOPED_TRACE(level);
    // Four cells of 64 pixels to a row: level 6 is column 2 of row 1, so left is 128, top is 64
    // and the middle is at (160, 96).
    const int left = (level % 4) * 64, top = (level / 4) * 64;
    const int middle = Channel(*shadow, left + 32, top + 32, 3);
    EXPECT_LT(middle, previous);
    EXPECT_GT(middle, 0);
    previous = middle;
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(Channel(*shadow, left + i, top, 3), 0);
      EXPECT_EQ(Channel(*shadow, left, top + i, 3), 0);
      EXPECT_EQ(Channel(*shadow, left + 32, top + 32, 0), 0);  // black
    }
  }
  // Three quarters of 255 is 191.25, so an alpha from 184 to 199 passes.
  EXPECT_NEAR(Channel(*shadow, 32, 32, 3), 0.75 * 255, 8);
}

TEST_F(AssetsTest, EveryPictureLoadsWithItsSizeAndAlpha) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.path);
    const auto texture = engine::Texture::Load(c.path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), c.width);
    EXPECT_EQ(texture->height(), c.height);
    int lowest = 255;
    int highest = 0;
    for (int y = 0; y < texture->height(); ++y) {
      for (int x = 0; x < texture->width(); ++x) {
        lowest = std::min<int>(lowest, Channel(*texture, x, y, 3));
        highest = std::max<int>(highest, Channel(*texture, x, y, 3));
      }
    }
    switch (c.alpha) {
      // As 255 is the largest value a byte can hold, the lowest alone proves that no pixel is
      // see-through.
      case Alpha::Opaque: EXPECT_EQ(lowest, 255); break;
      case Alpha::SeeThrough:  // the inner sides are drawn see-through, but not invisible
        EXPECT_GE(lowest, 128);
        EXPECT_LT(highest, 255);
        break;
      case Alpha::Cutout:  // a shape on a clear background, corners clear
        EXPECT_EQ(Channel(*texture, 0, 0, 3), 0);
        EXPECT_EQ(Channel(*texture, texture->width() - 1, texture->height() - 1, 3), 0);
        EXPECT_EQ(highest, 255);
        break;
      case Alpha::Frame:  // a bright border round a faint fill that still shows
        EXPECT_GE(Channel(*texture, 0, 0, 3), 230);
        EXPECT_GE(Channel(*texture, texture->width() / 2, 1, 3), 230);
        EXPECT_GT(lowest, 20);
        // Together with the line above, this holds the middle's alpha between 21 and 99.
        EXPECT_LT(Channel(*texture, texture->width() / 2, texture->height() / 2, 3), 100);
        break;
      case Alpha::Backdrop:  // a dimmed area behind other widgets: corners clear, the rest see-through
        EXPECT_EQ(Channel(*texture, 0, 0, 3), 0);
        EXPECT_GE(Channel(*texture, texture->width() / 2, texture->height() / 2, 3), 100);
        EXPECT_LT(highest, 255);
        break;
    }
  }
}

// A texture repeats across the terrain or round the marble: the step from the last column or row to the
// first must be no rougher than the step between two neighbouring ones in the middle.
TEST_F(AssetsTest, TexturesTileWithoutASeam) {
  for (const char* name : kTileable) {
    SCOPED_TRACE(name);
    const auto t = engine::Texture::Load(std::string("Texture/") + name);
    ASSERT_NE(t, nullptr);
    const int w = t->width();
    const int h = t->height();
    // On a picture 256 wide this sets columns 255 and 0 against 127 and 128. A middle step of 3
    // allows a seam of up to 7; the added 1 keeps a nearly flat picture, whose middle step is
    // close to 0, from failing over a rounding difference.
    EXPECT_LE(ColumnStep(*t, w - 1, 0), 2.0 * ColumnStep(*t, w / 2 - 1, w / 2) + 1.0);
    EXPECT_LE(RowStep(*t, h - 1, 0), 2.0 * RowStep(*t, h / 2 - 1, h / 2) + 1.0);
  }
}

// Averages each terrain picture to one colour, then compares the averages twice: pair by pair for
// a clear difference, and inner against outer for brightness.
TEST_F(AssetsTest, TerrainColoursAreDistinctAndInnerSidesDarker) {
  struct Mean {
    std::string name;
    double r, g, b;
    double Luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
  };
  std::vector<Mean> means;
  for (const char* name : kTerrain) {
    const auto t = engine::Texture::Load(std::string("Texture/") + name);
    ASSERT_NE(t, nullptr) << name;
    Mean m{name, 0, 0, 0};
    const double n = static_cast<double>(t->width()) * t->height();
    for (int y = 0; y < t->height(); ++y) {
      for (int x = 0; x < t->width(); ++x) {
        m.r += Channel(*t, x, y, 0) / n;
        m.g += Channel(*t, x, y, 1) / n;
        m.b += Channel(*t, x, y, 2) / n;
      }
    }
    means.push_back(m);
  }
  for (std::size_t i = 0; i < means.size(); ++i) {
    // Starting at i + 1 takes each pair once and never a picture with itself: 11 names give 55
    // pairs, and the one made of the two inner sides is skipped.
    for (std::size_t j = i + 1; j < means.size(); ++j) {
      const bool bothInner =
          means[i].name.find("internal") != std::string::npos && means[j].name.find("internal") != std::string::npos;
      if (bothInner) continue;  // the two inner ones are meant to look alike
      // Adds the differences of the three channels: 10, 12 and 9 make 31 and pass, while a sum of
      // 30 fails.
      const double d =
          std::abs(means[i].r - means[j].r) + std::abs(means[i].g - means[j].g) + std::abs(means[i].b - means[j].b);
      EXPECT_GT(d, 30.0) << means[i].name << " and " << means[j].name << " look the same";
    }
  }
  for (const Mean& inner : means) {
    if (inner.name.find("internal") == std::string::npos) continue;
    for (const Mean& outer : means) {
      if (outer.name.find("internal") != std::string::npos) continue;
      // The margin holds against the darkest outer side too: an inner brightness of 60 needs every
      // outer one above 100.
      EXPECT_LT(inner.Luma() + 40.0, outer.Luma()) << inner.name << " against " << outer.name;
    }
  }
}

// The tutorial moves a hand's picture so that its centre lies on the thing to touch, so the
// fingertip must be there: the highest opaque pixel over the centre column is the centre.
TEST_F(AssetsTest, HandPictogramsPointWithTheirCentre) {
  // Only the lifted hands are measured. The touching ones are drawn with rings round the centre,
  // and the scan would meet the ring of radius 20, near row 108, before the fingertip.
  for (const char* name : {"GUI/TouchRightUnselect", "GUI/TouchLeftUnselect"}) {
    SCOPED_TRACE(name);
    const auto t = engine::Texture::Load(name);
    ASSERT_NE(t, nullptr);
    const int cx = t->width() / 2;
    // Doubles as the stop signal for the outer loop; if no row has an opaque pixel it stays -1,
    // which is far from the centre and fails the check.
    int top = -1;
    for (int y = 0; y < t->height() && top < 0; ++y) {
      for (int x = cx - 12; x <= cx + 12; ++x) {
        // Above half alpha, which passes over the faint shadow that DrawHand lays under a lifted
        // hand.
        if (Channel(*t, x, y, 3) > 128) {
          top = y;
          break;
        }
      }
    }
    EXPECT_NEAR(top, t->height() / 2, 8);
  }
}

struct SoundCase {
  const char* path;
  double minSeconds;
  double maxSeconds;
  bool loops;
};

const SoundCase kSounds[] = {
    {"sounds/rolling", 1.0, 4.0, true},    {"sounds/collection", 0.3, 2.0, false}, {"sounds/clock", 0.5, 2.0, true},
    {"sounds/accept", 0.05, 0.5, false},   {"sounds/refusal", 0.1, 0.6, false},    {"sounds/splash", 0.3, 2.0, false},
    {"sounds/collision", 0.1, 1.0, false}, {"sounds/home", 0.3, 2.0, false},       {"sounds/win", 0.5, 3.0, false},
    {"sounds/lose", 0.5, 3.0, false},      {"sounds/music", 30.0, 60.0, true},
};

// Checks format, length and loudness for every clip, then how it ends: a looping one must join its
// own start, a single one must have faded.
TEST_F(AssetsTest, EverySoundLoadsAsMonoAndLoopsWithoutAClick) {
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.path);
    const auto clip = engine::AudioClip::Load(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    const auto& data = clip->data();
    int peak = 0;
    for (std::int16_t s : data) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Full scale is 32767, so the peak must lie between roughly a quarter and 98 percent of it.
    EXPECT_GT(peak, 8000) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipped";
    if (c.loops) {
      // Across the loop point the wave moves no further than it does within the sound.
      int largestStep = 0;
      // The count starts at 1 because each sample is compared with the one before. The largest
      // step inside the clip becomes the limit for the jump from the last sample to the first, so
      // a rough sound is allowed a larger one.
      for (std::size_t i = 1; i < data.size(); ++i)
        largestStep = std::max(largestStep, std::abs(data[i] - data[i - 1]));
      EXPECT_LE(std::abs(data.front() - data.back()), largestStep);
    } else {
      // Allows a twentieth of the peak: with a peak of 10000 the last sample must be below 500 in
      // size.
      EXPECT_LT(std::abs(static_cast<int>(data.back())), peak / 20) << "cut off while still sounding";
    }
  }
}

// Adds up the file sizes in the three folders, without entering subfolders, and holds the sum
// below 8 MiB, or 8388608 bytes.
TEST_F(AssetsTest, GeneratedAssetsStaySmall) {
  std::uintmax_t total = 0;
  for (const char* folder : {"Texture", "GUI", "sounds"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ORBWANDER_ASSETS) / folder)) {
      total += entry.file_size();
    }
  }
  EXPECT_LT(total, 8u * 1024u * 1024u);
}

// The sky's cloud layer repeats over the whole sky: its cover (alpha) must not step at the
// picture's edges, and it must hold both clear sky and whole clouds.
TEST_F(AssetsTest, TheSkyCloudsTileAndHoldClearSkyAndClouds) {
  const auto t = engine::Texture::Load("Texture/sky-clouds");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 512);
  EXPECT_EQ(t->height(), 512);
  const int w = t->width(), h = t->height();
  // Mean alpha step between two lines of the picture. With columns set it compares columns x0 and
  // x1 and ignores y0 and y1; otherwise it compares rows y0 and y1 and ignores the x values.
  auto alphaStep = [&](int x0, int y0, int x1, int y1, bool columns) {
    double sum = 0.0;
    const int n = columns ? h : w;
    for (int i = 0; i < n; ++i) {
      sum += columns ? std::abs(Channel(*t, x0, i, 3) - Channel(*t, x1, i, 3))
                     : std::abs(Channel(*t, i, y0, 3) - Channel(*t, i, y1, 3));
    }
    return sum / n;
  };
  // The same limit as in TexturesTileWithoutASeam, but on alpha: columns 511 and 0 against 255 and
  // 256, with twice the middle step plus 1 allowed.
  EXPECT_LE(alphaStep(w - 1, 0, 0, 0, true), 2.0 * alphaStep(w / 2 - 1, 0, w / 2, 0, true) + 1.0);
  EXPECT_LE(alphaStep(0, h - 1, 0, 0, false), 2.0 * alphaStep(0, h / 2 - 1, 0, h / 2, false) + 1.0);
  // Alpha from 20 to 230 counts as neither, so soft cloud edges add to no tally.
  int clear = 0, cloud = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = Channel(*t, x, y, 3);
      clear += a < 20 ? 1 : 0;
      cloud += a > 230 ? 1 : 0;
    }
  }
  const double n = static_cast<double>(w) * h;
  // The shares are of all 262144 pixels: at least 52429 must be nearly clear and at least 26215
  // nearly opaque.
  EXPECT_GT(clear / n, 0.2) << "blue sky between the clouds";
  EXPECT_GT(cloud / n, 0.1) << "clouds thick enough to hide the sky";
}

}  // namespace
