/*
 * Ends the program on an error and frees what it holds. The message is built and written while the
 * records still exist, then the start drive and directory are restored, and the lists are released
 * last.
 */
#include "run/fatal_exit.h"

#include "platform/platform.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::string format_message(const char* format, va_list arguments) {
    // The first pass only measures and uses up its argument list, so it works on a copy.
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        return format;
    }
    // One byte more for the terminator, cut off again below: "abc" measures 3, is written into 4
    // and ends as 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

void fatal_exit(int16_t code, const char* format, ...) {
    if (program_state.graphics_active) {
        vga_set_text_mode();
        program_state.graphics_active = false;
    }
    va_list arguments;
    va_start(arguments, format);
    std::string message = format_message(format, arguments);
    va_end(arguments);
    con_write_stderr(message.c_str());
    dos_set_drive(program_state.start_drive);
    dos_change_dir(program_state.start_dir);
    release_all();
    platform_exit(code);
}

void out_of_memory() {
    fatal_exit(1, "FATAL ERROR - Out of memory\n");
}

void release_all() {
    dos_close_all();
    release_list(program_state.wad_dirs);
    release_list(program_state.wads);
    release_list(program_state.auto_includes);
}
