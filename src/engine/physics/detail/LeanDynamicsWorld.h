#pragma once

// Physics-internal: a Bullet dynamics world whose per-substep work grows with the moving bodies
// only. A level holds thousands of static sides that never move; Bullet's own loops visit every
// collision object each substep (boxes, kinematic state, simulation islands).

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics_detail {

class LeanDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Boxes of moving bodies only; static objects get theirs when code moves them.
  void updateAabbs() override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  // No islands: every body is solved in one group and none sleeps.
  void calculateSimulationIslands() override {}

 private:
  std::vector<btCollisionObject*> bodies_;
  std::vector<btPersistentManifold*> manifolds_;
};

}  // namespace engine::physics_detail
