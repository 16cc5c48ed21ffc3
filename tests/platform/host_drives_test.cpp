// Host directories as DOS drives: the drive table, current directories, paths, the
// directory search, attributes and deletion.
#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// Starts the drives with the host's current directory at cwd and puts the host's
// directory back afterwards.
struct HostDrivesTest : ::testing::Test {
    ~HostDrivesTest() override {
        std::error_code ignored;
        fs::current_path(previous_cwd, ignored);
    }

    void start(const fs::path& cwd, const std::string& setting) {
        fs::current_path(cwd);
        std::string error;
        ASSERT_TRUE(host_drives_start(setting.c_str(), error)) << error;
    }
    void start_on_c() { start(drives.c, drives.drives_setting()); }

    std::string current_dir(int drive = 0) {
        char text[256];
        return dos_get_current_dir(drive, text, sizeof text) ? text : "<none>";
    }

    // The names a search finds, with a trailing '/' for a directory.
    std::vector<std::string> found(const char* pattern, uint8_t mask) {
        std::vector<std::string> names;
        DosFindData data;
        for (bool more = dos_find_first(pattern, mask, &data); more; more = dos_find_next(&data)) {
            names.push_back(std::string(data.name) +
                            ((data.attributes & DOS_ATTR_DIRECTORY) != 0 ? "/" : ""));
        }
        return names;
    }

    TempDrives drives;
    fs::path previous_cwd = fs::current_path();
};

using Names = std::vector<std::string>;

void make_read_only(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
}

