/*
 * Checks that JSON text is refused with a short message when it nests too deeply, repeats a key or
 * is malformed, and that accepted text gives the same value as nlohmann's own parser. The first
 * two tests put each text through both the plain and the order-keeping parse, which must agree on
 * accepting it. The last test covers how values are shortened for messages.
 */
#include "engine/storage/JsonInput.h"

#include <gtest/gtest.h>

using engine::JsonInput;

namespace {

// With no inner text the innermost list is empty: Nested(2) is [[]], and Nested(2, "1") is [[1]].
std::string Nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The innermost key needs a value, hence the number: DeepObjects(2) is {"k":{"k":1}}.
std::string DeepObjects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"k":)";
    s += "1";
    return s + std::string(static_cast<std::size_t>(depth), '}');
}

TEST(JsonInputTest, RefusesBeforeAnythingWalksTheValue) {
    struct Case {
        const char* what;
        std::string text;
        std::string error; // empty: parses
    };
    const std::vector<Case> cases = {
        {"plain", R"({"a": [1, {"b": 2}], "c": "x"})", ""},
        {"as deep as allowed", Nested(200), ""},
        {"one deeper", Nested(201), "f.json: at '[0][0]"},
        {"100000 deep", Nested(100000), "lists and objects nest deeper than 200"},
        {"deep objects", DeepObjects(300), "f.json: at 'k.k.k."},
        {"key twice at the top", R"({"type": 1, "name": "a", "type": 2})",
         "f.json: at the top level, key 'type': the key appears twice in one object"},
        {"key twice inside", R"({"objects": [{"a": 1}, {"components": [{"type": "A", "type": "B"}]}]})",
         "f.json: at 'objects[1].components[0]', key 'type': the key appears twice in one object"},
        {"same key in two objects", R"([{"type": 1}, {"type": 2}])", ""},
        {"long key twice", "{\"" + std::string(5000, 'k') + "\": 1, \"" + std::string(5000, 'k') + "\": 2}",
         "key '" + std::string(40, 'k') + "...': the key appears twice"},
        {"torn", R"({"a": [1, 2)", "f.json: not valid JSON: "},
        {"long bad token", "[\"" + std::string(100000, 'z'), "f.json: not valid JSON: "},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto j = JsonInput::Parse(c.text, "f.json", error);
        // Both calls share one error string, so the checks below see what is left in it after the
        // second.
        auto o = JsonInput::ParseOrdered(c.text, "f.json", error);
        if (c.error.empty()) {
            EXPECT_TRUE(j && o) << error;
            continue;
        }
        EXPECT_FALSE(j);
        EXPECT_FALSE(o);
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
        // The 5000-character key and the 100000-character token would break this bound if a
        // message quoted them whole.
        EXPECT_LT(error.size(), 500u) << "an error message quotes an unbounded part of the file";
    }
}

TEST(JsonInputTest, BuildsTheSameValueAsTheLibrary) {
    // The large number is 2^64 - 1, which neither a signed 64-bit integer nor a double holds
    // exactly.
    const std::vector<std::string> texts = {
        "null",
        "true",
        "-7",
        "18446744073709551615",
        "2.5e-3",
        R"("\u00e9t\u00e9")",
        "[]",
        "{}",
        R"({"z": 1, "a": [true, null, {"m": "x", "b": [1.5, -2, []]}], "k": {}})",
        R"([[[1], [2, [3]]], {"": 0}, "tail"])",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        auto j = JsonInput::Parse(text, "f.json", error);
        auto o = JsonInput::ParseOrdered(text, "f.json", error);
        ASSERT_TRUE(j && o) << error;
        EXPECT_EQ(*j, nlohmann::json::parse(text));
        // Ordered objects keep the file's order.
        EXPECT_EQ(o->dump(), nlohmann::ordered_json::parse(text).dump());
    }
}

TEST(JsonInputTest, BriefValuesAreBounded) {
    EXPECT_EQ(JsonInput::Brief(nlohmann::json("short")), "\"short\"");
    // Forty characters are kept, and the dots go inside the closing quote.
    EXPECT_EQ(JsonInput::Brief(nlohmann::json(std::string(1000, 'a'))),
              std::string("\"").append(40, 'a') + "...\"");
    EXPECT_EQ(JsonInput::Brief(nlohmann::json::parse(Nested(150))), "a list");
    EXPECT_EQ(JsonInput::Brief(nlohmann::json::object()), "an object");
    EXPECT_EQ(JsonInput::Brief(nlohmann::json(2.5)), "2.5");
    // A cut never splits a character.
    const std::string text = std::string(39, 'a') + "\xc3\xa9" + "tail";
    // The two-byte character would fill bytes 40 and 41, so a plain cut at 40 would keep half of
    // it; the cut falls back to 39.
    EXPECT_EQ(JsonInput::Cut(text), std::string(39, 'a') + "...");
}

} // namespace
