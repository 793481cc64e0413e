#pragma once

#include "app/runner/Options.h"

namespace app {

// One headless run: loads the build list and the starting scene, steps the frames with the input
// script, writes the trace and saves the preference store at the end. The exit status: 0, or 1
// when a file could not be used, a scene failed to load or an input entry failed.
int RunHeadless(const RunOptions& options);

// The executable's entry point; windowed plays in a window (null: the build has none).
using WindowedRun = int (*)(const RunOptions&);
int RunMain(int argc, char** argv, WindowedRun windowed = nullptr);

} // namespace app
