// START.BAT's lines read back by kind: what the writer writes, parsed again, and the line
// forms around them that readers must tell apart.
#include "launch/batch_lines.h"

#include "launch/launch_files.h"
#include "platform/platform.h"
#include "run/program_state.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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

void expect_same(const BatchLine& parsed, const BatchLine& expected) {
    EXPECT_EQ(parsed.kind, expected.kind);
    EXPECT_EQ(parsed.drive, expected.drive);
    EXPECT_EQ(parsed.directory, expected.directory);
    EXPECT_EQ(parsed.piped, expected.piped);
    EXPECT_EQ(parsed.program, expected.program);
    EXPECT_EQ(parsed.response, expected.response);
}

constexpr int DRIVE_C = 3;
constexpr int DRIVE_D = 4;

TEST(BatchLines, WhatTheWriterWritesParsesBack) {
    const char* const RESPONSE = R"(C:\LAUNCH\START.OPT)";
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
        std::vector<std::string> lines = batch_lines_of(read_file(dir / "START.BAT"));
        ASSERT_EQ(lines.size(), batch.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            expect_same(parse_batch_line(lines[i]), batch.expected[i]);
        }
    }
}

struct LineCase {
    const char* line;
    BatchLine expected;
};

TEST(BatchLines, LinesAreToldApartByTheirForm) {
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

TEST(BatchLines, DosTextSplitsAtLineEndsAndEndsAtCtrlZ) {
    EXPECT_EQ(batch_lines_of("A\r\nB\n\r\nC"), (std::vector<std::string>{"A", "B", "", "C"}));
    EXPECT_EQ(batch_lines_of("A\r\n\x1A"
                             "B\r\n"),
              (std::vector<std::string>{"A"}));
    EXPECT_EQ(batch_lines_of(""), std::vector<std::string>{});
}

} // namespace