bool owner_may_write(const fs::path& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Start

TEST_F(HostDrivesTest, StartDriveIsTheLongestMatchAndItsDirectoryIsInDosNames) {
    fs::create_directories(drives.c / "My Launcher" / "sub");
    fs::create_directories(drives.d / "games");
    struct Case {
        fs::path cwd;
        std::string setting;
        int drive;
        std::string dir;
    };
    const Case cases[] = {
        {drives.c, drives.drives_setting(), 3, "C:\\"},
        {drives.c / "My Launcher" / "sub", drives.drives_setting(), 3, "C:\\MYLAUN~1\\SUB"},
        // A drive mapped inside another one wins for directories below it.
        {drives.c / "My Launcher" / "sub",
         "C=" + drives.c.string() + ";G=" + (drives.c / "My Launcher").string(), 7, "G:\\SUB"},
        {drives.d / "games", drives.drives_setting(), 4, "D:\\GAMES"},
        // Relative directories are taken from the host's current directory.
        {drives.d / "games", "C=../../c;D=..", 4, "D:\\GAMES"},
    };
    for (const Case& c : cases) {
        start(c.cwd, c.setting);
        EXPECT_EQ(dos_get_drive(), c.drive) << c.setting;
        EXPECT_EQ(current_dir(), c.dir) << c.setting;
    }
    // Every drive but the start drive starts at its root.
    EXPECT_EQ(current_dir(3), "C:\\");
}

TEST_F(HostDrivesTest, WithoutSettingDriveCIsTheHostsCurrentDirectory) {
    write_file(drives.e / "HERE.TXT", "x");
    fs::current_path(drives.e);
    std::string error;
    ASSERT_TRUE(host_drives_start(nullptr, error)) << error;
    EXPECT_EQ(dos_get_drive(), 3);
    EXPECT_EQ(current_dir(), "C:\\");
    EXPECT_EQ(found("*.*", 0), Names{"HERE.TXT"});
    dos_set_drive(4);
    EXPECT_EQ(dos_get_drive(), 3);
}

TEST_F(HostDrivesTest, BadSettingsAreRefusedNamingTheSetting) {
    write_file(drives.root / "file", "x");
    const std::string c = drives.c.string();
    const std::string bad_settings[] = {
        "",
        ";",
        "C",
        "C=",
        "=" + c,
        "CC=" + c,
        "1=" + c,
        "C=" + (drives.root / "missing").string(),
        "C=" + (drives.root / "file").string(),
        "C=" + c + ";C=" + drives.d.string(),
        // The host's current directory lies on no drive.
        "D=" + drives.d.string(),
    };
    fs::current_path(drives.c);
    for (const std::string& setting : bad_settings) {
        std::string error;
        EXPECT_FALSE(host_drives_start(setting.c_str(), error)) << setting;
        EXPECT_EQ(error.rfind("VELMORA_DRIVES: ", 0), 0U) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(host_drives_start(("C=" + (drives.root / "missing").string()).c_str(), error));
    EXPECT_EQ(error, "VELMORA_DRIVES: directory " + (drives.root / "missing").string() +
                         " does not exist");
}

TEST_F(HostDrivesTest, PlatformStartEndsWithCodeOneOnABadDrivesSetting) {
    fs::current_path(drives.c);
    setenv("VELMORA_DRIVES", ("C=" + (drives.root / "missing").string()).c_str(), 1);
    setenv("VELMORA_DISPLAY", "headless", 1);
    EXPECT_EXIT(platform_start(), ::testing::ExitedWithCode(1),
                "^VELMORA_DRIVES: directory .*missing does not exist\n$");
    unsetenv("VELMORA_DRIVES");
    unsetenv("VELMORA_DISPLAY");
}

// ---------------------------------------------------------------------------------------
// Drives and directories

TEST_F(HostDrivesTest, UnmappedDriveLeavesTheCurrentDrive) {
    start_on_c();
    dos_set_drive(4);
    EXPECT_EQ(dos_get_drive(), 4);
    for (int drive : {0, 1, 6, 27, -1}) {
        dos_set_drive(drive);
        EXPECT_EQ(dos_get_drive(), 4) << drive;
    }
    char text[4];
    EXPECT_FALSE(dos_get_current_dir(6, text, sizeof text));
    EXPECT_TRUE(dos_get_current_dir(0, text, sizeof text));
    EXPECT_STREQ(text, "D:\\");
    EXPECT_FALSE(dos_get_current_dir(0, text, 3)) << "no room for the terminator";
    EXPECT_FALSE(dos_change_dir("F:\\"));
    write_file(drives.c / "A.WAD", "a");
    DosFindData data;
    EXPECT_TRUE(dos_find_first("C:*.*", 0x37, &data));
    EXPECT_FALSE(dos_find_first("F:*.*", 0x37, &data));
}

TEST_F(HostDrivesTest, ChangeDirFollowsDosPathRules) {
    fs::create_directories(drives.c / "games" / "Doom Two");
    fs::create_directories(drives.d / "wads" / "maps");
    write_file(drives.c / "games" / "file.txt", "x");
    start_on_c();
    struct Step {
        const char* path;
        bool succeeds;
        const char* c_dir;
        const char* d_dir;
    };
    const Step steps[] = {
        {"games", true, "C:\\GAMES", "D:\\"},
        {"DOOMTW~1", true, "C:\\GAMES\\DOOMTW~1", "D:\\"},
        {"..", true, "C:\\GAMES", "D:\\"},
        {"Doom Two", false, "C:\\GAMES", "D:\\"},
        {"FILE.TXT", false, "C:\\GAMES", "D:\\"},
        {"\\", true, "C:\\", "D:\\"},
        {"..", false, "C:\\", "D:\\"},
        {"GAMES\\..\\..", false, "C:\\", "D:\\"},
        {"C:\\GAMES\\\\DOOMTW~1\\.", true, "C:\\GAMES\\DOOMTW~1", "D:\\"},
        // A drive letter changes that drive's directory without selecting it.
        {"D:WADS", true, "C:\\GAMES\\DOOMTW~1", "D:\\WADS"},
        {"d:maps", true, "C:\\GAMES\\DOOMTW~1", "D:\\WADS\\MAPS"},
        {"D:..\\..\\..", false, "C:\\GAMES\\DOOMTW~1", "D:\\WADS\\MAPS"},
        {"\\games\\", true, "C:\\GAMES", "D:\\WADS\\MAPS"},
        {"", false, "C:\\GAMES", "D:\\WADS\\MAPS"},
        {"MISSING", false, "C:\\GAMES", "D:\\WADS\\MAPS"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(dos_change_dir(step.path), step.succeeds) << step.path;
        EXPECT_EQ(current_dir(3), step.c_dir) << step.path;
        EXPECT_EQ(current_dir(4), step.d_dir) << step.path;
        EXPECT_EQ(dos_get_drive(), 3) << step.path;
    }
}

// ---------------------------------------------------------------------------------------
// Directory search

TEST_F(HostDrivesTest, SearchGivesDosNamesInByteOrderAndDirectoriesOnlyOnRequest) {
    write_file(drives.c / "b.wad", "bbbb");
    write_file(drives.c / "A.WAD", "aaaaaaaaaaaa");
    write_file(drives.c / "_x.wad", "");
    write_file(drives.c / "Eviternity.wad", "e");
    write_file(drives.c / "readme.txt", "r");
    fs::create_directories(drives.c / "maps.wad");
    fs::create_directories(drives.c / "my wads");
    ASSERT_EQ(mkfifo((drives.c / "pipe.wad").c_str(), 0644), 0);
    start_on_c();
    EXPECT_EQ(found("*.WAD", 0x27), (Names{"A.WAD", "B.WAD", "EVITER~1.WAD", "_X.WAD"}));
    EXPECT_EQ(found("*.WAD", 0x37),
              (Names{"A.WAD", "B.WAD", "EVITER~1.WAD", "MAPS.WAD/", "_X.WAD"}));
    EXPECT_EQ(found("C:\\*.*", 0x37), (Names{"A.WAD", "B.WAD", "EVITER~1.WAD", "MAPS.WAD/",
                                             "MYWADS~1/", "README.TXT", "_X.WAD"}));
    EXPECT_EQ(found("?.wad", 0x27), (Names{"A.WAD", "B.WAD"}));
    EXPECT_EQ(found("NONE.*", 0x37), Names{});
    EXPECT_EQ(found("MISSING\\*.*", 0x37), Names{});

    DosFindData data;
    ASSERT_TRUE(dos_find_first("A.WAD", 0x27, &data));
    EXPECT_EQ(data.size, 12U);
    EXPECT_EQ(data.attributes & (DOS_ATTR_READ_ONLY | DOS_ATTR_DIRECTORY), 0);
    ASSERT_TRUE(dos_find_first("MAPS.WAD", 0x37, &data));
    EXPECT_EQ(data.size, 0U);
    EXPECT_EQ(data.attributes, DOS_ATTR_DIRECTORY);
}

// Names alike up to their last byte, one the start of another, of signs on both sides of
// the letters: the search gives them in byte order all the same.
TEST_F(HostDrivesTest, SearchOrderHoldsForNamesAlikeUpToTheirLastByte) {
    const Names host_names = {"ABCDEFGH.WAD", "ABCDEFGH.WAB", "ABCDEFGH.WA", "ABCDEFGH",
                              "ABCDEFG",      "abcdefgh.w",   "A~1.WAD",     "{A}.WAD",
                              "0.WAD",        "!.WAD",        "_",           "ZZZZZZZZ.ZZZ"};
    for (const std::string& name : host_names) {
        write_file(drives.c / name, "x");
    }
    start_on_c();
    Names expected;
    for (std::string name : host_names) {
        for (char& c : name) {
            c = ascii_upper(c);
        }
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found("*.*", 0x27), expected);
}

TEST_F(HostDrivesTest, SearchReachesOtherDirectoriesAndDrives) {
    write_file(drives.c / "games" / "Doom Two" / "x.wad", "x");
    write_file(drives.d / "wads" / "d.wad", "d");
    start_on_c();
    ASSERT_TRUE(dos_change_dir("D:WADS"));
    EXPECT_EQ(found("D:*.WAD", 0x27), Names{"D.WAD"});
    EXPECT_EQ(found("d:\\wads\\*.wad", 0x27), Names{"D.WAD"});
    EXPECT_EQ(found("\\GAMES\\\\DOOMTW~1\\*.*", 0x37), Names{"X.WAD"});
    ASSERT_TRUE(dos_change_dir("GAMES"));
    EXPECT_EQ(found("*.*", 0x37), Names{"DOOMTW~1/"});
    EXPECT_EQ(found("..\\*.*", 0x37), (Names{"GAMES/"}));
}

TEST_F(HostDrivesTest, LinksAreFollowedOnlyInsideTheDrives) {
    write_file(drives.root / "outside.wad", "outside");
    write_file(drives.d / "target.wad", "inside");
    fs::create_directories(drives.root / "outdir");
    fs::create_directories(drives.d / "indir");
    fs::create_symlink(drives.root / "outside.wad", drives.c / "out.wad");
    fs::create_symlink(drives.d / "target.wad", drives.c / "in.wad");
    fs::create_symlink(drives.root / "outdir", drives.c / "outdir");
    fs::create_symlink(drives.d / "indir", drives.c / "indir");
    fs::create_symlink(drives.root / "missing", drives.c / "broken.wad");
    start_on_c();
    EXPECT_EQ(found("*.*", 0x37), (Names{"IN.WAD", "INDIR/"}));
    DosFindData data;
    ASSERT_TRUE(dos_find_first("IN.WAD", 0x27, &data));
    EXPECT_EQ(data.size, 6U);
    DosFile* inside = dos_open("IN.WAD", DOS_READ_BINARY);
    EXPECT_NE(inside, nullptr);
    dos_close(inside);
    EXPECT_EQ(dos_open("OUT.WAD", DOS_READ_BINARY), nullptr);
    // Writing makes a new file on the drive; the file outside stays as it was.
    DosFile* made = dos_open("OUT.WAD", DOS_WRITE_TEXT);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(dos_write(made, "new", 3));
    EXPECT_TRUE(dos_close(made));
    EXPECT_EQ(read_file(drives.root / "outside.wad"), "outside");
    EXPECT_EQ(read_file(drives.c / "OUT.WAD"), "new");
    EXPECT_FALSE(dos_change_dir("OUTDIR"));
    EXPECT_TRUE(dos_change_dir("INDIR"));
    // The link's own drive and path stay, whatever the host path of its target.
    EXPECT_EQ(current_dir(), "C:\\INDIR");
    EXPECT_TRUE(dos_change_dir(".."));
    EXPECT_EQ(current_dir(), "C:\\");
}

TEST_F(HostDrivesTest, NamesFollowChangesMadeOnTheHost) {
    write_file(drives.c / "Eviternity.wad", "first");
    // A directory left alone for a while has its names kept between calls.
    fs::last_write_time(drives.c, fs::file_time_type::clock::now() - std::chrono::hours(24));
    start_on_c();
    EXPECT_EQ(found("*.*", 0x37), Names{"EVITER~1.WAD"});
    fs::remove(drives.c / "Eviternity.wad");
    write_file(drives.c / "Eviternity II.wad", "second");
    write_file(drives.c / "Eviternity III.wad", "third");
    EXPECT_EQ(found("*.*", 0x37), (Names{"EVITER~1.WAD", "EVITER~2.WAD"}));
    // The first alias goes to the file the host lists first.
    std::string first_listed = fs::directory_iterator(drives.c)->path().filename().string();
    DosFile* file = dos_open("EVITER~1.WAD", DOS_READ_BINARY);
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    dos_read(file, text, sizeof text);
    EXPECT_STREQ(text, first_listed == "Eviternity II.wad" ? "second" : "third");
    dos_close(file);
}

// A tree of directories the host left alone long enough that the drives keep what they
// learn of it: waits until two seconds have passed since it was made.
void let_settle() {
    std::time_t made = std::time(nullptr);
    while (std::time(nullptr) - made < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void make_wad_directory(const fs::path& dir, const std::string& wad) {
    fs::create_directories(dir);
    write_file(dir / wad, "wad");
}

// A directory reached once is reached again through handles kept for it and its parents,
// but only while the names of the path still lead there: each case changes the host's
// tree between two visits of C:\CASEn\A\B, after the tree has settled.
TEST_F(HostDrivesTest, DirectoriesChangedOnTheHostBetweenVisitsAreReachedAsTheyAreNow) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& top, const fs::path& outside, const fs::path& d);
        const char* found; // the WAD the second visit finds; nullptr when none can be entered
    };
    const Case cases[] = {
        {"nothing changed", [](const fs::path&, const fs::path&, const fs::path&) {}, "OLD.WAD"},
        {"the parent renamed and another made in its place",
         [](const fs::path& top, const fs::path&, const fs::path&) {
             fs::rename(top / "A", top / "A2");
             make_wad_directory(top / "A" / "B", "NEW.WAD");
         },
         "NEW.WAD"},
        {"the directory renamed and another made in its place",
         [](const fs::path& top, const fs::path&, const fs::path&) {
             fs::rename(top / "A" / "B", top / "A" / "B2");
             make_wad_directory(top / "A" / "B", "NEW.WAD");
         },
         "NEW.WAD"},
        {"the directory renamed away",
         [](const fs::path& top, const fs::path&, const fs::path&) {
             fs::rename(top / "A" / "B", top / "A" / "C");
         },
         nullptr},
        {"the parent moved outside the drives",
         [](const fs::path& top, const fs::path& outside, const fs::path&) {
             fs::rename(top / "A", outside / "A");
         },
         nullptr},
        {"the directory moved outside and a link to it left in its place",
         [](const fs::path& top, const fs::path& outside, const fs::path&) {
             fs::rename(top / "A" / "B", outside / "B");
             fs::create_directory_symlink(outside / "B", top / "A" / "B");
         },
         nullptr},
        {"the parent swapped for a link to a directory on another drive",
         [](const fs::path& top, const fs::path&, const fs::path& d) {
             make_wad_directory(d / top.filename() / "B", "NEW.WAD");
             fs::rename(top / "A", top / "A2");
             fs::create_directory_symlink(d / top.filename(), top / "A");
         },
         "NEW.WAD"},
    };
    auto visit = [](size_t i) { return "\\CASE" + std::to_string(i) + "\\A\\B"; };
    for (size_t i = 0; i < std::size(cases); ++i) {
        make_wad_directory(drives.c / ("CASE" + std::to_string(i)) / "A" / "B", "OLD.WAD");
        fs::create_directories(drives.root / "outside" / std::to_string(i));
    }
    let_settle();
    start_on_c();
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(dos_change_dir(visit(i).c_str())) << cases[i].what;
        EXPECT_EQ(found("*.WAD", 0x27), Names{"OLD.WAD"}) << cases[i].what;
        ASSERT_TRUE(dos_change_dir("\\"));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].change(drives.c / ("CASE" + std::to_string(i)),
                        drives.root / "outside" / std::to_string(i), drives.d);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        bool entered = dos_change_dir(visit(i).c_str());
        EXPECT_EQ(entered, cases[i].found != nullptr) << cases[i].what;
        if (entered && cases[i].found != nullptr) {
            EXPECT_EQ(found("*.WAD", 0x27), Names{cases[i].found}) << cases[i].what;
        }
        ASSERT_TRUE(dos_change_dir("\\"));
    }
}

