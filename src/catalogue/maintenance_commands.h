// The keyboard commands that maintain the catalogue while the page is up: F8 resorts,
// F5 rescans, F7 switches the description form, DEL deletes the WAD under the list cursor.
#pragma once

void command_resort();
void command_rescan();
void command_convert_names();
void command_delete();
