// F8, F5, F7 and DEL on the running program: their dialogs cell by cell, what a Y changes
// and what every other answer leaves alone.
#include "screen/page_composer.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace page_test;

namespace {

// Runs the program with scripted keys, takes snapshots of its screen and compares them with pages
// composed here, then looks at the WAD files, the catalogue and START.OPT that the run leaves.
// MaintenanceRun ties these together: its list functions create the files and the model lines, its
// run function adds the closing ENTER, and the test changes the model afterwards to what the
// command should have done. The compose functions paint a dialog over such a page in the order the
// program does, since later text covers earlier text. Two deletion tests build their own drives,
// because their WADs lie outside the start directory.
constexpr int DIALOG_RED = 4;

// The box of the maintenance commands over the page, rows 15 to 25 and columns 25 to 56.
void compose_dialog_box(Page& page) {
    // The last two arguments are height and width: 15 + 11 - 1 gives row 25, and 25 + 32 - 1 gives
    // column 56.
    compose_box(page, 15, 25, 11, 32);
}

// The box asking its question, as each command opens it.
void compose_question(Page& page, int column, const std::string& question) {
    compose_dialog_box(page);
    page.put(18, 29, DIALOG_RED, "ARE YOU SURE YOU WANT TO");
    // The column is passed in because questions differ in length and are centred in the box.
    page.put(20, column, LIGHT_RED, question);
    page.put(22, 31, DIALOG_RED, "PRESS <Y> TO CONFIRM");
}

// The resort question that follows a confirmed F5 or F7, over what the work left behind.
void compose_resort_question(Page& page, int work_column, int work_width, int work_colour) {
    compose_dialog_box(page);
    // Blanks the 24 cells of "ARE YOU SURE YOU WANT TO" first. The shorter line that follows
    // covers columns 34 to 47 and would leave both ends of the old one standing.
    page.put(18, 29, DIALOG_RED, std::string(24, ' '));
    page.put(18, 34, DIALOG_RED, "DO YOU WANT TO");
    // Blanks keep a colour of their own, so the width and colour of the wiped text matter to the
    // comparison. After F5 they reach from column 29 to 52, after F7 from 31 to 50. They must come
    // before the question, which lies inside both ranges.
    page.put(20, work_column, work_colour, std::string(work_width, ' '));
    page.put(20, 32, LIGHT_RED, "RESORT THE FILES ?");
    page.put(22, 31, DIALOG_RED, "PRESS <Y> TO CONFIRM");
}

// The page counter and arrows of a list that once had more pages than it has now.
void show_pages(Page& page, int current, int last) {
    // Both numbers count from 0, so current 1 and last 1 stand for the second of two pages, with
    // the right arrows grey because no page follows.
    page.put(11, 60, current <= 0 ? DARK_GREY : WHITE, "<<<");
    page.put(11, 78, current >= last ? DARK_GREY : WHITE, ">>>");
    page.put(11, 64, WHITE, "PAGE " + two_digits(current + 1) + " OF " + two_digits(last + 1));
}

struct Listed {
    std::string name;
    std::string description;
    // A test that cares only about names and descriptions can leave the lumps out and still gets a
    // file holding one map.
    std::vector<Lump> lumps = map_lumps(1);
};

// A NOSEARCH list whose WADs exist as files in the start directory C:\.
struct MaintenanceRun {
    PageRun run;
    PageModel model;

    // Writes the file and adds the model line in the same step, so that list order and files
    // agree. A WAD that should have no file is pushed into the model directly instead.
    void list(const std::vector<Listed>& wads) {
        for (const Listed& wad : wads) {
            write_wad(wad_file(wad.name), wad.lumps);
            model.wads.push_back({wad.name, wad.description});
        }
    }
    void list_numbered(int count) {
        model.wads = numbered_wads(count);
        for (const WadLine& wad : model.wads) {
            write_wad(wad_file(wad.name), map_lumps(1));
        }
    }
    fs::path wad_file(const std::string& name) const { return run.drives.c / (name + ".WAD"); }
    std::string catalogue() const { return read_file(run.drives.c / "WADS.DSC"); }

