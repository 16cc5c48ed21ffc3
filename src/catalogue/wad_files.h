// A listed WAD is the file it was listed for. Long host names are reached by aliases that
// move when their directory changes, so every use of a record's file names it by the name
// the file has at that moment.
#pragma once

#include "catalogue/wad_records.h"

#include <cstddef>

// The DOS path of the directory that holds the record's file, such as "C:." or "D:\WADS".
bool wad_directory_path(const WadRecord& wad, char* out, size_t size);

// The record takes the name its file has now. False when the file has left its directory:
// the record then keeps its last name. A record without a file identity keeps its name.
bool follow_wad_file(WadRecord* wad);

// follow_wad_file for the records of the list from index first, count of them.
void follow_wad_files(int first, int count);

// Whether the record's name now names no file of its directory, or the file identity: a
// file that has gone may be named by its old name without naming another file.
bool name_is_free_or_own(const WadRecord& wad, uint32_t identity);
