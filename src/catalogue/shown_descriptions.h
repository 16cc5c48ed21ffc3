// What the page shows in a WAD's description cells. With the machine's titles on, a WAD
// whose description the program wrote (blank, or a content summary) shows its title
// instead; a description the player wrote is always shown. Only the page and the sort by
// description see titles: the catalogue file and the descriptions stay as they are.
#pragma once

#include "catalogue/wad_records.h"

// Whether a description has the form the program gives it: blank, or a content summary as
// the catalogue writer makes it, cut to 16 characters, converted to either form of a single
// kind, or as the catalogue reader reads it back (without leading spaces). Without a rescan
// a WAD is not analysed, so only the form can tell.
bool is_summary_form(const char* description);

// The 16 characters the page shows for a WAD, and the key of the sort by description. The
// title is looked up the first time it is asked for and kept for the run.
const char* shown_description(WadRecord* record);
