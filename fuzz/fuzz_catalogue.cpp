// The catalogue reader on any file: with NOSEARCH, where the lines make the records, and
// after a search, where they describe the records found; then the sort of what it gave.
#include "catalogue/catalogue_file.h"
#include "catalogue/sorting.h"
#include "fuzz_machine.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstdio>

namespace {

void read_then_sort() {
    read_catalogue("WADS.DSC");
    program_state.sort_enabled = 1;
    sort_wad_list();
    program_state.sort_by_name = 0;
    sort_wad_list();
}

void without_search(const uint8_t* data, size_t size) {
    fuzz_write_file("WADS.DSC", data, size);
    program_state.no_search = 1;
    read_then_sort();
}

void after_search(const uint8_t* data, size_t size) {
    fuzz_write_file("WADS.DSC", data, size);
    fuzz_add_wad(0, ".", "A.WAD");
    fuzz_add_wad(0, ".", "A.WAD");
    fuzz_add_wad(3, "\\GAMES\\WADS", "CASTLE.WAD");
    fuzz_add_wad(4, "WADS\\SUB", "X.WAD");
    read_then_sort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run(without_search, data, size);
    fuzz_run(after_search, data, size);
    return 0;
}
