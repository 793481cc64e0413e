#include "app/bake/Bake.h"
#include "app/runner/Runner.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "bake")
        return app::RunBake(std::vector<std::string>(argv + 2, argv + argc));
    return app::RunMain(argc, argv);
}
