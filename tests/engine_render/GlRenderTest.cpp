// Draws small scenes on a real OpenGL context (SDL's offscreen driver and Mesa's software
// renderer where there is no display) and checks statistics of the saved frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

#include "SceneHelpers.h"
#include "engine_render/TestWindow.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SkyGrid.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/GameObject.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;

struct Colour {
  double r = 0, g = 0, b = 0;
  double brightness() const { return (r + g + b) / 3; }
};

class GlScene : public ::testing::Test {
 protected:
  // The window's size in pixels.
  virtual std::pair<int, int> WindowSize() const { return {kWidth, kHeight}; }

  void SetUp() override {
    const auto [width, height] = WindowSize();
    window_ = OpenTestWindow(width, height);
    if (!window_) {
      if (OnCi()) FAIL() << "CI=true but no OpenGL context: " << Window::LastError();
      GTEST_SKIP() << "no OpenGL context can be had here (" << Window::LastError() << "); render tests skipped";
    }
    world_ = std::make_unique<World>();
    auto render = RenderSystem::ForWindow(*world_, *window_);
    ASSERT_FALSE(render->headless()) << "the GL backend did not start";
    render_ = render.get();
    world_->AddSubsystem(std::move(render));
    render_->fog.enabled = false;
    render_->light.direction = {0, -1, 0};  // straight down: tops lit, walls in shade
    render_->light.color = {0.6f, 0.6f, 0.6f, 1};
    render_->light.ambient = {0.4f, 0.4f, 0.4f, 1};
    camera_ = AddMainCamera({0, 2, -6}, {0, 1, 0})->GetComponent<Camera>();
    camera_->sky.picture.clear();  // the plain gradient, unless a test asks for the clouds
  }
  void TearDown() override {
    world_.reset();  // before the window that its renderer draws into
    window_.reset();
  }

  // Draws one frame and returns it as saved in a PNG.
  std::shared_ptr<Texture> Shoot() {
    const auto file = std::filesystem::path(::testing::TempDir()) /
                      (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                       std::to_string(::getpid()) + ".png");
    std::filesystem::remove(file);
    render_->SaveScreenshot(file);
    world_->RunFrame(1.0 / 60);
    auto picture = Texture::LoadFile(file);
    EXPECT_NE(picture, nullptr) << "no screenshot at " << file;
    return picture;
  }

  // Mean colour (0..255) of the pixels within `radius` of a screen point (origin bottom left).
  static Colour Mean(const Texture& picture, Vector2 screen, int radius = 3) {
    Colour sum;
    int n = 0;
    const int cx = static_cast<int>(screen.x), cy = picture.height() - 1 - static_cast<int>(screen.y);
    for (int y = cy - radius; y <= cy + radius; ++y) {
      for (int x = cx - radius; x <= cx + radius; ++x) {
        if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) continue;
        const std::uint8_t* p = &picture.pixels()[(static_cast<std::size_t>(y) * picture.width() + x) * 4];
        sum.r += p[0];
        sum.g += p[1];
        sum.b += p[2];
        ++n;
      }
    }
    if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
  }
  Colour MeanAt(const Texture& picture, const Vector3& world, int radius = 3) const {
    return Mean(picture, Vector2(camera_->WorldToScreenPoint(world)), radius);
  }

  // The pink ground lit from above and the wall facing the camera in shade: texture x (ambient
  // + sun) = (255, 128, 128) on top, texture x ambient only on the wall.
  std::pair<Colour, Colour> ExpectLitGroundAndShadedWall(const Texture& picture) const {
    const Colour ground = MeanAt(picture, {-2.5f, 0, -1});
    const Colour wall = MeanAt(picture, {0, 1, 2});
    EXPECT_NEAR(ground.r, 255, 12);
    EXPECT_NEAR(ground.g, 128, 12);
    EXPECT_NEAR(wall.r, 102, 12);
    EXPECT_NEAR(wall.g, 51, 12);
    return {ground, wall};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<World> world_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
};

// A 2 by 2 picture: top row red, bottom row blue (rows from the top).
std::shared_ptr<Texture> RedOverBlue() {
  return std::make_shared<Texture>(2, 2,
                                   std::vector<std::uint8_t>{255, 40, 40, 255, 255, 40, 40, 255,  //
                                                             40, 40, 255, 255, 40, 40, 255, 255});
}

