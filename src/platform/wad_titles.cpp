#include "platform/wad_titles.h"

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/host_drives.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view TITLE_FIELD_NAME = "Title";
constexpr std::string_view TEXT_FILE_EXTENSION = ".txt";
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The Title field stands near the top of the text file; a file larger than this is read
// only this far, so that no large file beside a WAD slows the page down.
constexpr size_t TEXT_FILE_READ_LIMIT = 65536;

// The names of a directory's text files, in the order the host lists them.
struct TextFileNames {
    bool listed = false;
    timespec modified{};
    std::vector<std::string> names;
};

struct TitleMachine {
    bool shown = false;
    // By device and inode: each directory is listed once however many WADs it holds.
    std::map<std::pair<dev_t, ino_t>, TextFileNames> directories;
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

bool read_text_file_names(int dir_fd, std::vector<std::string>& names) {
    int readable = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = readable < 0 ? nullptr : fdopendir(readable);
    if (dir == nullptr) {
        if (readable >= 0) {
            close(readable);
        }
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        if (has_text_extension(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    return true;
}

// The text files of a directory, listed again only when the directory has changed.
const std::vector<std::string>* text_file_names(int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return nullptr;
    }
    TextFileNames& known = titles.directories[{info.st_dev, info.st_ino}];
    if (!known.listed || known.modified.tv_sec != info.st_mtim.tv_sec ||
        known.modified.tv_nsec != info.st_mtim.tv_nsec) {
        known.names.clear();
        if (!read_text_file_names(dir_fd, known.names)) {
            titles.directories.erase({info.st_dev, info.st_ino});
            return nullptr;
        }
        known.listed = true;
        known.modified = info.st_mtim;
    }
    return &known.names;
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
bool read_text_file(const HostFd& file, std::string& text) {
    text.resize(TEXT_FILE_READ_LIMIT);
    ssize_t got;
    do {
        got = pread(file.fd, text.data(), text.size(), 0);
    } while (got < 0 && errno == EINTR);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return got >= 0;
}

// The title of the text file beside a WAD: its host name with the extension .txt in any
// case; of several such files, the first the host lists that gives one.
bool text_file_beside(int dir_fd, std::string_view wad_name, std::string& title) {
    const std::vector<std::string>* names = text_file_names(dir_fd);
    if (names == nullptr) {
        return false;
    }
    std::string_view base = without_extension(wad_name);
    for (const std::string& name : *names) {
        if (name.size() != base.size() + TEXT_FILE_EXTENSION.size() || !name.starts_with(base)) {
            continue;
        }
        HostFd file = open_text_file(dir_fd, name);
        std::string text;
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

bool dos_wad_title(const char* path, char title[WAD_TITLE_SIZE]) {
    HostEntry entry;
    std::string found;
    if (!host_find_entry(path, entry) || entry.is_directory ||
        !(text_file_beside(entry.dir_fd, entry.name, found) ||
          long_name_title(entry.name, found))) {
        return false;
    }
    std::snprintf(title, WAD_TITLE_SIZE, "%s", found.c_str());
    return true;
}
