/*
 * Gives the test world a hand-advanced audio system unless the test asks for the world's own
 * sound.
 */
#include "support/WorldTest.h"

#include <memory>

#include "engine/audio/AudioSystem.h"

namespace orbwander::test {

WorldTest::WorldTest(double step, WorldSound sound) : step_(step) {
  if (sound == WorldSound::Manual) {
    world.AddSubsystem(std::make_unique<engine::AudioSystem>(world, engine::AudioOutput::Manual));
  }
}

}  // namespace orbwander::test
