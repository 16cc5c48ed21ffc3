/*
 * Starts the platform layer before run_program takes the command line.
 */
#include "driver/startup.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform_start();
    run_program(argc, argv);
}
