/*
 * Passes the process arguments on and returns RunMain's result as the exit status.
 */
#include "app/runner/Runner.h"

int main(int argc, char** argv) {
    return app::RunMain(argc, argv);
}
