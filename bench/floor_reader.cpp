// The least any launcher must do to catalogue a collection as velmora /R does: list each
// directory below the roots, look up each entry, open each WAD (the first 1000) and read
// its header and whole lump directory, classify each lump by the same prefix index as the
// analyser, and write a catalogue of one line a WAD with one fsync and a rename.
//
//     floor_reader CATALOGUE ROOT... [--time]
//
// The directories are walked breadth first, each through the handle of its parent. With
// --time the reader prints the time its work took, without the start and end of the
// process, in microseconds a WAD.
#include "catalogue/lump_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::vector<unsigned char> directory;
    std::string catalogue;
    int wads = 0;
    int failed = 0;
};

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
    std::vector<std::string> names;
    for (long got; (got = getdents64(listing, buffer.data(), buffer.size())) > 0;) {
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
            at += entry->d_reclen;
        }
    }
    close(listing);
    for (const std::string& name : names) {
        struct stat info;
        if (fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            queue.push_back(dir + "/" + name);
        } else if (S_ISREG(info.st_mode) && is_wad_name(name.c_str()) && info.st_size >= 12 &&
                   floor.wads < FLOOR_WAD_LIMIT) {
            read_wad(floor, dir_fd, dir, name.c_str());
        }
    }
}

bool write_catalogue(const Floor& floor, const char* path) {
    std::string temp = std::string(path) + ".floor-temp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool written = write(fd, floor.catalogue.data(), floor.catalogue.size()) ==
                   static_cast<ssize_t>(floor.catalogue.size());
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    return written && rename(temp.c_str(), path) == 0;
}

} // namespace

int main(int argc, char** argv) {
    bool timed = argc > 1 && std::strcmp(argv[argc - 1], "--time") == 0;
    int roots_end = timed ? argc - 1 : argc;
    if (roots_end < 3) {
        std::fprintf(stderr, "usage: floor_reader CATALOGUE ROOT... [--time]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    Floor floor;
    std::deque<std::string> queue(argv + 2, argv + roots_end);
    while (!queue.empty()) {
        std::string dir = queue.front();
        queue.pop_front();
        int dir_fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd >= 0) {
            visit(floor, dir_fd, dir, queue);
            close(dir_fd);
        }
    }
    if (!write_catalogue(floor, argv[1]) || floor.failed > 0) {
        std::fprintf(stderr, "floor_reader: %d of %d WADs unreadable, or no catalogue\n",
                     floor.failed, floor.wads);
        return 1;
    }
    auto took = std::chrono::steady_clock::now() - start;
    if (timed) {
        double microseconds = std::chrono::duration<double, std::micro>(took).count();
        std::printf("%d WADs, %.2f us a WAD\n", floor.wads,
                    microseconds / static_cast<double>(floor.wads));
    }
    return 0;
}
