#include "platform/dos/wad_titles.h"

#include "platform/dos/dos_names.h"
#include "platform/dos/host_drives.h"
#include "platform/dos/host_listing.h"
#include "platform/glyphs/cp437.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view TITLE_FIELD_NAME = "Title";
// Each directory kept holds a handle; beyond this many the least used one goes, so that the
// program's own files can always be opened.
constexpr size_t TITLE_DIRECTORY_LIMIT = 64;
// "C:", the DOS path of a drive's root directory as the core gives directories.
constexpr size_t DOS_ROOT_LENGTH = 2;
constexpr std::string_view TEXT_FILE_EXTENSION = ".txt";
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The Title field stands near the top of the text file; a file larger than this is read
// only this far, so that no large file beside a WAD slows the page down.
constexpr size_t TEXT_FILE_READ_LIMIT = 65536;

// A directory that holds listed WADs: its handle, reached once by its DOS path, and its
// entries as DOS names them, looked at again only when it has changed.
struct TitleDirectory {
    HostFd fd;
    uint64_t last_use = 0;
    bool listed = false;
    timespec modified{};
    ListingView listing;
};

struct TitleMachine {
    bool shown = false;
    // By DOS path: each directory is reached and listed once, however many WADs it holds.
    std::map<std::string, TitleDirectory, std::less<>> directories;
    uint64_t uses = 0;
    std::vector<char> read_buffer; // the start of one text file at a time
};

TitleMachine titles;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The value after "Title", spaces or tabs and a colon; false when the line is no Title field.
bool title_field_value(std::string_view line, std::string_view& value) {
    if (!line.starts_with(TITLE_FIELD_NAME)) {
        return false;
    }
    line.remove_prefix(TITLE_FIELD_NAME.size());
    while (!line.empty() && is_blank(line.front())) {
        line.remove_prefix(1);
    }
    if (!line.starts_with(':')) {
        return false;
    }
    value = trimmed(line.substr(1));
    return true;
}

// A title the page can show: something left after trimming, every character on the page.
bool shown_title(std::string_view text, std::string& title) {
    return !text.empty() && cp437_from_utf8(text, title);
}

bool has_text_extension(std::string_view name) {
    return name.size() > TEXT_FILE_EXTENSION.size() &&
           same_start_ignoring_case(name.data() + name.size() - TEXT_FILE_EXTENSION.size(),
                                    TEXT_FILE_EXTENSION.data(), TEXT_FILE_EXTENSION.size());
}

std::string_view without_extension(std::string_view name) {
    return name.substr(0, std::min(name.rfind('.'), name.size()));
}

// The entry a DOS name, in any case, stands for.
const DosNamedEntry* entry_named(const std::vector<DosNamedEntry>& entries,
                                 std::string_view dos_name) {
    auto found = std::find_if(entries.begin(), entries.end(), [&](const DosNamedEntry& entry) {
        return dos_name.size() < DOS_NAME_SIZE && entry.dos_name[dos_name.size()] == '\0' &&
               same_start_ignoring_case(entry.dos_name, dos_name.data(), dos_name.size());
    });
    return found == entries.end() ? nullptr : &*found;
}

const TitleDirectory* title_directory(std::string_view dos_directory);

