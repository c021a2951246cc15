#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
class Canvas;
}  // namespace engine

namespace orbwander {

// A sound that plays once in the component's life: the first time its canvas is shown.
class PlayClip : public engine::Component {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;

  bool played() const { return play_; }

 private:
  engine::Ref<engine::AudioSource> audioclip_;
  engine::Ref<engine::Canvas> canvas_;
  bool play_ = false;
};

}  // namespace orbwander
