#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceValue = std::variant<std::monostate, bool, long long, double, std::string>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

// Observable outputs (sounds, ad requests, analytics events, store writes, scene loads) for the
// headless runner's trace. Costs nothing while no sink listens.
class Trace {
public:
    using Sink = std::function<void(std::string_view type, const TraceFields& fields)>;

    static bool enabled();
    static void Emit(std::string_view type, const TraceFields& fields = {});
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