    // The normal end, with no message.
    void run_to_start(const std::string& script) {
        // The added ENTER leaves the page and starts the launch. A failed ASSERT_EQ returns from
        // this helper alone, so the calling test still goes on to its own checks.
        RunResult result = run.run(model, script + "key ENTER\n");
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    // The lines of START.OPT the run must leave.
    void expect_launch(const std::string& lines) const {
        EXPECT_EQ(run.start_opt(), dos_text(lines));
    }
    // Mirrors a deletion in the expected list. The WADs behind the erased one move up by one
    // index, as the program's list does.
    void erase(const std::string& name) {
        std::erase_if(model.wads, [&](const WadLine& wad) { return wad.name == name; });
    }
};

std::vector<Listed> castle_and_friends() {
    return {{"CASTLE", "Castle levels"}, {"A", "Tiny"}, {"LONGNAME", "Long name"}};
}

// ---------------------------------------------------------------------------------------
// The dialogs, and every answer but Y

struct Question {
    const char* key;
    int column;
    const char* text;
};

// The columns follow from the lengths: 18 characters start at 32, 20 at 31 and the 15 of "DELETE
// CASTLE ?" at 33. CASTLE is named because the cursor starts on the first WAD.
const Question QUESTIONS[] = {
    {"F8", 32, "RESORT THE FILES ?"},
    {"F5", 32, "RESCAN THE FILES ?"},
    {"F7", 31, "CONVERT FULL NAMES ?"},
    {"DEL", 33, "DELETE CASTLE ?"},
};

TEST(MaintenanceDialogs, EachCommandAsksInTheBoxAndANoLeavesEverythingAsItWas) {
    for (const Question& q : QUESTIONS) {
        // ENTER, SPACE, F1 and UP have a meaning of their own on the page. Here they must do no
        // more than close the question: no launch, no changed selection, no help page.
        for (const char* answer : {"n", "ESC", "ENTER", "SPACE", "F1", "UP"}) {
            SCOPED_TRACE(std::string(q.key) + " answered " + answer);
            MaintenanceRun t;
            t.list(castle_and_friends());
            // One WAD is selected from the start, so that a selection lost or changed by the
            // dialog would show both on the page and in START.OPT.
            t.model.wads[1].selected = true;
            t.run.config_lines = "AUTOINCLUDE A.WAD\n";
            const std::string catalogue_before = dos_text(
                "0 . CASTLE.WAD Castle levels\n0 . A.WAD Tiny\n0 . LONGNAME.WAD Long name\n");
            t.run_to_start(std::string("key ") + q.key + "\n" + t.run.snap("question") + "key " +
                           answer + "\n" + t.run.snap("after"));

            // compose_page draws no list cursor, so both snapshots also expect the cursor's
            // highlight to be gone once the question has opened.
            Page question = compose_page(t.model);
            compose_question(question, q.column, q.text);
            EXPECT_TRUE(same_page(question, t.run.snapped("question")));
            EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("after")));
            EXPECT_EQ(t.catalogue(), catalogue_before);
            for (const WadLine& wad : t.model.wads) {
                EXPECT_TRUE(fs::exists(t.wad_file(wad.name))) << wad.name;
            }
            t.expect_launch("-FILE\nA.WAD\n");
        }
    }
}

TEST(MaintenanceDialogs, TheDeleteQuestionIsCentredOnItsName) {
    struct Centred {
        int position;
        int column;
        const char* text;
    };
    // The three columns fit 36 - (n + 1) / 2 in whole numbers for a name of n characters: 6 gives
    // 33, 1 gives 35 and 8 gives 32.
    for (const Centred& c : {Centred{1, 33, "DELETE CASTLE ?"}, Centred{2, 35, "DELETE A ?"},
                             Centred{3, 32, "DELETE LONGNAME ?"}}) {
        MaintenanceRun t;
        t.list(castle_and_friends());
        std::string walk;
        // The cursor starts at position 1, so position 3 takes two DOWN keys.
        for (int p = 1; p < c.position; ++p) {
            walk += "key DOWN\n";
        }
        t.run_to_start(walk + "key DEL\n" + t.run.snap("question") + "key n\n");
        Page question = compose_page(t.model);
        compose_question(question, c.column, c.text);
        EXPECT_TRUE(same_page(question, t.run.snapped("question"))) << c.text;
    }
}

