#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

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

// The broadphase's pair list, grown at once to more pairs than a round has at a time: it grows only
// by adding, so it is filled with stand-in pairs and emptied again. Order and contents are as for a
// fresh list; only the room differs.
class PresizedPairCache : public btHashedOverlappingPairCache {
  public:
    static constexpr int kPairs = 256;
    PresizedPairCache() {
        std::vector<btBroadphaseProxy> stand(kPairs + 1);
        for (int i = 0; i <= kPairs; ++i) {
            stand[static_cast<size_t>(i)].m_uniqueId = -1 - i;
            stand[static_cast<size_t>(i)].m_collisionFilterGroup = 1;
            stand[static_cast<size_t>(i)].m_collisionFilterMask = -1;
        }
        for (int i = 1; i <= kPairs; ++i) addOverlappingPair(&stand[0], &stand[static_cast<size_t>(i)]);
        for (int i = 1; i <= kPairs; ++i) removeOverlappingPair(&stand[0], &stand[static_cast<size_t>(i)], nullptr);
    }
};

}  // namespace sh
