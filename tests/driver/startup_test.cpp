// The whole run from the command line to the launch files, on the headless machine.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

namespace {

// Whole texts are compared, so punctuation and line ends count. The messages end in a plain
// newline, while the batch file is a DOS text and goes through dos_text.
const std::string ABORTED = "Program aborted - Thank you for using DOOM ][ Velmora2\n";
const std::string USAGE = "Usage: VELMORA [/R] [+config]\n";
const std::string DEFAULT_BAT = dos_text("@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n");

// A WAD with MAP01 and sounds, enough to be told apart in the catalogue.
const std::vector<Lump> LEVEL_WAD = {{"MAP01", 0}, {"THINGS"}, {"DSPISTOL"}};

// Each test gets its own drives, but all runs within one test share them, so a later run finds the
// catalogue and launch files an earlier one left.
struct StartupRun : ::testing::Test {
    TempDrives drives;

    // Covers only arguments and keys; the default script leaves the page at once with ENTER. Tests
    // that need an environment value or a file size limit fill RunOptions themselves.
    RunResult run(std::vector<std::string> args = {}, std::string script = "key ENTER\n") {
        RunOptions options;
        options.args = std::move(args);
        options.script = std::move(script);
        return run_velmora(drives, options);
    }
    void config(const std::string& text) { write_file(drives.c / "VELMORA2.CFG", dos_text(text)); }
    std::string file_on_c(const std::string& name) { return read_file(drives.c / name); }
    bool exists_on_c(const std::string& name) { return fs::exists(drives.c / name); }
};

TEST_F(StartupRun, CommandLineErrorsGiveTheUsageLine) {
    // A repeated switch is accepted, as "-r /R" in the next test shows, so the third case fails
    // with its third argument. "/RR" and "R" show that the switch must match as a whole and needs
    // its leading character.
    const std::vector<std::vector<std::string>> cases = {
        {"X"}, {"/S"}, {"/R", "-R", "+A.CFG"}, {"/RR"}, {"R"}, {"/R", "X"},
    };
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    for (const auto& args : cases) {
        RunResult result = run(args);
        EXPECT_EQ(result.exit_code, 1) << args[0];
        EXPECT_EQ(result.err, USAGE) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_FALSE(exists_on_c("START.BAT"));
    }
}

TEST_F(StartupRun, RescanSwitchInAnyCaseAndWithAConfigurationName) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    write_file(drives.c / "OTHER.CFG", "SETSKILL 5\r\n");
    // From the second pass on, WADS.DSC already exists, and without the switch it would not be
    // written again. The "Writing WADINFOFILE" text therefore proves that the switch was
    // understood.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"/r"}, {"-R"}, {"-r", "/R"}, {"+OTHER.CFG", "/R"}}) {
        RunResult result = run(args);
        EXPECT_EQ(result.exit_code, 0) << args[0] << result.err;
        EXPECT_EQ(result.out, "Searching for WAD files ... Writing WADINFOFILE ... ") << args[0];
    }
    // This is the file of the last pass, the only one that reads OTHER.CFG, so the skill shows
    // that the name after the plus was used.
    EXPECT_EQ(file_on_c("START.OPT"), dos_text("-WARP\n01\n-SKILL\n5\n"));
}