TEST_F(GlScene, ALitTexturedSceneShowsItsColoursAndLight) {
  const auto pinkish = Texture::Solid({1, 0.5f, 0.5f, 1});
  AddMeshObject("ground", Quad({-4, 0, -3}, {-4, 0, 5}, {4, 0, 5}, {4, 0, -3}), pinkish);
  // Facing the camera (-z); the light comes from straight above, so it is in shade.
  AddMeshObject("wall", Quad({-1, 0, 2}, {-1, 2, 2}, {1, 2, 2}, {1, 0, 2}), pinkish);
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), kWidth);
  EXPECT_EQ(picture->height(), kHeight);

  const auto [ground, wall] = ExpectLitGroundAndShadedWall(*picture);
  EXPECT_GT(ground.brightness(), wall.brightness() * 2);
  EXPECT_GT(wall.r, wall.b * 1.6) << "the texture's colour shows in shade too";

  // Above everything: the sky, bluish and bright.
  const Colour sky = Mean(*picture, {kWidth / 2.0f, kHeight - 4.0f});
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.brightness(), 120);
}

TEST_F(GlScene, TexturesAreTheRightWayUpAndBackFacesAreCulled) {
  // uv (0, 0) at the bottom left of the wall and of the picture.
  AddMeshObject("wall", Quad({-1, 0, 2}, {-1, 2, 2}, {1, 2, 2}, {1, 0, 2}), RedOverBlue());
  // Same place to the right, wound the other way: it faces away and is not drawn.
  GameObject* away = AddMeshObject("away", Quad({2, 0, 2}, {3, 0, 2}, {3, 2, 2}, {2, 2, 2}), nullptr);
  away->GetComponent<MeshRenderer>()->material().color = {1, 1, 0, 1};
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  const Colour top = MeanAt(*picture, {0, 1.7f, 2}, 2);
  const Colour bottom = MeanAt(*picture, {0, 0.3f, 2}, 2);
  EXPECT_GT(top.r, top.b * 2) << "top of the picture at the top of the wall";
  EXPECT_GT(bottom.b, bottom.r * 2);

  const Colour culled = MeanAt(*picture, {2.5f, 1, 2});
  EXPECT_GT(culled.b, culled.r) << "sky behind a back face, not yellow";

  // Turned round, the same quad is drawn.
  away->GetComponent<MeshFilter>()->mesh()->SetTriangles({0, 2, 1, 0, 3, 2});
  away->GetComponent<MeshFilter>()->mesh()->RecalculateNormals();
  const auto again = Shoot();
  ASSERT_TRUE(again);
  const Colour front = MeanAt(*again, {2.5f, 1, 2});
  EXPECT_GT(front.r, front.b * 2);
  EXPECT_GT(front.g, front.b * 2);
}

TEST_F(GlScene, TransparentShadersBlendOverWhatIsBehind) {
  AddMeshObject("wall", Quad({-3, 0, 2}, {-3, 2, 2}, {3, 2, 2}, {3, 0, 2}), Texture::Solid({1, 0, 0, 1}));
  // In front of the wall's left part: the ghost shader takes the colour's alpha.
  GameObject* ghost =
      AddMeshObject("ghost", Quad({-2.5f, 0.5f, 1}, {-2.5f, 1.5f, 1}, {-1.5f, 1.5f, 1}, {-1.5f, 0.5f, 1}),
                    Texture::Solid({0, 0, 1, 1}), Shader::kGhost);
  ghost->GetComponent<MeshRenderer>()->material().color = {1, 1, 1, 0.5f};
  // Right part: the vertex-lit transparent shader takes the texture's alpha (here none: 0).
  AddMeshObject("internal", Quad({1.5f, 0.5f, 1}, {1.5f, 1.5f, 1}, {2.5f, 1.5f, 1}, {2.5f, 0.5f, 1}),
                Texture::Solid({0, 1, 0, 0}), Shader::kTransparentVertexLit);
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  const Colour mixed = MeanAt(*picture, {-2, 1, 1});
  EXPECT_NEAR(mixed.r, mixed.b, 15) << "half the red wall, half the blue ghost";
  EXPECT_GT(mixed.r, 30);
  const Colour clear = MeanAt(*picture, {2, 1, 1});
  EXPECT_GT(clear.r, 80);
  EXPECT_LT(clear.g, 10) << "a fully transparent texel shows only what is behind";
}

