/*
 * Pumps the ad network, then analytics, with the world's frame number, also while a full-screen ad
 * holds the game, since the steps that close that ad run from the same pump.
 */
#include "engine/services/ServicesSystem.h"

#include "engine/core/World.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/services/SimulatedAdNetwork.h"

namespace engine {

void ServicesSystem::Attach() {
    if (World* w = World::current()) w->system<ServicesSystem>();
}

void ServicesSystem::FrameStep(World& world, float) {
    ads::MobileAds::network().Pump(world.frameCount());
    analytics::Analytics::Pump(world.frameCount());
}

bool ServicesSystem::HoldsGame(const World&) const {
    return pauseUnderFullScreenAds && ads::MobileAds::network().showing().has_value();
}

} // namespace engine
