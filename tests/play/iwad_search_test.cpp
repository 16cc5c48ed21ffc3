// The source port's IWAD, found where the ports look for it and in their order, and
// refused when the file found is no IWAD of DOOM II. The launch files are the test's own
// and the "port" is /bin/true, so that only velmora-play's choice is seen.
#include "play/play_session.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

namespace {

// CASES builds an expected text from this path while it is initialized, so the constant has to
// stay defined above it. The file must be installed on the machine running the tests.
const fs::path FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
constexpr int RUN_SECONDS = 60;
// The exit status expected when the IWAD found is refused.
constexpr int PLAY_FAILED = 2;

// A link to Freedoom's IWAD, or a copy where a link would lead outside the drives.
enum FileKind { IWAD_FILE, IWAD_COPY, PWAD_FILE, NO_MAP01, TOO_SHORT, CUT_DIRECTORY };

// The kind defaults to IWAD_FILE, so a row that needs only a good IWAD gives just its path.
struct PlacedFile {
    const char* path; // below the drives' root ("c" is drive C:, "home" the session's HOME)
    FileKind kind = IWAD_FILE;
};

// One search: the files laid out, the settings and arguments velmora-play gets, and the one line
// it must print.
struct IwadCase {
    const char* name;
    std::vector<PlacedFile> files;
    // Settings; "<R>" stands for the drives' root.
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    // The line after "velmora-play: true with the IWAD ", or the error after
    // "velmora-play: " when taken is false.
    std::string expected;
    // Selects both the exit status and the output prefix that expected is compared with; rows for
    // refused files set it to false.
    bool taken = true;
};

// Most rows place a second candidate that would be accepted if the order were wrong. In the PWAD
// row a good freedoom2.wad lies beside the bad doom2.wad: the search must stop at the first file
// found and report it, not pass on to the next.
const IwadCase CASES[] = {
    {"Debian's Freedoom, the last place",
     {},
     {},
     {},
     FREEDOOM2.string() + ", found in /usr/share/games/doom"},
    {"DOOMWADDIR, doom2.wad before freedoom2.wad in any case",
     {{"wads/FREEDOOM2.WAD"}, {"wads/Doom2.Wad"}},
     {{"DOOMWADDIR", "<R>/wads"}},
     {},
     "<R>/wads/Doom2.Wad, found in DOOMWADDIR <R>/wads"},
    {"DOOMWADDIR before DOOMWADPATH",
     {{"first/freedoom2.wad"}, {"path/doom2.wad"}},
     {{"DOOMWADDIR", "<R>/first"}, {"DOOMWADPATH", "<R>/path"}},
     {},
     "<R>/first/freedoom2.wad, found in DOOMWADDIR <R>/first"},
    {"DOOMWADPATH in order, an IWAD file among its entries",
     {{"one/other.wad"}, {"two/freedoom2.wad"}, {"three/doom2.wad"}},
     {{"DOOMWADPATH", "<R>/one:<R>/missing:<R>/two/freedoom2.wad:<R>/three"}},
     {},
     "<R>/two/freedoom2.wad, found in DOOMWADPATH <R>/two/freedoom2.wad"},
    {"$XDG_DATA_HOME/games/doom",
     {{"xdg/games/doom/freedoom2.wad"}},
     {{"XDG_DATA_HOME", "<R>/xdg"}},
     {},
     "<R>/xdg/games/doom/freedoom2.wad, found in <R>/xdg/games/doom"},
    {"~/.local/share/games/doom without XDG_DATA_HOME",
     {{"home/.local/share/games/doom/doom2.wad"}},
     {},
     {},
     "<R>/home/.local/share/games/doom/doom2.wad, found in <R>/home/.local/share/games/doom"},
    {"DOOM2.WAD of the game directory before the host's places",
     {{"c/doom2.wad", IWAD_COPY}, {"wads/doom2.wad"}},
     {{"DOOMWADDIR", "<R>/wads"}},
     {},
     "<R>/c/doom2.wad, found in the game directory"},
    {"--iwad before everything",
     {{"mine.wad"}, {"c/DOOM2.WAD"}},
     {},
     {"--iwad=<R>/mine.wad"},
     "<R>/mine.wad, found in --iwad"},
    {"a PWAD by an IWAD's name",
     {{"wads/doom2.wad", PWAD_FILE}, {"wads/freedoom2.wad"}},
     {{"DOOMWADDIR", "<R>/wads"}},
     {},
     "the IWAD <R>/wads/doom2.wad (DOOMWADDIR <R>/wads) is no IWAD: its header is not \"IWAD\"",
     false},
    {"an IWAD without MAP01",
     {{"doom.wad", NO_MAP01}},
     {},
     {"--iwad=<R>/doom.wad"},
     "the IWAD <R>/doom.wad (--iwad) is no IWAD of DOOM II: it holds no MAP01",
     false},
    {"a lump directory beyond the end of the file",
     {{"xdg/games/doom/doom2.wad", CUT_DIRECTORY}},
     {{"XDG_DATA_HOME", "<R>/xdg"}},
     {},
     "the IWAD <R>/xdg/games/doom/doom2.wad (<R>/xdg/games/doom) is no IWAD: its lump "
     "directory lies outside the file",
     false},
    {"a file too short for a WAD",
     {{"c/DOOM2.WAD", TOO_SHORT}},
     {},
     {},
     "the IWAD <R>/c/DOOM2.WAD (the game directory) is too short for a WAD",
     false},
};

// Replaces each mark, so "<R>/one:<R>/missing" with the root /tmp/x becomes
// "/tmp/x/one:/tmp/x/missing". The search starts again from the beginning each time, so the root
// must not contain the mark itself.
std::string with_root(std::string text, const fs::path& root) {
    for (size_t at; (at = text.find("<R>")) != std::string::npos;) {
        text.replace(at, 3, root.string());
    }
    return text;
}

// Creates the missing parent directories first, so a row can name a deep path such as
// xdg/games/doom without listing its directories.
void place(const fs::path& path, FileKind kind) {
    fs::create_directories(path.parent_path());
    switch (kind) {
    case IWAD_FILE:
        fs::create_symlink(FREEDOOM2, path);
        break;
    case IWAD_COPY: {
        std::error_code no_link;
        // A hard link has no target path that could lead out of the drive, and it saves copying
        // the file. Taking the error code keeps a failure, such as a root on another file system,
        // from throwing, and the copy below is made instead.
        fs::create_hard_link(FREEDOOM2, path, no_link);
        if (no_link) {
            fs::copy_file(FREEDOOM2, path);
        }
        break;
    }
    case PWAD_FILE:
        write_file(path, make_wad_with_data(map_from_iwad(FREEDOOM2, 1, 1)));
        break;
    case NO_MAP01:
        // The header says IWAD and the lumps are readable, so only the missing MAP01 can be the
        // reason for the refusal.
        write_wad(path, {{"E1M1", 0, 0}, {"THINGS"}}, "IWAD");
        break;
    case TOO_SHORT:
        // Four bytes hold the identification but not the rest of the 12-byte WAD header.
        write_file(path, "IWAD");
        break;
    case CUT_DIRECTORY: // a directory of 100 lumps in a file of its header only
        // The length 12 is needed because the literal contains zero bytes: without it the string
        // would end after five characters and test a short file instead. The little-endian fields
        // give 100 lumps and a directory at offset 12, which is exactly where the file ends.
        write_file(path, std::string("IWAD\x64\0\0\0\x0c\0\0\0", 12));
        break;
    }
}

TEST(IwadSearch, TheFirstOfThePortsPlacesThatHoldsOneIsTakenIfItIsAnIwad) {
    for (const IwadCase& c : CASES) {
        TempDrives drives;
        for (const PlacedFile& file : c.files) {
            place(drives.root / file.path, file.kind);
        }
        // The game line runs in the root of C:, which makes drives.c the game directory that the
        // rows with c/ paths rely on.
        write_file(drives.c / "START.BAT", dos_text("@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n"));
        write_file(drives.c / "START.OPT", dos_text("\n"));
        PlayRunOptions options;
        options.args = {"--once", "--port=/bin/true"};
        for (const std::string& arg : c.args) {
            options.args.push_back(with_root(arg, drives.root));
        }
        for (const auto& [name, value] : c.env) {
            // The marks can be filled in only here, since each case has temporary drives of its
            // own.
            options.env.emplace_back(name, with_root(value, drives.root));
        }
        options.program = play_with_stand_in_launcher(drives.root / "bin");
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        std::string expected = with_root(c.expected, drives.root);
        if (c.taken) {
            EXPECT_EQ(session.exit_code, 0) << c.name << "\n" << session.output;
            // The whole list is compared, so the line must appear exactly once.
            EXPECT_EQ(lines_after(session.output, "velmora-play: true with the IWAD "),
                      std::vector<std::string>{expected})
                << c.name << "\n"
                << session.output;
        } else {
            EXPECT_EQ(session.exit_code, PLAY_FAILED) << c.name << "\n" << session.output;
            // This shorter prefix also matches the line that announces a port with its IWAD, so a
            // single matching line shows both that the error was printed and that no port was
            // announced.
            EXPECT_EQ(lines_after(session.output, "velmora-play: "),
                      std::vector<std::string>{expected})
                << c.name;
        }
    }
}

} // namespace
