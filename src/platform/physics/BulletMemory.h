#pragma once
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace sh {

// Routes Bullet's allocations through a pool that keeps freed blocks per size. Must run before
// Bullet allocates anything; calling it again does nothing.
bool InstallBulletMemory();

// Bullet's solver with its per-step lists made once, with room for more contacts than a round has
// at a time: left to themselves they grow (on the heap) at the first step with more than ever before.
class PresizedSolver : public btSequentialImpulseConstraintSolver {
  public:
    static constexpr int kContacts = 256;  // contact points solved in one step
    static constexpr int kBodies = 256;
    PresizedSolver() {
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverNonContactConstraintPool.reserve(kBodies);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(2 * kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderNonContactConstraintPool.reserve(kBodies);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpConstraintSizesPool.reserve(kBodies);
        m_kinematicBodyUniqueIdToSolverBodyTable.reserve(4 * kBodies);
    }
};

}  // namespace sh
