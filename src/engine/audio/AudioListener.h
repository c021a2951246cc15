#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Where positional sounds are heard from (usually on the main camera); the first active one
// counts.
class AudioListener : public Component {
 public:
  ~AudioListener() override;
  void OnCreate() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