// An inside face with nothing round it: it must show only within the faded square's picture,
// also in a scene drawn at a smaller scale.
TEST_F(GlScene, InsideFacesShowOnlyThroughSeeThroughOnes) {
  GameObject* inside = AddMeshObject("INTERNALNORTH", Quad({-3, 0, 2}, {-3, 2, 2}, {3, 2, 2}, {3, 0, 2}),
                                     Texture::Solid({1, 0, 0, 1}), Shader::kTransparentVertexLit);
  inside->GetComponent<MeshRenderer>()->SetInterior(true);
  GameObject* faded = AddMeshObject("UP", Quad({-2.5f, 0.5f, 1}, {-2.5f, 1.5f, 1}, {-1.5f, 1.5f, 1}, {-1.5f, 0.5f, 1}),
                                    Texture::Solid({0, 0, 1, 1}), Shader::kGhost);
  faded->GetComponent<MeshRenderer>()->material().color = {1, 1, 1, 0.5f};
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    render_->quality.renderScale = scale;
    const auto picture = Shoot();
    ASSERT_TRUE(picture);
    const Colour through = MeanAt(*picture, {-2, 1, 1});
    // The face in shade (ambient only), half covered by the square's blue.
    EXPECT_GT(through.r, 30) << "the inside face behind the faded square";
    EXPECT_NEAR(through.r, through.b, 15);
    for (const Vector3 beside : {Vector3(-0.5f, 1, 2), Vector3(2, 1, 2), Vector3(-2, 1.8f, 2)}) {
      const Colour sky = MeanAt(*picture, beside, 1);
      EXPECT_GT(sky.b, sky.r + 40) << "sky, not the inside face, at " << beside.x << ", " << beside.y;
    }
  }
}

// Only the sky cells reaching above the depth below the horizon are drawn; the rest of the
// picture must be the clear colour, `below`, still; the sky above a tilted horizon a gradient
// to the zenith colour, and just under the horizon one from the haze into the depth.
TEST_F(GlScene, TheSkyIsAGradientFromTheHazeUpToTheZenithAndDownIntoTheDepth) {
  camera_->transform().SetPosition({0, 2, 0});
  camera_->transform().LookAt({0, 2.6f, 10}, glm::normalize(Vector3(0.5f, 1, 0)));  // rolled, looking up a little
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  const Vector4 h = camera_->sky.horizon * 255.0f, t = camera_->sky.top * 255.0f, d = camera_->sky.below * 255.0f;
  auto towardsTop = [&](const Colour& c) { return (c.b - h.b) / (t.b - h.b); };  // 0 at the horizon, 1 at the zenith
  auto towardsBelow = [&](const Colour& c) { return (c.r - h.r) / (d.r - h.r); };
  int deep = 0, under = 0, above = 0;
  for (float y = 4; y < kHeight; y += 16) {
    for (float x = 4; x < kWidth; x += 16) {
      const Vector3 ray = camera_->ScreenPointToRay({x, y, 0}).direction;
      const Colour c = Mean(*picture, {x, y}, 0);
      if (ray.y < -SkyGrid::kBelow - 0.1f) {  // clear of the cells the edge crosses, whose corners blend
        ++deep;
        EXPECT_NEAR(c.r, d.r, 2) << x << "," << y;
        EXPECT_NEAR(c.b, d.b, 2) << x << "," << y;
      } else if (ray.y < -0.03f && ray.y > -SkyGrid::kBelow + 0.02f) {
        ++under;
        EXPECT_GT(towardsBelow(c), 0.03f) << x << "," << y << " should be on the way down into the depth";
        EXPECT_LT(towardsBelow(c), 0.97f) << x << "," << y << " should be on the way down into the depth";
      } else if (ray.y > 0.2f) {
        ++above;
        EXPECT_GT(towardsTop(c), 0.5f * std::sqrt(ray.y))
            << x << "," << y << " should be on the way to the zenith colour";
      }
    }
  }
  EXPECT_GT(deep, 10);
  EXPECT_GT(under, 5);
  EXPECT_GT(above, 20);
}