// What a walk reaches after the host changed the tree just after the walk before, within
// the same second, as a fresh machine (which keeps nothing) reaches it: a few clock ticks
// after the tree was made, its directories' names are kept already. Each case walks
// C:\TOPn\<path> once, changes the tree, and walks again.
TEST_F(HostDrivesTest, TreesChangedJustAfterAWalkAreWalkedAsAFreshMachineWalksThem) {
    struct Case {
        const char* what;
        const char* path;
        void (*change)(const fs::path& top);
    };
    const Case cases[] = {
        {"nothing changed", "A\\B", [](const fs::path&) {}},
        {"the directory renamed and another made in its place", "A\\B",
         [](const fs::path& top) {
             fs::rename(top / "A" / "B", top / "A" / "B2");
             make_wad_directory(top / "A" / "B", "NEW.WAD");
         }},
        {"the parent renamed and another made in its place", "A\\B",
         [](const fs::path& top) {
             fs::rename(top / "A", top / "A2");
             make_wad_directory(top / "A" / "B", "NEW.WAD");
         }},
        {"the directory removed", "A\\B",
         [](const fs::path& top) { fs::remove_all(top / "A" / "B"); }},
        {"the directory replaced by a file", "A\\B",
         [](const fs::path& top) {
             fs::remove_all(top / "A" / "B");
             write_file(top / "A" / "B", "file");
         }},
        {"a second host name read as the same DOS name", "A\\B",
         [](const fs::path& top) { make_wad_directory(top / "A" / "b", "SECOND.WAD"); }},
        {"a long name beside the aliased one", "A\\MYWADS~1",
         [](const fs::path& top) { make_wad_directory(top / "A" / "My Wads Two", "TWO.WAD"); }},
        {"the aliased one renamed and another long name made", "A\\MYWADS~1",
         [](const fs::path& top) {
             fs::rename(top / "A" / "My Wads", top / "A" / "Other Wads");
             make_wad_directory(top / "A" / "My Wads Three", "THREE.WAD");
         }},
        {"a link to a directory on another drive in the directory's place", "A\\B",
         [](const fs::path& top) {
             fs::rename(top / "A" / "B", top / "A" / "B2");
             fs::create_directory_symlink(top.parent_path().parent_path() / "d", top / "A" / "B");
         }},
    };
    auto top = [&](size_t i) { return drives.c / ("TOP" + std::to_string(i)); };
    auto path = [](size_t i, const Case& c) {
        return "C:\\TOP" + std::to_string(i) + "\\" + c.path;
    };
    // What a walk of each case's path reaches: the WADs found there, or "none".
    auto reached = [&]() {
        std::vector<Names> all;
        for (size_t i = 0; i < std::size(cases); ++i) {
            bool entered = dos_change_dir(path(i, cases[i]).c_str());
            all.push_back(entered ? found("*.WAD", 0x27) : Names{"none"});
            EXPECT_TRUE(dos_change_dir("C:\\"));
        }
        return all;
    };
    make_wad_directory(drives.d, "ON_D.WAD");
    for (size_t i = 0; i < std::size(cases); ++i) {
        make_wad_directory(top(i) / "A" / "B", "OLD.WAD");
        make_wad_directory(top(i) / "A" / "My Wads", "MY.WAD");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    start_on_c();
    for (const Names& before : reached()) {
        ASSERT_TRUE(before == Names{"OLD.WAD"} || before == Names{"MY.WAD"});
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].change(top(i));
    }
    std::vector<Names> walked = reached();
    start_on_c();
    std::vector<Names> fresh = reached();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(walked[i], fresh[i]) << cases[i].what;
    }
    EXPECT_EQ(walked[0], Names{"OLD.WAD"});
    EXPECT_EQ(walked[1], Names{"NEW.WAD"});
    EXPECT_EQ(walked[3], Names{"none"});
}

