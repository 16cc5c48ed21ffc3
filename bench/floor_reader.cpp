// The least any launcher must do to learn what a collection holds: for each WAD, open it,
// read its header, read its whole lump directory with one read, and close it.
//
//     floor_reader LIST [--time]
//
// LIST names one host path a line. With --time the reader prints the time its loop took,
// without the start and end of the process, in microseconds a file. The lump names are
// summed into a checksum that is printed, so that no compiler can leave the reading out.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

uint32_t little_endian_u32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The bytes of the directory's names, added up; -1 when the file is no readable WAD.
long read_directory(const char* path, std::vector<unsigned char>& directory) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    unsigned char header[12];
    long sum = -1;
    if (read(fd, header, sizeof header) == sizeof header) {
        int32_t count = static_cast<int32_t>(little_endian_u32(header + 4));
        size_t size = count > 0 ? static_cast<size_t>(count) * 16 : 0;
        directory.resize(size);
        if (pread(fd, directory.data(), size, little_endian_u32(header + 8)) ==
            static_cast<ssize_t>(size)) {
            sum = 0;
            for (size_t entry = 8; entry < size; entry += 16) {
                sum += directory[entry];
            }
        }
    }
    close(fd);
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--time") != 0)) {
        std::fprintf(stderr, "usage: floor_reader LIST [--time]\n");
        return 2;
    }
    std::vector<std::string> paths;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) {
            paths.push_back(line);
        }
    }
    std::vector<unsigned char> directory;
    auto start = std::chrono::steady_clock::now();
    long checksum = 0;
    int failed = 0;
    for (const std::string& path : paths) {
        long sum = read_directory(path.c_str(), directory);
        failed += sum < 0 ? 1 : 0;
        checksum += sum;
    }
    auto took = std::chrono::steady_clock::now() - start;
    if (failed > 0) {
        std::fprintf(stderr, "floor_reader: %d of %zu files unreadable\n", failed, paths.size());
        return 1;
    }
    if (argc == 3) {
        double microseconds = std::chrono::duration<double, std::micro>(took).count();
        std::printf("%zu files, %.2f us a file, checksum %ld\n", paths.size(),
                    microseconds / static_cast<double>(paths.size()), checksum);
    }
    return 0;
}
