// The program's entry: start-up, the page and the normal end.
#pragma once

// Runs the whole program; never returns (ends with exit code 0 or through fatal_exit).
[[noreturn]] void run_program(int argc, char** argv);

// The command line: sets rescan, config_name and config_named; a usage error ends the
// program through fatal_exit.
void read_command_line(int argc, char** argv);

// The configuration into the program state; its first fault ends the program through
// fatal_exit with the fault's message.
void read_config_file();

// Selects the first WadList record matching each AutoIncludeList entry.
void mark_auto_includes();