// ---------------------------------------------------------------------------------------
// F8

TEST(Resort, WithoutSortFilesTheFirstSortsByDescriptionTheSecondByName) {
    MaintenanceRun t;
    t.list({{"CHARLIE", "alpha"}, {"ALICE", "gamma"}, {"BOB", "beta"}});
    // Keeps the order of the list before sorting, so that both expected orders can be given as
    // indices into it.
    const std::vector<WadLine> listed = t.model.wads;
    t.run_to_start("key F8\nkey y\n" + t.run.snap("description") + "key F8\nkey Y\n" +
                   t.run.snap("name"));

    // By description the order is alpha, beta, gamma, that is CHARLIE, BOB, ALICE. By name it is
    // ALICE, BOB, CHARLIE. The two orders differ in their first and last entries, so a second F8
    // that sorted by description again would be noticed.
    t.model.wads = {listed[0], listed[2], listed[1]};
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("description")));
    t.model.wads = {listed[1], listed[2], listed[0]};
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("name")));
    t.expect_launch("\n");
}

// A page holds 54 WADs, so 120 of them fill two pages and put 12 on a third.
struct ResortOnThirdPage : ::testing::Test {
    MaintenanceRun t;
    std::vector<WadLine> sorted;

    void SetUp() override {
        t.list_numbered(120);
        sorted = t.model.wads;
        // The comparison uses the padded description, and the stable sort keeps WADs with equal
        // descriptions in their listed order, so the expected order is definite.
        std::stable_sort(sorted.begin(), sorted.end(), [](const WadLine& a, const WadLine& b) {
            return a.padded_description() < b.padded_description();
        });
    }
};

TEST_F(ResortOnThirdPage, ReturnsToTheFirstPageAndTheCursorNamesNoWad) {
    // PGUP turns forward through the list, so two of them reach the third page. The model's page
    // stays at 0, the page expected after the sort.
    t.run_to_start("key PGUP\nkey PGUP\nkey F8\nkey y\n" + t.run.snap("resorted") + "key SPACE\n" +
                   t.run.snap("space") + "key DOWN\n" + t.run.snap("down"));
    t.model.wads = sorted;
    Page resorted = compose_page(t.model);
    // These two lines check the composed page and not the program: the counter text starts at
    // column 64, its number takes columns 69 and 70, and page 1 has a blank in front.
    EXPECT_EQ(resorted.at(11, 69).byte, ' ');
    EXPECT_EQ(resorted.at(11, 70).byte, '1');
    EXPECT_TRUE(same_page(resorted, t.run.snapped("resorted")));
    EXPECT_TRUE(same_page(resorted, t.run.snapped("space"))) << "Space toggles nothing";

    Page down = compose_page(t.model);
    down.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(down, t.run.snapped("down"))) << "a cursor key goes to position 1";
    t.expect_launch("\n");
}

TEST_F(ResortOnThirdPage, WithoutSortingOnTheOrderStaysAndTheFirstPageReturns) {
    // The first y confirms F7 and the second accepts its resort question. Even so the model keeps
    // its listed order, unlike after F8, and the page alone goes back to the first.
    t.run_to_start("key PGUP\nkey PGUP\nkey F7\nkey y\nkey y\n" + t.run.snap("after"));
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("after")));
    t.expect_launch("\n");
}

// ---------------------------------------------------------------------------------------
// F5 and F7

struct RescanCase {
    const char* name;
    const char* config;
    const char* tunes; // how the page shows the music-only WAD
    const char* start_opt;
};

