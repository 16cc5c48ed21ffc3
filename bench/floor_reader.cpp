// The least any launcher must do to catalogue a collection as velmora /R does: list each
// directory below the roots, look up each entry, open each WAD (the first 1000) and read
// its header and whole lump directory, classify each lump by the same prefix index as the
// analyser, and write a catalogue of one line a WAD with one fsync and a rename.
//
//     floor_reader [--name-order] [--start] [--pass-over] CATALOGUE ROOT... [--time]
//
// The directories are walked breadth first, each through the handle of its parent. With
// --name-order each directory's entries are taken in the order of their upper-case names,
// as the DOS searches give them, so that the first 1000 WADs are the ones velmora analyses
// when there are more. With --start it does what a start without a rescan must: it reads
// the catalogue instead of writing it, lists the directories and looks up each entry, opens
// no WAD, and writes the two launch files beside the catalogue (renamed into place, not
// synced). With --pass-over, once it has its 1000 WADs it looks up no entry whose kind
// the listing gives (a file or a directory), as a scan that wants only the subdirectories
// from then on need not. With --time the reader prints the time its work took, without the start
// and end of the process, in microseconds a WAD.
#include "catalogue/lump_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int FLOOR_WAD_LIMIT = 1000;
constexpr size_t FLOOR_DIRENT_BUFFER = 32768;

uint32_t little_endian_u32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool is_wad_name(const char* name) {
    size_t length = std::strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".wad") == 0;
}

struct Floor {
    bool name_order = false;
    bool start = false;     // a start without a rescan: no WAD is opened
    bool pass_over = false; // after the 1000th WAD, the listing's kinds are taken as they are
    std::vector<unsigned char> directory;
    std::string catalogue;
    int wads = 0;
    int failed = 0;
};

std::string upper_case(std::string name) {
    for (char& c : name) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

struct Listed {
    std::string name;
    unsigned char type; // as the listing gives it
};

void sort_by_upper_case(std::vector<Listed>& names) {
    std::vector<std::pair<std::string, Listed>> keyed;
    keyed.reserve(names.size());
    for (Listed& name : names) {
        keyed.emplace_back(upper_case(name.name), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

// The groups of the lumps, as bits, and the number of lumps that begin with none.
void classify(const unsigned char* entries, size_t count, unsigned& groups, unsigned& others) {
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries + i * 16;
        const char* name = reinterpret_cast<const char*>(entry + 8);
        const LumpGroup* group = lump_group_of_word(lump_name_word({name, LUMP_NAME_LENGTH}));
        if (group != nullptr) {
            groups |= 1u << (group - LUMP_GROUPS);
        } else if (little_endian_u32(entry) != 0) {
            ++others;
        }
    }
}

void read_wad(Floor& floor, int dir_fd, const std::string& dir, const char* name) {
    int fd = openat(dir_fd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ++floor.failed;
        return;
    }
    unsigned char header[12];
    bool read = false;
    unsigned groups = 0;
    unsigned others = 0;
    if (::read(fd, header, sizeof header) == sizeof header) {
        int32_t count = static_cast<int32_t>(little_endian_u32(header + 4));
        size_t size = count > 0 ? static_cast<size_t>(count) * 16 : 0;
        floor.directory.resize(size);
        read = pread(fd, floor.directory.data(), size, little_endian_u32(header + 8)) ==
               static_cast<ssize_t>(size);
        classify(floor.directory.data(), size / 16, groups, others);
    }
    close(fd);
    floor.failed += read ? 0 : 1;
    char line[512];
    std::snprintf(line, sizeof line, "0 %s %s %04x %-11u\r\n", dir.c_str(), name, groups, others);
    floor.catalogue += line;
    ++floor.wads;
}

// Lists one directory: every entry looked up, the WADs read, the subdirectories queued.
void visit(Floor& floor, int dir_fd, const std::string& dir, std::deque<std::string>& queue) {
    int listing = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    std::vector<char> buffer(FLOOR_DIRENT_BUFFER);
    std::vector<Listed> names;
    for (long got; (got = getdents64(listing, buffer.data(), buffer.size())) > 0;) {
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.push_back({entry->d_name, entry->d_type});
            }
            at += entry->d_reclen;
        }
    }
    close(listing);
    if (floor.name_order) {
        sort_by_upper_case(names);
    }
    for (const auto& [name, type] : names) {
        bool full = floor.wads >= FLOOR_WAD_LIMIT;
        if (floor.pass_over && full && (type == DT_DIR || type == DT_REG)) {
            if (type == DT_DIR) {
                queue.push_back(dir + "/" + name);
            }
            continue;
        }
        struct stat info;
        if (fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            queue.push_back(dir + "/" + name);
        } else if (S_ISREG(info.st_mode) && is_wad_name(name.c_str()) && info.st_size >= 12 &&
                   floor.wads < FLOOR_WAD_LIMIT) {
            if (floor.start) {
                ++floor.wads;
            } else {
                read_wad(floor, dir_fd, dir, name.c_str());
            }
        }
    }
}

bool write_file(const std::string& path, const std::string& text, bool synced) {
    std::string temp = path + ".floor-temp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = (!synced || fsync(fd) == 0) && written;
    written = close(fd) == 0 && written;
    return written && rename(temp.c_str(), path.c_str()) == 0;
}

bool read_catalogue(const char* path, std::string* text) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return !text->empty();
}

