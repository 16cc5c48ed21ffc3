// The titles of WADs on any text beside them and any host name: a title found is never
// empty, has no blank at either end, and is bytes of the page that the glyph table gives
// back as themselves.
#include "platform/cp437.h"
#include "platform/wad_titles.h"

#include <string>
#include <string_view>

namespace {

void check_title(const std::string& title) {
    if (title.empty() || title.front() == ' ' || title.back() == ' ') {
        __builtin_trap();
    }
    std::string glyphs;
    for (char byte : title) {
        glyphs += cp437_glyph(static_cast<uint8_t>(byte));
    }
    std::string back;
    if (!cp437_from_utf8(glyphs, back) || back != title) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string title;
    if (text_file_title(text, title)) {
        check_title(title);
    }
    std::string_view first_line = text.substr(0, text.find('\n'));
    if (long_name_title(first_line, title)) {
        check_title(title);
    }
    return 0;
}
