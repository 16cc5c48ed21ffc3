// The reader of the launch files on its own: what it gives besides the options the page
// takes back, for a program that plays the launch files: the program word, the switches
// that stood in the files, the words no switch took, and every -FILE path as written.
#include "launch/launch_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* response_text = "";

bool fetch_response(const char* name, std::string& text) {
    text = response_text;
    return std::string(name) == "C:\\START.OPT";
}

struct ReaderCase {
    const char* name;
    const char* bat;
    const char* opt;
    const char* program;
    std::vector<std::string> switches; // the words of the switches taken
    std::vector<std::string> other_words;
    std::vector<std::string> files; // "drive|written"
    bool stopped;
};

const ReaderCase CASES[] = {
    {"the default files",
     "@ECHO OFF\r\nECHO.| DOOM2 @C:\\START.OPT\r\n",
     "-WARP\r\n07\r\n-SKILL\r\n4\r\n-NOSOUND\r\n-FILE\r\nA.WAD\r\nE:\\L\\B.WAD\r\n",
     "DOOM2",
     {"-SKILL", "-WARP", "-FILE"},
     {"-NOSOUND"},
     {"4|A.WAD", "5|E:\\L\\B.WAD"},
     false},
    {"a custom driver as written, and the words of unknown switches in their order",
     "ECHO.| net\\myipx.exe @C:\\START.OPT\r\n",
     "-NOMUSIC\r\n-TURBO\r\n50\r\n-FAST\r\n",
     "net\\myipx.exe",
     {"-FAST"},
     {"-NOMUSIC", "-TURBO", "50"},
     {},
     false},
    {"a missing response file stops the reading",
     "ECHO.| DOOM2 @C:\\OTHER.OPT\r\n",
     "-FAST\r\n",
     "DOOM2",
     {},
     {},
     {},
     true},
    {"a malformed path stops it after the paths before it",
     "ECHO.| DOOM2 @C:\\START.OPT\r\n",
     "-FILE\r\nA.WAD\r\nB.PK3\r\nC.WAD\r\n",
     "DOOM2",
     {"-FILE"},
     {},
     {"4|A.WAD"},
     true},
    {"no program word", "ECHO.| GAME @C:\\START.OPT\r\n", "-FAST\r\n", "", {}, {}, {}, true},
};

TEST(LaunchReader, GivesTheProgramTheSwitchesTheOtherWordsAndThePaths) {
    const LaunchReadContext context = {3, 4, "\\GAMES", "NET\\MYIPX.EXE", "SERSETUP", 0};
    for (const ReaderCase& c : CASES) {
        response_text = c.opt;
        PreviousLaunch launch;
        read_launch_text(c.bat, fetch_response, context, launch);
        std::vector<std::string> switches;
        for (size_t id = 0; id < LAUNCH_SWITCH_COUNT; ++id) {
            if (launch_switch_taken(launch, static_cast<LaunchSwitchId>(id))) {
                switches.push_back(LAUNCH_SWITCHES[id].word);
            }
        }
        std::vector<std::string> files;
        for (const LaunchFileName& named : launch.files) {
            files.push_back(std::to_string(named.drive) + "|" + named.written);
        }
        EXPECT_STREQ(launch.program, c.program) << c.name;
        EXPECT_EQ(switches, c.switches) << c.name;
        EXPECT_EQ(launch.other_words, c.other_words) << c.name;
        EXPECT_EQ(files, c.files) << c.name;
        EXPECT_EQ(launch.stopped, c.stopped) << c.name;
    }
}

} // namespace
