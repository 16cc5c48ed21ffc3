// START.BAT's lines read back by kind: what the writer writes, parsed again, and the line
// forms around them that readers must tell apart.
#include "launch/batch_lines.h"

#include "launch/launch_files.h"
#include "launch/launch_reader.h"
#include "platform/platform.h"
#include "run/program_state.h"
#include "run/whole_file.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks the parsing of START.BAT against its writer and against lines made by hand. The first
// test fills the global program_state, lets write_launch_files() make the files, parses the lines
// back and runs the READ PREVIOUS reader over the same bytes. The other tests need no files: they
// pass text straight to the line parser, the reader or the splitting functions. Small builders
// make the expected BatchLine values, which expect_same() compares field by field.
struct WrittenBatch {
    const char* name;
    int game_drive;        // 0 = the start drive
    const char* game_path; // "." when not configured
    bool no_auto_return;
    int16_t play_type;
    std::vector<BatchLine> expected; // the lines in order, as parsed
};

BatchLine kind_only(BatchLineKind kind) {
    BatchLine line;
    line.kind = kind;
    return line;
}

BatchLine drive_line(int drive) {
    BatchLine line = kind_only(BATCH_DRIVE);
    line.drive = drive;
    return line;
}

BatchLine change_dir_line(const char* directory) {
    BatchLine line = kind_only(BATCH_CHANGE_DIR);
    line.directory = directory;
    return line;
}

BatchLine game_line(bool piped, const char* program, const char* response) {
    BatchLine line = kind_only(BATCH_GAME);
    line.piped = piped;
    line.program = program;
    line.response = response;
    return line;
}

// Leaves out the words, which the expected lines do not fill in; they have a test of their own.
void expect_same(const BatchLine& parsed, const BatchLine& expected) {
    EXPECT_EQ(parsed.kind, expected.kind);
    EXPECT_EQ(parsed.drive, expected.drive);
    EXPECT_EQ(parsed.directory, expected.directory);
    EXPECT_EQ(parsed.piped, expected.piped);
    EXPECT_EQ(parsed.program, expected.program);
    EXPECT_EQ(parsed.response, expected.response);
}

// Takes program_state as it is at the time of the call, so the state has to be set first.
LaunchReadContext read_launch_context() {
    return {program_state.start_drive, program_state.doom_dir_drive, program_state.doom_dir_path,
            program_state.ipx_driver,  program_state.serial_driver,  program_state.launch.socket};
}

// Drives count from A: as 1, which leaves 0 free to mean the start drive.
constexpr int DRIVE_C = 3;
constexpr int DRIVE_D = 4;

TEST(BatchLines, WhatTheWriterWritesParsesBack) {
    const char* const RESPONSE = R"(C:\LAUNCH\START.OPT)";
    // Drive and CD lines appear where they are needed: none for a game in the start directory, CD
    // alone for another directory of the start drive, both for one on D:. After the game line the
    // same steps lead back. The two cases without no_auto_return expect the piped form.
    const std::vector<WrittenBatch> CASES = {
        {"alone, game in the start directory",
         0,
         ".",
         false,
         PLAY_ALONE,
         {kind_only(BATCH_ECHO_OFF), game_line(true, "DOOM2", RESPONSE)}},
        {"no auto return, IPX, game on D",
         DRIVE_D,
         R"(\GAMES\DOOM2)",
         true,
         PLAY_IPX,
         {kind_only(BATCH_ECHO_OFF), drive_line(DRIVE_D), change_dir_line(R"(\GAMES\DOOM2)"),
          game_line(false, "IPXSETUP", RESPONSE), drive_line(DRIVE_C),
          change_dir_line(R"(\LAUNCH)")}},
        {"serial, game directory on the start drive",
         0,
         R"(\GAMES)",
         false,
         PLAY_SERIAL,
         {kind_only(BATCH_ECHO_OFF), change_dir_line(R"(\GAMES)"),
          game_line(true, "SERSETUP", RESPONSE), change_dir_line(R"(\LAUNCH)")}},
    };
    for (const WrittenBatch& batch : CASES) {
        SCOPED_TRACE(batch.name);
        InProcessMachine machine;
        fs::path dir = machine.drives.c / "LAUNCH";
        fs::create_directories(dir);
        // The batch file has to lead back to \LAUNCH, so that directory is made current before the
        // start directory and drive are asked for. The launch files are written here too.
        fs::current_path(dir);
        platform_start();
        dos_get_current_dir(0, program_state.start_dir, sizeof program_state.start_dir);
        program_state.start_drive = static_cast<int16_t>(dos_get_drive());
        program_state.doom_dir_drive = static_cast<int16_t>(batch.game_drive);
        std::snprintf(program_state.doom_dir_path, sizeof program_state.doom_dir_path, "%s",
                      batch.game_path);
        program_state.no_auto_return = batch.no_auto_return ? 1 : 0;
        program_state.launch.play_type = batch.play_type;
        write_launch_files();
        std::string bytes = read_file(dir / "START.BAT");
        std::vector<std::string> lines = batch_lines_of(bytes);
        // Stops the test when the counts differ, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(lines.size(), batch.expected.size());
        std::string game_program;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            BatchLine parsed = parse_batch_line(lines[i]);
            expect_same(parsed, batch.expected[i]);
            if (parsed.kind == BATCH_GAME) {
                game_program = parsed.program;
            }
        }
        // READ PREVIOUS, which takes START.BAT's words through the same parser, finds the
        // game line's program and goes on in the response file it names.
        PreviousLaunch launch;
        read_launch_text(bytes, read_launch_file, read_launch_context(), launch);
        EXPECT_EQ(launch.program, game_program);
        EXPECT_EQ(launch.options.play_type, batch.play_type);
        EXPECT_FALSE(launch.stopped);
    }
}