TEST_F(StartupRun, AnEmptyConfigurationNameMustExist) {
    // A plus with nothing after it is still a request for a file and does not fall back to running
    // without a configuration, which the other tests do freely.
    RunResult result = run({"+"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - configuration file not found\n");
}

TEST_F(StartupRun, FirstRunScansAnalysesAndWritesEverything) {
    write_wad(drives.c / "CASTLE.WAD", LEVEL_WAD);
    write_wad(drives.c / "TUNES.WAD", {{"D_RUNNIN"}});
    RunResult result = run();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Searching for WAD files ... Writing WADINFOFILE ... ");
    EXPECT_EQ(result.err, "");
    // A line holds drive number, directory, name and a description padded to 16 characters. MAP01
    // gives "M01" and DSPISTOL the "s", while a WAD with only D_RUNNIN is "music".
    EXPECT_EQ(file_on_c("WADS.DSC"), dos_text("0 . CASTLE.WAD M01       s     \n"
                                              "0 . TUNES.WAD music           \n"));
    EXPECT_EQ(file_on_c("START.BAT"), DEFAULT_BAT);
    // With nothing selected and no option set, START.OPT is still written, as one empty line.
    EXPECT_EQ(file_on_c("START.OPT"), dos_text("\n"));
}

TEST_F(StartupRun, WithoutRescanTheCatalogueStaysAndNewWadsHaveNoDescription) {
    write_wad(drives.c / "CASTLE.WAD", LEVEL_WAD);
    write_wad(drives.c / "NEW.WAD", LEVEL_WAD);
    // The line for GONE.WAD has no file behind it, and NEW.WAD has no line. An unchanged catalogue
    // afterwards shows that the search neither drops the one nor adds the other, though NEW.WAD
    // can still be included from the list.
    const std::string catalogue = dos_text("0 . CASTLE.WAD My own castle\n0 . GONE.WAD gone\n");
    write_file(drives.c / "WADS.DSC", catalogue);
    config("AUTOINCLUDE NEW.WAD\n");
    RunResult result = run();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Searching for WAD files ... ");
    EXPECT_EQ(file_on_c("WADS.DSC"), catalogue);
    EXPECT_EQ(file_on_c("START.OPT"), dos_text("-FILE\nNEW.WAD\n"));
}

TEST_F(StartupRun, NoSearchTakesTheListFromTheCatalogueAlone) {
    write_wad(drives.c / "ON_DISK.WAD", LEVEL_WAD);
    // Drive 0 with directory "." gives the bare name in START.OPT, and drive 4 is D, so the second
    // line becomes D:\WADS\X.WAD.
    write_file(drives.c / "WADS.DSC", dos_text("0 . GONE.WAD not on disk\n4 \\WADS X.WAD x\n"));
    config("NOSEARCH\nAUTOINCLUDE GONE.WAD D:\\WADS\\X.WAD ON_DISK.WAD\n");
    RunResult result = run();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // GONE.WAD is named without a look at the disk, while ON_DISK.WAD is left out because the
    // catalogue, and so the list, has no line for it.
    EXPECT_EQ(file_on_c("START.OPT"), dos_text("-FILE\nGONE.WAD\nD:\\WADS\\X.WAD\n"));
}

TEST_F(StartupRun, AMissingCatalogueOverridesNoSearch) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    config("NOSEARCH\n");
    // NOSEARCH needs a catalogue to take the list from; as there is none, the run searches and
    // writes one as on a first start.
    RunResult result = run();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "Searching for WAD files ... Writing WADINFOFILE ... ");
    EXPECT_EQ(file_on_c("WADS.DSC"), dos_text("0 . A.WAD M01       s     \n"));
}

TEST_F(StartupRun, NoWadsEndsTheProgramAndDeletesTheCatalogue) {
    // The old catalogue makes the deletion visible: its entries do not count as WADs found, and it
    // must not be left behind for a later start.
    write_file(drives.c / "WADS.DSC", dos_text("0 . GONE.WAD gone\n"));
    RunResult result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "Searching for WAD files ... ");
    EXPECT_EQ(result.err, "No WAD files found!\n");
    EXPECT_FALSE(exists_on_c("WADS.DSC"));
    EXPECT_FALSE(exists_on_c("START.BAT"));
}

TEST_F(StartupRun, EscapeAbortsWithoutLaunchFiles) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    RunResult result = run({}, "key ESC\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, ABORTED);
    EXPECT_FALSE(exists_on_c("START.BAT"));
    EXPECT_FALSE(exists_on_c("START.OPT"));
}

TEST_F(StartupRun, NoVgaEndsBeforeThePage) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    RunOptions options;
    options.env = {{"VELMORA_VGA", "0"}};
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - You need a VGA videocard for this utility\n");
}

TEST_F(StartupRun, RunningOutOfInputEndsWithoutLaunchFiles) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    RunResult result = run({}, "");
    // Exit code 3 comes from the headless machine running dry, which keeps a script that is too
    // short apart from the program's own errors, which end with 1.
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.err, "headless: input exhausted\n");
    EXPECT_FALSE(exists_on_c("START.BAT"));
}

TEST_F(StartupRun, ALaunchFileOverAReadOnlyOneIsAnError) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    write_file(drives.c / "START.OPT", "old");
    chmod((drives.c / "START.OPT").c_str(), 0444);
    RunResult result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - Cannot create file, disk full ?\n");
    // START.BAT is written before START.OPT, so it is already complete when the second file fails,
    // and it stays.
    EXPECT_EQ(file_on_c("START.BAT"), DEFAULT_BAT);
    EXPECT_EQ(file_on_c("START.OPT"), "old");
}

TEST_F(StartupRun, AFullDiskLeavesThePreviousCatalogueWhole) {
    write_wad(drives.c / "A.WAD", LEVEL_WAD);
    const std::string old_catalogue = dos_text("0 . A.WAD my description\n");
    write_file(drives.c / "WADS.DSC", old_catalogue);
    RunOptions options;
    // Without the rescan switch the existing catalogue would not be written at all, and the limit
    // would never be met.
    options.args = {"/R"};
    // The new line, "0 . A.WAD " with 16 characters of description and the line end, takes 28
    // bytes, so the write fails partway.
    options.file_size_limit = 10;
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "\nERROR - Cannot write WAD info file\n");
    EXPECT_EQ(file_on_c("WADS.DSC"), old_catalogue);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(drives.c)) {
        names.insert(entry.path().filename().string());
    }
    // The whole directory is compared, so a half-written temporary file left behind fails the
    // test, as would launch files made after the error.
    EXPECT_EQ(names, (std::set<std::string>{"A.WAD", "WADS.DSC"}));
}

} // namespace
