// The program's only ways out besides the normal end.
#pragma once

#include <cstdint>

// Restores the text mode if the page is up, prints the message on standard error, returns
// to the start drive and directory, releases everything and ends with code.
[[noreturn]] void fatal_exit(int16_t code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Closes every open file and frees every record of the three lists, each list from its
// last record to its first.
void release_all();

// fatal_exit with the message of a failed allocation.
[[noreturn]] void out_of_memory();
