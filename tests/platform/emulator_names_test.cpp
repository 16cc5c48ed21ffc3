// The platform's DOS names against those of Debian's DOSBox, the emulator that runs the
// launch files: both name the same host directories, and every short name must be the
// same and must open the same host file. Files are told apart by their sizes, directories
// by the size of the one file each holds. One emulator run lists every directory.
#include "platform/dos_names.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A host name; a final '/' makes it a directory.
using HostNames = std::vector<std::string>;
// DOS name -> size of the file it opens, or of the one file in the directory it names.
using NameSizes = std::map<std::string, long>;

bool is_directory_name(const std::string& name) {
    return !name.empty() && name.back() == '/';
}

std::string without_slash(const std::string& name) {
    return is_directory_name(name) ? name.substr(0, name.size() - 1) : name;
}

std::string set_name(size_t index) {
    std::string text = std::to_string(index);
    return "N" + std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

// Entry i of a set is i + 1 bytes long, or holds one file of that length.
void make_set(const fs::path& dir, const HostNames& names) {
    fs::create_directories(dir);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string content(i + 1, 'x');
        fs::path path = dir / without_slash(names[i]);
        if (is_directory_name(names[i])) {
            fs::create_directory(path);
            write_file(path / "INSIDE", content);
        } else {
            write_file(path, content);
        }
    }
}

long size_inside(const std::string& dos_dir) {
    DosFindData data;
    std::string pattern = dos_dir + "\\*.*";
    return dos_find_first(pattern.c_str(), 0x27, &data) ? static_cast<long>(data.size) : -1;
}

struct PlatformListing {
    NameSizes names;
    std::vector<std::string> directories;
};