// A walk through a link to a directory goes where the link leads now: after walks through
// it, its target moves and another takes its place, which leaves the link's own directory
// as it was. The link is walked as a parent and as the last name of a path.
TEST_F(HostDrivesTest, WalksThroughALinkFollowItsTargetMovedSince) {
    const char* paths[] = {"C:\\LINKED\\B", "C:\\LINKED"};
    auto make_target = [&](const std::string& wad) {
        make_wad_directory(drives.d / "TARGET", wad);
        make_wad_directory(drives.d / "TARGET" / "B", wad);
    };
    make_target("OLD.WAD");
    fs::create_directory_symlink(drives.d / "TARGET", drives.c / "LINKED");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    start_on_c();
    for (int round = 0; round < 2; ++round) {
        for (const char* path : paths) {
            ASSERT_TRUE(dos_change_dir(path)) << path;
            EXPECT_EQ(found("*.WAD", 0x27), Names{"OLD.WAD"}) << path;
            ASSERT_TRUE(dos_change_dir("C:\\"));
        }
    }
    fs::rename(drives.d / "TARGET", drives.d / "MOVED");
    make_target("NEW.WAD");
    for (const char* path : paths) {
        ASSERT_TRUE(dos_change_dir(path)) << path;
        EXPECT_EQ(found("*.WAD", 0x27), Names{"NEW.WAD"}) << path;
        ASSERT_TRUE(dos_change_dir("C:\\"));
    }
}

