/*
 * Checks from two sides that a payload cannot take a field name the trace line keeps for itself.
 * One test scans the source text under engine, game and app for emit calls that pass such a name;
 * the other emits one through a live writer, which must keep its own value and log that it dropped
 * the payload's.
 */
#include "app/runner/TraceWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every place that emits a trace line, with the field names it passes.
TEST(TraceLinesTest, NoEmitterNamesAFieldTheWriterOwns) {
    const std::regex emit(R"((Trace::Emit|TraceAd)\s*\()");
    // Captures the name that opens a braced pair: {"amount", 5.0} gives amount. Only names written
    // as literals match.
    const std::regex field(R"re(\{\s*"([A-Za-z_]+)"\s*,)re");
    int emitters = 0;
    for (const char* top : {"engine", "game", "app"}) {
        for (auto& e : fs::recursive_directory_iterator(std::string(DECOY_SOURCE_DIR) + "/" + top)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            const std::string text = s.str();
            for (auto m = std::sregex_iterator(text.begin(), text.end(), emit); m != std::sregex_iterator();
                 ++m) {
                const auto start = static_cast<std::size_t>(m->position());
                // Cuts the text from the emitter's name to the next semicolon, so fields on later
                // lines of the same call are included.
                const std::string call = text.substr(start, text.find(';', start) - start);
                ++emitters;
                for (auto f = std::sregex_iterator(call.begin(), call.end(), field);
                     f != std::sregex_iterator(); ++f)
                    EXPECT_FALSE(app::TraceWriter::IsOwnField((*f)[1].str()))
                        << e.path().filename().string() << ": " << call.substr(0, 160);
            }
        }
    }
    // With no matches the loop would check nothing and still pass.
    EXPECT_GT(emitters, 10) << "the scan found the emitters";
}

TEST(TraceLinesTest, APayloadFieldNeverReplacesTheLinesOwn) {
    engine::World world;
    std::ostringstream out;
    engine::LogCapture log;
    {
        app::TraceWriter writer(world, out);
        engine::Trace::Emit("ad_reward", {{"type", std::string("coins")}, {"amount", 5.0}});
    }
    std::istringstream lines(out.str());
    std::string first;
    // Only the first line is read, so the writer may put nothing ahead of the emitted one.
    std::getline(lines, first);
    const auto line = nlohmann::json::parse(first);
    EXPECT_EQ(line["type"], "ad_reward");
    EXPECT_EQ(line["amount"], 5.0);
    EXPECT_TRUE(log.Contains("trace line 'ad_reward' has a field named 'type', which is the line's own; the "
                             "field is left out"));
}

} // namespace
