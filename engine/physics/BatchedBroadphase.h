#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine {

// Bullet's two-tree broadphase, whose pair search runs once per step for all the objects whose
// bounds left their tree leaf since the last one (added objects too), in the order they moved,
// instead of at once inside each bounds update. When most of the moving tree moved (a crowd),
// that tree is searched against itself in one walk.
class BatchedBroadphase final : public btDbvtBroadphase {
public:
    BatchedBroadphase();

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    void SearchPairs();

    std::vector<btDbvtProxy*> moved_;
};

} // namespace engine