// Past 65,536 vertices a mesh needs 32-bit indices: its last triangles must still show, in a
// chunk's batch and drawn alone.
TEST_F(GlScene, MeshesOfManyVerticesDrawTheirLastTriangles) {
  std::vector<Vector3> vertices;
  std::vector<std::int32_t> triangles;
  auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const auto base = static_cast<std::int32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int i = 0; i < 16400; ++i) {  // small squares far off to the side, out of view
    const float x = 100 + 0.001f * static_cast<float>(i);
    quad({x, 0, 0}, {x, 0, 0.5f}, {x + 0.5f, 0, 0.5f}, {x + 0.5f, 0, 0});
  }
  quad({-1, 0, 2}, {-1, 2, 2}, {1, 2, 2}, {1, 0, 2});  // the wall the camera sees, last
  ASSERT_GT(vertices.size(), 65536u);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  GameObject* big = AddMeshObject("big", mesh, Texture::Solid({0.1f, 1, 0.1f, 1}));
  const auto batched = Shoot();
  big->transform().SetPosition({0.1f, 0, 0});  // moving now: drawn on its own
  const auto alone = Shoot();
  ASSERT_TRUE(batched && alone);
  EXPECT_EQ(render_->stats().looseRenderers, 1u);
  for (const auto* picture : {batched.get(), alone.get()}) {
    const Colour wall = MeanAt(*picture, {-0.5f, 1, 2});
    EXPECT_GT(wall.g, wall.r * 2) << "the green wall, not the sky";
    EXPECT_GT(wall.g, wall.b * 2);
  }
}

// A floor of many small squares facing up, centred on (x, z): n by n of them, two triangles each.
std::shared_ptr<Mesh> FineUpSquare(float x, float z, float size, int n) {
  std::vector<Vector3> vertices;
  std::vector<std::int32_t> triangles;
  const float step = size / static_cast<float>(n), x0 = x - size / 2, z0 = z - size / 2;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float a = x0 + step * static_cast<float>(i), b = z0 + step * static_cast<float>(j);
      const auto base = static_cast<std::int32_t>(vertices.size());
      vertices.insert(vertices.end(), {{a, 0, b}, {a, 0, b + step}, {a + step, 0, b + step}, {a + step, 0, b}});
      triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}

// The renderer hands a big frame over in parts while it is still sending it: every part must
// show, batched and drawn alone, and a see-through draw after them must blend over them.
TEST_F(GlScene, AFrameOfManyTrianglesShowsEveryDrawAndBlendsOverThem) {
  const auto red = Texture::Solid({1, 0, 0, 1}), blue = Texture::Solid({0, 0, 1, 1});
  std::vector<GameObject*> tiles;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {  // 1,800 triangles each
      tiles.push_back(
          AddMeshObject("tile", FineUpSquare(2.0f * static_cast<float>(i - 1), 2.0f * static_cast<float>(j - 1), 2, 30),
                        (i + j) % 2 ? blue : red));
    }
  }
  GameObject* ghost = AddMeshObject(
      "ghost", Quad({1.2f, 0.05f, -2.8f}, {1.2f, 0.45f, -2.8f}, {1.8f, 0.45f, -2.8f}, {1.8f, 0.05f, -2.8f}),
      Texture::Solid({0, 1, 0, 1}), Shader::kGhost);
  ghost->GetComponent<MeshRenderer>()->material().color = {1, 1, 1, 0.5f};
  const auto batched = Shoot();
  for (GameObject* tile : tiles) tile->transform().SetPosition({0, 0.001f, 0});  // moving now: drawn alone
  const auto alone = Shoot();
  ASSERT_TRUE(batched && alone);
  EXPECT_GE(render_->stats().trianglesDrawn, 9u * 1800u);
  for (const auto* picture : {batched.get(), alone.get()}) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Off the centre, clear of the ghost low in front of the near right tile.
        const Colour c =
            MeanAt(*picture, {2.0f * static_cast<float>(i - 1) + 0.5f, 0, 2.0f * static_cast<float>(j - 1) + 0.5f}, 1);
        const bool isBlue = (i + j) % 2 != 0;
        EXPECT_GT(isBlue ? c.b : c.r, 150) << "tile " << i << "," << j;
        EXPECT_LT(isBlue ? c.r : c.b, 20) << "tile " << i << "," << j;
      }
    }
    const Colour mixed = MeanAt(*picture, {1.5f, 0.25f, -2.8f}, 1);
    EXPECT_GT(mixed.g, 30) << "the green ghost over the floor";
    EXPECT_GT(mixed.r, 60) << "the red floor through the ghost";
    EXPECT_LT(mixed.r, 200) << "the floor half covered";
  }
}

