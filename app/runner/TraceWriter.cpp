/*
 * Turns log lines, trace events, scene loads and a dump of the preferences into JSON objects, one
 * per line on a stream. The constructor hooks into the log, the trace and the world, and the
 * destructor unhooks. In between, each source builds an object of fields and hands it to
 * WriteLine, the one place that stamps, writes and flushes. The world and the stream are held by
 * reference and used up to the destructor, so both must outlive the writer.
 */
#include "app/runner/TraceWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/storage/PreferenceStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

using nlohmann::ordered_json;

namespace {
// The double nearest a float's shortest text: 0.05 rather than 0.05000000260770321.
double Readable(float f) {
    return std::strtod(engine::text::FromFloat(f).c_str(), nullptr);
}
} // namespace

bool TraceWriter::IsOwnField(std::string_view name) {
    return name == "frame" || name == "time" || name == "type";
}

TraceWriter::TraceWriter(engine::World& world, std::ostream& out) : world_(world), out_(out) {
    logSink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        ordered_json f;
        f["level"] = level == engine::LogLevel::Error ? "error" : "info";
        f["text"] = std::string(text);
        WriteLine("log", std::move(f));
    });
    traceSink_ = engine::Trace::AddSink(
        [this](std::string_view type, const engine::TraceFields& f) { Write(type, f); });
    world_.sceneLoaded.Subscribe(this, this, [this](int index) {
        ordered_json f;
        f["index"] = index;
        f["name"] = world_.activeScene().name();
        WriteLine("scene_loaded", std::move(f));
    });
}

// The two sinks and the scene callback captured this; one left registered would call into a
// destroyed writer.
TraceWriter::~TraceWriter() {
    engine::Log::RemoveSink(logSink_);
    engine::Trace::RemoveSink(traceSink_);
    world_.sceneLoaded.Unsubscribe(this, this);
    out_.flush();
}

void TraceWriter::Write(std::string_view type, const engine::TraceFields& fields) {
    ordered_json f = ordered_json::object();
    for (auto& field : fields) {
        // Indexing creates the key as null, so a field holding monostate still appears in the
        // line, as null.
        ordered_json& slot = f[field.first];
        std::visit(
            [&](auto&& v) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) slot = v;
            },
            field.second);
    }
    WriteLine(type, std::move(f));
}

void TraceWriter::DumpPreferences(const engine::PreferenceStore& store) {
    // Made as objects because a default-constructed value is null: an empty store gives {} for
    // both.
    ordered_json ints = ordered_json::object(), floats = ordered_json::object();
    for (auto& [key, value] : store.values()) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else {
            floats[key] = Readable(std::get<float>(value));
        }
    }
    ordered_json f;
    f["ints"] = std::move(ints);
    f["floats"] = std::move(floats);
    WriteLine("prefs", std::move(f));
}

void TraceWriter::WriteLine(std::string_view type, ordered_json fields) {
    // Keys keep their insertion order, so the three stamps come first, ahead of the payload.
    ordered_json line;
    line["frame"] = world_.frameCount();
    line["time"] = Readable(static_cast<float>(world_.time()));
    line["type"] = std::string(type);
    std::string clash;
    for (auto& [k, v] : fields.items()) {
        if (IsOwnField(k)) {
            clash = k;
            continue;
        }
        line[k] = v;
    }
    // Invalid UTF-8 in a log line must not end the run.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Every line reaches the file at once, so a crash keeps all that came before it.
    out_.flush();
    if (!out_ && error_.empty()) error_ = errno ? std::strerror(errno) : "the write failed";
    // Logged only once the line is out, because the log sink leads back into WriteLine. That
    // nested line carries just level and text, so it cannot clash and the recursion ends there.
    // With several clashing fields, the last one is named.
    if (!clash.empty())
        engine::Log::Error("trace line '" + std::string(type) + "' has a field named '" + clash +
                           "', which is the line's own; the field is left out");
}

} // namespace app
