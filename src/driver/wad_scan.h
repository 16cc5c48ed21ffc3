// The search of the WAD directories.
#pragma once

// Turns the WadDirList into WadRecords of the WadList, expanding recursive directories
// breadth first; with rescan every WAD found is analysed at once.
void scan_wad_directories();
