#include "app/runner/Runner.h"
#include "engine/core/Hash.h"
#include "support/SolutionRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Every recorded solution's trace, hashed, against the hashes committed in
// tests/solutions/golden.json: the x86-64 and the aarch64 builds check the same file, so a build
// that plays differently shows up as a changed hash. After a change that is meant to alter the
// traces, `scripts/golden` writes the file again.
namespace {

using nlohmann::ordered_json;

using support::kSolutions;
const std::string kGolden = kSolutions + "golden.json";

ordered_json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return ordered_json::object();
    return ordered_json::parse(in);
}

// The trace of one solution, played as its test plays it: from a fresh data directory.
std::string Trace(const std::string& file, const ordered_json& entry) {
    support::SolutionRun run(file, entry.at("scene").get<int>(), entry.at("frames").get<int>());
    const int code = app::RunHeadless(run.options);
    std::stringstream text;
    text << std::ifstream(run.options.trace).rdbuf();
    EXPECT_EQ(code, 0) << file;
    return text.str();
}

std::vector<std::string> SolutionFiles() {
    std::vector<std::string> files;
    const ordered_json index = ReadJson(kSolutions + "index.json");
    for (const auto& [file, entry] : index.items())
        files.push_back(file);
    return files;
}

class GoldenTracesTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTracesTest, TraceHashIsTheCommittedOne) {
    const std::string& file = GetParam();
    const ordered_json index = ReadJson(kSolutions + "index.json");
    const std::string trace = Trace(file, index.at(file));
    ASSERT_FALSE(trace.empty()) << file << ": no trace";
    const std::string hash = engine::Fnv1a::HexOf(trace);
    // scripts/golden: one process, the cases in turn, each adding its hash to the file.
    if (std::getenv("DECOY_WRITE_GOLDEN")) {
        ordered_json golden = ReadJson(kGolden);
        golden[file] = hash;
        std::ofstream(kGolden) << golden.dump(2) << "\n";
        return;
    }
    const ordered_json golden = ReadJson(kGolden);
    ASSERT_TRUE(golden.contains(file)) << file << " has no hash in " << kGolden << " (run scripts/golden)";
    EXPECT_EQ(hash, golden.at(file).get<std::string>())
        << file << ": the trace changed; if that was meant, run scripts/golden and commit " << kGolden;
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenTracesTest, testing::ValuesIn(SolutionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
