#pragma once

#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
class World;
} // namespace engine

namespace app {

// Writes everything observable in a run as JSON lines: log lines, the modules' trace events and
// scene loads, each stamped with the frame number and the game time.
class TraceWriter {
public:
    TraceWriter(engine::World& world, std::ostream& out);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void Write(std::string_view type, const engine::TraceFields& fields);
    // A line whose fields are nested JSON (an inspect entry's).
    void WriteJson(std::string_view type, nlohmann::ordered_json fields) {
        WriteLine(type, std::move(fields));
    }
    // The whole store, as the last line of a run.
    void DumpPreferences(const engine::PreferenceStore& store);
    // The fields every line starts with; a payload naming one of them is a fault in its emitter.
    static bool IsOwnField(std::string_view name);
    // Why the first line that did not reach the output failed ("" while every one did).
    const std::string& error() const { return error_; }

private:
    void WriteLine(std::string_view type, nlohmann::ordered_json fields);

    engine::World& world_;
    std::ostream& out_;
    int logSink_;
    int traceSink_;
    std::string error_;
};

} // namespace app