// The handles kept for the directories a scan enters stay within the host's limit of open
// files however many directories it enters, also those kept for the steps walks took.
TEST_F(HostDrivesTest, DirectoriesEnteredKeepABoundedNumberOfHandlesOpen) {
    constexpr int DIRECTORIES = 600;
    constexpr long MOST_HANDLES_KEPT = 320;
    auto name = [](int i) { return "D" + std::to_string(1000 + i); };
    for (int i = 0; i < DIRECTORIES; ++i) {
        make_wad_directory(drives.c / name(i), "OLD.WAD");
    }
    let_settle();
    auto open_files = [] {
        auto entries = fs::directory_iterator("/proc/self/fd");
        return std::distance(fs::begin(entries), fs::end(entries));
    };
    long before = open_files();
    start_on_c();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < DIRECTORIES; ++i) {
            ASSERT_TRUE(dos_change_dir(("\\" + name(i)).c_str())) << name(i);
            ASSERT_EQ(found("*.WAD", 0x27), Names{"OLD.WAD"}) << name(i);
            ASSERT_TRUE(dos_change_dir("\\"));
        }
    }
    EXPECT_LE(open_files() - before, MOST_HANDLES_KEPT);
}

// The names a search saw serve the opens that follow it, also by the drive's letter; a
// file renamed or added on the host since is still found under its DOS name, and another
// drive's file of the same name stays that drive's.
TEST_F(HostDrivesTest, OpensAfterASearchFollowChangesMadeOnTheHost) {
    write_file(drives.c / "level.wad", "first");
    write_file(drives.c / "keep.wad", "kept");
    write_file(drives.d / "keep.wad", "other");
    fs::last_write_time(drives.c, fs::file_time_type::clock::now() - std::chrono::hours(24));
    start_on_c();
    ASSERT_EQ(found("*.WAD", 0x27), (Names{"KEEP.WAD", "LEVEL.WAD"}));
    fs::rename(drives.c / "level.wad", drives.c / "Level.WAD");
    write_file(drives.c / "new.wad", "second");
    // The files the search saw as they are come first: the open of a renamed one lets the
    // names go.
    for (const auto& [name, text] : {std::pair{"KEEP.WAD", "kept"},
                                     {"C:KEEP.WAD", "kept"},
                                     {"D:KEEP.WAD", "other"},
                                     {"LEVEL.WAD", "first"},
                                     {"C:LEVEL.WAD", "first"},
                                     {"NEW.WAD", "second"}}) {
        DosFile* file = dos_open(name, DOS_READ_BINARY);
        ASSERT_NE(file, nullptr) << name;
        char read[8] = {};
        dos_read(file, read, sizeof read - 1);
        EXPECT_STREQ(read, text) << name;
        dos_close(file);
    }
}

