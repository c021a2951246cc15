/*
 * Runs small scenes on the null backend and checks the counters the renderer leaves behind, such
 * as chunks, batches, rebuilds and triangles drawn. The Headless tests share a 20 by 20 tile grid
 * that has already run two frames; they change something, run frames and compare. The later tests
 * build a bare World, and some drive a SceneBatcher directly, Sync before Collect. The cycle being
 * pinned down is that a changed renderer leaves its chunk, is drawn alone while it keeps changing,
 * and rejoins after kSettleFrames quiet frames, so the number of frames between a change and a
 * check matters.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "SceneHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneBatcher.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "support/Frames.h"

using namespace engine;
using namespace render_test;
using engine::test::RunFrames;

namespace {

// A fixed step handed to each simulated frame, so results do not depend on how fast the tests
// really run.
constexpr double kFrame = 1.0 / 60;

// A grid of tiles like the terrain's: a tile object "x,z" with an "UP" top and a "NORTH" wall.
void BuildGrid(int size, const std::shared_ptr<Texture>& top, const std::shared_ptr<Texture>& wall) {
  GameObject* root = GameObject::Create("level1");
  for (int x = 0; x < size; ++x) {
    for (int z = 0; z < size; ++z) {
      // The name doubles as the lookup key: SideOf and the change cases find a tile again by the
      // same "x,z" text, so the format has to match in all of them.
      GameObject* tile = GameObject::Create(std::to_string(x) + "," + std::to_string(z), root);
      const auto fx = static_cast<float>(x), fz = static_cast<float>(z);
      AddMeshObject("UP", UpSquare(fx, fz, 1), top, Shader::kDiffuse, tile);
      // Through the tile's centre line (so that it falls in the same chunk as the top), facing -z.
      AddMeshObject("NORTH", Quad({fx - 0.5f, 0, fz}, {fx - 0.5f, 1, fz}, {fx + 0.5f, 1, fz}, {fx + 0.5f, 0, fz}), wall,
                    Shader::kDiffuse, tile);
    }
  }
}

// Google Test makes a new fixture object for each test, so each one gets its own world and grid
// and may damage them freely.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = Texture::Solid({0.2f, 0.8f, 0.2f, 1});
    wall_ = Texture::Solid({0.6f, 0.5f, 0.4f, 1});
    BuildGrid(20, top_, wall_);
    // Above the middle of the grid, looking down at it.
    AddMainCamera({10, 25, -2}, {10, 0, 10});
    // Fog shortens the drawn range, so with it on some chunks could be culled and the exact counts
    // below would no longer hold. The test that needs fog switches it on itself.
    render().fog.enabled = false;
    // The first frames sort the new renderers into chunks. Running them here means that the
    // rebuilds a test counts come from its own change and not from the initial build.
    Frames(2);
  }
  RenderSystem& render() { return world_.GetSubsystem<RenderSystem>(); }
  void Frames(int n) { RunFrames(world_, n, kFrame); }

  World world_;
  std::shared_ptr<Texture> top_, wall_;
};

TEST_F(Headless, TheNullBackendRunsAWholeScene) {
  const auto& stats = render().stats();
  // Twenty tiles at 8 to a chunk need three chunks per axis (8, 8 and 4 tiles), so 3 times 3 gives
  // 9. Tops and walls use different textures, which makes two batches in each chunk and 18 in all.
  EXPECT_EQ(stats.chunks, 9u) << "20 by 20 tiles in chunks of 8";
  EXPECT_EQ(stats.batches, 18u) << "one batch per texture per chunk";
  EXPECT_EQ(stats.looseRenderers, 0u);
  EXPECT_EQ(stats.drawItems, 18u);
  auto& backend = static_cast<NullBackend&>(render().backend());
  EXPECT_EQ(backend.lastItems(), 18u);

  OverlayQuad quad;
  quad.max = {10, 10};
  render().overlay().Add(quad);
  // The capture has to exist before the screenshot is asked for, or the refusal could be logged
  // before anyone listens. The frame that follows gives the request its chance to be carried out,
  // and also draws and empties the overlay.
  LogCapture log;
  render().SaveScreenshot("never-written.png");
  Frames(1);
  EXPECT_TRUE(render().overlay().quads().empty()) << "the overlay is drawn and cleared every frame";
  EXPECT_TRUE(log.Contains("not saved")) << log.text();
  EXPECT_FALSE(std::filesystem::exists("never-written.png"));
}

TEST_F(Headless, AStillSceneRebuildsNothing) {
  // The running total is compared rather than the per-frame count, because after five frames the
  // latter would show just the last of them and miss a rebuild in the first four.
  const auto before = render().stats().totalRebuilds;
  Frames(5);
  EXPECT_EQ(render().stats().totalRebuilds, before);
}

// One way of changing the grid and its expected cost. The change is a function because the case
// list is made before any fixture exists; the objects are looked up when the test body calls it,
// in the world that SetUp has built.
struct ChangeCase {
  const char* what;
  std::function<void()> change;
  std::size_t rebuilt;  // chunks rebuilt in the frame of the change
};

// Google Test picks this up by argument lookup when it prints a parameter, so a failure shows the
// description instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class OneChange : public Headless, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(OneChange, RebuildsOnlyTheChunksOfTheChangedSides) {
  GetParam().change();
  // One frame picks up the change and a second, quiet one must cost nothing. The second check
  // catches a change that is never marked as handled and would rebuild its chunk again and again.
  Frames(1);
  EXPECT_EQ(render().stats().chunksRebuilt, GetParam().rebuilt) << GetParam().what;
  Frames(1);
  EXPECT_EQ(render().stats().chunksRebuilt, 0u) << GetParam().what;
}

// Finds the tile by its grid name and then the side among its children. Both results are
// dereferenced at once, so x and z must lie within the grid, the tile must still exist and the
// name must be one the tile has, "UP" or "NORTH".
GameObject* SideOf(int x, int z, const char* name) {
  GameObject* tile = GameObject::Find(std::to_string(x) + "," + std::to_string(z));
  return &tile->transform().Find(name)->gameObject();
}

// The expected number counts chunks, not renderers: hiding tile 3,3 takes away a top and a wall,
// but both lie in one chunk, so the answer is 1. The last case touches opposite corners of the
// grid and therefore costs 2.
INSTANTIATE_TEST_SUITE_P(
    Changes, OneChange,
    ::testing::Values(
        ChangeCase{"mesh edited", [] { SideOf(3, 3, "UP")->GetComponent<MeshFilter>()->mesh()->RecalculateNormals(); },
                   1},
        ChangeCase{"tile hidden", [] { GameObject::Find("3,3")->SetActive(false); }, 1},
        ChangeCase{"renderer disabled", [] { SideOf(12, 3, "UP")->GetComponent<MeshRenderer>()->enabled = false; }, 1},
        ChangeCase{"renderer switched off and on",
                   [] {
                     // Both writes happen between two frames, so the renderer ends up as the last
                     // frame saw it. The expected 0 means that the state at the frame counts, not
                     // the number of writes before it.
                     auto* r = SideOf(12, 3, "UP")->GetComponent<MeshRenderer>();
                     r->enabled = false;
                     r->enabled = true;
                   },
                   0},
        ChangeCase{"mesh object replaced",
                   [] {
                     auto* filter = SideOf(4, 12, "UP")->GetComponent<MeshFilter>();
                     // A new mesh object is handed to the filter, while the old mesh itself is not
                     // edited. The swap alone has to be noticed.
                     filter->SetMesh(UpSquare(4, 12, 2));
                   },
                   1},
        ChangeCase{
            "texture swapped",
            [] {
              SideOf(15, 15, "UP")->GetComponent<MeshRenderer>()->material().mainTexture = Texture::Solid({1, 0, 0, 1});
            },
            1},
        ChangeCase{"tile destroyed now", [] { DestroyImmediate(GameObject::Find("17,17")); }, 1},
        ChangeCase{"colour changed",
                   [] {
                     SideOf(9, 9, "NORTH")->GetComponent<MeshRenderer>()->material().color = {1, 0, 0, 1};
                   },
                   1},
        ChangeCase{"side rebuilt in place",
                   [] {
                     GameObject* up = SideOf(1, 1, "UP");
                     // The mesh is fetched before its filter is removed so that the new filter can
                     // be given the same one. Removing and adding both happen before the next
                     // frame, and the chunk must still be rebuilt just once.
                     auto mesh = up->GetComponent<MeshFilter>()->mesh();
                     up->RemoveComponent(up->GetComponent<MeshFilter>());
                     up->RemoveComponent(up->GetComponent<MeshRenderer>());
                     up->AddComponent<MeshFilter>(mesh);
                     up->AddComponent<MeshRenderer>()->material().mainTexture = Texture::Solid({1, 1, 1, 1});
                   },
                   1},
        ChangeCase{"tile moved",
                   [] {
                     // The tile is raised by half a unit and keeps its x and z. Its two sides have
                     // to follow although their own transforms are not written to.
                     GameObject::Find("6,6")->transform().SetPosition({6, 0.5f, 6});
                   },
                   1},
        ChangeCase{"side turned",
                   [] {
                     SideOf(6, 14, "NORTH")->transform().Rotate({0, 90, 0});
                   },
                   1},
        ChangeCase{"two chunks",
                   [] {
                     GameObject::Find("0,0")->SetActive(false);
                     GameObject::Find("19,19")->SetActive(false);
                   },
                   2}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) {
      // Google Test accepts only letters, digits and underscores in these names, so "mesh edited"
      // becomes "mesh_edited". The descriptions must stay distinct after this step. The cast is
      // needed because isalnum is undefined for negative char values.
      std::string name;
      for (const char* c = p.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST_F(Headless, EveryMeshEditIsSeenAlsoAfterFramesWithoutEdits) {
  // One side in each of three chunks, edited in turn with quiet frames between.
  for (auto [x, z] : {std::pair{1, 1}, std::pair{12, 1}, std::pair{1, 12}}) {
    // Two quiet frames put the rebuild in which the previous side rejoined its chunk behind us, so
    // the 0 below is not disturbed by it.
    Frames(2);
    EXPECT_EQ(render().stats().chunksRebuilt, 0u);
    SideOf(x, z, "UP")->GetComponent<MeshFilter>()->mesh()->RecalculateNormals();
    Frames(1);
    EXPECT_EQ(render().stats().chunksRebuilt, 1u) << x << "," << z;
    // A count of 1 also shows that the side edited in the round before has settled; had it not,
    // there would be 2 here.
    EXPECT_EQ(render().stats().looseRenderers, 1u) << "an edited side waits apart until it settles";
    Frames(static_cast<int>(SceneBatcher::kSettleFrames));
  }
}

// Geometry rebuilt every frame goes into two meshes in turn, each refilled while the other is
// drawn: a refill edits no mesh anyone draws, so no other renderer needs a look, and the one
// handed the refilled mesh draws it, also after settling into its chunk.
TEST_F(Headless, AMeshRefilledAndHandedOverIsDrawnWithoutCountingAsAnEdit) {
  GameObject* mark = AddMeshObject("mark", UpSquare(3, 3, 2));
  Frames(3);
  // The baseline already includes the two triangles of the mark, which is why the expected value
  // below first takes 2 off.
  const std::size_t triangles = render().stats().trianglesDrawn;
  std::shared_ptr<Mesh> meshes[2] = {std::make_shared<Mesh>(), std::make_shared<Mesh>()};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::shared_ptr<Mesh> square = UpSquare(3, 3, 2);
    std::vector<std::int32_t> repeated;
    // Round n repeats the square's two triangles n + 1 times, so the rounds draw 2, 4, 6 and 8
    // triangles. From the second round on, a stale mesh would give a wrong total.
    for (int i = 0; i <= round; ++i)
      repeated.insert(repeated.end(), square->triangles().begin(), square->triangles().end());
    // Two counters are watched. The one shared by all meshes must stay put, since a rise would
    // look like an edit, while the mesh's own version must change so that whoever is handed it can
    // tell its contents are new.
    const std::uint64_t edited = Mesh::latestVersion();
    Mesh& next = *meshes[round % 2];
    const std::uint64_t version = next.version();
    next.Refill(square->vertices(), square->uv(), square->normals(), std::move(repeated));
    EXPECT_EQ(Mesh::latestVersion(), edited);
    EXPECT_NE(next.version(), version);
    EXPECT_EQ(next.bounds().center, square->bounds().center);
    // The hand-over comes after the refill. Until this line the filter still holds the other mesh,
    // so the one being refilled is not on screen.
    mark->GetComponent<MeshFilter>()->SetMesh(meshes[round % 2]);
    Frames(1);
    EXPECT_EQ(render().stats().trianglesDrawn, triangles - 2 + 2 * static_cast<std::size_t>(round + 1));
    // The first two rounds hand a mesh to a renderer that is new or has just changed. After this
    // pause the third round starts from a settled one, so both situations are covered.
    if (round == 1) Frames(static_cast<int>(SceneBatcher::kSettleFrames) + 1);  // into its chunk meanwhile
  }
  // Triangles past the vertices are refused as an edit refuses them.
  meshes[0]->Refill(std::vector<Vector3>(3, Vector3(0)), {}, {}, {0, 1, 5});
  EXPECT_TRUE(meshes[0]->triangles().empty());
}

TEST_F(Headless, AChangingRendererIsDrawnAloneUntilItSettles) {
  auto* renderer = SideOf(9, 9, "UP")->GetComponent<MeshRenderer>();
  for (int i = 0; i < 10; ++i) {
    // A new alpha in each round, from 0.1 up to 0.55, restarts the wait for quiet frames, so the
    // renderer stays loose throughout the loop.
    renderer->material().color.a = 0.1f + 0.05f * static_cast<float>(i);  // a fading wall
    renderer->material().SetShader(Shader::kGhost);
    Frames(1);
    EXPECT_EQ(render().stats().looseRenderers, 1u);
    // The chunk is rebuilt once, in the first frame, to take the side out of it. After that the
    // side is drawn apart and its changes no longer touch the chunk.
    EXPECT_EQ(render().stats().chunksRebuilt, i == 0 ? 1u : 0u) << "frame " << i;
  }
  const auto before = render().stats().totalRebuilds;
  Frames(static_cast<int>(SceneBatcher::kSettleFrames));
  EXPECT_EQ(render().stats().looseRenderers, 0u);
  EXPECT_EQ(render().stats().totalRebuilds, before + 1) << "back into its chunk once";
}

TEST_F(Headless, TwoRenderersOnOneObjectBothSeeItMove) {
  GameObject* twice = AddMeshObject("twice", UpSquare(3, 3, 2));
  // The second renderer shares the first one's filter and transform but has a material of its own.
  // A single move must therefore be reported to two renderers.
  twice->AddComponent<MeshRenderer>()->material().color = {1, 0, 0, 1};
  Frames(3);
  EXPECT_EQ(render().stats().looseRenderers, 0u);
  twice->transform().SetPosition({1, 0, 0});
  Frames(1);
  EXPECT_EQ(render().stats().looseRenderers, 2u);
  // Once the first renderer goes, the second still sees every move.
  Frames(static_cast<int>(SceneBatcher::kSettleFrames));
  // GetComponent returns the first renderer, so the later one is left. The settling frames before
  // this matter: they empty the loose list, so the 1 at the end can come only from the second
  // move.
  DestroyImmediate(twice->GetComponent<MeshRenderer>());
  Frames(1);
  twice->transform().SetPosition({2, 0, 0});
  Frames(1);
  EXPECT_EQ(render().stats().looseRenderers, 1u);
}

TEST_F(Headless, ChangesMadeAfterQuietFramesAreAllSeen) {
  // Only renderers that say they changed are looked at; each way of changing one must say so,
  // also a second renderer that shares another's filter.
  GameObject* twice = AddMeshObject("twice", UpSquare(3, 3, 2));
  twice->AddComponent<MeshRenderer>();
  auto* side = SideOf(5, 5, "UP")->GetComponent<MeshRenderer>();
  Frames(3);
  const std::size_t triangles = render().stats().trianglesDrawn;

  side->enabled = false;
  Frames(2);
  // One side is a square of two triangles, hence the 2.
  EXPECT_EQ(render().stats().trianglesDrawn, triangles - 2) << "a switched-off side is not drawn";
  side->enabled = true;
  Frames(2);
  EXPECT_EQ(render().stats().trianglesDrawn, triangles) << "and comes back";

  // Four triangles instead of two: both renderers of the object draw the new mesh.
  auto bigger = UpSquare(3, 3, 2);
  // This is a copy, so the insert below reads from the mesh's own list and not from the vector
  // that is growing.
  std::vector<std::int32_t> doubled = bigger->triangles();
  doubled.insert(doubled.end(), bigger->triangles().begin(), bigger->triangles().end());
  bigger->SetTriangles(std::move(doubled));
  // These frames let the edit made by SetTriangles pass before the mesh is handed over. What is
  // noticed afterwards has to be the call to SetMesh.
  Frames(2);
  twice->GetComponent<MeshFilter>()->SetMesh(bigger);
  Frames(2);
  // Each of the two renderers goes from two triangles to four, so the total rises by 4.
  EXPECT_EQ(render().stats().trianglesDrawn, triangles + 4);

  Frames(2);
  twice->GetComponent<MeshFilter>()->SetMesh(nullptr);
  Frames(1);
  // The baseline held two triangles for each of the two renderers. With the mesh gone both drop
  // out, which is 4 below that baseline and 8 below the previous check.
  EXPECT_EQ(render().stats().trianglesDrawn, triangles - 4) << "no mesh, nothing drawn by either";
}

TEST_F(Headless, AMovingObjectNeverTriggersRebuilds) {
  GameObject* marble = AddMeshObject("Player", UpSquare(0, 0, 0.5f, 0.5f));
  // This single frame puts the new object straight into a chunk, without a settling wait, so the
  // first move below costs the one rebuild that takes it out again.
  Frames(1);
  const auto before = render().stats().totalRebuilds;
  for (int i = 0; i < 40; ++i) {
    // The path runs from x = 0 to 11.7, further than a chunk is wide, so it crosses a chunk
    // border. Since the object is drawn alone by then, the crossing costs nothing.
    marble->transform().SetPosition({static_cast<float>(i) * 0.3f, 2, 5});
    Frames(1);
  }
  EXPECT_EQ(render().stats().looseRenderers, 1u);
  EXPECT_EQ(render().stats().totalRebuilds, before + 1) << "only leaving its first chunk";
}

TEST_F(Headless, ChunksOutsideTheViewAreCulled) {
  EXPECT_EQ(render().stats().culledChunks, 0u);
  Camera* camera = Camera::main();
  camera->transform().SetPosition({10, 5, -5});
  camera->transform().LookAt({10, 5, -50});  // facing away from the grid
  Frames(1);
  EXPECT_EQ(render().stats().culledChunks, 9u);
  EXPECT_EQ(render().stats().drawItems, 0u);

  // Fog ends the drawn range: from a corner, the far chunks are skipped.
  camera->transform().SetPosition({0, 3, 0});
  camera->transform().LookAt({20, 0, 20});
  // The far corner of the grid is about 27 units from the camera, well beyond this fog. The checks
  // ask just for some chunks culled and some drawn, as the exact split depends on the view.
  render().fog = FogSettings{true, 5, 12};
  Frames(1);
  EXPECT_GT(render().stats().culledChunks, 0u);
  EXPECT_GT(render().stats().drawItems, 0u);
}

TEST_F(Headless, WholeRangesFacingAwayAreNotSent) {
  // From -z every top and every wall (facing -z) faces the camera: two triangles each.
  EXPECT_EQ(render().stats().trianglesDrawn, 20u * 20u * 4u);
  // From beyond the far side, looking back, the walls all face away; the tops still face up.
  Camera* camera = Camera::main();
  camera->transform().SetPosition({10, 25, 22});
  camera->transform().LookAt({10, 0, 10});
  Frames(1);
  EXPECT_EQ(render().stats().trianglesDrawn, 20u * 20u * 2u);
  // From below and beyond, nothing faces the camera.
  camera->transform().SetPosition({10, -20, 25});
  camera->transform().LookAt({10, 0, 10});
  Frames(1);
  EXPECT_EQ(render().stats().trianglesDrawn, 0u);
  // An orthographic camera looking along +z: the walls face it.
  camera->orthographic = true;
  // The view has to take in the whole grid, or culled chunks would lower the count as well. With
  // parallel rays facing is decided by the view direction, and at half a unit of height that
  // direction is level with the tops.
  camera->orthographicSize = 15;
  camera->transform().SetPosition({10, 0.5f, -10});
  camera->transform().LookAt({10, 0.5f, 10});
  Frames(1);
  EXPECT_EQ(render().stats().trianglesDrawn, 20u * 20u * 4u) << "walls, and tops seen edge-on are kept";
}

TEST(Batcher, TransparentItemsComeAfterOpaqueOnesFromFarToNear) {
  World world;
  const auto texture = Texture::Solid({1, 1, 1, 0.5f});
  // The depths are deliberately out of order, so that creation order cannot pass for sorted order.
  // They also lie in different chunks, which keeps the three ground squares from merging into one
  // opaque item.
  for (float z : {20.0f, 60.0f, 40.0f}) {
    AddMeshObject("ghost", UpSquare(0, z), texture, Shader::kGhost);
    AddMeshObject("internal", UpSquare(3, z + 1), texture, Shader::kTransparentVertexLit);
    AddMeshObject("ground", UpSquare(6, z), texture, Shader::kDiffuse);
  }
  SceneBatcher batcher(world);
  batcher.Sync();
  FrameDescription frame;
  // The eye given to lookAt is repeated in the Collect call below. The two must agree, because the
  // matrix decides what is in view while the distances are measured from the eye.
  const Matrix4 clip = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 500.0f) *
                       glm::lookAt(Vector3(0, 10, -10), Vector3(0, 0, 40), Vector3(0, 1, 0));
  batcher.Collect(clip, {0, 10, -10}, 1000, frame);
  EXPECT_EQ(frame.opaque.size(), 3u);
  for (const DrawItem& item : frame.opaque) EXPECT_EQ(item.shader, ShaderKind::Diffuse);
  ASSERT_EQ(frame.transparent.size(), 6u);
  for (std::size_t i = 1; i < frame.transparent.size(); ++i) {
    // Equal distances are allowed, so the order among ties is left open.
    EXPECT_GE(frame.transparent[i - 1].distance, frame.transparent[i].distance) << i;
    EXPECT_NE(frame.transparent[i].shader, ShaderKind::Diffuse);
  }
}

TEST(Batcher, TrianglesWithoutAreaAreLeftOut) {
  World world;
  AddMeshObject("UP", UpSquare(0, 0));
  // A wall down to a neighbour of the same height: no height at all.
  AddMeshObject("NORTH", Quad({-0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}));
  // Corners on one slanted line, and a quad with one real and one flat triangle.
  auto sliver = std::make_shared<Mesh>();
  // The middle corner lies exactly halfway between the other two, so the triangle has three
  // different corners and still no area. Comparing corners for equality would not find it.
  sliver->SetVertices({{0, 0, 0}, {0.25f, 0.5f, 0.1f}, {0.5f, 1, 0.2f}});
  sliver->SetTriangles({0, 1, 2});
  AddMeshObject("sliver", sliver);
  AddMeshObject("half", Quad({1, 0, 0.25f}, {1, 1, 0.25f}, {2, 1, 0.25f}, {2, 1, 0.25f}));
  // Alone in a chunk of its own, nothing is left to draw there.
  AddMeshObject("far", Quad({40, 0, 40}, {40, 0, 40}, {41, 0, 40}, {41, 0, 40}));
  SceneBatcher batcher(world);
  batcher.Sync();
  FrameDescription frame;
  const Matrix4 clip = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 500.0f) *
                       glm::lookAt(Vector3(0, 5, -5), Vector3(0, 0, 0), Vector3(0, 1, 0));
  batcher.Collect(clip, {0, 5, -5}, 1000, frame);
  EXPECT_EQ(batcher.stats().trianglesDrawn, 3u) << "the top's two and the half quad's real one";
  ASSERT_EQ(frame.opaque.size(), 1u) << "the far chunk has nothing to draw";
  const BatchGeometry& batch = *frame.opaque.front().batch;
  // Three triangles survive, two from the top and one from the half quad, which makes 9 indices.
  // The top needs 4 corners and the real triangle 3, so 7 positions remain and the half quad's
  // repeated corner is gone.
  EXPECT_EQ(batch.indices.size(), 9u);
  EXPECT_EQ(batch.positions.size(), 7u) << "only corners of drawn triangles are kept";
}

TEST(Batcher, IncompleteRenderersDrawNothingAndRecover) {
  World world;
  AddMainCamera({0, 5, -5}, {0, 0, 0});
  auto& render = world.GetSubsystem<RenderSystem>();
  // Three ways of being incomplete: a renderer without a filter, a filter with an empty mesh and a
  // filter without a mesh. The first and last are completed later, and the empty one goes on
  // drawing nothing.
  GameObject* lonely = GameObject::Create("no filter");
  lonely->AddComponent<MeshRenderer>();
  GameObject* empty = GameObject::Create("empty mesh");
  empty->AddComponent<MeshFilter>(std::make_shared<Mesh>());
  empty->AddComponent<MeshRenderer>();
  GameObject* none = GameObject::Create("no mesh");
  none->AddComponent<MeshFilter>();
  none->AddComponent<MeshRenderer>();
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().drawItems, 0u);

  lonely->AddComponent<MeshFilter>(UpSquare(0, 0));
  none->GetComponent<MeshFilter>()->SetMesh(UpSquare(0, 0));
  world.RunFrame(kFrame);
  EXPECT_EQ(render.stats().drawItems, 1u) << "both join one batch";

  // Vertices replaced after the triangles: the old indices point past them.
  LogCapture log;
  auto broken = UpSquare(2, 0);
  // The triangles still refer to the corners of the full square, while one vertex is left. The
  // object must be skipped and named in the log, and the batch made of the two repaired objects
  // must stay as it was.
  broken->SetVertices({{0, 0, 0}});
  AddMeshObject("broken", broken);
  world.RunFrame(kFrame);
  EXPECT_TRUE(log.Contains("\"broken\"")) << log.text();
  EXPECT_EQ(render.stats().drawItems, 1u);
  log.Clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log.text(), "") << "reported once, not every frame";
}

// Moves, transform versions and renderers waiting for a batcher belong to their world: with
// two worlds alive, what happens in one never reaches the other (its physics would rescan
// every collider, its batcher look through the other's renderers).
TEST(Batcher, TwoWorldsAliveAtOnceKeepTheirMovesAndRenderersApart) {
  // A change made in the world that is not current, and what that world should report afterwards.
  // The changes use w.CreateObject because it names its world, whereas GameObject::Create works on
  // the current one.
  struct Case {
    const char* what;
    std::function<void(World&)> change;  // in the world that is not current
    bool moves;                          // its latest transform version goes up
    std::size_t moved, waiting;          // there afterwards
  };
  const Case cases[] = {
      {"a watched transform moves",
       [](World& w) {
         GameObject* o = w.CreateObject("watched", nullptr);
         // Zero is a tag like any other here: setting it is enough to have the move listed. The
         // next case, without a tag, raises the version but lists nothing.
         o->transform().SetWatchTag(0);
         o->transform().SetPosition({1, 0, 0});
       },
       true, 1, 0},
      {"an unwatched transform moves",
       [](World& w) {
         w.CreateObject("plain", nullptr)->transform().Rotate({0, 90, 0});
       },
       true, 0, 0},
      {"a renderer is made",
       [](World& w) {
         GameObject* o = w.CreateObject("drawn", nullptr);
         o->AddComponent<MeshFilter>(UpSquare(0, 0));
         o->AddComponent<MeshRenderer>();
       },
       false, 0, 1},
      {"a waiting renderer goes",
       [](World& w) {
         GameObject* o = w.CreateObject("drawn", nullptr);
         o->AddComponent<MeshRenderer>();
         DestroyImmediate(o);
       },
       false, 0, 0},
      {"a batcher goes and leaves its renderers waiting",
       [](World& w) {
         GameObject* o = w.CreateObject("drawn", nullptr);
         o->AddComponent<MeshFilter>(UpSquare(0, 0));
         o->AddComponent<MeshRenderer>();
         // The batcher ends with this function, after it has taken the renderer in. The renderer
         // must then be waiting again, so that another batcher can pick it up.
         SceneBatcher batcher(w);
         batcher.Sync();
         EXPECT_EQ(batcher.stats().chunks, 1u);
       },
       false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World changed;
    World other;  // current
    SceneBatcher otherBatcher(other);
    // Synced before the change and again after it, so that a renderer wrongly passed across would
    // turn up as a chunk in this batcher.
    otherBatcher.Sync();
    const std::uint64_t changedVersion = changed.latestTransformVersion();
    const std::uint64_t otherVersion = other.latestTransformVersion();
    c.change(changed);
    otherBatcher.Sync();
    EXPECT_EQ(otherBatcher.stats().chunks, 0u);
    EXPECT_EQ(other.latestTransformVersion(), otherVersion);
    EXPECT_TRUE(other.TakeMovedTransforms().empty());
    EXPECT_TRUE(other.unclaimedRenderers().empty());
    // The comparison yields a bool that is matched with the expected one, so a version that rises
    // without a move fails just as one that stays put after a move.
    EXPECT_EQ(changed.latestTransformVersion() > changedVersion, c.moves);
    EXPECT_EQ(changed.TakeMovedTransforms().size(), c.moved);
    EXPECT_EQ(changed.unclaimedRenderers().size(), c.waiting);
  }
}

TEST(Batcher, RenderersOfAnotherWorldAreNotDrawn) {
  World first;
  AddMeshObject("a", UpSquare(0, 0));
  {
    World second;  // current while it lives
    AddMainCamera({0, 5, -5}, {0, 0, 0});
    auto& render = second.GetSubsystem<RenderSystem>();
    second.RunFrame(kFrame);
    EXPECT_EQ(render.stats().chunks, 0u);
  }
  // The second world was the current one until it ended. The first has to be made current again
  // before AddMainCamera, which adds to the current world. Its object must still be waiting there,
  // untouched by the frame that ran in between.
  first.MakeCurrent();
  AddMainCamera({0, 5, -5}, {0, 0, 0});
  auto& render = first.GetSubsystem<RenderSystem>();
  first.RunFrame(kFrame);
  EXPECT_EQ(render.stats().chunks, 1u);
}

}  // namespace
