#include "app/bake/Bake.h"
#include "app/desktop/DesktopPlayer.h"
#include "app/runner/Registration.h"
#include "app/runner/Runner.h"
#include "tools/check/LevelChecker.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "check") {
        app::RegisterAllTypes();
        return tools::RunCheck(std::vector<std::string>(argv + 2, argv + argc),
                               DECOY_ASSETS_DIR "/build.json");
    }
    if (argc > 1 && std::string(argv[1]) == "bake")
        return app::RunBake(std::vector<std::string>(argv + 2, argv + argc));
    return app::RunMain(argc, argv, &app::desktop::RunWindowed);
}
