/*
 * Holds the one state shared by the whole program and sets its starting values.
 */
#include "run/program_state.h"

#include <cstring>

ProgramState program_state;

void reset_program_state() {
    // Clears everything first, so only values other than zero follow. Records still in the lists
    // would be lost, not released.
    std::memset(&program_state, 0, sizeof program_state);
    std::strcpy(program_state.config_name, DEFAULT_CONFIG_NAME);
    std::strcpy(program_state.doom_dir_path, ".");
    std::strcpy(program_state.catalogue_name, DEFAULT_CATALOGUE_NAME);
    std::strcpy(program_state.ipx_driver, DEFAULT_IPX_DRIVER);
    std::strcpy(program_state.serial_driver, DEFAULT_SERIAL_DRIVER);
    for (int i = 0; i < EXTRA_SWITCH_COUNT; ++i) {
        program_state.extra_switches[i] = INITIAL_EXTRA_SWITCHES[i];
    }
    program_state.sort_by_name = 1;
    program_state.launch = INITIAL_LAUNCH_OPTIONS;
}
