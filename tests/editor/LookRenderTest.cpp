// The level as drawn (an OpenGL context from SDL's offscreen driver and Mesa's software
// renderer), on the flat test grid seen by a camera held still: the shadows, the marble's
// glass, the light on tops and walls and the editor's highlight show on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "editor/EditorPlayEnv.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine_render/TestWindow.h"

namespace orbwander::test {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 1280;  // the size the play environment gives the screen
constexpr int kHeight = 720;

struct Rgb {
  double r = 0, g = 0, b = 0;
  double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

class LookRenderTest : public EditorPlayTest {
 protected:
  static void SetUpTestSuite() { window_ = render_test::OpenTestWindow(kWidth, kHeight); }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) {
      if (render_test::OnCi()) FAIL() << "CI=true but no OpenGL context: " << engine::Window::LastError();
      GTEST_SKIP() << "no OpenGL context can be had here (" << engine::Window::LastError() << "); skipped";
    }
    auto render = engine::RenderSystem::ForWindow(world, *window_);
    render_ = render.get();
    world.AddSubsystem(std::move(render));
  }

  // Plays, then holds the marble where it is put and the camera still, looking down at `at`.
  void PlayStill(const Vector3& at, float pitch, float distance) {
    Play();
    marble().GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::Camera* camera = engine::Camera::main();
    camera->GetComponent<CameraDriver>()->enabled = false;
    const float radians = glm::radians(pitch);
    camera->transform().SetPosition(at + Vector3(0, std::sin(radians), -std::cos(radians)) * distance);
    camera->transform().SetEulerAngles(Vector3(pitch, 0, 0));
  }
  void PutMarble(const Vector3& at) {
    marble().transform().SetPosition(at);
    Frames(2);
  }

  // The next frame as drawn.
  std::shared_ptr<engine::Texture> Snap() {
    const auto file = assets_.path() / ("shot" + std::to_string(shots_++) + ".png");
    render_->SaveScreenshot(file);
    world.RunFrame(kFrame);
    auto picture = engine::Texture::LoadFile(file);
    if (!picture) ADD_FAILURE() << "no picture saved";
    return picture;
  }
  // A pixel at a screen point (pixels, y up, as ScreenOf gives).
  static Rgb At(const engine::Texture& picture, int x, int y) {
    x = std::clamp(x, 0, picture.width() - 1);
    const int row = std::clamp(picture.height() - 1 - y, 0, picture.height() - 1);
    const std::uint8_t* p = &picture.pixels()[(static_cast<std::size_t>(row) * picture.width() + x) * 4];
    return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
  }
  // The mean colour of the few pixels round where a world point shows.
  Rgb Patch(const engine::Texture& picture, const Vector3& point, int reach = 2) const {
    const Vector2 p = ScreenOf(point);
    Rgb sum;
    int n = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const Rgb c = At(picture, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        ++n;
      }
    }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

  static std::unique_ptr<engine::Window> window_;
  engine::RenderSystem* render_ = nullptr;
  int shots_ = 0;
};

std::unique_ptr<engine::Window> LookRenderTest::window_;

// How a shadow darkens the ground round a point: over how many pixels, and how much at most.
struct Darkening {
  int pixels = 0;
  double deepest = 0;
};

TEST_F(LookRenderTest, TheShadowUnderARaisedMarbleIsSmallerAndLighter) {
  const Vector3 ground(3, 1, 3);
  PlayStill(ground, 50, 6);
  marble().GetComponent<engine::MeshRenderer>()->enabled = false;  // only its shadow shows
  PutMarble({3, 1.5f + 10, 3});                                    // far too high for a shadow
  const auto bare = Snap();
  const auto measure = [&](const engine::Texture& shot) {
    Darkening d;
    const Vector2 a = ScreenOf(ground + Vector3(-1.2f, 0, -1.2f)), b = ScreenOf(ground + Vector3(1.2f, 0, 1.2f));
    const Vector2 c = ScreenOf(ground + Vector3(-1.2f, 0, 1.2f)), e = ScreenOf(ground + Vector3(1.2f, 0, -1.2f));
    const int x0 = static_cast<int>(std::min({a.x, b.x, c.x, e.x})),
              x1 = static_cast<int>(std::max({a.x, b.x, c.x, e.x}));
    const int y0 = static_cast<int>(std::min({a.y, b.y, c.y, e.y})),
              y1 = static_cast<int>(std::max({a.y, b.y, c.y, e.y}));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double drop = At(*bare, x, y).luminance() - At(shot, x, y).luminance();
        if (drop > 4) ++d.pixels;
        d.deepest = std::max(d.deepest, drop);
      }
    }
    return d;
  };
  ASSERT_NE(bare, nullptr);
  PutMarble({3, 1.5f, 3});
  const auto restingShot = Snap();
  PutMarble({3, 1.5f + 2, 3});
  const auto raisedShot = Snap();
  ASSERT_NE(restingShot, nullptr);
  ASSERT_NE(raisedShot, nullptr);
  const Darkening resting = measure(*restingShot), raised = measure(*raisedShot);
  // On the ground: a plain dark patch, a good part of the ground under and round the marble.
  EXPECT_GT(resting.pixels, 2000);
  EXPECT_GT(resting.deepest, 40);
  EXPECT_GT(raised.pixels, 100);  // still there, two units up
  EXPECT_LT(raised.pixels, resting.pixels * 0.8);
  EXPECT_LT(raised.deepest, resting.deepest * 0.6);
}