struct LineCase {
    const char* line;
    BatchLine expected;
};

TEST(BatchLines, LinesAreToldApartByTheirForm) {
    // A near miss becomes BATCH_OTHER: REMARK is not REM, 1: has no drive letter, CD takes exactly
    // one argument and no % variable, and a game line needs a file name after the @ and nothing
    // behind it. An @ may stand before REM but not before the game's program. Letter case and
    // extra blanks or tabs make no difference.
    const LineCase CASES[] = {
        {"", kind_only(BATCH_EMPTY)},
        {" \t ", kind_only(BATCH_EMPTY)},
        {"rem ECHO.| DOOM2 @X.OPT", kind_only(BATCH_REMARK)},
        {"@REM", kind_only(BATCH_REMARK)},
        {"REMARK", kind_only(BATCH_OTHER)},
        {"  echo off ", kind_only(BATCH_ECHO_OFF)},
        {"ECHO Have fun", kind_only(BATCH_OTHER)},
        {"d:", drive_line(DRIVE_D)},
        {"1:", kind_only(BATCH_OTHER)},
        {"D:\\", kind_only(BATCH_OTHER)},
        {"cd \\GAMES", change_dir_line("\\GAMES")},
        {"CD", kind_only(BATCH_OTHER)},
        {"CD \\A B", kind_only(BATCH_OTHER)},
        {"CD %DOOM%", kind_only(BATCH_OTHER)},
        {"echo.|\tMYSER  @C:\\S.OPT ", game_line(true, "MYSER", "C:\\S.OPT")},
        {"DOOM2 @START.OPT", game_line(false, "DOOM2", "START.OPT")},
        {"DOOM2 @", kind_only(BATCH_OTHER)},
        {"DOOM2 START.OPT", kind_only(BATCH_OTHER)},
        {"@DOOM2 @START.OPT", kind_only(BATCH_OTHER)},
        {"DOOM2 @START.OPT > NUL", kind_only(BATCH_OTHER)},
        {"ECHO.| DOOM2", kind_only(BATCH_OTHER)},
    };
    for (const LineCase& line_case : CASES) {
        SCOPED_TRACE(line_case.line);
        expect_same(parse_batch_line(line_case.line), line_case.expected);
    }
}

struct WordsCase {
    const char* line;
    std::vector<std::string> words;
};

// Every line has its words, also one of no form the launcher writes.
TEST(BatchLines, EveryLineHasItsWordsBetweenDosWhiteSpace) {
    // A pipe with no blank after it stays part of its word. Vertical tab, form feed and a lone
    // carriage return part words just as a blank does.
    const WordsCase CASES[] = {
        {"", {}},
        {"echo.|\tMYSER  @C:\\S.OPT ", {"echo.|", "MYSER", "@C:\\S.OPT"}},
        {"ECHO.|DOOM2 @X.OPT", {"ECHO.|DOOM2", "@X.OPT"}},
        {"CD DOOM2", {"CD", "DOOM2"}},
        {"ECHO Have fun\vwith\fDOOM2\rtoday", {"ECHO", "Have", "fun", "with", "DOOM2", "today"}},
        {"DOOM2 @START.OPT > NUL", {"DOOM2", "@START.OPT", ">", "NUL"}},
    };
    for (const WordsCase& words_case : CASES) {
        SCOPED_TRACE(words_case.line);
        EXPECT_EQ(parse_batch_line(words_case.line).words, words_case.words);
    }
}

// The skill shows which source had the last say: 3 when nothing set it, 2 from a switch in
// START.BAT, 4 from the response file.
struct ProgramCase {
    const char* name;
    std::string bat;
    const char* program; // "" for none
    int16_t play_type;
    int16_t skill; // 4 once the response file was read
    bool stopped;
};

const char* const OPT_SKILL_4 = "-SKILL\r\n4\r\n";

