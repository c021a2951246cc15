/*
 * Checks when faces marked as interior are drawn: they are left out unless the camera sees inside
 * or an ordinary see-through face covers them on the screen, and then they are cut to that face's
 * rectangle. The parameterised test drives SceneBatcher by hand, Sync and then Collect, and reads
 * the draw items. The tests of the flag, the camera check and the decal go through RenderSystem,
 * mostly by running whole frames and reading its statistics. ScreenRectOf supplies the expected
 * rectangle and has a test of its own.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <ostream>

#include "SceneHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneBatcher.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr double kFrame = 1.0 / 60;
const Vector3 kEye{0, 10, -10};

// With a 90 degree view and an aspect of 1, a point's distance from the middle of the screen is
// its sideways offset over its depth: 12 to the side at depth 24 lands halfway to the edge.
Matrix4 ClipFromWorld() {
  return glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 500.0f) *
         glm::lookAt(kEye, Vector3(0, 0, 10), Vector3(0, 1, 0));
}

// The face lies at height 0, above the ground at -1. Its texture has alpha 0.6, yet as an inside
// face it must not count as something to look through, or the case with nothing see-through would
// draw it.
GameObject* AddInside(const char* name, float x, std::string_view shader = Shader::kTransparentVertexLit) {
  GameObject* object = AddMeshObject(name, UpSquare(x, 10), Texture::Solid({0.5f, 0.5f, 0.5f, 0.6f}), shader);
  object->GetComponent<MeshRenderer>()->SetInterior(true);
  return object;
}

// leftDrawn and rightDrawn count blended batches. leftDrawn is also the count expected of the
// opaque inside face, which lies next to the left one.
struct InsideCase {
  const char* what;
  bool seeThroughOnLeft;    // a faded square in front of the left inside face
  bool seeThroughIsInside;  // ... which is itself an inside face
  bool seesInterior;        // the camera says it sees inside
  int leftDrawn, rightDrawn;
  bool scissored;
};

// GoogleTest finds this by argument-dependent lookup and names the case by its text in a failure,
// instead of dumping its bytes.
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.what; }

class InsideFaces : public ::testing::TestWithParam<InsideCase> {};

// Two inside faces in chunks of their own, left and right on the screen, over opaque ground.
TEST_P(InsideFaces, AreDrawnOnlyWhereTheyCanShow) {
  const InsideCase& c = GetParam();
  World world;
  AddMeshObject("ground", UpSquare(0, 10, -1, 40));
  AddInside("left", -12);
  AddInside("right", 12);
  // It spans x -11.5 to -10.5, right beside the left face's -12.5 to -11.5, so one faded square
  // opens the view to both.
  AddInside("opaque left", -11, Shader::kDiffuse);
  GameObject* faded = nullptr;
  if (c.seeThroughOnLeft) {
    // It spans x -13 to -11 and z 7 to 9 at height 1, nearer to the camera than the inside faces.
    faded = AddMeshObject("faded", UpSquare(-12, 8, 1, 2), nullptr, Shader::kGhost);
    faded->GetComponent<MeshRenderer>()->material().color.a = 0.4f;
    faded->GetComponent<MeshRenderer>()->SetInterior(c.seeThroughIsInside);
  }
  SceneBatcher batcher(world);
  // Comes after the last object and flag are set and before Collect, so that the frame describes
  // the finished scene.
  batcher.Sync();
  FrameDescription frame;
  batcher.Collect(ClipFromWorld(), kEye, 1000, frame, Vector3(0), c.seesInterior);

  int left = 0, right = 0, opaque = 0;
  for (const DrawItem& item : frame.transparent) {
    // The faded square is blended too and lands in this list; unless it is marked inside, it is
    // passed over here.
    if (!item.interior) continue;
    // Left and right lie in different chunks: the batch's first corner tells which.
    (item.batch->positions.front().x < 0 ? left : right) += 1;
    EXPECT_EQ(item.scissored, c.scissored) << c.what;
    if (item.scissored) {
      // The faded square's own box: centre (-12, 1, 8), half its side of 2 in x and z, and no
      // height.
      const ScreenRect expected = ScreenRectOf(Bounds{{-12, 1, 8}, {1, 0, 1}}, ClipFromWorld());
      EXPECT_EQ(item.screenRect.min, expected.min) << "drawn only where the faded square is";
      EXPECT_EQ(item.screenRect.max, expected.max);
    }
  }
  // The ground is in this list as well but is not interior, so it adds 0.
  for (const DrawItem& item : frame.opaque) opaque += item.interior ? 1 : 0;
  EXPECT_EQ(left, c.leftDrawn) << c.what;
  EXPECT_EQ(right, c.rightDrawn) << c.what;
  EXPECT_EQ(opaque, c.leftDrawn) << "an opaque inside face follows the same rule";
  // A faded square marked inside is a fourth inside face. With it merely faded, 3 - 1 - 0 - 1 = 1
  // is left out, the right one; with it marked, all 4 are.
  const int insideFaces = c.seeThroughOnLeft && c.seeThroughIsInside ? 4 : 3;
  EXPECT_EQ(batcher.stats().interiorLeftOut, static_cast<std::size_t>(insideFaces - left - right - opaque));
  EXPECT_EQ(batcher.stats().drawItems, frame.opaque.size() + frame.transparent.size());
}

// Seeing inside wins over the cut: in the last case both sides are drawn unscissored although
// something is faded. Tests are named by index because a test name cannot hold the spaces in what.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsideFaces,
    ::testing::Values(InsideCase{"nothing see-through", false, false, false, 0, 0, false},
                      InsideCase{"a faded square over the left one", true, false, false, 1, 0, true},
                      InsideCase{"the faded square is an inside face itself", true, true, false, 0, 0, false},
                      InsideCase{"the camera sees inside", false, false, true, 1, 1, false},
                      InsideCase{"the camera sees inside and something is faded", true, false, true, 1, 1, false}),
    [](const ::testing::TestParamInfo<InsideCase>& p) { return "case" + std::to_string(p.index); });

TEST(InsideFaceFlag, TakesEffectInTheNextFrameAndTheRenderSystemAsksTheCamerasCheck) {
  World world;
  AddMainCamera(kEye, {0, 0, 10});
  auto& render = world.GetSubsystem<RenderSystem>();
  render.fog.enabled = false;
  AddMeshObject("ground", UpSquare(0, 10, -1, 4));
  GameObject* side = AddMeshObject("side", UpSquare(0, 10), nullptr, Shader::kTransparentVertexLit);
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
  // Two triangles for the ground and two for the side.
  EXPECT_EQ(render.stats().trianglesDrawn, 4u);

  side->GetComponent<MeshRenderer>()->SetInterior(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().trianglesDrawn, 2u) << "marked after quiet frames, left out at once";
  EXPECT_EQ(render.stats().interiorLeftOut, 1u);

  int asked = 0;
  float range = 0;
  // The check holds references to asked and range, so both must outlive its last call; it is taken
  // out again below.
  render.SetCameraSeesInterior([&](const Camera& camera, float drawnRange) {
    ++asked;
    range = drawnRange;
    // False from the eye's height of 10, so the side stays left out; true once the camera is moved
    // to -1.
    return camera.transform().position().y < 0;
  });
  world.RunFrame(kFrame);
  EXPECT_EQ(asked, 1) << "once a frame";
  EXPECT_EQ(range, Camera::main()->farClipPlane) << "no fog: as far as the far plane";
  render.fog = FogSettings{true, 10, 30};
  world.RunFrame(kFrame);
  EXPECT_EQ(range, 30.0f) << "to the end of the fog";
  EXPECT_EQ(render.stats().trianglesDrawn, 2u);
  Camera::main()->transform().SetPosition({0, -1, -10});
  Camera::main()->transform().LookAt({0, 0, 10});
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().interiorLeftOut, 0u) << "the camera stands below: inside faces are drawn";

  // Without a check an inside face would be left out again, as it was at first, so the zero below
  // shows that clearing the flag took effect.
  render.SetCameraSeesInterior(nullptr);
  side->GetComponent<MeshRenderer>()->SetInterior(false);
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().interiorLeftOut, 0u);
  EXPECT_EQ(render.stats().drawItems, 2u) << "an ordinary side again";
}

// One check serves the world: a second owner taking it over while the first still lives means
// one of the two is no longer heard, which the log must say.
TEST(InteriorCheck, ReplacingACheckStillInUseIsLogged) {
  // LiveOwner and SameOwner are set up alike; they differ in who sets the next check, second or
  // first.
  enum class Before { None, Unowned, LiveOwner, GoneOwner, SameOwner };
  const struct {
    const char* what;
    Before before;
    bool newCheck;  // false: the check is cleared
    bool warned;
  } cases[] = {
      {"the first check", Before::None, true, false},
      {"over one without owner", Before::Unowned, true, true},
      {"over a live owner's", Before::LiveOwner, true, true},
      {"over the check of an owner that is gone", Before::GoneOwner, true, false},
      {"its owner renewing it", Before::SameOwner, true, false},
      {"clearing a live owner's", Before::LiveOwner, false, false},
  };
  for (const auto& c : cases) {
    World world;
    auto& render = world.GetSubsystem<RenderSystem>();
    AddMainCamera(kEye, {0, 0, 10});
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    // Ignores camera and range, so the answer alone tells which check was asked: the old ones say
    // false, the new one true.
    const auto answers = [](bool answer) { return [answer](const Camera&, float) { return answer; }; };
    switch (c.before) {
      case Before::None: break;
      case Before::Unowned: render.SetCameraSeesInterior(answers(false)); break;
      case Before::LiveOwner:
      case Before::SameOwner: render.SetCameraSeesInterior(answers(false), first); break;
      case Before::GoneOwner:
        render.SetCameraSeesInterior(answers(false), first);
        // From here on first must not be used; only SameOwner reads it below, and there it is
        // still alive.
        DestroyImmediate(first);
        break;
    }
    // Opened after the earlier check is in place, so only messages from the replacement count.
    LogCapture log;
    GameObject* owner = c.before == Before::SameOwner ? first : second;
    render.SetCameraSeesInterior(c.newCheck ? answers(true) : RenderSystem::InteriorCheck{}, owner);
    EXPECT_EQ(log.Contains("replaces the first"), c.warned) << c.what << ": " << log.text();
    EXPECT_EQ(render.HasCameraSeesInterior(), c.newCheck) << c.what;
    // A cleared check is expected to answer false, the same as a camera that does not see inside.
    EXPECT_EQ(render.CameraSeesInterior(*Camera::main(), 10), c.newCheck) << c.what << ": the newest check answers";
  }
}

TEST(ScreenRect, BoundsABoxOnTheScreenAndTheWholeViewWhenTheBoxReachesBehind) {
  const Matrix4 clip = ClipFromWorld();
  // Straight ahead: round the middle of the screen.
  const ScreenRect ahead = ScreenRectOf(Bounds{{0, 0, 10}, {1, 1, 1}}, clip);
  ASSERT_FALSE(ahead.empty());
  // The box is centred on the point the camera looks at, so its image lies on both sides of 0. It
  // reaches about 0.05 each way: 1 over a depth of about 21.
  EXPECT_LT(ahead.min.x, 0);
  EXPECT_GT(ahead.max.x, 0);
  EXPECT_GT(ahead.min.x, -1);
  EXPECT_LT(ahead.max.x, 1);
  // Reaching behind the camera: the corners' images would not bound it.
  const ScreenRect round = ScreenRectOf(Bounds{kEye, {1, 1, 1}}, clip);
  EXPECT_EQ(round.min, Vector2(-1, -1));
  EXPECT_EQ(round.max, Vector2(1, 1));
  // Far off to the side: nowhere on the screen.
  const ScreenRect beside = ScreenRectOf(Bounds{{300, 0, 10}, {1, 1, 1}}, clip);
  // 300 to the side at a depth of about 22 is more than 13 times the half width of the view.
  EXPECT_TRUE(beside.empty());
  EXPECT_FALSE(beside.Overlaps(ScreenRect::Whole()));

  // A default rectangle is empty, which makes it the starting value for a union.
  ScreenRect both;
  EXPECT_TRUE(both.empty());
  both.Add(beside);
  EXPECT_TRUE(both.empty()) << "adding nothing keeps it empty";
  both.Add(ahead);
  both.Add(ScreenRect{{0.5f, 0.5f}, {0.9f, 0.9f}});
  EXPECT_EQ(both.min, ahead.min);
  EXPECT_EQ(both.max, Vector2(0.9f, 0.9f));
  // Right of the first part and below the second: inside the union only.
  ASSERT_LT(ahead.max.x, 0.85f);
  // About 0.06 below the middle and 0.85 to 0.95 across: past the first part's 0.05, under the
  // second part's 0.5, yet within the union, which reaches 0.9 across.
  const ScreenRect between{{0.85f, ahead.min.y}, {0.95f, ahead.min.y + 0.01f}};
  EXPECT_FALSE(between.Overlaps(ahead));
  EXPECT_TRUE(both.Overlaps(between)) << "the union, not just its parts";
}

}  // namespace

// A decal (a shadow on the ground) is blended like a see-through side, but nothing behind it
// shows through it: inside faces stay left out.
TEST(InsideFaceFlag, ADecalOpensNoViewInside) {
  World world;
  AddMainCamera(kEye, {0, 0, 10});
  auto& render = world.GetSubsystem<RenderSystem>();
  render.fog.enabled = false;
  GameObject* inside = AddMeshObject("inside", UpSquare(0, 10, -1, 4));
  inside->GetComponent<MeshRenderer>()->SetInterior(true);
  GameObject* mark = AddMeshObject("mark", UpSquare(0, 10), nullptr, Shader::kDecal);
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
  // The inside face lies right under the decal, so a decal counted as see-through would have it
  // drawn.
  EXPECT_EQ(render.stats().interiorLeftOut, 1u);
  EXPECT_EQ(render.stats().drawItems, 1u) << "the decal alone";

  // Only the shader changes, on the same renderer and mesh, and the very next frame must follow
  // it.
  mark->GetComponent<MeshRenderer>()->material().SetShader(Shader::kTransparentVertexLit);
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().interiorLeftOut, 0u) << "a see-through side in its place opens the view";
  // Two separate properties: blending alone does not make a shader one that opens the view inside.
  EXPECT_TRUE(Shader::Find(Shader::kDecal)->transparent());
  EXPECT_FALSE(Shader::Find(Shader::kDecal)->seeThrough());
}
