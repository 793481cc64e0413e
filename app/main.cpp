#include "app/desktop/DesktopPlayer.h"
#include "app/runner/Runner.h"

int main(int argc, char** argv) {
    return app::RunMain(argc, argv, &app::desktop::RunWindowed);
}