TEST_F(GlScene, FogFadesFarGeometryIntoTheHorizon) {
  AddMeshObject("wall", Quad({-3, 0, 2}, {-3, 2, 2}, {3, 2, 2}, {3, 0, 2}), Texture::Solid({1, 0, 0, 1}));
  const auto clear = Shoot();
  render_->fog = FogSettings{true, 1, 9};  // the wall is about 8 away: nearly all fog
  const auto foggy = Shoot();
  ASSERT_TRUE(clear && foggy);
  const Vector4 h = camera_->sky.horizon * 255.0f;
  auto distance = [&h](const Colour& c) { return std::abs(c.r - h.r) + std::abs(c.g - h.g) + std::abs(c.b - h.b); };
  EXPECT_LT(distance(MeanAt(*foggy, {0, 1, 2})), distance(MeanAt(*clear, {0, 1, 2})) / 4);
}

// A time bar or a loading bar: the coloured part of an image grows with its fill fraction.
TEST_F(GlScene, ImageFillFractionsDrawProportionalBars) {
  Screen::SetSize(kWidth, kHeight);
  world_->GetSubsystem<UiSystem>().SetTarget(&render_->overlay());
  GameObject* canvas = GameObject::Create("GUI");
  canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
  const float fills[] = {0.25f, 0.5f, 0.8f, 1.0f};
  constexpr float kBarWidth = 200, kLeft = 28;
  for (int i = 0; i < 4; ++i) {
    GameObject* bar = GameObject::Create("bar", canvas);
    auto& rect = RectTransform::Of(*bar);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({kBarWidth, 20});
    rect.SetAnchoredPosition({kLeft, 20.0f + 40.0f * static_cast<float>(i)});
    auto* image = bar->AddComponent<Image>();
    image->color = {0, 1, 0, 1};
    image->fillAmount = fills[i];
  }
  world_->RunFrame(1.0 / 60);  // the interface lays itself out
  const auto frame = Shoot();
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  ASSERT_TRUE(frame);
  for (int i = 0; i < 4; ++i) {
    const int y = 30 + 40 * i;
    int green = 0;
    for (int x = 0; x < frame->width(); ++x) {
      const Colour c = Mean(*frame, {static_cast<float>(x), static_cast<float>(y)}, 0);
      if (c.g > 200 && c.r < 60 && c.b < 60) ++green;
    }
    EXPECT_NEAR(green, kBarWidth * fills[i], 3) << "fill " << fills[i];
  }
}

TEST_F(GlScene, TheOverlayIsDrawnOnTopInOrder) {
  AddMeshObject("wall", Quad({-3, 0, 2}, {-3, 2, 2}, {3, 2, 2}, {3, 0, 2}), Texture::Solid({1, 0, 0, 1}));
  OverlayQuad green;
  green.min = {0, 0};
  green.max = {40, 40};
  green.color = {0, 1, 0, 1};
  OverlayQuad halfWhite = green;
  halfWhite.min = {20, 0};
  halfWhite.color = {1, 1, 1, 0.5f};
  OverlayQuad picture;
  picture.min = {100, 100};
  picture.max = {140, 140};
  picture.texture = RedOverBlue();
  render_->overlay().Add(green);
  render_->overlay().Add(halfWhite);
  render_->overlay().Add(picture);
  const auto frame = Shoot();
  ASSERT_TRUE(frame);
  const Colour g = Mean(*frame, {10, 20});
  EXPECT_GT(g.g, 240);
  EXPECT_LT(g.r, 15);
  const Colour blended = Mean(*frame, {30, 20});
  EXPECT_NEAR(blended.r, 128, 12);
  EXPECT_GT(blended.g, 240);
  // The picture's top row (v = 0) at the quad's top.
  const Colour top = Mean(*frame, {120, 132});
  const Colour bottom = Mean(*frame, {120, 108});
  EXPECT_GT(top.r, top.b * 2);
  EXPECT_GT(bottom.b, bottom.r * 2);

  // Drawn once: the next frame has no overlay unless the interface adds it again.
  const auto next = Shoot();
  ASSERT_TRUE(next);
  EXPECT_GT(Mean(*next, {10, 20}).r, 100) << "the green quad is gone";
}

