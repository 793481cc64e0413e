/*
 * Turns the ads settings JSON into an AdSettings value, or into one error message that names the
 * offending key. LoadAdSettings reads the file and hands its text to ParseAdSettings, which checks
 * the identifiers first, then the keyword, then the optional simulation block. Fields go through a
 * Reader that writes straight into the settings being built, so an absent optional key keeps the
 * default from the struct. The first failure ends the parse and the half-filled settings are
 * dropped.
 */
#include "engine/services/AdSettings.h"

#include "engine/core/Log.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <type_traits>

namespace engine::ads {

using nlohmann::json;

// Any format other than Banner or Interstitial gets the rewarded entry. The reference points into
// this object, so it must not outlive the settings.
const FormatSimulation& AdSettings::simulation(AdFormat f) const {
    return f == AdFormat::Banner ? banner : f == AdFormat::Interstitial ? interstitial : rewarded;
}

const std::string& AdSettings::unitId(AdFormat f) const {
    return f == AdFormat::Banner ? bannerId : f == AdFormat::Interstitial ? interstitialId : rewardedId;
}

namespace {

// A reward is shown and paid as a whole count; more than this is no simulated reward.
constexpr double kMaxRewardAmount = 1000000;

// Reads one key at a time into a field. A missing key counts as success and leaves the field
// alone; false means a message is in error, so calls can be chained with && and stop at the first
// bad key.
struct Reader {
    std::string& error;

    bool Fail(const std::string& key, const std::string& expected) {
        // The first message wins, which is why error has to be empty before reading starts.
        if (error.empty()) error = "key '" + key + "' expects " + expected;
        return false;
    }
    bool String(const json& j, const std::string& at, const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_string()) return Fail(at + key, "a string");
        out = it->get<std::string>();
        return true;
    }
    // most: the default leaves room for frame sums; past the type's range the conversion below
    // would be undefined.
    template <class N>
    bool Number(const json& j, const std::string& at, const char* key, N& out, N min,
                N most = std::numeric_limits<N>::max() / 2) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // The type test comes first because get<double>() throws on a value that is not a number.
        if (!it->is_number() || it->get<double>() < static_cast<double>(min))
            return Fail(at + key, "a number of at least " + std::to_string(min));
        // Checked as double, before the conversion. For int the default limit is 1073741823; for
        // long long it rounds up to 2^62 as a double, which still fits the type.
        if (it->get<double>() > static_cast<double>(most))
            return Fail(at + key, "a number of at most " + Text(most));
        // Frames and counts are whole: 1.5 frames would quietly become 1.
        if constexpr (std::is_integral_v<N>)
            if (!it->is_number_integer() && std::floor(it->get<double>()) != it->get<double>())
                return Fail(at + key, "a whole number");
        // A whole value written as a fraction is fine here: 30.0 equals its floor and becomes 30.
        out = it->get<N>();
        return true;
    }
    template <class N> static std::string Text(N n) {
        if constexpr (std::is_integral_v<N>)
            return std::to_string(n);
        else
            return json(n).dump();
    }
    bool Bools(const json& j, const std::string& at, const char* key, std::vector<bool>& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (it->is_boolean()) {
            out = {it->get<bool>()};
            return true;
        }
        // An empty list is refused so that there is a last value to repeat.
        if (!it->is_array() || it->empty()) return Fail(at + key, "true, false or a non-empty list of them");
        // Without this the default {true} would stay in front, and [false, true] would be read as
        // true, false, true.
        out.clear();
        for (auto& b : *it) {
            if (!b.is_boolean()) return Fail(at + key, "true, false or a non-empty list of them");
            out.push_back(b.get<bool>());
        }
        return true;
    }
    bool Format(const json& sim, const char* key, FormatSimulation& f) {
        auto it = sim.find(key);
        if (it == sim.end()) return true;
        std::string at = std::string("simulation.") + key + ".";
        // Drops the trailing dot, so the message names 'simulation.banner' and not
        // 'simulation.banner.'.
        if (!it->is_object()) return Fail(at.substr(0, at.size() - 1), "an object");
        const json& j = *it;
        // N is deduced from both the field and the minimum, so the literals must match the field's
        // type: 0LL for paidValue, 0.0 for rewardAmount.
        return Bools(j, at, "fill", f.fill) && Number(j, at, "errorCode", f.errorCode, 0) &&
               String(j, at, "error", f.error) && Number(j, at, "delayFrames", f.delayFrames, 1) &&
               Number(j, at, "paidValue", f.paidValue, 0LL) &&
               String(j, at, "currencyCode", f.currencyCode) && String(j, at, "showError", f.showError) &&
               Number(j, at, "closeAfterFrames", f.closeAfterFrames, 1) &&
               Bools(j, at, "earnReward", f.earnReward) &&
               Number(j, at, "rewardAfterFrames", f.rewardAfterFrames, 1) &&
               String(j, at, "rewardType", f.rewardType) &&
               Number(j, at, "rewardAmount", f.rewardAmount, 0.0, kMaxRewardAmount);
    }
};