// Takes the place of read_launch_file. It reports success for C:\START.OPT alone, so the reader
// must have removed the @ from the word.
bool fetch_skill_4(const char* name, std::string& text) {
    text = OPT_SKILL_4;
    return std::string(name) == "C:\\START.OPT";
}

// READ PREVIOUS takes the first program word of START.BAT wherever it stands and the words
// after it, line after line, where a line parser alone would take the game line's.
TEST(BatchWords, ReadPreviousTakesTheFirstProgramWordWhereverItStands) {
    const std::string response = " @C:\\START.OPT\r\n";
    // CD DOOM2 makes DOOM2 the program and the play type PLAY_ALONE, although the game line names
    // IPXSETUP. In the vertical tab case the response file's 4 replaces the 5 of START.BAT; if the
    // tab did not part words, IPXSETUP would be the first program found. A word counts once white
    // space ends it: DOOM2 as the last bytes is not taken, DOOM2 with a carriage return is.
    const ProgramCase CASES[] = {
        {"the game line", "@ECHO OFF\r\nECHO.| DOOM2" + response, "DOOM2", PLAY_ALONE, 4, false},
        {"a game directory named DOOM2 comes first", "CD DOOM2\r\nECHO.| IPXSETUP" + response,
         "DOOM2", PLAY_ALONE, 4, false},
        {"an ECHO line names a driver", "ECHO Have fun with SERSETUP\r\nDOOM2" + response,
         "SERSETUP", PLAY_SERIAL, 4, false},
        {"a configured driver in any case", "ECHO.| myser" + response, "myser", PLAY_SERIAL, 4,
         false},
        {"the program on a line of its own, the response file on the next",
         "DOOM2\r\n@C:\\START.OPT\r\n", "DOOM2", PLAY_ALONE, 4, false},
        {"switches of START.BAT over its line ends", "ECHO.| DOOM2 -SKILL\r\n2\r\n", "DOOM2",
         PLAY_ALONE, 2, false},
        {"a vertical tab and a lone carriage return part words",
         "DOOM2\v-SKILL\r5\r\nIPXSETUP" + response, "DOOM2", PLAY_ALONE, 4, false},
        {"the pipe without its blank is one word", "ECHO.|DOOM2" + response, "", PLAY_ALONE, 3,
         true},
        {"a program cut off by the end of the file", "@ECHO OFF\r\nDOOM2", "", PLAY_ALONE, 3, true},
        {"a carriage return at the end ends a word", "DOOM2\r", "DOOM2", PLAY_ALONE, 3, false},
        {"a program cut off by Ctrl-Z", "DOO\x1AM2" + response, "", PLAY_ALONE, 3, true},
        {"a word past 255 characters before the program",
         "REM " + std::string(LAUNCH_WORD_SIZE, 'r') + "\r\nDOOM2" + response, "", PLAY_ALONE, 3,
         true},
    };
    // MYSER is the configured serial driver, yet the cases expect SERSETUP to be recognised as
    // well.
    const LaunchReadContext context = {DRIVE_C, 0, ".", "IPXSETUP", "MYSER", 0};
    for (const ProgramCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no program or skill is carried over from the case before.
        PreviousLaunch launch;
        read_launch_text(c.bat, fetch_skill_4, context, launch);
        EXPECT_STREQ(launch.program, c.program);
        EXPECT_EQ(launch.options.play_type, c.play_type);
        EXPECT_EQ(launch.options.skill, c.skill);
        EXPECT_EQ(launch.stopped, c.stopped);
    }
}

// A line end or a tab completes the last word. Ctrl-Z ends the text, so the CR LF behind it in the
// fourth text comes too late. An empty text has no word to cut off.
TEST(BatchWords, TheLastWordIsCutOffWithoutWhiteSpaceAfterIt) {
    const BatchWords ended = batch_words_of("A B\r\n C\r\n");
    EXPECT_EQ(ended.words, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(ended.last_cut_off);
    EXPECT_TRUE(batch_words_of("A\r\nB").last_cut_off);
    EXPECT_TRUE(batch_words_of("A\x1A\r\n").last_cut_off);
    EXPECT_FALSE(batch_words_of("A\t").last_cut_off);
    EXPECT_FALSE(batch_words_of("").last_cut_off);
}

// A line feed ends a line with or without a carriage return before it, and a last line without an
// end still counts. A line end at the close of the text adds no empty line.
TEST(BatchLines, DosTextSplitsAtLineEndsAndEndsAtCtrlZ) {
    EXPECT_EQ(batch_lines_of("A\r\nB\n\r\nC"), (std::vector<std::string>{"A", "B", "", "C"}));
    // The literal is split because B is a hexadecimal digit: \x1AB would be read as one escape.
    EXPECT_EQ(batch_lines_of("A\r\n\x1A"
                             "B\r\n"),
              (std::vector<std::string>{"A"}));
    EXPECT_EQ(batch_lines_of(""), std::vector<std::string>{});
}

} // namespace
