// The catalogue file: one line per WAD with its drive, directory, file name and description.
#pragma once

#include "run/wad_records.h"

#include <cstddef>

// The longest summary has 204 characters.
constexpr size_t CONTENT_SUMMARY_SIZE = 256;

// The content summary of an analysed record ("M01-03,05 sm", "music", "-         sp").
void build_content_summary(const WadRecord* record, char summary[CONTENT_SUMMARY_SIZE]);

// Writes the whole file from the WadList, every record analysed before, and sets each
// record's description to its summary. A file that cannot be written completely ends the
// program with "\nERROR - Cannot write WAD info file\n"; the old file then stays.
void write_catalogue(const char* name);

// Right after write_catalogue: gives each record the description that reading the file
// back with read_catalogue would give it, reading the file only where the lines would not
// read back as written (a name with a blank, two records of one file) or the list is empty.
void take_written_descriptions(const char* name);

// Reads the file: with no_search each line becomes a record, otherwise each line gives its
// description to the matching record of the scan. Ends the program when the file cannot be
// opened, and, after deleting it, when the WadList is empty afterwards.
void read_catalogue(const char* name);
