// The keyboard commands that maintain the catalogue while the page is up: F8 resorts,
// F5 rescans, F7 switches the description form, DEL deletes the WAD under the list cursor.
// Each asks in a dialog box first; every answer but Y leaves the list, the flags and the
// files as they were.
#pragma once

void command_resort();
void command_rescan();
void command_convert_names();
void command_delete();

// The resort question that closes F8, F5 and F7, asked in the box already on the page.
// toggle_key (F8): switch sorting on and to the other key before sorting. After a resort
// the first page is shown and the list cursor names no WAD.
void resort_files(bool toggle_key);
