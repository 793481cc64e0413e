#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::analytics {

enum class DependencyStatus { Available, UnavailableMissing, UnavailablePermission, UnavailableOther };
const char* ToString(DependencyStatus status);

// The analytics service's application object; the first access creates and starts it.
class AnalyticsApp {
public:
    static AnalyticsApp& DefaultInstance();
    const std::string& name() const { return name_; }

private:
    explicit AnalyticsApp(std::string name) : name_(std::move(name)) {}
    std::string name_;
    friend class Analytics;
};

// Event logging. Events go to the trace ("analytics") and, once a data directory is set, as
// JSON lines to analytics.jsonl in it: {"frame": 12, "name": "Level_Start", "params": {"Level": 0}}.
class Analytics {
public:
    // Starts over: sets the data directory (empty: none), forgets the app and pending checks.
    static void Configure(std::string dataDirectory);
    static std::string eventsFile();

    // Checks that events can be stored (creating the data directory if missing); the status
    // reaches onMainThread in a later frame, on the main thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread);

    // Names: 1 to 40 letters, digits or underscores, starting with a letter; others are
    // refused with an error line.
    static void LogEvent(std::string_view name, std::string_view parameterName, int value);

    // Delivers the due continuations; the services system calls it once a frame.
    static void Pump(std::int64_t frame);
};

} // namespace engine::analytics