TEST(Rescan, RewritesTheCatalogueWithContentSummariesAndKeepsTheSelection) {
    // The lumps are picked to cover the parts of a summary: a run of maps and a single one, the
    // letters s, m, p and c, a WAD with music alone, and one with no lumps at all.
    const std::vector<Listed> wads = {
        {"CASTLE", "My castle",
         [] {
             std::vector<Lump> lumps;
             for (int map : {1, 2, 3, 5}) {
                 std::vector<Lump> more = map_lumps(map);
                 lumps.insert(lumps.end(), more.begin(), more.end());
             }
             lumps.push_back({"DSPISTOL"});
             lumps.push_back({"D_RUNNIN"});
             return lumps;
         }()},
        {"TUNES", "Great tunes", {{"D_RUNNIN"}}},
        {"MONSTERS", "Imps", {{"TROOA1"}, {"DSPISTOL"}}},
        {"LONG", "Odd maps",
         [] {
             std::vector<Lump> lumps = {{"PLAYPAL"}};
             for (int map : {1, 3, 5, 7, 9, 11}) {
                 std::vector<Lump> more = map_lumps(map);
                 lumps.insert(lumps.end(), more.begin(), more.end());
             }
             return lumps;
         }()},
        {"EMPTY", "Nothing", {}},
    };
    // Maps 1, 2, 3 and 5 become "M01-03,05". Shorter summaries are padded to 16 characters, while
    // LONG's 19 are written out in full. TUNES is stored as "music" in both cases, also under
    // NOFULLNAME.
    const std::string catalogue_after = dos_text("0 . CASTLE.WAD M01-03,05 sm    \n"
                                                 "0 . TUNES.WAD music           \n"
                                                 "0 . MONSTERS.WAD -         sp    \n"
                                                 "0 . LONG.WAD M01,03,05,07,09,11c\n"
                                                 "0 . EMPTY.WAD -               \n");
    for (const RescanCase& c :
         {RescanCase{"full names", "", "music", "-FILE\nTUNES.WAD\n"},
          RescanCase{"NOFULLNAME", "NOFULLNAME\n", "-         m", "-FILE\nTUNES.WAD\n"}}) {
        SCOPED_TRACE(c.name);
        MaintenanceRun t;
        t.list(wads);
        t.run.config_lines = std::string("AUTOINCLUDE TUNES.WAD\n") + c.config;
        t.model.wads[1].selected = true;
        // Copied before the descriptions change, because the resort question still stands over a
        // page that shows the old ones.
        const PageModel before = t.model;
        t.run_to_start("key F5\nkey y\n" + t.run.snap("resort") + "key n\n" + t.run.snap("after"));

        EXPECT_EQ(t.catalogue(), catalogue_after);
        Page resort = compose_page(before);
        compose_resort_question(resort, 29, 24, LIGHT_RED);
        EXPECT_TRUE(same_page(resort, t.run.snapped("resort")));

        // The page has room for 16 characters, so LONG's summary ends after "09," and loses the
        // "11c" that the catalogue keeps.
        const char* summaries[] = {"M01-03,05 sm", c.tunes, "-         sp", "M01,03,05,07,09,",
                                   "-"};
        for (size_t i = 0; i < t.model.wads.size(); ++i) {
            t.model.wads[i].description = summaries[i];
        }
        EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("after")));
        t.expect_launch(c.start_opt);
    }
}

