#pragma once

// Test scenes for the marble and the camera: tile objects named and built as the map draws
// them (a tile object "x,z" with one child per side, each a quad with mesh, renderer and
// mesh collider), the marble "Player", the camera "MainCamera", and scripted input.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "level/PlayerController.h"
#include "support/TileSides.h"
#include "support/Tones.h"
#include "support/WorldTest.h"

namespace orbwander::test {

using engine::GameObject;
using engine::Vector3;

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
// Force per unit of input in these scenes: a full axis adds 0.2 units/s to a 1 kg marble per step.
inline constexpr float kMarbleSpeed = 500.0f;
inline constexpr float kStep = 0.02f;

// One side a-b-c-d (in order around its edge) as two triangles.
inline GameObject* MakeSide(const std::string& name, GameObject* tile, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  return engine::test::MakeQuadSide(name, a, b, c, d, tile, engine::test::SideLook::Drawn);
}

// A flat-topped tile (x, z) at `height`, with walls down to `base` when it stands above it.
inline GameObject* MakeTile(std::int64_t x, std::int64_t z, float height, float base) {
  GameObject* tile = GameObject::Create(std::to_string(x) + "," + std::to_string(z));
  const float w = static_cast<float>(x) - 0.5f, e = static_cast<float>(x) + 0.5f;
  const float n = static_cast<float>(z) - 0.5f, s = static_cast<float>(z) + 0.5f;
  MakeSide("UP", tile, {w, height, n}, {w, height, s}, {e, height, s}, {e, height, n});
  if (height > base) {
    MakeSide("NORTH", tile, {w, base, n}, {w, height, n}, {e, height, n}, {e, base, n});
    MakeSide("SOUTH", tile, {e, base, s}, {e, height, s}, {w, height, s}, {w, base, s});
    MakeSide("WEST", tile, {w, base, s}, {w, height, s}, {w, height, n}, {w, base, n});
    MakeSide("EAST", tile, {e, base, n}, {e, height, n}, {e, height, s}, {e, base, s});
  }
  return tile;
}

inline void MakeFloor(int x0, int x1, int z0, int z1, float height) {
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) MakeTile(x, z, height, height);
  }
}

// The marble as the game scene has it; the controller renames its object "Player".
inline PlayerController* MakeMarble(const Vector3& at, engine::Camera* camera, bool gravity = true) {
  GameObject* marble = GameObject::Create("marble");
  marble->transform().SetPosition(at);
  marble->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  marble->AddComponent<engine::Rigidbody>()->SetUseGravity(gravity);
  auto* sound = marble->AddComponent<engine::AudioSource>();
  sound->clip = engine::test::QuietTone("roll");  // the rolling sound
  sound->loop = true;
  auto* controller = marble->AddComponent<PlayerController>();
  controller->speed = kMarbleSpeed;
  controller->playerCamera = camera;
  return controller;
}

// A camera object tagged "MainCamera" at `position`, turned by Euler angles (pitch, yaw, roll).
inline engine::Camera* MakeCamera(const Vector3& position, const Vector3& euler) {
  GameObject* object = GameObject::Create("camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition(position);
  object->transform().SetEulerAngles(euler);
  return object->AddComponent<engine::Camera>();
}

// A world on a 1920 x 1080 screen with the loopback sound output and scripted input, in an
// empty data folder (the game state writes its settings there).
class SceneTest : public WorldTest {
 protected:
  SceneTest() : WorldTest(kStep) { engine::Screen::SetSize(kScreenWidth, kScreenHeight); }
  ~SceneTest() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  void Script(const std::string& text) {
    world.GetSubsystem<engine::InputSystem>().SetBackend(
        std::make_unique<engine::ScriptedInput>(engine::ParseScript(text)));
  }
  void Frame(double seconds = kStep) { world.RunFrame(seconds); }
};

}  // namespace orbwander::test
