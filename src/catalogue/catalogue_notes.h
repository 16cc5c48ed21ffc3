// The host's notes of which file each catalogue line named when the catalogue was last
// written. Long host names are reached by aliases that move when their directory changes;
// with the notes a line follows its file to the alias it has now, so that a description
// stays with the file it was written for.
#pragma once

#include "platform/platform.h"
#include "run/wad_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line of the catalogue as read: where its parts stand in the file's text.
struct CatalogueLine {
    int8_t drive;
    char description[DESCRIPTION_LENGTH + 1]; // as read, not yet converted
    size_t begin;                             // the drive token
    size_t directory_begin;
    size_t directory_end;
    size_t name_begin;
    size_t name_end;
    size_t end; // past the line end that ends the description
    // The file the line names by the notes (0 for none), whether its directory still holds
    // it, and the name it has there now.
    uint32_t identity;
    bool present;
    char name_now[sizeof DosFindData::name];
    bool moved;   // the line takes name_now in place of the name it was read with
    bool dropped; // its name has passed to a file another line is noted for
    // The line names, byte for byte, the listed record at its own place in the list, and
    // the notes say it is that record's file.
    bool at_its_place;
};

// The catalogue file's text (line ends as line feeds) and its lines.
struct CatalogueText {
    std::string text;
    std::vector<CatalogueLine> lines;
};

// A hash of a record's drive and directory, the directory in upper case: equal for two
// records of one directory. The notes' key of a line goes on from it with the file name.
uint64_t directory_key(const WadRecord& record);

// The line as a record holds it: drive, directory, file name (the one it moved to, if it
// did) each cut to its field, and the description.
void line_fields(const CatalogueText& catalogue, const CatalogueLine& line, WadRecord* fields);

// Lines whose noted file has another name now take that name; a line left naming a file
// that another line is noted for, or whose noted file has gone and left its name to another
// file, is dropped.
enum CatalogueMending : uint8_t {
    CATALOGUE_WITHOUT_NOTES, // nothing is noted: the lines stay as they are
    CATALOGUE_AS_NOTED,      // every noted line names its file as the notes say
    CATALOGUE_MENDED,        // lines changed: the file must be written again
};

CatalogueMending mend_catalogue_lines(const char* catalogue_name, CatalogueText& catalogue);

// Notes each line that names a known file, as the catalogue now holds it.
void note_catalogue_lines(const char* catalogue_name, const CatalogueText& catalogue);

// Notes the file of every record, as a catalogue just written from the list holds it.
void note_catalogue_records(const char* catalogue_name);
