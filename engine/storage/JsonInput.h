#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The one way the game parses a file it reads: build list, scenes, templates, data assets, input
// scripts, ad settings, preferences. Before anything walks the value it is known to nest no deeper
// than kMaxDepth and to repeat no key inside an object.
class JsonInput {
public:
    static constexpr int kMaxDepth = 200;
    // Longest text of a value an error message quotes.
    static constexpr std::size_t kMaxQuoted = 40;

    // nullopt with error "<source>: ..." ("..." for an empty source) when the text is not JSON, nests too
    // deep or repeats a key; the message names the place as a path of keys and indices
    // ("objects[2].components[0]").
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& source,
                                               std::string& error);
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text,
                                                              const std::string& source, std::string& error);

    // A value for an error message, never longer than about kMaxQuoted characters: texts and numbers
    // quoted (cut with "..."), lists and objects only named.
    static std::string Brief(const nlohmann::json& value);
    static std::string Brief(const nlohmann::ordered_json& value);
    // A text cut to kMaxQuoted characters with "..." after it.
    static std::string Cut(std::string_view text);
};

} // namespace engine
