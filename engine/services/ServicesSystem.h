#pragma once

#include "engine/core/System.h"

namespace engine {

class World;

// Delivers the ads and analytics services' results on the main thread, after the frame handlers.
class ServicesSystem final : public System {
public:
    explicit ServicesSystem(World&) {}
    void FrameStep(World& world, float dt) override;
    // With pauseUnderFullScreenAds, a showing interstitial or rewarded ad holds the game.
    bool HoldsGame(const World& world) const override;
    void WhileHeld(World& world) override { FrameStep(world, 0); }
    bool pauseUnderFullScreenAds = false;
    // Makes sure the current world (if any) delivers the services' results.
    static void Attach();
};

} // namespace engine