// What is written is looked up afresh: the file renamed on the host since the search is
// the one written over.
TEST_F(HostDrivesTest, AWriteAfterASearchGoesOverTheFileAsTheHostHasItNow) {
    write_file(drives.c / "level.wad", "first");
    fs::last_write_time(drives.c, fs::file_time_type::clock::now() - std::chrono::hours(24));
    start_on_c();
    ASSERT_EQ(found("*.WAD", 0x27), Names{"LEVEL.WAD"});
    fs::rename(drives.c / "level.wad", drives.c / "Level.WAD");
    DosFile* file = dos_open("LEVEL.WAD", DOS_WRITE_TEXT);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(dos_write(file, "new", 3));
    EXPECT_TRUE(dos_close(file));
    EXPECT_EQ(read_file(drives.c / "Level.WAD"), "new");
    EXPECT_FALSE(fs::exists(drives.c / "level.wad"));
}

TEST_F(HostDrivesTest, SearchesRunSideBySide) {
    for (const char* name : {"a.wad", "b.wad", "c.wad"}) {
        write_file(drives.c / name, "x");
        write_file(drives.d / name, "x");
    }
    start_on_c();
    DosFindData outer;
    DosFindData inner;
    Names pairs;
    for (bool more = dos_find_first("*.WAD", 0x27, &outer); more; more = dos_find_next(&outer)) {
        ASSERT_TRUE(dos_find_first("D:*.WAD", 0x27, &inner));
        ASSERT_TRUE(dos_find_next(&inner));
        pairs.push_back(std::string(outer.name) + "+" + inner.name);
    }
    EXPECT_EQ(pairs, (Names{"A.WAD+B.WAD", "B.WAD+B.WAD", "C.WAD+B.WAD"}));
    EXPECT_FALSE(dos_find_next(&outer)) << "an ended search stays ended";
}

