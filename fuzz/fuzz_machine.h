// The machine the fuzz targets run their inputs on: drives C: and D: in a fresh temporary
// directory, the headless display, and a return to the harness where the program would end.
//
// Every reader ends at its first error through fatal_exit, which ends the process; here the
// platform's exit is replaced at link time (the targets link with --wrap for it) by a throw
// of FuzzExit, so that an error is one more ending of an input, not a crash. Before each
// input the platform starts afresh and ProgramState is reset; after it every record is
// released and every file closed, so no input sees what the one before it left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzExit {
    int code;
};

// Writes bytes to a file of drive C:.
void fuzz_write_file(const char* name, const uint8_t* data, size_t size);

// Runs one input: starts the machine, runs the body, catches the program's end, releases
// everything. The body is a plain function so that no state can hide in a capture.
void fuzz_run(void (*body)(const uint8_t* data, size_t size), const uint8_t* data, size_t size);

// Appends a WadRecord as the directory scan would have made it.
void fuzz_add_wad(int8_t drive, const char* directory, const char* file_name);

// The host directory of drive C:.
const std::string& fuzz_drive_c();
