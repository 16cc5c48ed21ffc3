// Writes a player's collection at full scale: 1000 WAD files in a tree of directories
// several levels deep on two drives, with lump directories of realistic names and sizes, and
// the Freedoom WADs of the machine among them.
//
//     make_collection DIR [WADS]
//
// DIR/c and DIR/d become drives C: and D:. Written beside them: VELMORA2.CFG at the top of
// c (two recursive WADDIRs, sorting by name), files.txt (the host path of every WAD, for
// the floor reader and the peer) and directories.txt (how many directories the tree has).
// The same DIR always receives the same collection. WADS (default 1000) makes a larger
// one: the first thousand as always, then small WADs in the same directories.
//
// Lump data is never written: each file holds its header and, at the end as real WADs have
// it, its lump directory, with the data between them left as a hole. The files are as
// long as real ones while the disk holds only their directories.
#include "collection_lumps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace collection;

namespace {

constexpr int COLLECTION_WADS = 1000;
constexpr int LARGE_WADS = 97; // with the three Freedoom WADs a tenth of the collection
constexpr int HUGE_WADS = 4;
constexpr const char* FREEDOOM_WADS[] = {
    "/usr/share/games/doom/freedoom1.wad",
    "/usr/share/games/doom/freedoom2.wad",
    "/usr/share/games/doom/freedm.wad",
};

// The data between header and directory is left as a hole.
bool write_wad(const fs::path& path, const std::vector<Entry>& lumps) {
    uint32_t position = 0;
    std::string directory = lump_directory(lumps, &position);
    std::string header = wad_header(lumps.size(), position);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    bool written = pwrite(fd, header.data(), header.size(), 0) == 12 &&
                   pwrite(fd, directory.data(), directory.size(), position) ==
                       static_cast<ssize_t>(directory.size());
    return close(fd) == 0 && written;
}

// The directories of the tree: names a player gives them, some of them long host names that
// DOS reaches by their aliases.
struct Tree {
    std::vector<fs::path> dirs;
};

constexpr const char* AUTHOR_PARTS[] = {"Sky",   "Hell", "Void",  "Tech", "Base", "Gothic",
                                        "Blood", "Iron", "Stone", "Neon", "Ruin", "Ash"};

std::string directory_name(Random& random) {
    std::string name = AUTHOR_PARTS[random.below(std::size(AUTHOR_PARTS))];
    if (random.chance(40)) {
        name += random.chance(50) ? " " : "_";
        name += AUTHOR_PARTS[random.below(std::size(AUTHOR_PARTS))];
    }
    if (random.chance(50)) {
        name += std::to_string(random.between(1, 99));
    }
    return name;
}

void grow(Tree& tree, Random& random, const fs::path& dir, int depth) {
    tree.dirs.push_back(dir);
    if (depth == 0) {
        return;
    }
    int children = random.between(std::max(depth - 2, 0), depth + 1);
    for (int i = 0; i < children; ++i) {
        fs::path child = dir / directory_name(random);
        if (std::find(tree.dirs.begin(), tree.dirs.end(), child) == tree.dirs.end()) {
            grow(tree, random, child, depth - 1);
        }
    }
}

std::string wad_name(Random& random, int serial) {
    if (random.chance(15)) {
        // A long name, as downloads keep them.
        return directory_name(random) + "-" + std::to_string(serial) + ".wad";
    }
    std::string base = random_word(random, 3, 5, LETTERS) + std::to_string(serial % 1000);
    return base + (random.chance(70) ? ".WAD" : ".wad");
}

int lump_target(int index) {
    if (index < HUGE_WADS) {
        return 30000 + index * 4321;
    }
    return -1;
}

bool copy_freedoom(const std::vector<fs::path>& dirs, std::vector<fs::path>& files) {
    for (size_t i = 0; i < std::size(FREEDOOM_WADS); ++i) {
        fs::path source = FREEDOOM_WADS[i];
        fs::path target = dirs[(i * 7 + 3) % dirs.size()] / source.filename();
        std::error_code error;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "make_collection: cannot copy %s: %s\n", source.c_str(),
                         error.message().c_str());
            return false;
        }
        files.push_back(target);
    }
    return true;
}

constexpr char CONFIG[] = "# A collection at full scale\r\n"
                          "WADDIR WADS /S\r\n"
                          "WADDIR D:\\MEGAWADS /S\r\n"
                          "SORTFILES NAME\r\n";

} // namespace

int main(int argc, char** argv) {
    int wads = argc == 3 ? std::atoi(argv[2]) : COLLECTION_WADS;
    if ((argc != 2 && argc != 3) || wads < COLLECTION_WADS) {
        std::fprintf(stderr, "usage: make_collection DIR [WADS, at least %d]\n", COLLECTION_WADS);
        return 2;
    }
    fs::path root = fs::absolute(argv[1]);
    fs::remove_all(root);
    Random random{20261222};
    Tree tree;
    grow(tree, random, root / "c" / "WADS", 5);
    grow(tree, random, root / "d" / "MEGAWADS", 3);
    for (const fs::path& dir : tree.dirs) {
        fs::create_directories(dir);
    }
    std::vector<fs::path> files;
    if (!copy_freedoom(tree.dirs, files)) {
        return 1;
    }
    int generated = wads - static_cast<int>(files.size());
    long lumps_total = 0;
    for (int i = 0; i < generated; ++i) {
        int target = lump_target(i);
        if (target < 0) {
            target =
                i < HUGE_WADS + LARGE_WADS ? random.between(2000, 10000) : random.between(10, 300);
        }
        const fs::path& dir =
            tree.dirs[static_cast<size_t>(random.below(static_cast<int>(tree.dirs.size())))];
        fs::path path = dir / wad_name(random, i);
        if (fs::exists(path)) {
            path = dir / ("X" + std::to_string(i) + ".WAD");
        }
        std::vector<Entry> lumps = make_lumps(random, target);
        if (i < HUGE_WADS) {
            // The largest packs hold small lumps: the files stay below 256 MiB, as real
            // ones do and as deutex requires of a directory offset.
            for (Entry& lump : lumps) {
                lump.size /= 4;
            }
        }
        lumps_total += static_cast<long>(lumps.size());
        if (!write_wad(path, lumps)) {
            std::fprintf(stderr, "make_collection: cannot write %s\n", path.c_str());
            return 1;
        }
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    std::ofstream list(root / "files.txt");
    for (const fs::path& file : files) {
        list << file.string() << '\n';
    }
    std::ofstream(root / "c" / "VELMORA2.CFG", std::ios::binary) << CONFIG;
    std::ofstream(root / "directories.txt") << tree.dirs.size() << '\n';
    std::printf("%zu WADs (%ld generated lumps) in %zu directories under %s\n", files.size(),
                lumps_total, tree.dirs.size(), root.c_str());
    return 0;
}
