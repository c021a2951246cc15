#pragma once

namespace engine {

class World;

// A part of the engine that takes part in the frame (input, physics, audio, rendering).
// The world calls each phase in the order the subsystems were added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // After the clock advanced and the scene switch, before anything else: input polling.
  virtual void BeginFrame(World& /*world*/) {}
  // One fixed step, after the components' physics-step callbacks: simulation and contacts.
  virtual void PhysicsStep(World& /*world*/, float /*step*/) {}
  // After the per-frame callbacks and sequences, before end-of-frame destruction.
  virtual void LateFrame(World& /*world*/) {}
  // Last in the frame.
  virtual void Render(World& /*world*/) {}
};

}  // namespace engine