TEST_F(GlScene, TheTargetFollowsTheWindowSize) {
  window_->SetSize(200, 120);
  world_->RunFrame(1.0 / 60);
  EXPECT_EQ(camera_->pixelWidth(), 200);
  EXPECT_EQ(camera_->pixelHeight(), 120);
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 200);
  EXPECT_EQ(picture->height(), 120);
}

TEST_F(GlScene, ReleasedBatchesLeaveTheGpu) {
  GameObject* root = GameObject::Create("tiles");
  for (int x = -20; x < 20; x += 2)
    AddMeshObject("UP", UpSquare(static_cast<float>(x), 5), nullptr, Shader::kDiffuse, root);
  world_->RunFrame(1.0 / 60);
  auto& gl = dynamic_cast<GlBackend&>(render_->backend());
  EXPECT_GT(gl.gpuBatches(), 1u);
  DestroyImmediate(root);
  world_->RunFrame(1.0 / 60);
  EXPECT_EQ(gl.gpuBatches(), 0u);
}

TEST_F(GlScene, ShadersCompileAsDesktopAndEmbeddedGlsl) {
  EXPECT_EQ(GlBackend::CheckPrograms(GlslDialect::Core330), "");
  EXPECT_EQ(GlBackend::CheckPrograms(GlslDialect::Es300), "");
}

}  // namespace

namespace {

// A window this large draws minified mipmapped textures from their nearest texel (a cheaper
// fetch): they must still show their picture, near and far, never the black of a texture
// whose levels the sampler does not match.
class GlLargeScene : public GlScene {
 protected:
  std::pair<int, int> WindowSize() const override { return {1600, 900}; }
};

TEST_F(GlLargeScene, StillShowsEveryTextureNearAndFar) {
  ASSERT_GE(static_cast<std::int64_t>(window_->width()) * window_->height(), QualitySettings::kPointTexelsFromPixels);
  std::vector<std::uint8_t> pink(64 * 64 * 4);
  for (std::size_t i = 0; i < pink.size(); i += 4) {
    pink[i] = 255;
    pink[i + 1] = 120;
    pink[i + 2] = 160;
    pink[i + 3] = 255;
  }
  AddMeshObject("far", Quad({-1, 0, 30}, {-1, 2, 30}, {1, 2, 30}, {1, 0, 30}), std::make_shared<Texture>(64, 64, pink));
  AddMeshObject("near", Quad({-3, 0, 2}, {-3, 2, 2}, {-1, 2, 2}, {-1, 0, 2}), RedOverBlue());
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  const Colour far = MeanAt(*picture, {0, 1, 30}, 2);
  EXPECT_NEAR(far.r, 255 * 0.4, 25) << "the far wall in shade, pink, not black";
  EXPECT_GT(far.b, far.g);
  const Colour top = MeanAt(*picture, {-2, 1.7f, 2}, 4), bottom = MeanAt(*picture, {-2, 0.3f, 2}, 4);
  EXPECT_GT(top.r, top.b * 2);
  EXPECT_GT(bottom.b, bottom.r * 2);
}

TEST_F(GlScene, ARenderScaleDrawsTheSameSceneSmallerAndTheInterfaceAtFullSize) {
  const auto pinkish = Texture::Solid({1, 0.5f, 0.5f, 1});
  AddMeshObject("ground", Quad({-4, 0, -3}, {-4, 0, 5}, {4, 0, 5}, {4, 0, -3}), pinkish);
  AddMeshObject("wall", Quad({-1, 0, 2}, {-1, 2, 2}, {1, 2, 2}, {1, 0, 2}), pinkish);
  std::shared_ptr<Texture> full;
  for (float scale : {1.0f, 0.75f, 0.5f}) {
    SCOPED_TRACE(scale);
    render_->quality.renderScale = scale;
    OverlayQuad green;
    green.min = {0, 0};
    green.max = {41, 41};  // an edge that falls inside a pixel of the smaller pictures
    green.color = {0, 1, 0, 1};
    render_->overlay().Add(green);
    const auto picture = Shoot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), kWidth);
    EXPECT_EQ(picture->height(), kHeight);
    ExpectLitGroundAndShadedWall(*picture);
    const Colour sky = Mean(*picture, {kWidth / 2.0f, kHeight - 4.0f});
    EXPECT_GT(sky.b, sky.r);
    // The interface is not scaled: its last column is all green, the next one not at all.
    EXPECT_LT(Mean(*picture, {40, 20}, 0).r, 15);
    EXPECT_GT(Mean(*picture, {41, 20}, 0).r, 100);
    if (!full) {
      full = picture;
      continue;
    }
    // The smaller scene is stretched over the whole window: each quarter of the window (clear
    // of the green square) looks as it does at full size.
    for (const Vector2 quarter :
         {Vector2(0.25f, 0.75f), Vector2(0.75f, 0.25f), Vector2(0.75f, 0.75f), Vector2(0.4f, 0.25f)}) {
      const Vector2 at(quarter.x * kWidth, quarter.y * kHeight);
      const Colour small = Mean(*picture, at, kHeight / 5), big = Mean(*full, at, kHeight / 5);
      EXPECT_NEAR(small.r, big.r, 8) << at.x << "," << at.y;
      EXPECT_NEAR(small.g, big.g, 8) << at.x << "," << at.y;
      EXPECT_NEAR(small.b, big.b, 8) << at.x << "," << at.y;
    }
    // Its far corners too: the top right corner is sky, as at full size.
    const Colour corner = Mean(*picture, {kWidth - 2.0f, kHeight - 2.0f}, 1);
    const Colour fullCorner = Mean(*full, {kWidth - 2.0f, kHeight - 2.0f}, 1);
    EXPECT_NEAR(corner.b, fullCorner.b, 10);
  }
}

