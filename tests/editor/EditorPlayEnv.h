#pragma once

// The game scene in play, headless, on the small level of tests/data/editor (an 8 by 8 flat
// grid at height 1, "tile-grey" tops and "wall-yellow" walls, start (1, 1), targets at (6, 1)
// and (6, 6)) with the game's own textures, an empty data folder and input fed a script at a
// time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Math.h"
#include "engine_platform/TempFolder.h"
#include "support/GamePlayTest.h"
#include "terrain/TileKey.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace orbwander {
class Editor;
class VornTile;
}  // namespace orbwander

namespace orbwander::test {

class FedInput;

class EditorPlayTest : public GamePlayTest {
 protected:
  EditorPlayTest();
  ~EditorPlayTest() override;

  // Loads the game scene and plays until the fade-in is over and the whole grid is drawn;
  // `beforeFirstFrame` runs once the scene is built, before any of its frames.
  void Play(const std::function<void()>& beforeFirstFrame = {});
  // Plays a script (frames counted from the next one) to its end, and one frame more.
  void Run(const std::string& script);
  // Hands the input a script whose f1 is the next frame, without running any frame.
  void Feed(const std::string& script);
  void Pause();  // Escape, as a player pauses

  // "f1 mouse click 0"-style scripts at a screen point: {x} and {y} are replaced.
  static std::string At(std::string script, const engine::Vector2& point);

  Editor& editor() const;
  // Where a world point shows on screen, in pixels.
  engine::Vector2 ScreenOf(const engine::Vector3& world) const;
  // The screen point of a tile's top centre.
  engine::Vector2 TopOf(TileKey key) const;
  // The tile as the current map holds it.
  const VornTile& Tile(TileKey key) const;
  engine::GameObject* TileObject(TileKey key) const;
  engine::MeshRenderer& Side(TileKey key, const std::string& side) const;
  // The renderer of an outer wall of the tile (none when it has no wall).
  engine::MeshRenderer* OuterWall(TileKey key) const;
  // The selection's highlight as it is drawn: its colour (white when none is shown), the tile
  // under its middle, and the heights of its lowest and highest points.
  struct Shown {
    engine::Vector4 color{1, 1, 1, 1};
    std::optional<TileKey> tile;
    float lowest = 0;
    float highest = 0;
  };
  Shown Highlight() const;

  engine::test::TempFolder assets_;
  FedInput* input_ = nullptr;
};

}  // namespace orbwander::test