// A search looks at each file when it hands it out: in its own directory, also after the
// program has left it, and not at all for the files passed over for the directories.
TEST_F(HostDrivesTest, ASearchGoesOnInItsDirectoryAndCanPassItsFilesOver) {
    for (const char* name : {"A.WAD", "C.WAD", "E.WAD"}) {
        write_file(drives.c / "S" / name, name);
        write_file(drives.c / name, "elsewhere");
    }
    for (const char* name : {"B", "D", "F"}) {
        fs::create_directories(drives.c / "S" / name);
    }
    start_on_c();
    ASSERT_TRUE(dos_change_dir("S"));
    DosFindData data;
    Names seen;
    ASSERT_TRUE(dos_find_first("*.*", 0x37, &data));
    ASSERT_TRUE(dos_change_dir("\\"));
    do {
        seen.push_back(std::string(data.name) + ":" + std::to_string(data.size));
    } while (seen.size() < 3 ? dos_find_next(&data) : dos_find_next_directory(&data));
    EXPECT_EQ(seen, (Names{"A.WAD:5", "B:0", "C.WAD:5", "D:0", "F:0"}));
    EXPECT_FALSE(dos_find_next(&data)) << "an ended search stays ended";

    ASSERT_TRUE(dos_find_first("S\\*.*", 0x37, &data));
    ASSERT_TRUE(dos_find_next_directory(&data));
    EXPECT_STREQ(data.name, "B");
    fs::remove(drives.c / "S" / "C.WAD");
    ASSERT_TRUE(dos_find_next(&data));
    EXPECT_STREQ(data.name, "D") << "a file gone when its turn came is passed over";
}

TEST_F(HostDrivesTest, AFinalDotIsReadAsNoneInEveryPartOfAPath) {
    write_file(drives.c / "S" / "A.WAD", "a");
    start_on_c();
    for (const char* path : {"S.\\A.WAD", "S\\A.WAD.", "C:\\S.\\A.WAD.", "S.\\..\\S\\A.WAD"}) {
        HostPath found;
        ASSERT_TRUE(host_find_path(path, found)) << path;
        EXPECT_EQ(found.host, (drives.c / "S" / "A.WAD").string()) << path;
    }
    HostEntry made;
    ASSERT_TRUE(host_target_entry("S.\\NEW.", made));
    EXPECT_EQ(made.name, "NEW");
    EXPECT_FALSE(made.exists);
    DosFile* file = dos_open("S.\\NEW.", DOS_WRITE_TEXT);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(dos_close(file));
    EXPECT_TRUE(fs::exists(drives.c / "S" / "NEW"));
    EXPECT_TRUE(dos_change_dir("S."));
    EXPECT_EQ(current_dir(), "C:\\S");
    EXPECT_FALSE(dos_change_dir("S.."));
}

// The name in the directory just made, read without naming the whole directory.
TEST_F(HostDrivesTest, APlainNameOpensTheHostFileTheEmulatorGivesIt) {
    struct Case {
        const char* dir;
        const char* dos_name;
        std::vector<const char*> files;
        const char* pipe; // a host entry DOS does not see, or none
    };
    // Of two host names read as one, the first listed keeps it; a pipe DOS does not see
    // still takes the name when it comes first. Each pair is made in both orders, into
    // directories ending in A and B, since the host's order decides which comes first.
    const Case cases[] = {
        {"Q0", "FILE", {"file.", "FILE"}, nullptr},
        {"Q1", "X", {"x.", "X"}, nullptr},
        {"Q2", "ABC", {"abc.", "ABC"}, nullptr},
        {"Q3", "Q", {"q.", "Q"}, nullptr},
        {"Q4", "WADS", {"wads.", "WADS"}, nullptr},
        {"Q5", "MAP01", {"map01.", "MAP01"}, nullptr},
        {"Q6", "E1M1", {"e1m1.", "E1M1"}, nullptr},
        {"Q7", "LEVEL", {"level.", "LEVEL"}, nullptr},
        {"P1", "DOOM.WAD", {"doom.wad", "DOOM.WAD"}, nullptr},
        {"P2", "A.WAD", {"a.wad"}, "A.WAD"},
    };
    const std::string orders[] = {"A", "B"};
    for (const Case& c : cases) {
        for (const std::string& order : orders) {
            const fs::path dir = drives.c / (c.dir + order);
            fs::create_directory(dir);
            std::vector<const char*> files = c.files;
            if (c.pipe != nullptr) {
                files.push_back(c.pipe);
            }
            if (order == "B") {
                std::reverse(files.begin(), files.end());
            }
            for (const char* name : files) {
                if (c.pipe != nullptr && std::string(name) == c.pipe) {
                    ASSERT_EQ(mkfifo((dir / name).c_str(), 0644), 0);
                } else {
                    write_file(dir / name, name);
                }
            }
        }
    }
    start_on_c();
    for (const Case& c : cases) {
        for (const std::string& order : orders) {
            const std::string dir = c.dir + order;
            const std::string dos_name = dir + "\\" + c.dos_name;
            std::string first_listed = fs::directory_iterator(drives.c / dir)->path().filename();
            DosFile* file = dos_open(dos_name.c_str(), DOS_READ_BINARY);
            if (c.pipe != nullptr && first_listed == c.pipe) {
                EXPECT_EQ(file, nullptr) << dos_name;
                continue;
            }
            if (file == nullptr) {
                ADD_FAILURE() << dos_name << " does not open";
                continue;
            }
            char text[16] = {};
            dos_read(file, text, sizeof text - 1);
            dos_close(file);
            EXPECT_EQ(std::string(text), first_listed) << dos_name;
        }
    }
}

