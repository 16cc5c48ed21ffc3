// Brings a description into its displayed form.
#pragma once

#include "run/wad_records.h"

// Trims trailing spaces, switches a single-category description between its word and its
// letter form after no_full_name, and pads to 16 characters.
void convert_description(WadRecord* record);
