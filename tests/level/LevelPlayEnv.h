#pragma once

// A level in play, headless: the game scene of the content with the packaged levels of
// tests/data/level_play, an empty data folder, scripted input, the loopback sound output and
// short pauses after map writes.

#include <string>

#include "content/GameScene.h"
#include "engine/scene/Math.h"
#include "support/GamePlayTest.h"

namespace orbwander::test {

class LevelPlayTest : public GamePlayTest {
 protected:
  LevelPlayTest();

  // Registers and loads the game scene on `level`, with the input of `script`.
  void Play(int level, const std::string& script = "", content::GameSceneOptions options = {});

  engine::Vector3 MarblePosition() const;
};

}  // namespace orbwander::test
