#pragma once

#include "engine/services/AdTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::ads {

// How the simulated network answers one ad format.
struct FormatSimulation {
    // Per request in order; the last value repeats (one value: every request alike).
    std::vector<bool> fill{true};
    int errorCode = 3;
    std::string error = "No fill.";
    int delayFrames = 30;       // from the request to the load result
    long long paidValue = 1000; // millionths of a currency unit, per impression
    std::string currencyCode = "USD";
    // Full-screen formats:
    std::string showError;      // non-empty: showing fails with this message
    int closeAfterFrames = 120; // from opening to the user closing it
    // Rewarded: per show in order, the last repeating; false: closed before the reward.
    std::vector<bool> earnReward{true};
    int rewardAfterFrames = 60;
    std::string rewardType = "coins";
    double rewardAmount = 1;
};

// The ads settings file: the account's identifiers, the request keyword and how the
// simulated network behaves.
struct AdSettings {
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
    std::string nativeId;
    std::string keyword;
    int initDelayFrames = 1;
    FormatSimulation banner, interstitial, rewarded;

    const FormatSimulation& simulation(AdFormat f) const;
    const std::string& unitId(AdFormat f) const;
};

// Reads settings from JSON text; on failure returns nothing and sets error (naming the key).
std::optional<AdSettings> ParseAdSettings(const std::string& json, std::string& error);
// Reads the settings file; on failure returns nothing after an error line naming the file.
std::optional<AdSettings> LoadAdSettings(const std::string& path);

} // namespace engine::ads