TEST_F(HostDrivesTest, EntriesDosDoesNotSeeStillTakeTheirAliasNumbers) {
    // The emulator numbers links that lead nowhere among the aliases, then hides them.
    write_file(drives.c / "LongNameA.wad", "a");
    for (const char* link : {"LongNameB.wad", "LongNameC.wad", "LongNameD.wad"}) {
        fs::create_symlink(drives.root / "missing", drives.c / link);
    }
    int number = 1;
    for (const auto& entry : fs::directory_iterator(drives.c)) {
        if (entry.path().filename() == "LongNameA.wad") {
            break;
        }
        ++number;
    }
    start_on_c();
    EXPECT_EQ(found("*.*", 0x37), Names{"LONGNA~" + std::to_string(number) + ".WAD"});
}

TEST_F(HostDrivesTest, HugeFileSizeIsClamped) {
    fs::path huge = drives.c / "huge.wad";
    write_file(huge, "");
    std::error_code error;
    fs::resize_file(huge, 5'000'000'000ULL, error);
    if (error) {
        GTEST_SKIP() << "no sparse file here: " << error.message();
    }
    start_on_c();
    DosFindData data;
    ASSERT_TRUE(dos_find_first("HUGE.WAD", 0x27, &data));
    EXPECT_EQ(data.size, 0xFFFFFFFFU);
}

// ---------------------------------------------------------------------------------------
// Attributes and deletion

TEST_F(HostDrivesTest, ReadOnlyFileCannotBeDeletedOrCreatedOverUntilItsAttributesAreCleared) {
    write_file(drives.c / "wads" / "keep.wad", "old");
    make_read_only(drives.c / "wads" / "keep.wad");
    start_on_c();
    DosFindData data;
    ASSERT_TRUE(dos_find_first("WADS\\KEEP.WAD", 0x27, &data));
    EXPECT_EQ(data.attributes & DOS_ATTR_READ_ONLY, DOS_ATTR_READ_ONLY);
    EXPECT_FALSE(dos_delete("WADS\\KEEP.WAD"));
    EXPECT_EQ(dos_open("WADS\\KEEP.WAD", DOS_WRITE_TEXT), nullptr);
    EXPECT_EQ(read_file(drives.c / "wads" / "keep.wad"), "old");

    EXPECT_TRUE(dos_set_attributes("WADS\\KEEP.WAD", 0));
    EXPECT_TRUE(owner_may_write(drives.c / "wads" / "keep.wad"));
    EXPECT_TRUE(dos_delete("C:\\WADS\\\\KEEP.WAD"));
    EXPECT_FALSE(fs::exists(drives.c / "wads" / "keep.wad"));
    EXPECT_FALSE(dos_delete("WADS\\KEEP.WAD"));
}

TEST_F(HostDrivesTest, SetAttributesMakesReadOnlyAndRefusesWhatCannotBe) {
    write_file(drives.c / "a.wad", "a");
    fs::create_directories(drives.c / "dir");
    start_on_c();
    EXPECT_TRUE(dos_set_attributes("A.WAD", DOS_ATTR_READ_ONLY | DOS_ATTR_ARCHIVE));
    EXPECT_FALSE(owner_may_write(drives.c / "a.wad"));
    EXPECT_FALSE(dos_delete("A.WAD"));
    EXPECT_FALSE(dos_set_attributes("A.WAD", DOS_ATTR_DIRECTORY));
    EXPECT_FALSE(dos_set_attributes("MISSING.WAD", 0));
    EXPECT_FALSE(dos_delete("DIR"));
    EXPECT_TRUE(fs::exists(drives.c / "dir"));
}