TEST(Rescan, AWadThatDisappearedEndsTheProgramWithTheAnalysersMessage) {
    MaintenanceRun t;
    t.list({{"HERE", "Still here"}});
    // Only the model gets this WAD. Its file is never written, so the rescan fails when it tries
    // to open it.
    t.model.wads.push_back({"GONE", "Gone away"});
    RunResult result = t.run.run(t.model, "key F5\nkey y\nkey ENTER\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "\nERROR - Error opening file GONE.WAD\n");
    // The page, the rescan still in its box, was left for the text mode, which writes it out.
    Page page = compose_page(t.model);
    compose_dialog_box(page);
    page.put(18, 29, DIALOG_RED, std::string(24, ' '));
    // The 18 characters, blanks included, cover exactly the 18 of "RESCAN THE FILES ?", so nothing
    // of the question is left beside the word.
    page.put(20, 32, LIGHT_RED, "   Searching ...  ");
    page.put(22, 31, DIALOG_RED, std::string(20, ' '));
    EXPECT_TRUE(same_page(page, t.run.screen()));
    // HERE comes before GONE in the list and still has its old description, so a rescan that
    // breaks off must leave the catalogue untouched.
    EXPECT_EQ(t.catalogue(), dos_text("0 . HERE.WAD Still here\n0 . GONE.WAD Gone away\n"));
    EXPECT_FALSE(fs::exists(t.run.drives.c / "START.BAT"));
    EXPECT_FALSE(fs::exists(t.run.drives.c / "START.OPT"));
}

TEST(ConvertNames, TwiceGivesTheDescriptionsBackAndTheCatalogueStays) {
    MaintenanceRun t;
    t.list({{"TUNES", "music"},
            {"NOISE", "-         s"},
            {"SOUNDS", "sounds"},
            {"MIXED", "M01 s"},
            {"HAND", "Castle levels"},
            {"TWO", "-         sm"}});
    // The first round answers with a small y and the second with a capital one, and both must
    // confirm. The resort question is declined each time to keep the list order.
    t.run_to_start("key F7\nkey y\n" + t.run.snap("resort") + "key n\n" + t.run.snap("letters") +
                   "key F7\nkey Y\nkey n\n" + t.run.snap("words"));
    const std::string catalogue_before =
        dos_text("0 . TUNES.WAD music\n0 . NOISE.WAD -         s\n0 . SOUNDS.WAD sounds\n"
                 "0 . MIXED.WAD M01 s\n0 . HAND.WAD Castle levels\n0 . TWO.WAD -         sm\n");
    PageModel before = t.model;
    before.wads[1].description = "sounds"; // read with full names

    Page resort = compose_page(before);
    // The wiped text is "CONVERT FULL NAMES ?", 20 characters from column 31.
    compose_resort_question(resort, 31, 20, DIALOG_RED);
    EXPECT_TRUE(same_page(resort, t.run.snapped("resort")));

    // Only a description that stands for music alone or sounds alone is converted. One with a map,
    // with two letters or with free text stays as it is.
    const char* letters[] = {"-         m", "-         s",   "-         s",
                             "M01 s",       "Castle levels", "-         sm"};
    for (size_t i = 0; i < t.model.wads.size(); ++i) {
        t.model.wads[i].description = letters[i];
    }
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("letters")));
    // The second F7 must lead back to the page as first shown, where NOISE already reads "sounds",
    // although its catalogue line has the letter form.
    EXPECT_TRUE(same_page(compose_page(before), t.run.snapped("words")));
    EXPECT_EQ(t.catalogue(), catalogue_before);
    t.expect_launch("\n");
}

// ---------------------------------------------------------------------------------------
// DEL

TEST(Delete, ThePositionNamesTheWadThatFollowed) {
    MaintenanceRun t;
    t.list_numbered(5);
    t.run_to_start("key DOWN\nkey DEL\nkey y\n" + t.run.snap("deleted") + "key SPACE\n" +
                   t.run.snap("space"));
    EXPECT_FALSE(fs::exists(t.wad_file("WAD002")));
    t.erase("WAD002");
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("deleted")));
    // With WAD002 gone, index 1 is WAD003. The cursor stayed at position 2, so Space selects the
    // WAD that moved up.
    t.model.wads[1].selected = true;
    Page space = compose_page(t.model);
    show_cursor(space, t.model, 2);
    EXPECT_TRUE(same_page(space, t.run.snapped("space")));
    t.expect_launch("-FILE\nWAD003.WAD\n");
}