// The clouds as the game has them: the sky melts into the horizon colour, the fog colour, at
// the horizon and just under it, where the fogged ground ends (nothing is drawn past the fog's
// end), so the two meet without a seam; away from the horizon, above and below it, the sky has
// colour and clouds of its own, not one flat colour.
TEST_F(GlScene, TheCloudySkyHazesIntoTheFogAtTheHorizonAndHasDepthAwayFromIt) {
  const std::string clouds = SkySettings{}.picture;
  ASSERT_FALSE(clouds.empty());
  ASSERT_TRUE(Texture::Load(clouds)) << "the packaged sky picture " << clouds << " is missing";
  camera_->sky.picture = clouds;
  camera_->transform().SetPosition({0, 2, 0});
  camera_->transform().LookAt({0, 1.2f, 10});  // a little down: the horizon above the middle
  const auto picture = Shoot();
  ASSERT_TRUE(picture);
  const Vector4 h = camera_->sky.horizon * 255.0f;
  auto fromHorizon = [&h](const Colour& c) {
    return std::max({std::abs(c.r - h.r), std::abs(c.g - h.g), std::abs(c.b - h.b)});
  };
  int nearHorizon = 0, justBelow = 0, aboveCount = 0, belowCount = 0;
  double darkest = 255, brightest = 0, bluest = -255;
  for (float y = 2; y < kHeight; y += 4) {
    for (float x = 8; x < kWidth; x += 24) {
      const float up = camera_->ScreenPointToRay({x, y, 0}).direction.y;
      const Colour c = Mean(*picture, {x, y}, 0);
      if (std::abs(up) < 0.015f) {
        ++nearHorizon;
        EXPECT_LT(fromHorizon(c), 6) << x << "," << y << " at the horizon";
      } else if (up < 0 && up > -0.025f) {  // where fogged ground a few steps below the eye ends
        ++justBelow;
        EXPECT_LT(fromHorizon(c), 12) << x << "," << y << " just below the horizon";
      } else if (up > 0.3f) {
        ++aboveCount;
        darkest = std::min(darkest, c.brightness());
        brightest = std::max(brightest, c.brightness());
        bluest = std::max(bluest, c.b - c.r);
      } else if (up < -0.35f) {
        ++belowCount;
        EXPECT_GT(fromHorizon(c), 12) << x << "," << y << " should be the depth below, not the haze";
      }
    }
  }
  EXPECT_GT(nearHorizon, 8);
  EXPECT_GT(justBelow, 4);
  EXPECT_GT(aboveCount, 20);
  EXPECT_GT(belowCount, 20);
  EXPECT_GT(brightest - darkest, 20) << "clouds and blue between them, not one flat colour";
  // Between the clouds up there the sky is a deeper blue than the haze.
  EXPECT_GT(bluest, (h.b - h.r) + 15);
}

}  // namespace
