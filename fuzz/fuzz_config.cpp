// The configuration reader on any file, and the path normal form on any text.
#include "config/config_file.h"
#include "config/path_names.h"
#include "driver/startup.h"
#include "fuzz_machine.h"
#include "run/program_state.h"

#include <cstring>
#include <string>

namespace {

void read_configuration(const uint8_t* data, size_t size) {
    fuzz_write_file("VELMORA2.CFG", data, size);
    read_config_file();
}

void normalize_text(const uint8_t* data, size_t size) {
    // The copy adds the terminating NUL that the raw input lacks; an input with a NUL inside is
    // read only up to it.
    std::string text(reinterpret_cast<const char*>(data), size);
    char normal[PATH_TEXT_SIZE];
    ConfigFault fault;
    normalize_path(text.c_str(), normal, fault);
    // The fault goes unread, so the bound must hold for refused texts too.
    if (std::strlen(normal) >= PATH_TEXT_SIZE) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fatal error here ends only this run, so the same bytes still reach normalize_text.
    fuzz_run(read_configuration, data, size);
    fuzz_run(normalize_text, data, size);
    return 0;
}