TEST(Delete, TheLastWadOfTheLastPageTakesTheCursorBackToTheNewLast) {
    MaintenanceRun t;
    // Two more than a page holds, so the second page lists WAD055 and WAD056 and DOWN reaches the
    // latter.
    t.list_numbered(56);
    t.run_to_start("key PGUP\nkey DOWN\nkey DEL\nkey y\nkey SPACE\n" + t.run.snap("space"));
    EXPECT_FALSE(fs::exists(t.wad_file("WAD056")));
    t.erase("WAD056");
    t.model.current_page = 1;
    // Index 54 is WAD055, now the last of the list and the first of the second page. The cursor
    // must step back from position 2 to 1 for Space to select it.
    t.model.wads[54].selected = true;
    Page space = compose_page(t.model);
    show_cursor(space, t.model, 1);
    EXPECT_TRUE(same_page(space, t.run.snapped("space")));
    t.expect_launch("-FILE\nWAD055.WAD\n");
}

TEST(Delete, TheOnlyWadOfTheLastPageLeavesThatPageEmptyAndReachable) {
    MaintenanceRun t;
    // One more than a page holds, so WAD055 stands alone on the second page.
    t.list_numbered(55);
    t.run_to_start("key PGUP\nkey DEL\nkey y\n" + t.run.snap("emptied") +
                   "key DOWN\nkey SPACE\nkey PGDN\n" + t.run.snap("first") + "key PGUP\n" +
                   t.run.snap("again"));
    EXPECT_FALSE(fs::exists(t.wad_file("WAD055")));
    t.erase("WAD055");
    t.model.current_page = 1;
    Page emptied = compose_page(t.model);
    // The 54 WADs left would fit one page, and compose_page works from the model. The counter and
    // arrows are therefore painted again with the old count of two pages.
    show_pages(emptied, 1, 1);
    EXPECT_TRUE(same_page(emptied, t.run.snapped("emptied")));
    EXPECT_TRUE(same_page(emptied, t.run.snapped("again")));
    t.model.current_page = 0;
    Page first = compose_page(t.model);
    show_pages(first, 0, 1);
    EXPECT_TRUE(same_page(first, t.run.snapped("first")));
    // DOWN and SPACE were pressed on the empty page and must not have selected a WAD from the
    // first one.
    t.expect_launch("\n");
}

TEST(Delete, TheLastWadOfAllLeavesAnEmptyList) {
    MaintenanceRun t;
    t.list_numbered(1);
    // DOWN and SPACE follow the deletion to show that cursor and selection cope with a list of no
    // entries.
    t.run_to_start("key DEL\nkey y\nkey DOWN\nkey SPACE\n" + t.run.snap("empty"));
    t.model.wads.clear();
    EXPECT_FALSE(fs::exists(t.run.drives.c / "WAD001.WAD"));
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("empty")));
    t.expect_launch("\n");
}

TEST(Delete, AReadOnlyWadIsDeletedToo) {
    MaintenanceRun t;
    t.list(castle_and_friends());
    // On POSIX systems removing a file needs write permission for its directory and not for the
    // file, so this mode does not itself prevent the deletion.
    fs::permissions(t.wad_file("CASTLE"), fs::perms::owner_read | fs::perms::group_read);
    t.run_to_start("key DEL\nkey y\n");
    EXPECT_FALSE(fs::exists(t.wad_file("CASTLE")));
}

TEST(Delete, TheWadUnderTheMouseHighlight) {
    MaintenanceRun t;
    t.run.mouse = true;
    t.list(castle_and_friends());
    // The list cursor starts on CASTLE, so deleting A shows that DEL follows the pointer's
    // highlight.
    t.run_to_start(mouse_on(WAD_NAME(2)) + "idle 1\nkey DEL\nkey y\n");
    EXPECT_FALSE(fs::exists(t.wad_file("A")));
    EXPECT_TRUE(fs::exists(t.wad_file("CASTLE")));
}

TEST(Delete, WithTheHighlightOffTheListNothingHappens) {
    struct Off {
        const char* name;
        bool mouse;
        std::string script;
    };
    for (const Off& off :
         {Off{"after the help page", false, "key F1\nkey x\n"},
          Off{"the pointer on a description", true, mouse_on(WAD_DESCRIPTION(1)) + "idle 1\n"}}) {
        MaintenanceRun t;
        t.run.mouse = off.mouse;
        t.list(castle_and_friends());
        // The y after the snapshot would confirm a question that had opened unseen, and CASTLE
        // would be gone.
        t.run_to_start(off.script + "key DEL\n" + t.run.snap("after") + "key y\n");
        EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("after"))) << off.name;
        EXPECT_TRUE(fs::exists(t.wad_file("CASTLE"))) << off.name;
    }
}

