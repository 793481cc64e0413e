/*
 * Turns the command line into RunOptions and works out how many frames a run takes. ParseOptions
 * walks the arguments once, giving up at the first bad one; a repeated option takes its last
 * value. Checks that involve several options wait until after the loop, so their order on the
 * command line does not matter. FrameCount depends on those checks for a result that fits an int.
 */
#include "app/runner/Options.h"
#include "engine/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app {

namespace text = engine::text;

namespace {

// The number must fill the whole text: "12x", " 5", "+5" and an empty text all fail, as does a
// value out of range for T.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

} // namespace

float RunOptions::FramesAsFloat() const {
    const float s = seconds >= 0 ? seconds : 10.0f;
    // The small deduction keeps float rounding from adding a frame: a quotient of 60.000004 would
    // round up to 61 but gives 60. A true part frame still counts, so 2.5 becomes 3, and zero
    // seconds gives 0.
    return std::ceil(s / dt - 1e-4f);
}

int RunOptions::FrameCount() const {
    // Zero is a valid count and means a run without steps; only a negative value falls through to
    // the seconds.
    if (frames >= 0) return frames;
    return static_cast<int>(FramesAsFloat()); // in range: the options were checked
}

const char* Usage() {
    return "usage: decoy [--headless] [--data-dir DIR] [--build-list FILE] [--scene N] [--seed N]\n"
           "             [--dt S] [--frames N | --seconds S] [--input FILE] [--trace FILE|-]\n"
           "             [--pause-under-ads] [--verbose]\n"
           "             [--window WxH] [--fullscreen] [--screenshot FILE.png] [--record FILE]\n"
           "             [--record-clip FILE.png] [--clip-rate N] [--shadows map|blobs]\n"
           "       decoy check [--build-list FILE]\n"
           "       decoy bake [--build-list FILE]\n";
}

std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--pause-under-ads") {
            o.pauseUnderAds = true;
            continue;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        // An option listed here also needs a branch in the chain below, or its value is accepted
        // and dropped.
        static const char* valued[] = {"--data-dir",    "--build-list", "--input",      "--trace",
                                       "--scene",       "--seed",       "--dt",         "--frames",
                                       "--seconds",     "--window",     "--screenshot", "--record",
                                       "--record-clip", "--clip-rate",  "--shadows"};
        if (std::find(std::begin(valued), std::end(valued), a) == std::end(valued)) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // The next argument is the value whatever it looks like: "--trace --verbose" names a trace
        // file "--verbose".
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--build-list") {
            o.buildList = v;
        } else if (a == "--input") {
            o.input = v;
        } else if (a == "--trace") {
            o.trace = v;
        } else if (a == "--screenshot") {
            o.screenshot = v;
        } else if (a == "--record") {
            o.record = v;
        } else if (a == "--record-clip") {
            o.recordClip = v;
        } else if (a == "--clip-rate") {
            // The lower bound is tested before the remainder, so 0 never divides. 12 passes, one
            // picture every 5 steps; 7 fails, as 60 % 7 is 4.
            ok = ParseNumber(v, o.clipRate) && o.clipRate >= 1 && o.clipRate <= 30 && 60 % o.clipRate == 0;
        } else if (a == "--shadows") {
            ok = v == "map" || v == "blobs";
            o.shadows = v == "blobs" ? RunOptions::Shadows::Blobs : RunOptions::Shadows::Map;
        } else if (a == "--window") {
            const auto x = v.find('x');
            // Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails on
            // "960x2".
            ok = x != std::string::npos && ParseNumber(v.substr(0, x), o.windowWidth) &&
                 ParseNumber(v.substr(x + 1), o.windowHeight) && o.windowWidth >= 64 &&
                 o.windowHeight >= 64 && o.windowWidth <= 16384 && o.windowHeight <= 16384;
        } else if (a == "--scene") {
            ok = ParseNumber(v, o.scene) && o.scene >= 0;
        } else if (a == "--seed") {
            ok = ParseNumber(v, o.seed);
        } else if (a == "--dt") {
            // The comparisons also refuse "nan" and "inf", which from_chars reads as floats.
            ok = ParseNumber(v, o.dt) && o.dt > 0 && o.dt <= 1;
        } else if (a == "--frames") {
            ok = ParseNumber(v, o.frames) && o.frames >= 0;
        } else if (a == "--seconds") {
            // Infinity passes the lower bound, hence the extra test.
            ok = ParseNumber(v, o.seconds) && o.seconds >= 0 && std::isfinite(o.seconds);
        }
        // The empty test is for the path options, which set no ok of their own; an empty path
        // would read as not given.
        if (!ok || v.empty()) {
            error = "bad value '" + v + "' for " + a;
            return std::nullopt;
        }
    }
    if (o.frames >= 0 && o.seconds >= 0) {
        error = "give --frames or --seconds, not both";
        return std::nullopt;
    }
    // Seconds at the frame time must come to a frame count an int holds; beyond it the
    // conversion is undefined.
    if (o.frames < 0 && !(o.FramesAsFloat() <= static_cast<float>(RunOptions::kMaxFrames))) {
        // Blames --dt when no seconds were given: the default 10 seconds at 1e-9 s would be about
        // 10000000000 frames.
        error = std::string(o.seconds >= 0 ? "--seconds" : "--dt") + ": " +
                text::FromFloat(o.seconds >= 0 ? o.seconds : 10.0f) + " seconds at a frame time of " +
                text::FromFloat(o.dt) + " s is more than " + std::to_string(RunOptions::kMaxFrames) +
                " frames";
        return std::nullopt;
    }
    return o;
}

} // namespace app
