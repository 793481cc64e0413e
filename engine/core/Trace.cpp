/*
 * Hands each emitted event to the registered sinks in the order they were added, using one
 * process-wide list.
 */
#include "engine/core/Trace.h"

#include <algorithm>

namespace engine {

namespace {
struct TraceState {
    std::vector<std::pair<int, Trace::Sink>> sinks;
    int nextId = 1;
};
TraceState& state() {
    static TraceState s;
    return s;
}
} // namespace

bool Trace::enabled() {
    return !state().sinks.empty();
}

void Trace::Emit(std::string_view type, const TraceFields& fields) {
    // Iterates over a copy, so a sink may add or remove sinks; one removed during an event still
    // receives that event.
    auto sinks = state().sinks;
    for (auto& [id, sink] : sinks)
        sink(type, fields);
}

int Trace::AddSink(Sink sink) {
    auto& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids count upwards, so removing an old id doesn't hit a newer sink.
    return s.nextId++;
}

void Trace::RemoveSink(int id) {
    auto& v = state().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

} // namespace engine
