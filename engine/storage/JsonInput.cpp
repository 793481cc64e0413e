#include "engine/storage/JsonInput.h"

#include <set>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Failure {
    std::string message;
};

// Builds the value as the library's own DOM parser does, event by event, and follows where it
// is, how deep, and the keys each open object has had. The library's callback parser would do
// the checks too, but it walks the whole parent at every closing brace: quadratic on a long list.
template <class Json> class Builder {
public:
    using Int = typename Json::number_integer_t;
    using Unsigned = typename Json::number_unsigned_t;
    using Float = typename Json::number_float_t;
    using String = typename Json::string_t;
    using Binary = typename Json::binary_t;

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(Int v) { return Value(v); }
    bool number_unsigned(Unsigned v) { return Value(v); }
    bool number_float(Float v, const String&) { return Value(v); }
    bool string(String& v) { return Value(std::move(v)); }
    bool binary(Binary& v) { return Value(Json::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(Json::value_t::object, true); }
    bool start_array(std::size_t) { return Open(Json::value_t::array, false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(String& k) {
        Level& top = levels_.back();
        auto& object = *values_.back()->template get_ptr<typename Json::object_t*>();
        if constexpr (requires { typename Json::object_t::Container; }) {
            // An ordered object searches its keys one by one: the set answers instead, and the
            // new key is appended at once.
            if (!top.keys.insert(k).second) Twice(k);
            top.key = k;
            slot_ = &object.emplace_back(std::move(k), nullptr).second;
        } else {
            auto [at, added] = object.try_emplace(k);
            if (!added) Twice(k);
            top.key = at->first;
            slot_ = &at->second;
        }
        return true;
    }

    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

    Json root;

private:
    struct Level {
        bool object;
        std::size_t next;                        // lists: elements begun so far
        std::string key;                         // objects: the key being read
        std::set<std::string, std::less<>> keys; // ordered objects only
    };

    [[noreturn]] void Twice(const String& k) const {
        throw Failure{"at " + Where(levels_.size() - 1) + ", key '" + JsonInput::Cut(k) +
                      "': the key appears twice in one object"};
    }

    // Where the next value goes: the top, the open list's end or the slot of the key just read.
    template <class V> Json* Put(V&& v) {
        if (values_.empty()) {
            root = Json(std::forward<V>(v));
            return &root;
        }
        if (!levels_.back().object) {
            ++levels_.back().next;
            auto& list = *values_.back()->template get_ptr<typename Json::array_t*>();
            list.emplace_back(std::forward<V>(v));
            return &list.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    template <class V> bool Value(V&& v) {
        Put(std::forward<V>(v));
        return true;
    }
    bool Open(typename Json::value_t type, bool object) {
        if (levels_.size() >= static_cast<std::size_t>(JsonInput::kMaxDepth)) {
            if (!levels_.empty() && !levels_.back().object) ++levels_.back().next;
            throw Failure{"at " + Where(levels_.size()) + ": lists and objects nest deeper than " +
                          std::to_string(JsonInput::kMaxDepth)};
        }
        values_.push_back(Put(type));
        levels_.push_back({object, 0, {}, {}});
        return true;
    }
    bool Close() {
        values_.pop_back();
        levels_.pop_back();
        return true;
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
    std::vector<Json*> values_; // the open lists and objects, outermost first
    Json* slot_ = nullptr;
};

template <class Json>
std::optional<Json> ParseAs(std::string_view text, const std::string& source, std::string& error) {
    Builder<Json> builder;
    const std::string at = source.empty() ? "" : source + ": ";
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
        return std::move(builder.root);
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