// The network's identifier forms: an app is "~"-separated, an ad unit "/"-separated.
bool ValidId(const std::string& id, char separator) {
    // Static, so each pattern is compiled once, on first use. regex_match needs the whole string
    // to fit, so extra characters at either end fail.
    static const std::regex app("ca-app-pub-[0-9]{16}~[0-9]{10}");
    static const std::regex unit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    return std::regex_match(id, separator == '~' ? app : unit);
}

} // namespace

std::optional<AdSettings> ParseAdSettings(const std::string& text, std::string& error) {
    error.clear();
    auto parsed = JsonInput::Parse(text, "", error);
    if (!parsed) return std::nullopt;
    const json& j = *parsed;
    if (!j.is_object()) {
        error = "expected a JSON object";
        return std::nullopt;
    }
    AdSettings s;
    Reader r{error};
    struct Id {
        const char* key;
        std::string* out;
        char separator;
    };
    // The pointers lead into s, so reading an entry fills the settings directly.
    const Id ids[] = {{"appId", &s.appId, '~'},
                      {"bannerId", &s.bannerId, '/'},
                      {"interstitialId", &s.interstitialId, '/'},
                      {"rewardedId", &s.rewardedId, '/'},
                      {"nativeId", &s.nativeId, '/'}};
    for (const Id& id : ids) {
        // String accepts a missing key, so a required one is tested here to get its own message.
        if (!j.contains(id.key)) {
            error = "key '" + std::string(id.key) + "' is missing";
            return std::nullopt;
        }
        if (!r.String(j, "", id.key, *id.out)) return std::nullopt;
        if (!ValidId(*id.out, id.separator)) {
            error = "key '" + std::string(id.key) + "' expects an identifier like ca-app-pub-<16 digits>" +
                    id.separator + "<10 digits>";
            return std::nullopt;
        }
    }
    if (!r.String(j, "", "keyword", s.keyword)) return std::nullopt;
    auto sim = j.find("simulation");
    if (sim != j.end()) {
        if (!sim->is_object()) {
            r.Fail("simulation", "an object");
            return std::nullopt;
        }
        if (!r.Number(*sim, "simulation.", "initDelayFrames", s.initDelayFrames, 1) ||
            !r.Format(*sim, "banner", s.banner) || !r.Format(*sim, "interstitial", s.interstitial) ||
            !r.Format(*sim, "rewarded", s.rewarded))
            return std::nullopt;
        // Compared after the defaults are merged: setting only closeAfterFrames to 50 fails,
        // because rewardAfterFrames is still 60. Equal values fail too.
        if (s.rewarded.rewardAfterFrames >= s.rewarded.closeAfterFrames) {
            error = "key 'simulation.rewarded.rewardAfterFrames' expects fewer frames than closeAfterFrames";
            return std::nullopt;
        }
    }
    return s;
}

std::optional<AdSettings> LoadAdSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("ads settings '" + path + "': cannot open the file");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto s = ParseAdSettings(text.str(), error);
    if (!s) Log::Error("ads settings '" + path + "': " + error);
    return s;
}

} // namespace engine::ads
