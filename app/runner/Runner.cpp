/*
 * Chooses between the window and a headless run and yields the exit status. A bad command line
 * gives 2 before any session exists; otherwise the status comes from the windowed player or from
 * Session::Close.
 */
#include "app/runner/Runner.h"
#include "app/runner/Session.h"
#include "engine/core/Log.h"

#include <iostream>

namespace app {

using engine::Log;

int RunHeadless(const RunOptions& options) {
    Session session;
    bool ok = session.Open(options);
    if (ok) {
        const int frames = options.FrameCount();
        // Quit is tested between steps, so the frame that raised it still completes.
        for (int i = 0; i < frames && !session.input().quitRequested(); ++i)
            session.world().Step();
    }
    // Runs after a failed Open too, and turns that failure into status 1.
    return session.Close(ok);
}

int RunMain(int argc, char** argv, WindowedRun windowed) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::cerr << "decoy: " << error << '\n' << Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Usage();
        return 0;
    }
    // The game's own info lines (many a frame) stay in the trace unless asked for.
    engine::Log::SetStderrLevel(options->verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    if (!options->headless) {
        if (windowed) return windowed(*options);
        std::cerr << "decoy: this build has no desktop player; running the shipped scenes headless "
                     "(see docs/headless.md)\n";
        if (options->trace.empty()) options->trace.assign(1, '-');
    }
    return RunHeadless(*options);
}

} // namespace app
