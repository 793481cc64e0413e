/*
 * Sends each log line to standard error, if the filters allow it, and then to the registered
 * sinks, which see every level. All settings sit in one shared LogState, and LogCapture is a sink
 * that stores lines for as long as it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {

namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    // A count rather than a flag, so nested quiet captures keep stderr silent until the last one
    // ends.
    int quietDepth = 0;
    bool toStderr = true;
    LogLevel stderrFrom = LogLevel::Info;
};
// Built on first use, so logging works even during static initialisation elsewhere.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.toStderr && s.quietDepth == 0 && level >= s.stderrFrom) {
        std::cerr << (level == LogLevel::Error ? "[error] " : "[info] ") << text << '\n';
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks)
        sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& v = state().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

void Log::SetStderr(bool on) {
    state().toStderr = on;
}

void Log::SetStderrLevel(LogLevel lowest) {
    state().stderrFrom = lowest;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    if (quiet_) ++state().quietDepth;
    sink_ = Log::AddSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}

LogCapture::~LogCapture() {
    // The sink holds this object's address, so it must go before lines_ is destroyed.
    Log::RemoveSink(sink_);
    if (quiet_) --state().quietDepth;
}

int LogCapture::Count(std::string_view text) const {
    // Only whole lines match, not parts of them.
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

int LogCapture::Errors() const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [](const Line& l) { return l.level == LogLevel::Error; }));
}

} // namespace engine
