// The headless machine's input script reader on any text, with and without a mouse.
#include "fuzz_machine.h"
#include "platform/screens/headless.h"

#include <string>

namespace {

void parse_both_ways(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (bool mouse : {false, true}) {
        HeadlessScript script = parse_headless_script(text, fuzz_drive_c(), mouse);
        // A script is either read whole or refused whole.
        if (!script.error.empty() && !script.events.empty()) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run(parse_both_ways, data, size);
    return 0;
}