// A subdirectory is opened from its parent's handle by the host name its DOS name stands
// for; a drive's root, and a link, which only the walk from the root may follow, take the
// walk through the drives.
HostFd open_dos_directory(std::string_view dos_directory) {
    size_t slash = dos_directory.rfind('\\');
    const TitleDirectory* parent = slash == std::string_view::npos || slash < DOS_ROOT_LENGTH
                                       ? nullptr
                                       : title_directory(dos_directory.substr(0, slash));
    const DosNamedEntry* entry =
        parent == nullptr ? nullptr
                          : entry_named(parent->listing->entries, dos_directory.substr(slash + 1));
    if (entry != nullptr && entry->is_directory) {
        HostFd opened(openat(parent->fd.fd, entry->host_name.c_str(),
                             O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (opened.fd >= 0) {
            return opened;
        }
    }
    HostEntry walked;
    std::string path = std::string(dos_directory) + "\\.";
    if (!host_find_entry(path.c_str(), walked) || !walked.is_directory) {
        return HostFd();
    }
    return HostFd(fcntl(walked.dir_fd, F_DUPFD_CLOEXEC, 0));
}

void forget_least_used_directory() {
    auto least = std::min_element(
        titles.directories.begin(), titles.directories.end(),
        [](const auto& a, const auto& b) { return a.second.last_use < b.second.last_use; });
    titles.directories.erase(least);
}

// The directory with its entries as it holds them now; nullptr when it cannot be reached.
const TitleDirectory* title_directory(std::string_view dos_directory) {
    auto place = titles.directories.find(dos_directory);
    if (place == titles.directories.end()) {
        HostFd opened = open_dos_directory(dos_directory);
        if (titles.directories.size() >= TITLE_DIRECTORY_LIMIT) {
            forget_least_used_directory();
        }
        place = titles.directories.emplace(std::string(dos_directory), TitleDirectory{}).first;
        place->second.fd = std::move(opened);
    }
    TitleDirectory& dir = place->second;
    dir.last_use = ++titles.uses;
    struct stat info;
    if (dir.fd.fd < 0 || fstat(dir.fd.fd, &info) != 0) {
        return nullptr;
    }
    if (!dir.listed || !same_time(dir.modified, info.st_mtim)) {
        dir.listing = host_list_directory(dir.fd.fd);
        dir.listed = dir.listing != nullptr;
        dir.modified = info.st_mtim;
    }
    return dir.listed ? &dir : nullptr;
}

// A link is followed only to a file inside the drives.
HostFd open_text_file(int dir_fd, const std::string& name) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    HostEntry entry;
    entry.dir_fd = entry.target_fd = dir_fd;
    entry.name = entry.target_name = name;
    entry.exists = true;
    HostFd file(openat(dir_fd, name.c_str(), flags));
    if (file.fd < 0 && errno == ELOOP && host_follow_link(entry)) {
        file = HostFd(openat(entry.target_fd, entry.target_name.c_str(), flags));
    }
    return file;
}

// The start of the file in one read. What is no plain file fails here: a directory, a pipe.
bool read_text_file(const HostFd& file, std::string_view& text) {
    std::vector<char>& buffer = titles.read_buffer;
    buffer.resize(TEXT_FILE_READ_LIMIT);
    ssize_t got;
    do {
        got = pread(file.fd, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    text = std::string_view(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
    return got >= 0;
}

// The WAD's entry: the file of its identity, which may have another alias by now; a record
// without one is its name.
const DosNamedEntry* wad_entry(const TitleDirectory& dir, const char* name, uint32_t identity) {
    if (identity == 0) {
        return entry_named(dir.listing->entries, name);
    }
    auto found = std::find_if(
        dir.listing->entries.begin(), dir.listing->entries.end(),
        [&](const DosNamedEntry& entry) { return host_entry_is(dir.fd.fd, entry, identity); });
    return found == dir.listing->entries.end() ? nullptr : &*found;
}

// The title of the text file beside a WAD: its host name with the extension .txt in any
// case; of several such files, the first the host lists that gives one.
bool text_file_beside(const TitleDirectory& dir, std::string_view wad_name, std::string& title) {
    std::string_view base = without_extension(wad_name);
    for (const DosNamedEntry& entry : dir.listing->entries) {
        const std::string& name = entry.host_name;
        if (entry.is_directory || name.size() != base.size() + TEXT_FILE_EXTENSION.size() ||
            !name.starts_with(base) || !has_text_extension(name)) {
            continue;
        }
        HostFd file = open_text_file(dir.fd.fd, name);
        std::string_view text;
        if (file.fd >= 0 && read_text_file(file, text) && text_file_title(text, title)) {
            return true;
        }
    }
    return false;
}

} // namespace

void wad_titles_start(bool shown) {
    titles = TitleMachine{};
    titles.shown = shown;
}

bool text_file_title(std::string_view text, std::string& title) {
    if (text.starts_with(UTF8_BYTE_ORDER_MARK)) {
        text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    }
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::string_view value;
        if (title_field_value(line, value)) {
            return shown_title(value, title);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return false;
}

bool long_name_title(std::string_view host_name, std::string& title) {
    char dos_name[DOS_NAME_SIZE];
    return !dos_upper_name(host_name, dos_name) &&
           shown_title(trimmed(without_extension(host_name)), title);
}

bool machine_shows_titles() {
    return titles.shown;
}

bool dos_wad_title(const char* directory, const char* name, uint32_t identity,
                   char title[WAD_TITLE_SIZE]) {
    const TitleDirectory* dir = title_directory(directory);
    const DosNamedEntry* wad = dir == nullptr ? nullptr : wad_entry(*dir, name, identity);
    std::string found;
    if (wad == nullptr || wad->is_directory ||
        !(text_file_beside(*dir, wad->host_name, found) ||
          long_name_title(wad->host_name, found))) {
        return false;
    }
    std::snprintf(title, WAD_TITLE_SIZE, "%s", found.c_str());
    return true;
}
