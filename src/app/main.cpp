/*
 * Hands the command line to RunCli and returns its result as the process exit code.
 */
#include "app/Cli.h"

int main(int argc, char** argv) {
    return sh::RunCli(argc, argv);
}
