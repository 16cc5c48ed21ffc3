// START.BAT and START.OPT, written in the start directory at the normal end.
#pragma once

// Writes both files from the configuration, the launch options and the selected records.
// A file that cannot be written completely ends the program with
// "ERROR - Cannot create file, disk full ?\n"; the old file then stays as it was.
void write_launch_files();
