/*
 * Replaces three steps of Bullet's discrete world with versions built on the list of non-static
 * bodies, so the box and kinematic loops never visit static objects. The solver then gets all of
 * those bodies, the contacts that need a response and every constraint as one group.
 */
#include "engine/physics/detail/LeanDynamicsWorld.h"

namespace engine::physics_detail {

void LeanDynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive()) updateSingleAabb(body);
  }
}

void LeanDynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
      body->saveKinematicState(timeStep);
    }
  }
}

// The member vectors are refilled on each call but keep their capacity, so they seldom reallocate.
void LeanDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  bodies_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) bodies_.push_back(m_nonStaticRigidBodies[i]);
  manifolds_.clear();
  btDispatcher* dispatcher = getDispatcher();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    // A manifold can exist while only the boxes overlap, so pairs without contact points, or whose
    // contacts need no response, stay out of the solver.
    if (manifold->getNumContacts() > 0 && dispatcher->needsResponse(manifold->getBody0(), manifold->getBody1())) {
      manifolds_.push_back(manifold);
    }
  }
  const int constraints = m_constraints.size();
  m_constraintSolver->prepareSolve(static_cast<int>(bodies_.size()), static_cast<int>(manifolds_.size()));
  if (!bodies_.empty()) {
    m_constraintSolver->solveGroup(bodies_.data(), static_cast<int>(bodies_.size()),
                                   manifolds_.empty() ? nullptr : manifolds_.data(),
                                   static_cast<int>(manifolds_.size()), constraints > 0 ? &m_constraints[0] : nullptr,
                                   constraints, solverInfo, m_debugDrawer, dispatcher);
  }
  m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

}  // namespace engine::physics_detail
