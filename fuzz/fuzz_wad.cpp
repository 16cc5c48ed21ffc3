// The WAD analyser on any bytes, and the content summary of whatever it found.
#include "catalogue/catalogue_file.h"
#include "catalogue/wad_analyser.h"
#include "fuzz_machine.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstring>

namespace {

void analyse(const uint8_t* data, size_t size) {
    fuzz_write_file("FUZZ.WAD", data, size);
    WadRecord* record = new_wad_record();
    std::strcpy(record->file_name, "FUZZ.WAD");
    std::strcpy(record->directory, ".");
    append_wad(record);
    analyse_wad(0, false);
    char summary[CONTENT_SUMMARY_SIZE];
    build_content_summary(record, summary);
    if (std::strlen(summary) > 204) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run(analyse, data, size);
    return 0;
}
