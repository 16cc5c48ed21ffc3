// The naming of a host directory on any list of host names, one a line: every name DOS can
// reach is a DOS name, and no two reachable entries share one.
#include "platform/dos/dos_names.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<DosNamedEntry> entries_of(const uint8_t* data, size_t size) {
    std::vector<DosNamedEntry> entries;
    std::set<std::string> seen;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string name = text.substr(start, end - start);
        // A host name holds no '/' or NUL, is never "." or "..", and is one of its kind.
        bool host_name =
            !name.empty() && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
        if (host_name && name != "." && name != ".." && seen.insert(name).second) {
            entries.push_back(DosNamedEntry{name, {}, name.size() % 2 == 0});
        }
        start = end + 1;
    }
    return entries;
}

// A name read as DOS reads it: a DOS name in capitals, the host name but for its case and
// one final dot.
bool is_upper_of(const char* upper, std::string_view host_name) {
    if (host_name.size() > 1 && host_name.back() == '.' && host_name != "..") {
        host_name.remove_suffix(1);
    }
    std::string_view name(upper);
    if (!is_dos_name(name) || name.size() != host_name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        char host = host_name[i];
        char expected = host >= 'a' && host <= 'z' ? static_cast<char>(host - 'a' + 'A') : host;
        if (name[i] != expected) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<DosNamedEntry> entries = entries_of(data, size);
    assign_dos_names(entries);
    std::set<std::string> reachable;
    for (const DosNamedEntry& entry : entries) {
        bool named = entry.dos_name[0] != '\0';
        if (named != entry.reachable || (named && !is_dos_name(entry.dos_name)) ||
            (named && !reachable.insert(entry.dos_name).second)) {
            __builtin_trap();
        }
        char upper[DOS_NAME_SIZE];
        if (dos_upper_name(entry.host_name, upper) && !is_upper_of(upper, entry.host_name)) {
            __builtin_trap();
        }
    }
    return 0;
}
