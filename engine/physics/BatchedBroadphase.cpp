#include "engine/physics/BatchedBroadphase.h"

#include <algorithm>

namespace engine {

namespace {

// Adds the pairs of overlapping leaves, as Bullet's own search does.
struct PairAdder : btDbvt::ICollide {
    btDbvtBroadphase* bp;
    explicit PairAdder(btDbvtBroadphase* b) : bp(b) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        bp->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                            static_cast<btDbvtProxy*>(b->data));
        ++bp->m_newpairs;
    }
};

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

} // namespace

BatchedBroadphase::BatchedBroadphase() {
    // Bounds updates and new objects only note what to search; SearchPairs does the rest.
    m_deferedcollide = true;
    moved_.reserve(256);
}

btBroadphaseProxy* BatchedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int shapeType, void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask, btDispatcher* dispatcher) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    moved_.push_back(static_cast<btDbvtProxy*>(p));
    return p;
}

void BatchedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    std::erase(moved_, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BatchedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    const btDbvtNode* leaf = p->leaf;
    const btDbvtVolume before = leaf->volume;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // Bullet searches exactly when the leaf was moved to the other tree or grown.
    if (p->leaf != leaf || !SameVolume(before, p->leaf->volume)) moved_.push_back(p);
}

void BatchedBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    SearchPairs();
    // The rest of Bullet's step (moving still leaves to the fixed tree, dropping pairs apart)
    // without its own search of the whole moving tree.
    m_deferedcollide = false;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    m_deferedcollide = true;
}

void BatchedBroadphase::SearchPairs() {
    if (moved_.empty()) return;
    PairAdder adder(this);
    btDbvt& moving = m_sets[0];
    btDbvt& fixed = m_sets[1];
    // Each moved leaf against the other tree: few of its nodes are near one leaf.
    for (btDbvtProxy* p : moved_)
        fixed.collideTTpersistentStack(fixed.m_root, p->leaf, adder);
    if (moved_.size() * 2 >= static_cast<std::size_t>(moving.m_leaves)) {
        moving.collideTTpersistentStack(moving.m_root, moving.m_root, adder);
    } else {
        for (btDbvtProxy* p : moved_)
            moving.collideTTpersistentStack(moving.m_root, p->leaf, adder);
    }
    moved_.clear();
}

} // namespace engine
