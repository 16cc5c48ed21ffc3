// What `cmake --install` puts in place, and the manual page against the README: both name
// the same settings of the machine.
#include "screen_harness.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

const fs::path SOURCE_DIR = fs::path(__FILE__).parent_path().parent_path().parent_path();

// The names of the lines that begin as the pattern says, one setting a line.
std::set<std::string> settings_listed(const std::string& text, const std::string& line_start) {
    std::set<std::string> names;
    std::regex entry("(^|\n)" + line_start + "(VELMORA_[A-Z]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[2].str());
    }
    return names;
}

} // namespace

// velmora-play finds the launcher beside itself, so both go to the same directory.
TEST(Install, PutsTheProgramsAndTheirManualPagesInPlace) {
    TempDrives prefix;
    fs::path build_dir = fs::path(VELMORA_BINARY).parent_path();
    CommandResult install =
        run_command({"cmake", "--install", build_dir.string(), "--prefix", prefix.root.string()});
    ASSERT_EQ(install.exit_code, 0) << install.out;
    for (const char* name : {"velmora", "velmora-play"}) {
        fs::path program = prefix.root / "bin" / name;
        EXPECT_TRUE(fs::exists(program)) << name;
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none)
            << name;
        std::string page = std::string(name) + ".1";
        fs::path manual = prefix.root / "share" / "man" / "man1" / page;
        EXPECT_EQ(read_file(manual), read_file(SOURCE_DIR / "doc" / page)) << name;
    }
}

TEST(Install, ManualPageNamesEverySettingTheReadmeDoes) {
    // The manual's entries of ENVIRONMENT, the rows of the README's table of settings.
    std::set<std::string> manual =
        settings_listed(read_file(SOURCE_DIR / "doc" / "velmora.1"), "\\.B ");
    std::set<std::string> readme = settings_listed(read_file(SOURCE_DIR / "README.md"), "\\| `");
    EXPECT_GE(readme.size(), 8u);
    EXPECT_EQ(manual, readme);
}

TEST(Install, ManualPageGivesEveryConfigurationKeywordItsDefaultAndAnExample) {
    const std::string manual = read_file(SOURCE_DIR / "doc" / "velmora.1");
    size_t section = manual.find("\n.SH CONFIGURATION\n");
    ASSERT_NE(section, std::string::npos);
    const std::string text = manual.substr(section, manual.find("\n.SH ", section + 1) - section);
    const char* const keywords[] = {
        "DOOMDIR",   "WADDIR",     "WADINFOFILE", "SETSKILL",    "DEATHMATCH",   "AUTOINCLUDE",
        "NOSEARCH",  "SETCOMPORT", "SETNODES",    "SETPLAYTYPE", "ADDSWITCHES",  "SORTFILES",
        "SETSOCKET", "IPXDRIVER",  "SERDRIVER",   "NOFULLNAME",  "NOAUTORETURN",
    };
    for (const std::string keyword : keywords) {
        // An entry: a tagged paragraph whose tag starts with the keyword, up to the next one.
        std::smatch found;
        std::regex tag("\n\\.TP\n\\.BI? " + keyword + "( [^\n]*)?\n");
        ASSERT_TRUE(std::regex_search(text, found, tag)) << keyword << " has no entry";
        size_t start = static_cast<size_t>(found.position(0)) + found.length(0);
        std::string entry = text.substr(start, text.find("\n.TP\n", start) - start);
        EXPECT_NE(entry.find("Default:"), std::string::npos) << keyword << ":\n" << entry;
        EXPECT_TRUE(std::regex_search(entry, std::regex("Example:\n\\.BR \"?" + keyword + "[ \"]")))
            << keyword << ":\n"
            << entry;
    }
}
