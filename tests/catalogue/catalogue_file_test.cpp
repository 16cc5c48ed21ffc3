// The catalogue file: the lines written from the records, and what reading gives back.
#include "catalogue/catalogue_file.h"

#include "catalogue_fixture.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Runs the catalogue writer and reader against WADS.DSC on the C drive of an in-process machine. A
// test puts records in program_state.wads or raw bytes in the file, calls write_catalogue,
// read_catalogue or take_written_descriptions, and compares the file's bytes or the list as
// records() renders it. The list is shared global state, so a test that runs several cases either
// empties it or blanks its descriptions between them. Endings that exit the program run inside
// EXPECT_EXIT, in a child process: its changes to memory are lost to the test, but its changes to
// the disk can still be checked afterwards.
struct Catalogue : ::testing::Test {
    // GoogleTest makes a new fixture object for each test, so no two tests share a machine. The
    // tests count on the list being empty when they start.
    InProcessMachine machine;

    fs::path catalogue_path() const { return machine.drives.c / "WADS.DSC"; }
    std::string catalogue_bytes() const { return read_file(catalogue_path()); }
    void write_catalogue_bytes(const std::string& bytes) { write_file(catalogue_path(), bytes); }

    // Every record as "drive directory file_name [description]".
    std::vector<std::string> records() const {
        std::vector<std::string> lines;
        for (int index = 0; index < program_state.wads.count; ++index) {
            const WadRecord* record = program_state.wads.items[index];
            // to_string takes the signed-byte drive as an int, so -1 comes out as "-1" and not as
            // a character. The brackets make the padding at the end of a description count in the
            // comparison.
            lines.push_back(std::to_string(record->drive) + " " + record->directory + " " +
                            record->file_name + " [" + record->description + "]");
        }
        return lines;
    }
    std::set<std::string> files_on_c() const {
        // directory_iterator gives the names in no fixed order; a set makes two listings
        // comparable.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(machine.drives.c)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // Records that need more than one line of the file between them.
    void add_analysed_records() {
        // The three records cover three shapes of summary: maps with letters, a single kind
        // written as a word, and a map list longer than the 16 characters a description holds.
        WadRecord* castle = add_wad_record(3, "\\GAMES\\WADS", "CASTLE.WAD");
        set_maps(castle, {1, 2, 3, 5});
        castle->content = CONTENT_SOUNDS | CONTENT_MUSIC;
        WadRecord* tunes = add_wad_record(0, ".", "TUNES.WAD");
        tunes->content = CONTENT_MUSIC;
        // A description that is already filled in, so the test shows that writing replaces it with
        // "music" and does not keep it.
        std::snprintf(tunes->description, sizeof tunes->description, "%s", "hand written    ");
        WadRecord* odd = add_wad_record(4, "WADS", "ODD.WAD");
        set_maps(odd, {1, 3, 5, 7, 9, 11});
        odd->content = CONTENT_PALETTE;
    }
};

TEST_F(Catalogue, WritesOneLinePerRecordAndSetsTheDescriptions) {
    // The old file is longer than the new one, so a write that only overwrote the start would
    // leave a tail that the byte comparison catches.
    write_catalogue_bytes("an old catalogue much longer than the new one will be\r\n"
                          "with a second line\r\n"
                          "and a third line that must not survive the write at all\r\n");
    add_analysed_records();
    write_catalogue("WADS.DSC");
    // The file gets the whole summary of ODD.WAD, "M01,03,05,07,09,11c" with 19 characters, while
    // its record keeps the first 16, "M01,03,05,07,09,". Shorter summaries are padded to 16 in
    // both places: "M01-03,05 sm" has 12 characters and gets four spaces.
    EXPECT_EQ(catalogue_bytes(), "3 \\GAMES\\WADS CASTLE.WAD M01-03,05 sm    \r\n"
                                 "0 . TUNES.WAD music           \r\n"
                                 "4 WADS ODD.WAD M01,03,05,07,09,11c\r\n");
    EXPECT_EQ(records(), (std::vector<std::string>{
                             "3 \\GAMES\\WADS CASTLE.WAD [M01-03,05 sm    ]",
                             "0 . TUNES.WAD [music           ]",
                             "4 WADS ODD.WAD [M01,03,05,07,09,]",
                         }));
}

TEST_F(Catalogue, AnEmptyListWritesAnEmptyFile) {
    write_catalogue("WADS.DSC");
    EXPECT_EQ(catalogue_bytes(), "");
}

TEST_F(Catalogue, AReadOnlyCatalogueCannotBeWritten) {
    write_catalogue_bytes("0 . OLD.WAD old\r\n");
    // Mode 0444 takes the write permission away from the owner too.
    chmod(catalogue_path().c_str(), 0444);
    add_analysed_records();
    // The statement must end the child process with status 1, and the anchored pattern must match
    // all it wrote to stderr, including the line feed before ERROR. The file is on the shared
    // disk, so the check below sees whatever the child did to it.
    EXPECT_EXIT(write_catalogue("WADS.DSC"), ::testing::ExitedWithCode(1),
                "^\nERROR - Cannot write WAD info file\n$");
    EXPECT_EQ(catalogue_bytes(), "0 . OLD.WAD old\r\n");
}

// A full disk: every file may grow to a few bytes only. Whether a write or the close fails,
// the old catalogue stays whole and nothing is left beside it.
TEST_F(Catalogue, ACatalogueThatDoesNotFitKeepsTheOldOne) {
    const std::string old_catalogue = "0 . OLD.WAD old\r\n";
    write_catalogue_bytes(old_catalogue);
    // Even the shortest line, "0 . WAD0.WAD", a space, 16 characters and CR LF, takes 31 bytes, so
    // 200 lines need more than 6,000 bytes against the limit of 512 set below.
    for (int index = 0; index < 200; ++index) {
        add_wad_record(0, ".", "WAD" + std::to_string(index) + ".WAD")->content = CONTENT_MUSIC;
    }
    // Taken after the old catalogue is written, so the set already holds it and any further name
    // after the failed write would show up as a difference.
    std::set<std::string> files_before = files_on_c();
    auto write_on_a_full_disk = [] {
        // By default SIGXFSZ kills a process that writes past its file size limit. Ignored, it
        // lets the write fail with an error instead, and the program gets to report it and exit
        // with 1.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{512, 512};
        // Call this lambda only inside EXPECT_EXIT: the limit then holds for the child alone. In
        // the test process it would also hit later writes, and an ordinary user cannot raise the
        // hard limit again.
        setrlimit(RLIMIT_FSIZE, &limit);
        write_catalogue("WADS.DSC");
    };
    EXPECT_EXIT(write_on_a_full_disk(), ::testing::ExitedWithCode(1),
                "^\nERROR - Cannot write WAD info file\n$");
    EXPECT_EQ(catalogue_bytes(), old_catalogue);
    EXPECT_EQ(files_on_c(), files_before);
}

// One catalogue text and the records it must give, in list order and in the format of records();
// the label names the case when it fails.
struct ReadCase {
    const char* label;
    std::string text;
    std::vector<std::string> records;
};

// In no_search mode every line becomes a record, whatever the line holds.
TEST_F(Catalogue, EachLineBecomesARecordWithoutTheSearch) {
    // Both names are longer than what a record keeps: 255 characters of the directory and 263 of
    // the file name.
    const std::string long_directory(300, 'D');
    const std::string long_file_name(300, 'F');
    // Some results need working out. In the missing description case, "0 . B.WAD sounds" is
    // exactly 16 characters, so the second line is used up as a description and three lines give
    // two records. Among the drives, 259 is 256 + 3 and gives 3, 255 as a signed byte is -1, and
    // 4294967301 is 2^32 + 5 and gives 5. The long drive token has 256 digits; without the cut its
    // final 5 would give drive 5 and not 0.
    const ReadCase cases[] = {
        {"the lines as written",
         "3 \\GAMES\\WADS CASTLE.WAD M01-03,05 sm    \r\n0 . TUNES.WAD music           \r\n",
         {"3 \\GAMES\\WADS CASTLE.WAD [M01-03,05 sm    ]", "0 . TUNES.WAD [music           ]"}},
        {"bare line feeds, blanks and tabs between the tokens",
         "  1\t.   A.WAD \t  first\n2 . B.WAD second\n",
         {"1 . A.WAD [first           ]", "2 . B.WAD [second          ]"}},
        {"a missing description takes the next line's first 16 characters",
         "0 . A.WAD\r\n0 . B.WAD sounds and the rest\r\n0 . C.WAD music\r\n",
         {"0 . A.WAD [0 . B.WAD sounds]", "0 . C.WAD [music           ]"}},
        {"leading spaces go, 16 characters stay, the rest of the line is dropped",
         "0 . A.WAD       spaces before it\r\n0 . B.WAD exactly sixteen!and more\r\n",
         {"0 . A.WAD [spaces before it]", "0 . B.WAD [exactly sixteen!]"}},
        {"the last line without a line end",
         "0 . A.WAD short\r\n0 . B.WAD last",
         {"0 . A.WAD [short           ]", "0 . B.WAD [last            ]"}},
        {"the last line without a description", "0 . A.WAD\r\n", {"0 . A.WAD [                ]"}},
        {"Ctrl-Z ends the file",
         "0 . A.WAD one\r\n\x1a"
         "0 . B.WAD two\r\n",
         {"0 . A.WAD [one             ]"}},
        {"drive tokens: leading number modulo 256 as a signed byte",
         std::string("C: . A.WAD a\n3x . B.WAD b\n259 . C.WAD c\n-1 . D.WAD d\n255 . E.WAD e\n"
                     "+4 . F.WAD f\n4294967301 . G.WAD g\n- . H.WAD h\n") +
             // Cut to 255 characters like any long token: 3 * 10^254 is 0 modulo 256.
             "3" + std::string(254, '0') + "5 . I.WAD i\n",
         {"0 . A.WAD [a               ]", "3 . B.WAD [b               ]",
          "3 . C.WAD [c               ]", "-1 . D.WAD [d               ]",
          "-1 . E.WAD [e               ]", "4 . F.WAD [f               ]",
          "5 . G.WAD [g               ]", "0 . H.WAD [h               ]",
          "0 . I.WAD [i               ]"}},
        {"the description is converted",
         "0 . A.WAD -         s\r\n0 . B.WAD Sounds\r\n",
         {"0 . A.WAD [sounds          ]", "0 . B.WAD [Sounds          ]"}},
        {"the same file twice gives two records",
         "0 . A.WAD one\r\n0 . A.WAD two\r\n",
         {"0 . A.WAD [one             ]", "0 . A.WAD [two             ]"}},
        {"tokens longer than their fields are cut",
         "0 " + long_directory + " " + long_file_name + " " + std::string(10000, 'x') +
             "\r\n0 . NEXT.WAD next\r\n",
         {"0 " + long_directory.substr(0, 255) + " " + long_file_name.substr(0, 263) + " [" +
              std::string(16, 'x') + "]",
          "0 . NEXT.WAD [next            ]"}},
    };
    program_state.no_search = 1;
    for (const ReadCase& test : cases) {
        write_catalogue_bytes(test.text);
        read_catalogue("WADS.DSC");
        EXPECT_EQ(records(), test.records) << test.label;
        // The comparison is with the whole list, so records left from one case would make the next
        // one fail.
        while (program_state.wads.count > 0) {
            remove_wad(program_state.wads.count - 1);
        }
    }
}

TEST_F(Catalogue, RecordsFromLinesGetTheirShortNameAndNothingElse) {
    program_state.no_search = 1;
    // The description names map 1, yet the checks below expect no maps and no content: the text of
    // a line is kept as text and is not turned back into map or content flags.
    write_catalogue_bytes("0 . CASTLE.WAD M01       \r\n");
    read_catalogue("WADS.DSC");
    // ASSERT and not EXPECT, because items[0] may only be read when the record exists.
    ASSERT_EQ(program_state.wads.count, 1);
    const WadRecord* record = program_state.wads.items[0];
    EXPECT_STREQ(record->short_name, "CASTLE  ");
    EXPECT_EQ(record->content, 0);
    EXPECT_TRUE(maps_of(record).empty());
    EXPECT_EQ(record->selected, 0);
}

TEST_F(Catalogue, LinesBeyondTheListsCapacityAreIgnored) {
    program_state.no_search = 1;
    std::string text;
    // Five lines more than the list can hold, named W0.WAD upwards in file order.
    for (int index = 0; index < WAD_LIST_CAPACITY + 5; ++index) {
        text += "0 . W" + std::to_string(index) + ".WAD x\r\n";
    }
    write_catalogue_bytes(text);
    read_catalogue("WADS.DSC");
    ASSERT_EQ(program_state.wads.count, WAD_LIST_CAPACITY);
    // The last place holds the line at index WAD_LIST_CAPACITY - 1, so the first lines are kept
    // and the surplus at the end is dropped. The literal W999.WAD ties this check to a capacity of
    // 1000 and must change with it.
    EXPECT_STREQ(program_state.wads.items[WAD_LIST_CAPACITY - 1]->file_name, "W999.WAD");
}

// After the search, lines only describe the records found; case is ignored, the drive not.
TEST_F(Catalogue, LinesDescribeTheRecordsTheSearchFound) {
    add_wad_record(0, ".", "A.WAD");
    add_wad_record(3, "\\GAMES\\WADS", "CASTLE.WAD");
    // Two records of the same file: a line for it goes to the first, and the second stays blank.
    add_wad_record(0, ".", "TWICE.WAD");
    add_wad_record(0, ".", "TWICE.WAD");
    add_wad_record(0, ".", "NOLINE.WAD");
    // On drive 4, while the line for D.WAD says drive 3; a match that left out the drive would
    // describe this record.
    add_wad_record(4, ".", "D.WAD");
    // A.WAD has two lines and the later one wins. GONE.WAD matches no record and adds none, since
    // no_search is not set here.
    write_catalogue_bytes("0 . a.wad first\r\n"
                          "3 \\games\\Wads Castle.Wad M01-03,05 sm\r\n"
                          "0 . A.WAD later wins\r\n"
                          "0 . TWICE.WAD only the first\r\n"
                          "0 . GONE.WAD not on disk\r\n"
                          "3 . D.WAD wrong drive\r\n");
    read_catalogue("WADS.DSC");
    EXPECT_EQ(records(), (std::vector<std::string>{
                             "0 . A.WAD [later wins      ]",
                             "3 \\GAMES\\WADS CASTLE.WAD [M01-03,05 sm    ]",
                             "0 . TWICE.WAD [only the first  ]",
                             "0 . TWICE.WAD [                ]",
                             "0 . NOLINE.WAD [                ]",
                             "4 . D.WAD [                ]",
                         }));
}

// A full list and a catalogue of many lines drawn from names that differ in case, in a byte
// above 127, in a letter against the underscore between the two cases, by a prefix, or by
// the drive: each line describes the first record of its file in list order, as a walk
// through the list finds it, and no other.
TEST_F(Catalogue, EachLineOfAFullListFindsTheFirstRecordOfItsFile) {
    // The bytes C9 and E9 differ by 32, just as 'A' and 'a' do, but must stay different files
    // because only a to z are folded. The underscore (5F) and the backslash (5C) lie between 'Z'
    // (5A) and 'a' (61), so their order against letters depends on which case the letters are
    // folded to.
    const char* directories[] = {".", "\\GAMES", "\\games\\wads", "\\GAMES_", "WADS\\\xC9T\xC9"};
    const char* names[] = {"A.WAD", "a.wad", "A.WADX", "_.WAD", "\xE9.WAD", "\xC9.WAD", "Z.WAD"};
    const int8_t drives[] = {0, 3, -1, 127};
    // The fixed seed makes the generator give the same numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(11);
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    // Ignoring case there are 5 directories, 6 names and 4 drives, so at most 120 different files.
    // A list of 1000 must therefore hold many files more than once, which puts the rule of the
    // first record to the test.
    for (int index = 0; index < WAD_LIST_CAPACITY; ++index) {
        add_wad_record(pick(drives), pick(directories), pick(names));
    }
    // Folds ASCII letters only, by hand, so the result does not depend on the locale and bytes
    // above 127 pass unchanged.
    auto fold = [](std::string text) {
        for (char& c : text) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        return text;
    };
    // Records that no line describes must keep 16 spaces.
    std::vector<std::string> expected(WAD_LIST_CAPACITY, padded(""));
    std::string lines;
    for (int line = 0; line < 400; ++line) {
        int8_t drive = pick(drives);
        std::string directory = pick(directories);
        std::string name = pick(names);
        std::string description = "line " + std::to_string(line);
        lines += std::to_string(drive) + " " + directory + " " + name + " " + description + "\r\n";
        // The plain walk that the reader's result is measured against. The break leaves later
        // records of the same file alone, and because the lines are taken in file order, a later
        // line for the same file overwrites the earlier expectation.
        for (int index = 0; index < WAD_LIST_CAPACITY; ++index) {
            const WadRecord* record = program_state.wads.items[index];
            if (record->drive == drive && fold(record->directory) == fold(directory) &&
                fold(record->file_name) == fold(name)) {
                expected[static_cast<size_t>(index)] = padded(description);
                break;
            }
        }
    }
    write_catalogue_bytes(lines);
    read_catalogue("WADS.DSC");
    int wrong = 0;
    for (int index = 0; index < WAD_LIST_CAPACITY; ++index) {
        const WadRecord* record = program_state.wads.items[index];
        // wrong goes up only on a mismatch, because && skips the right side otherwise. The first
        // five are printed in full, and the check after the loop still reports the total.
        if (record->description != expected[static_cast<size_t>(index)] && ++wrong <= 5) {
            ADD_FAILURE() << "record " << index << " " << int{record->drive} << " "
                          << record->directory << " " << record->file_name << ": ["
                          << record->description << "], expected ["
                          << expected[static_cast<size_t>(index)] << "]";
        }
    }
    EXPECT_EQ(wrong, 0);
}

// After a rescan writes the catalogue, each record has the description that reading the
// file back gives it, whether the file is read or not: with names a line cannot hold
// whole, and with files listed twice, of which only the first is described by the file.
TEST_F(Catalogue, WrittenDescriptionsAreWhatReadingTheFileBackGives) {
    using Location = std::tuple<int8_t, const char*, const char*, uint8_t>;
    struct Case {
        const char* name;
        std::vector<Location> records;
    };
    const uint8_t music = CONTENT_MUSIC;
    const uint8_t sounds = CONTENT_SOUNDS;
    // Blanks separate the tokens of a line, so "0 MY WADS A.WAD music" reads back as directory MY,
    // file WADS and a description starting with A.WAD, which fits no record here. A Ctrl-Z ends
    // the file in the middle of its line, so that line and those after it describe nothing. In
    // such cases a record keeps the description that writing gave it, and
    // take_written_descriptions must come to the same result.
    const Case cases[] = {
        {"directories in runs, names rising",
         {{0, ".", "A.WAD", music}, {0, ".", "B.WAD", sounds}, {3, "\\WADS", "A.WAD", music}}},
        {"one directory in two runs",
         {{0, "WADS", "A.WAD", music}, {0, "X", "B.WAD", music}, {0, "wads", "A.WAD", sounds}}},
        {"one name twice in a run", {{0, ".", "A.WAD", music}, {0, ".", "A.WAD", sounds}}},
        {"names falling in a run", {{0, ".", "B.WAD", music}, {0, ".", "A.WAD", sounds}}},
        {"a blank in a directory", {{0, "MY WADS", "A.WAD", music}, {0, ".", "B.WAD", music}}},
        {"an empty directory name", {{0, "", "A.WAD", music}, {0, ".", "B.WAD", sounds}}},
        {"Ctrl-Z in a name", {{0, ".", "A\x1A.WAD", music}, {0, ".", "B.WAD", music}}},
        {"a blank past a directory's first eight bytes",
         {{0, "\\MEGAWADS\\MY WADS", "A.WAD", music}, {0, ".", "B.WAD", music}}},
        {"Ctrl-Z past a name's first eight bytes",
         {{0, ".", "LONGNAME\x1A.WAD", music}, {0, ".", "B.WAD", music}}},
    };
    // Builds the list, writes the file, lets take set the descriptions and returns a copy of the
    // records. The write has to come right before take, which works from what was just written.
    // The list is emptied at the end so that the next run starts from nothing.
    auto run = [&](const Case& c, void (*take)(const char*)) {
        for (const Location& location : c.records) {
            WadRecord* record =
                add_wad_record(std::get<0>(location), std::get<1>(location), std::get<2>(location));
            record->content = std::get<3>(location);
        }
        write_catalogue("WADS.DSC");
        take("WADS.DSC");
        std::vector<std::string> taken = records();
        while (program_state.wads.count > 0) {
            remove_wad(0);
        }
        return taken;
    };
    // The flag decides whether a single kind shows as a word or as a letter, so both forms go
    // through both ways.
    for (uint8_t no_full_name : {0, 1}) {
        program_state.no_full_name = no_full_name;
        for (const Case& c : cases) {
            // The two calls may be evaluated in either order. That does no harm, since each run
            // rebuilds the list, writes the file anew and leaves the list empty.
            EXPECT_EQ(run(c, take_written_descriptions), run(c, read_catalogue))
                << c.name << ", no_full_name " << int{no_full_name};
        }
    }
    // Both ways agree with what the file says: the line of the second run describes the
    // first record of its file; the record of that run keeps what writing gave it.
    const std::vector<std::string> described = {"0 WADS A.WAD [sounds          ]",
                                                "0 X B.WAD [music           ]",
                                                "0 wads A.WAD [sounds          ]"};
    // The loop above ends with the flag at 1, which would give the letter form where the expected
    // texts have the words "music" and "sounds".
    program_state.no_full_name = 0;
    EXPECT_EQ(run(cases[1], take_written_descriptions), described);
    EXPECT_EQ(run(cases[1], read_catalogue), described);
}

// A list as the scan makes it (each directory's files in a row, their names rising, no
// file twice) against catalogues of its lines in order, with lines missing, repeated,
// unknown, in another case or out of order: each record gets the last line of its file.
TEST_F(Catalogue, LinesInAnyOrderDescribeTheRecordsOfAScanInOrder) {
    const char* directories[] = {".", "\\GAMES", "WADS\\DEEP", "\\MEGAWADS"};
    for (int16_t i = 0; i < 40; ++i) {
        // Ten files, A.WAD to J.WAD, in each of four directories, the last of them on drive 4.
        // Index 23, for example, is D.WAD in WADS\DEEP on drive 0.
        std::string name = std::string(1, static_cast<char>('A' + i % 10)) + ".WAD";
        add_wad_record(static_cast<int8_t>(i / 10 == 3 ? 4 : 0), directories[i / 10], name);
    }
    struct Case {
        const char* name;
        std::vector<int> lines; // list indexes; -1 a file not on the list
    };
    std::vector<int> all(40);
    for (int i = 0; i < 40; ++i) {
        all[static_cast<size_t>(i)] = i;
    }
    std::vector<int> reversed(all.rbegin(), all.rend());
    std::vector<int> gaps = {0, 1, 5, 6, 7, 20, 39};
    std::vector<int> repeats = {0, 1, 2, 1, 3, -1, 4, 4, 30, 2};
    std::vector<int> swapped = all;
    // D.WAD of the first directory and H.WAD of the second change places, so the order breaks
    // twice while the rest still runs in order.
    std::swap(swapped[3], swapped[17]);
    const Case cases[] = {{"in order", all},
                          {"reversed", reversed},
                          {"gaps", gaps},
                          {"repeated and unknown", repeats},
                          {"two swapped", swapped}};
    for (const Case& c : cases) {
        std::vector<std::string> expected(40, padded(""));
        std::string text;
        for (size_t n = 0; n < c.lines.size(); ++n) {
            int index = c.lines[n];
            std::string description = "line " + std::to_string(n);
            // The index is tested before the list is touched, because -1 is not a valid place in
            // it.
            const WadRecord* record = index >= 0 ? program_state.wads.items[index] : nullptr;
            std::string location = record != nullptr
                                       ? std::to_string(record->drive) + " " + record->directory +
                                             " " + record->file_name
                                       : "0 . GONE.WAD";
            // Every other line in lower case: the match ignores it.
            if (n % 2 != 0) {
                for (char& ch : location) {
                    ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
                }
            }
            text += location + " " + description + "\r\n";
            if (index >= 0) {
                // A repeated index overwrites the earlier text, so the last line of a file is the
                // one expected.
                expected[static_cast<size_t>(index)] = padded(description);
            }
        }
        // The same 40 records serve all the cases. Without this, a record that has no line in
        // "gaps" would still show its description from "reversed" and fail the comparison.
        for (int16_t i = 0; i < program_state.wads.count; ++i) {
            std::memset(program_state.wads.items[i]->description, ' ', DESCRIPTION_LENGTH);
        }
        write_catalogue_bytes(text);
        read_catalogue("WADS.DSC");
        for (int16_t i = 0; i < program_state.wads.count; ++i) {
            EXPECT_EQ(program_state.wads.items[i]->description, expected[static_cast<size_t>(i)])
                << c.name << ", record " << i;
        }
    }
}

TEST_F(Catalogue, AMissingCatalogueIsADriveReadError) {
    // With a record on the list, the exit cannot come from the list being empty, which ends the
    // program with another message.
    add_wad_record(0, ".", "A.WAD");
    EXPECT_EXIT(read_catalogue("WADS.DSC"), ::testing::ExitedWithCode(1),
                "^ERROR - Drive read error\n$");
}

TEST_F(Catalogue, NoRecordsAfterReadingDeletesTheCatalogue) {
    const std::string only_unknown_files = "0 . GONE.WAD gone\r\n";
    for (uint8_t no_search : {0, 1}) {
        program_state.no_search = no_search;
        // Each mode needs its own text to end up without records. With no_search at 0 a line for
        // an unknown file adds nothing, but with no_search at 1 that line would become a record,
        // so only blank lines will do. The file is written again each time because the child of
        // the previous round deleted it.
        write_catalogue_bytes(no_search != 0 ? "\r\n  \r\n" : only_unknown_files);
        EXPECT_EXIT(read_catalogue("WADS.DSC"), ::testing::ExitedWithCode(1),
                    "^No WAD files found!\n$")
            << int{no_search};
        EXPECT_FALSE(fs::exists(catalogue_path())) << int{no_search};
    }
}

} // namespace
