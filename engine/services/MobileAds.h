#pragma once

#include "engine/services/AdSettings.h"
#include "engine/services/AdTypes.h"

#include <functional>

namespace engine::ads {

class SimulatedAdNetwork;

// The ads service of the process. It answers through the simulated network built from the
// ads settings; its results and events are delivered on the main thread, once a frame.
class MobileAds {
public:
    // Starts over with a network for these settings; whatever was pending is dropped.
    static void Configure(AdSettings settings);
    static SimulatedAdNetwork& network();
    static const AdSettings& settings();
    static void SetRaiseEventsOnMainThread(bool on);
    static void Initialize(std::function<void(const InitializationStatus&)> done);
};

} // namespace engine::ads