// Launch files of the size velmora writes for a game of a few WADs.
bool write_launch_files(const char* catalogue) {
    std::string dir = catalogue;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    std::string bat = "@ECHO OFF\r\nCD \\DOOM2\r\nECHO.| DOOM2 @C:\\START.OPT\r\nCD \\\r\n";
    std::string opt = "-SKILL 3\r\n-WARP 1\r\n-FILE\r\n..\\WADS\\CASTLE.WAD\r\n";
    return write_file(dir + "/START.BAT", bat, false) && write_file(dir + "/START.OPT", opt, false);
}

struct Arguments {
    bool timed = false;
    int first_root = 0; // the catalogue is the argument before it
    int roots_end = 0;
};

bool read_arguments(int argc, char** argv, Floor& floor, Arguments* arguments) {
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--name-order") == 0) {
            floor.name_order = true;
        } else if (std::strcmp(argv[at], "--start") == 0) {
            floor.start = true;
        } else if (std::strcmp(argv[at], "--pass-over") == 0) {
            floor.pass_over = true;
        } else {
            return false;
        }
    }
    arguments->timed = argc > at && std::strcmp(argv[argc - 1], "--time") == 0;
    arguments->roots_end = arguments->timed ? argc - 1 : argc;
    arguments->first_root = at + 1;
    return arguments->roots_end - arguments->first_root >= 1;
}

} // namespace

int main(int argc, char** argv) {
    Floor floor;
    Arguments arguments;
    if (!read_arguments(argc, argv, floor, &arguments)) {
        std::fprintf(stderr,
                     "usage: floor_reader [--name-order] [--start] [--pass-over] CATALOGUE ROOT... "
                     "[--time]\n");
        return 2;
    }
    const char* catalogue = argv[arguments.first_root - 1];
    auto start = std::chrono::steady_clock::now();
    std::string read_back;
    if (floor.start && !read_catalogue(catalogue, &read_back)) {
        std::fprintf(stderr, "floor_reader: no catalogue to read\n");
        return 1;
    }
    std::deque<std::string> queue(argv + arguments.first_root, argv + arguments.roots_end);
    while (!queue.empty()) {
        std::string dir = queue.front();
        queue.pop_front();
        int dir_fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd >= 0) {
            visit(floor, dir_fd, dir, queue);
            close(dir_fd);
        }
    }
    bool done =
        floor.start ? write_launch_files(catalogue) : write_file(catalogue, floor.catalogue, true);
    if (!done || floor.failed > 0) {
        std::fprintf(stderr, "floor_reader: %d of %d WADs unreadable, or no catalogue\n",
                     floor.failed, floor.wads);
        return 1;
    }
    auto took = std::chrono::steady_clock::now() - start;
    if (arguments.timed) {
        double microseconds = std::chrono::duration<double, std::micro>(took).count();
        std::printf("%d WADs, %.2f us a WAD\n", floor.wads,
                    microseconds / static_cast<double>(floor.wads));
    }
    return 0;
}