TEST_F(LookRenderTest, TheMarblesPatternTurnsWithItAndItsHighlightStays) {
  const Vector3 centre(3, 1.5f, 3);
  PlayStill({3, 1, 3}, 40, 5);
  PutMarble(centre);
  const auto before = Snap();
  marble().transform().SetEulerAngles(Vector3(90, 0, 0));  // a quarter turn, as rolling a tile would
  Frames(2);
  const auto after = Snap();
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);

  const Vector2 middle = ScreenOf(centre);
  const float radius = glm::length(ScreenOf(centre + Vector3(0.5f, 0, 0)) - middle);
  ASSERT_GT(radius, 40);
  double changed = 0;
  int n = 0;
  Vector2 brightest[2] = {Vector2(0), Vector2(0)};
  double brightness[2] = {0, 0};
  int bluish = 0;
  for (int y = static_cast<int>(middle.y - radius); y <= static_cast<int>(middle.y + radius); ++y) {
    for (int x = static_cast<int>(middle.x - radius); x <= static_cast<int>(middle.x + radius); ++x) {
      if (glm::length(Vector2(x, y) - middle) > radius * 0.8f) continue;
      const Rgb a = At(*before, x, y), b = At(*after, x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      ++n;
      if (a.b > a.r + 30) ++bluish;
      for (int i = 0; i < 2; ++i) {
        const double l = (i == 0 ? a : b).luminance();
        if (l > brightness[i]) {
          brightness[i] = l;
          brightest[i] = Vector2(x, y);
        }
      }
    }
  }
  // The swirls moved with the turn, the glass stays blue, and the sun's highlight shines near
  // white on it, at the same place before and after.
  EXPECT_GT(changed / n, 30.0);
  EXPECT_GT(bluish, n / 2);
  EXPECT_GT(brightness[0], 225);
  EXPECT_GT(brightness[1], 225);
  EXPECT_LT(glm::length(brightest[0] - brightest[1]), radius * 0.3f);
}

TEST_F(LookRenderTest, WallsAreDarkerThanTopsUnderTheSamePicture) {
  // The walls get the tops' picture, so that only the light tells them apart.
  const auto textures = assets_.path() / "Texture";
  std::filesystem::copy_file(textures / "tile-grey.png", textures / "wall-yellow.png",
                             std::filesystem::copy_options::overwrite_existing);
  engine::Texture::ClearCache();
  PlayStill({3, 1, 1}, 35, 8);
  PutMarble({5, 1.5f, 5});
  const auto shot = Snap();
  ASSERT_NE(shot, nullptr);
  // The south wall of the first row faces the camera (and half the sun); the tops face the sky.
  const double top = Patch(*shot, {3, 1, 1}, 3).luminance();
  const double wall = Patch(*shot, {3, 0.4f, -0.5f}, 3).luminance();
  EXPECT_GT(top, 100);
  EXPECT_LT(wall, top * 0.85) << "wall " << wall << ", top " << top;
  EXPECT_GT(wall, top * 0.3);  // darker, not black
}

TEST_F(LookRenderTest, TheSelectedTileIsHighlightedWhilePausedAndNotOnceResumed) {
  constexpr TileKey kTile{3, 3};
  PlayStill({3, 1, 3}, 50, 6);
  PutMarble({5.5f, 1.5f, 5.5f});  // far enough for every edit: the highlight is green
  Pause();
  editor().currentSelection = kTile;
  Frames(2);
  ASSERT_EQ(Highlight().color, Editor::green);
  const Vector3 edges[] = {{2.53f, 1, 3}, {3.47f, 1, 3}, {3, 1, 2.53f}, {3, 1, 3.47f}};
  const auto greenEdges = [&](const engine::Texture& shot) {
    int n = 0;
    for (const Vector3& edge : edges) {
      const Rgb c = Patch(shot, edge, 1);
      if (c.g > c.r + 40 && c.g > c.b + 40) ++n;
    }
    return n;
  };
  const auto paused = Snap();
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(greenEdges(*paused), 4);
  // The fill inside the frame tints the top far less than the frame: the tile still reads as itself.
  const Rgb inside = Patch(*paused, {3, 1, 3}, 2), frame = Patch(*paused, edges[0], 1);
  EXPECT_LT(inside.g - inside.r, 0.4 * (frame.g - frame.r));

  gs().Resume();  // as the pause button does
  Frames(1);
  ASSERT_FALSE(gs().isPause());
  const auto resumed = Snap();
  ASSERT_NE(resumed, nullptr);
  EXPECT_EQ(greenEdges(*resumed), 0);
  // The top looks like its untouched neighbour again.
  const Rgb own = Patch(*resumed, {3, 1, 3}, 2), neighbour = Patch(*resumed, {2, 1, 3}, 2);
  EXPECT_NEAR(own.luminance(), neighbour.luminance(), 12);
}

}  // namespace
}  // namespace orbwander::test
