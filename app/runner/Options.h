#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The command line of the decoy executable (see docs/headless.md).
struct RunOptions {
    bool headless = false;
    bool help = false;
    std::string dataDir;   // empty: the user's data directory
    std::string buildList; // empty: the shipped assets/build.json
    int scene = 0;
    std::uint32_t seed = 0;
    float dt = 1.0f / 60.0f;
    int frames = -1;    // -1: not given
    float seconds = -1; // -1: not given
    std::string input;  // input script, JSON
    std::string trace;  // "-" for standard output
    // A full-screen ad holds the game still, as on a phone (always so in the window).
    bool pauseUnderAds = false;
    // Info log lines on standard error too (else only errors; the trace has them all).
    bool verbose = false;

    // The window (ignored with --headless).
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    std::string screenshot; // PNG written after the frames, then the window closes
    std::string record;     // the person's input written as an input script
    std::string recordClip; // a sprite sheet of the frames drawn, for a tutorial clip
    int clipRate = 30;      // the clip's pictures a second, a divisor of 60: one every 60/N steps
    // The key light's shadows from a shadow map, or (a slow GPU's) round ones under things.
    enum class Shadows { Map, Blobs };
    Shadows shadows = Shadows::Map;
    // The most frames one run takes (2^31 - 128, the largest float below 2^31).
    static constexpr int kMaxFrames = 2147483520;

    // Frames to run: --frames, else --seconds at --dt, else ten seconds.
    int FrameCount() const;
    // The frames --seconds at --dt come to, before the range check.
    float FramesAsFloat() const;
};

// False with a message naming the bad option.
std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

} // namespace app
