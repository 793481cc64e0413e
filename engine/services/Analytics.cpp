/*
 * Records events as trace entries and JSON lines, and reports whether they can be stored. The data
 * directory, the app object and the waiting checks share one process-wide state, which Configure
 * resets. A check computes its status at once but queues the callback, and Pump delivers it in a
 * later frame. LogEvent writes directly and waits for no check.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/services/ServicesSystem.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace engine::analytics {

namespace {

struct State {
    std::string dataDir;
    std::unique_ptr<AnalyticsApp> app;
    struct Pending {
        std::int64_t due;
        std::function<void(DependencyStatus)> done;
        DependencyStatus status;
    };
    std::vector<Pending> pending;
};

State& state() {
    static State s;
    return s;
}

// Without a world the frame counts as 0, so a check made then is due at frame 1.
std::int64_t Frame() {
    return World::current() ? World::current()->frameCount() : 0;
}

bool ValidName(std::string_view n) {
    if (n.empty() || n.size() > 40 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Reports the first obstacle found: no directory set, directory not creatable, then file not
// writable. why is filled in for each failure and left untouched on success.
DependencyStatus Check(const std::string& dir, std::string& why) {
    if (dir.empty()) {
        why = "no data directory is set";
        return DependencyStatus::UnavailableOther;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code from creation is ignored and the result is tested instead: an existing
    // directory passes, while a plain file at that path fails.
    if (!std::filesystem::is_directory(dir, ec)) {
        why = "cannot create the data directory '" + dir + "'";
        return DependencyStatus::UnavailableMissing;
    }
    // Append mode keeps the events already stored; the probe may leave an empty file behind.
    std::ofstream probe(Analytics::eventsFile(), std::ios::app);
    if (!probe) {
        why = "cannot write '" + Analytics::eventsFile() + "'";
        return DependencyStatus::UnavailablePermission;
    }
    return DependencyStatus::Available;
}

} // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableOther:
        break;
    }
    return "UnavailableOther";
}

AnalyticsApp& AnalyticsApp::DefaultInstance() {
    State& s = state();
    if (!s.app) {
        s.app.reset(new AnalyticsApp("[DEFAULT]"));
        if (Trace::enabled()) Trace::Emit("analytics_app", {{"name", s.app->name()}});
    }
    return *s.app;
}

void Analytics::Configure(std::string dataDirectory) {
    State& s = state();
    s.dataDir = std::move(dataDirectory);
    // Dropping the app makes the next DefaultInstance call create and trace a new one, so
    // references to the old one must not be kept.
    s.app.reset();
    s.pending.clear();
}

std::string Analytics::eventsFile() {
    const std::string& dir = state().dataDir;
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / "analytics.jsonl").string();
}

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) {
    ServicesSystem::Attach();
    std::string why;
    DependencyStatus status = Check(state().dataDir, why);
    if (Trace::enabled())
        Trace::Emit("analytics_check", {{"status", std::string(ToString(status))}, {"reason", why}});
    // A check made in frame 10 is due at 11: Pump(10) leaves it queued and Pump(11) delivers it,
    // so the callback does not run inside the caller.
    state().pending.push_back({Frame() + 1, std::move(onMainThread), status});
}

void Analytics::Pump(std::int64_t frame) {
    auto& pending = state().pending;
    // Due entries move to a local list before any callback runs, because a callback may start
    // another check or call Configure, and both change the pending list.
    std::vector<State::Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= frame) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due)
        if (p.done) p.done(p.status);
}

void Analytics::LogEvent(std::string_view name, std::string_view parameterName, int value) {
    if (!ValidName(name) || !ValidName(parameterName)) {
        Log::Error("analytics: event '" + std::string(name) + "' with parameter '" +
                   std::string(parameterName) +
                   "' refused: names are 1 to 40 letters, digits or underscores, starting with a letter");
        return;
    }
    // Called for its side effect: the first accepted event starts the app, even if nobody asked
    // for it before.
    AnalyticsApp::DefaultInstance();
    std::int64_t frame = Frame();
    if (Trace::enabled())
        Trace::Emit("analytics", {{"name", std::string(name)},
                                  {"param", std::string(parameterName)},
                                  {"value", static_cast<long long>(value)}});
    std::string path = eventsFile();
    // Without a data directory the event has already reached the trace, and there is nothing more
    // to do.
    if (path.empty()) return;
    nlohmann::json line = {
        {"frame", frame}, {"name", name}, {"params", {{std::string(parameterName), value}}}};
    std::error_code ec;
    std::filesystem::create_directories(state().dataDir, ec);
    std::ofstream out(path, std::ios::app);
    out << line.dump() << '\n';
    out.flush();
    // Writing to a stream that failed to open does nothing, so this one test after the flush
    // covers both a failed open and a failed write.
    if (!out) Log::Error("analytics: cannot write '" + path + "'");
}

} // namespace engine::analytics
