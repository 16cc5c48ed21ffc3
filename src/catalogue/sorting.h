// The order of the WadList on the page.
#pragma once

// With sort_enabled: a stable sort by short_name (sort_by_name) or by description, in
// plain unsigned byte order. Without it the list stays as it is.
void sort_wad_list();