TEST(Delete, AFailedDeletionChangesNothingAndSaysNothing) {
    MaintenanceRun t;
    t.list(castle_and_friends());
    fs::remove(t.wad_file("CASTLE")); // its catalogue line stays
    // The question is confirmed while the file is already gone. The line must stay in the list,
    // and run_to_start checks that no message was written.
    t.run_to_start("key DEL\nkey y\n" + t.run.snap("after"));
    EXPECT_TRUE(same_page(compose_page(t.model), t.run.snapped("after")));
    t.expect_launch("\n");
}

TEST(Delete, AWadInADirectoryThatCannotBeWrittenStays) {
    TempDrives drives;
    fs::path locked = drives.d / "LOCKED";
    write_wad(locked / "X.WAD", map_lumps(1));
    // Read and search permission stay, so the scan can still find the WAD, but without write
    // permission no entry can be removed. The mode is set after the file has been written, which
    // needs that permission.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    write_file(drives.c / "VELMORA2.CFG",
               dos_text("WADDIR D:\\LOCKED\nAUTOINCLUDE D:\\LOCKED\\X.WAD\n"));
    fs::path snap = drives.root / "after.txt";
    RunOptions options;
    // A privileged user is not held back by the directory's mode, so the program has to run
    // without those rights.
    options.unprivileged = true;
    options.script = "key DEL\nkey y\nsnap " + snap.string() + "\nkey ENTER\n";
    RunResult result = run_velmora(drives, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::exists(locked / "X.WAD"));
    PageModel model;
    model.wads = {{"X", "M01", true}};
    EXPECT_TRUE(same_page(compose_page(model), read_file(snap)));
    // The WAD was selected by the configuration and must still be launched after the failed
    // deletion, under its full path.
    EXPECT_EQ(read_file(drives.c / "START.OPT"), dos_text("-FILE\nD:\\LOCKED\\X.WAD\n"));
}

// A WAD of directory "." lies in its drive's current directory as the scan found it: on
// the start drive the start directory, elsewhere the root. The same name in the other place
// must survive.
TEST(Delete, TheFileTheListNamesAndNoOther) {
    // Both paths start from the root that holds the drives as directories c, d and e, so the check
    // looks at real files and not at DOS names.
    struct Place {
        const char* name;
        const char* config;
        const char* deleted;
        const char* kept;
    };
    const Place places[] = {
        {"the start directory", "WADDIR .\n", "c/LAUNCH/X.WAD", "c/X.WAD"},
        {"another drive's current directory", "WADDIR D:.\n", "d/X.WAD", "d/LAUNCH/X.WAD"},
        {"a relative directory on another drive", "WADDIR D:WADS\n", "d/WADS/X.WAD",
         "d/LAUNCH/WADS/X.WAD"},
        {"a root", "WADDIR E:\\\n", "e/X.WAD", "e/LAUNCH/X.WAD"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        TempDrives drives;
        fs::path start = drives.c / "LAUNCH";
        write_wad(drives.root / place.deleted, map_lumps(1));
        // Both files have the same name and content, so nothing but their place tells which one
        // the program removed.
        write_wad(drives.root / place.kept, map_lumps(1));
        write_file(start / "VELMORA2.CFG", dos_text(place.config));
        RunOptions options;
        // Starting in C:\LAUNCH makes the start directory differ from the drive's root. From the
        // root itself, the first case could not tell the two places apart.
        options.cwd = start;
        options.script = "key DEL\nkey y\nkey ENTER\n";
        RunResult result = run_velmora(drives, options);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_FALSE(fs::exists(drives.root / place.deleted));
        EXPECT_TRUE(fs::exists(drives.root / place.kept));
    }
}

} // namespace