PlatformListing platform_names(const std::string& dos_dir) {
    PlatformListing listing;
    DosFindData data;
    std::string pattern = dos_dir + "\\*.*";
    for (bool more = dos_find_first(pattern.c_str(), 0x37, &data); more;
         more = dos_find_next(&data)) {
        bool directory = (data.attributes & DOS_ATTR_DIRECTORY) != 0;
        listing.names[data.name] =
            directory ? size_inside(dos_dir + "\\" + data.name) : static_cast<long>(data.size);
        if (directory) {
            listing.directories.push_back(data.name);
        }
    }
    return listing;
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The entries of a DIR listing: "NAME     EXT        SIZE date time", or <DIR>.
struct DirRow {
    std::string name;
    long size = -1; // -1 for a directory
};

std::vector<DirRow> dir_rows(const std::string& listing, const std::string& bare) {
    std::vector<std::string> names;
    for (const std::string& line : text_lines(bare)) {
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    std::vector<DirRow> rows;
    size_t next = 0;
    for (const std::string& line : text_lines(listing)) {
        bool entry = line.size() > 30 && line[0] != ' ' && line.rfind("Directory of", 0) != 0 &&
                     line.rfind(".  ", 0) != 0 && line.rfind(".. ", 0) != 0;
        if (!entry || next >= names.size()) {
            continue;
        }
        bool directory = line.find("<DIR>") != std::string::npos;
        std::string size = line.substr(13, 18);
        std::erase(size, ','); // thousands are grouped
        rows.push_back({names[next++], directory ? -1 : std::atol(size.c_str())});
    }
    return rows;
}

struct EmulatorRun {
    std::vector<std::string> commands;
    fs::path out;
};

// Runs the emulator headless on C: and D: with the commands in a batch file on D:, so that
// no length limit of its start-up commands applies; bounded by a generous timeout.
void run_emulator(const TempDrives& drives, const EmulatorRun& run) {
    std::string batch;
    for (const std::string& command : run.commands) {
        batch += command + "\r\n";
    }
    write_file(drives.d / "RUN.BAT", batch + "exit\r\n");
    fs::path home = drives.root / "home";
    fs::create_directories(home);
    write_file(drives.root / "run.conf", "[sdl]\noutput=surface\n[cpu]\ncycles=max\n"
                                         "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                                         "[autoexec]\nmount c \"" +
                                             drives.c.string() + "\"\nmount d \"" +
                                             drives.d.string() + "\"\nD:\\RUN.BAT\n");
    std::string command = "HOME='" + home.string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox "
                          "-conf '" +
                          (drives.root / "run.conf").string() + "' -noconsole >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "dosbox did not end cleanly: " << command;
}

bool have_emulator() {
    return std::system("command -v dosbox >/dev/null 2>&1") == 0;
}

// Lists every set in one emulator run and compares it with the platform's names. Names
// DOSBox lists but does not open (no 8.3 name of the signs it opens) are left out of the
// comparison: the platform hides them.
void compare_with_emulator(const std::vector<HostNames>& sets) {
    ASSERT_TRUE(have_emulator()) << "dosbox is not installed (tools/install_packages.sh)";
    InProcessMachine machine;
    std::vector<PlatformListing> expected;
    EmulatorRun run;
    for (size_t s = 0; s < sets.size(); ++s) {
        make_set(machine.drives.c / set_name(s), sets[s]);
        std::string dos_dir = "C:\\" + set_name(s);
        expected.push_back(platform_names(dos_dir));
        run.commands.push_back("dir " + dos_dir + " > D:\\" + set_name(s) + ".TXT");
        run.commands.push_back("dir /b " + dos_dir + " > D:\\" + set_name(s) + ".BAR");
        const std::vector<std::string>& directories = expected.back().directories;
        for (size_t k = 0; k < directories.size(); ++k) {
            run.commands.push_back("dir " + dos_dir + "\\" + directories[k] + " > D:\\" +
                                   set_name(s) + ".D" + std::to_string(k));
        }
    }
    run_emulator(machine.drives, run);
    for (size_t s = 0; s < sets.size(); ++s) {
        std::string base = (machine.drives.d / set_name(s)).string();
        std::vector<DirRow> rows = dir_rows(read_file(base + ".TXT"), read_file(base + ".BAR"));
        const std::vector<std::string>& directories = expected[s].directories;
        NameSizes seen;
        for (const DirRow& row : rows) {
            if (!is_dos_name(row.name)) {
                continue;
            }
            long size = row.size;
            auto known = std::find(directories.begin(), directories.end(), row.name);
            if (size < 0 && known != directories.end()) {
                std::string inside_file = base + ".D" + std::to_string(known - directories.begin());
                std::vector<DirRow> inside = dir_rows(read_file(inside_file), "INSIDE\r\n");
                size = inside.empty() ? -2 : inside.front().size;
            }
            seen[row.name] = size;
        }
        std::string listed;
        for (const auto& entry : fs::directory_iterator(machine.drives.c / set_name(s))) {
            listed += " [" + entry.path().filename().string() + "]";
        }
        EXPECT_EQ(expected[s].names, seen) << "host listing order:" << listed;
    }
}

} // namespace

TEST(EmulatorNames, HandPickedDirectories) {
    std::vector<HostNames> sets = {
        {"Eviternity.wad", "Eviternity II.wad"},
        {"LongNameAlpha.wad", "LongNameZulu.wad", "longname beta.wad"},
        {"Eviternity.wad", "Eviternity II.wad", "Eviternity III.wad", "EviternityX.wad",
         "eviternity 4.wad", "Eviternity-5.wad"},
        {"Doom Games/", "Doom Games Old/"},
        {"Long.Name.wad", "Long.Other.wad", "LongLevel.wad", "LONGLE~1.WAD"},
        {".wad", "..wad", "...wad", ".hidden", ".hidden.wad", ".a"},
        {"A+B.wad", "x+y long.wad", "a%b.wad", "c,d.wad", "i[j].wad", "Über.wad"},
        {"mylevel.wad", "doom.wad", "DOOM.WAD", "Doom.wad", "doom .wad"},
        {"FILE.", "longername.", "a.b.c.", "x..", "trail ", " lead.wad", "my wads/"},
        {"file.", "FILE", "abc.", "ABC.", "Abc", "X.", "x..", "q.w.", "Q.W", "LongName.",
         "LONGNA~1", "LongNameX"},
        {"LONG X.txt", "Long.a.wad", "LONGY X", "LONGZ X", "Long.b.wad", "Long.c.wad"},
        {"Level.a b", "LevelZulu.extension", "LevelZ y", "..a b", "TRAIL ", "A B"},
        {"long.extension", "name.WADX", "abc.de f", "q.a b c", "a.b.tar.gz"},
        {"Maps/", "MAPS.WAD", "maps", "Maps Old/", "LongNameE/", "LongNameD.wad"},
    };
    HostNames many;
    for (int i = 0; i < 1010; ++i) {
        many.push_back("LongName" + std::to_string(i) + (i % 3 == 0 ? ".wad" : ".txt"));
    }
    sets.push_back(many);
    compare_with_emulator(sets);
}

namespace {

// A host name mixing what naming must handle: case, spaces, several dots, long
// extensions, names alike in their first six characters, leading and final dots, valid
// 8.3 names and names that are only an extension.
std::string random_host_name(std::mt19937& random) {
    static const char* const stems[] = {"Eviternity",
                                        "LongName",
                                        "longname",
                                        "Doom Games",
                                        "MAPS",
                                        "maps",
                                        "Level",
                                        "Long",
                                        "a",
                                        "ab",
                                        "ABCDEFGH",
                                        "abcdefg",
                                        "x y",
                                        " lead",
                                        "trail ",
                                        "LONGLE~1",
                                        "Mega~2",
                                        "\xC3\x9C"
                                        "ber",
                                        "\xC3\xA9"
                                        "t\xC3\xA9 long",
                                        "z\xE9",
                                        "Eviternit\xC3\xA9",
                                        "file",
                                        "FILE"};
    static const char* const tails[] = {"",    "",      "2",    " II", "Alpha", "Zulu",
                                        ".v1", ".Name", "0123", "_x",  " ",     "-a"};
    static const char* const extensions[] = {"wad",  "WAD", "txt", "",
                                             "wadx", "a b", "de",  "extension"};
    auto pick = [&](auto& table) {
        return std::string(table[random() % (sizeof table / sizeof table[0])]);
    };
    if (random() % 100 < 12) {
        return std::string(1 + random() % 3, '.') + pick(extensions) + "x";
    }
    std::string name = pick(stems) + pick(tails);
    if (random() % 100 < 30) {
        for (char& c : name) {
            c = random() % 2 ? static_cast<char>(std::toupper(c))
                             : static_cast<char>(std::tolower(c));
        }
    }
    std::string extension = pick(extensions);
    name += extension.empty() ? "" : "." + extension;
    if (random() % 100 < 15) {
        name += ".";
    }
    return name + (random() % 100 < 10 ? "/" : "");
}

} // namespace

TEST(EmulatorNames, RandomDirectories) {
    std::mt19937 random(20261224);
    const size_t sizes[] = {2, 3, 4, 6, 8, 12, 15, 24};
    std::vector<HostNames> sets;
    for (int s = 0; s < 300; ++s) {
        size_t count = sizes[random() % (sizeof sizes / sizeof sizes[0])];
        HostNames names;
        std::set<std::string> used;
        while (names.size() < count) {
            std::string name = random_host_name(random);
            if (used.insert(without_slash(name)).second) {
                names.push_back(name);
            }
        }
        sets.push_back(names);
    }
    compare_with_emulator(sets);
}
