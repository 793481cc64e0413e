#pragma once

#include "engine/core/Event.h"

#include <set>
#include <string>

namespace engine::ads {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* FormatName(AdFormat format);

// What an ad request carries: targeting keywords.
struct AdRequest {
    std::set<std::string> keywords;
    AdRequest& AddKeyword(std::string keyword) {
        keywords.insert(std::move(keyword));
        return *this;
    }
};

struct AdError {
    int code = 0;
    std::string domain = "simulated";
    std::string message;
    // "Code: 3, Domain: simulated, Message: No fill."
    std::string ToString() const;
};

// About the network's answer to a load.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    // "Response ID: sim-1, Adapter: simulated"; empty when there was no answer.
    std::string ToString() const;
};

// What an impression earned: value in millionths of the currency unit.
struct AdValue {
    long long value = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdSize {
    int width = 320;
    int height = 50;
    // The standard phone banner.
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

struct InitializationStatus {
    std::string adapter = "simulated";
    bool ready = true;
};

// Events every ad format raises once it is on screen.
class AdEvents {
public:
    Event<const AdValue&> paid;
    Event<> impressionRecorded;
    Event<> clicked;
    Event<> fullScreenOpened;
    Event<> fullScreenClosed;
};

} // namespace engine::ads
