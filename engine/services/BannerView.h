#pragma once

#include "engine/services/AdTypes.h"

#include <memory>
#include <string>

namespace engine::ads {

class SimulatedAdNetwork;

// A banner kept on screen at the top or bottom while it holds a loaded ad.
class BannerView : public AdEvents {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);

    Event<> loaded;
    Event<const AdError&> loadFailed;

    void LoadAd(const AdRequest& request);
    // Takes the banner off the screen for good; nothing more is raised.
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return response_; }

    const std::string& adUnitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class SimulatedAdNetwork;
    BannerView(std::string unit, AdSize size, AdPosition position)
        : unit_(std::move(unit)), size_(size), position_(position) {}

    std::string unit_;
    AdSize size_;
    AdPosition position_;
    ResponseInfo response_;
    bool loaded_ = false;
    bool destroyed_ = false;
    std::weak_ptr<SimulatedAdNetwork> network_;
    std::weak_ptr<BannerView> self_;
};

} // namespace engine::ads
