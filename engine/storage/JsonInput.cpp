#include "engine/storage/JsonInput.h"

#include <set>
#include <vector>

namespace engine {

namespace {

struct Failure {
    std::string message;
};

// Follows the parse event by event: where it is, how deep, and the keys each open object has had.
class Tracker {
public:
    template <class Json> bool operator()(int, nlohmann::json::parse_event_t event, Json& parsed) {
        using E = nlohmann::json::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            ElementStarts();
            if (levels_.size() >= static_cast<std::size_t>(JsonInput::kMaxDepth))
                throw Failure{"at " + Where(levels_.size()) + ": lists and objects nest deeper than " +
                              std::to_string(JsonInput::kMaxDepth)};
            levels_.push_back({event == E::object_start, 0, {}, {}});
            break;
        case E::key: {
            Level& top = levels_.back();
            top.key = parsed.template get<std::string>();
            if (!top.keys.insert(top.key).second)
                throw Failure{"at " + Where(levels_.size() - 1) + ", key '" + JsonInput::Cut(top.key) +
                              "': the key appears twice in one object"};
            break;
        }
        case E::object_end:
        case E::array_end:
            levels_.pop_back();
            break;
        case E::value:
            ElementStarts();
            break;
        }
        return true;
    }

private:
    struct Level {
        bool object;
        std::size_t next; // lists: elements begun so far
        std::string key;  // objects: the key being read
        std::set<std::string, std::less<>> keys;
    };

    void ElementStarts() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().next;
    }

    // The path of keys and indices down through the first `count` open levels.
    std::string Where(std::size_t count) const {
        std::string path;
        for (std::size_t i = 0; i < count; ++i) {
            const Level& l = levels_[i];
            if (l.object)
                path += (path.empty() ? "" : ".") + JsonInput::Cut(l.key);
            else
                path += "[" + std::to_string(l.next == 0 ? 0 : l.next - 1) + "]";
        }
        if (path.empty()) return "the top level";
        constexpr std::size_t kMaxPath = 160;
        if (path.size() > kMaxPath) path = path.substr(0, kMaxPath) + "...";
        return "'" + path + "'";
    }

    std::vector<Level> levels_;
};

template <class Json>
std::optional<Json> ParseAs(std::string_view text, const std::string& source, std::string& error) {
    Tracker tracker;
    typename Json::parser_callback_t callback = [&tracker](int depth, nlohmann::json::parse_event_t event,
                                                           Json& parsed) {
        return tracker(depth, event, parsed);
    };
    const std::string at = source.empty() ? "" : source + ": ";
    try {
        return Json::parse(text.begin(), text.end(), callback);
    } catch (const Failure& f) {
        error = at + f.message;
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message quotes the token it stopped at, which can be a whole long text.
        std::string what = e.what();
        constexpr std::string_view kToken = "last read: '";
        if (auto from = what.find(kToken); from != std::string::npos) {
            from += kToken.size();
            const auto end = what.rfind('\'');
            if (end != std::string::npos && end > from && end - from > JsonInput::kMaxQuoted)
                what =
                    what.substr(0, from) + JsonInput::Cut(what.substr(from, end - from)) + what.substr(end);
        }
        constexpr std::size_t kMaxWhat = 300;
        if (what.size() > kMaxWhat) what = what.substr(0, kMaxWhat) + "...";
        error = at + "not valid JSON: " + what;
    } catch (const nlohmann::json::exception& e) {
        error = at + "not valid JSON: " + JsonInput::Cut(e.what());
    }
    return std::nullopt;
}

template <class Json> std::string BriefOf(const Json& j) {
    if (j.is_string()) {
        // Appended piece by piece: "literal" + std::string&& gives GCC 12 a false -Wrestrict at -O3.
        std::string out(1, '"');
        out += JsonInput::Cut(j.template get_ref<const std::string&>());
        out += '"';
        return out;
    }
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    return JsonInput::Cut(j.dump());
}

} // namespace

std::optional<nlohmann::json> JsonInput::Parse(std::string_view text, const std::string& source,
                                               std::string& error) {
    return ParseAs<nlohmann::json>(text, source, error);
}

std::optional<nlohmann::ordered_json> JsonInput::ParseOrdered(std::string_view text,
                                                              const std::string& source, std::string& error) {
    return ParseAs<nlohmann::ordered_json>(text, source, error);
}

std::string JsonInput::Brief(const nlohmann::json& value) {
    return BriefOf(value);
}

std::string JsonInput::Brief(const nlohmann::ordered_json& value) {
    return BriefOf(value);
}

std::string JsonInput::Cut(std::string_view text) {
    if (text.size() <= kMaxQuoted) return std::string(text);
    // Do not cut inside a UTF-8 sequence.
    std::size_t end = kMaxQuoted;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

} // namespace engine
