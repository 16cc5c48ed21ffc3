// Reading the previous launch back on any launch files: the input up to its first NUL byte
// is START.BAT, the rest START.OPT, which the batch file may name with "@". The list holds
// WADs on several drives and directories for the paths to select.
#include "catalogue/wad_records.h"
#include "driver/program_state.h"
#include "fuzz_machine.h"
#include "launch/read_previous_launch.h"

#include <algorithm>
#include <cstdio>

namespace {

void read_back(const uint8_t* data, size_t size) {
    const uint8_t* split = std::find(data, data + size, uint8_t{0});
    fuzz_write_file("START.BAT", data, static_cast<size_t>(split - data));
    const uint8_t* rest = split == data + size ? split : split + 1;
    fuzz_write_file("START.OPT", rest, static_cast<size_t>(data + size - rest));
    fuzz_add_wad(0, "WADS", "CASTLE.WAD");
    fuzz_add_wad(0, ".", "X.WAD");
    fuzz_add_wad(0, ".\\SUB", "B.WAD");
    fuzz_add_wad(3, "\\WADS", "TUNES.WAD");
    fuzz_add_wad(4, "\\LEVELS", "L.WAD");
    fuzz_add_wad(5, ".", "E.WAD");
    program_state.last_page = 0;
    read_previous_launch(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run(read_back, data, size);
    return 0;
}
