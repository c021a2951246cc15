#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace orbwander {

class GameState;

// Plays the background music from its object's audio source for as long as the scene runs,
// muted while the player's music setting is off (never stopped, so switching it back on
// resumes the track where it has got to).
class BackGroundMusic : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> fxSound;
  std::shared_ptr<engine::AudioClip> backMusic;
  engine::Ref<GameState> gameState;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace orbwander
