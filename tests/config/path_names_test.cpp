// Normal forms of DOS path names and the paths they refuse.
#include "config/path_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A refusal is recorded as a test failure with the fault's message, but the helper still returns,
// so the caller's remaining cases run.
std::string normal_form(const std::string& path) {
    char out[PATH_TEXT_SIZE];
    ConfigFault fault;
    EXPECT_TRUE(normalize_path(path.c_str(), out, fault)) << path << ": " << fault.message;
    return out;
}

// The message of the path's fault, "" for none.
std::string fault_of(const std::string& path) {
    char out[PATH_TEXT_SIZE];
    ConfigFault fault;
    bool normal = normalize_path(path.c_str(), out, fault);
    // The return value and fault.found must agree, so each refused case checks both ways a caller
    // can learn of a fault.
    EXPECT_EQ(normal, !fault.found) << path;
    return fault.message;
}

struct NormalFormCase {
    const char* input;
    const char* normal;
};

TEST(NormalizePath, NormalForms) {
    const NormalFormCase cases[] = {
        {"C:\\DOOM2", "C:\\DOOM2"},
        {"C:\\DOOM2\\", "C:\\DOOM2"},
        {"C:\\DOOM2\\\\", "C:\\DOOM2\\"},
        {"c:\\doom2", "c:\\doom2"},
        {"C:", "C:"},
        {"C:\\", "C:\\"},
        {"C:\\\\", "C:\\"},
        {"C:WADS", "C:WADS"},
        {"d:..\\wads\\", "d:..\\wads"},
        {"\\", "\\"},
        {"\\WADS\\", "\\WADS"},
        {"\\\\SERVER\\X", "\\\\SERVER\\X"},
        {"..\\WADS", "..\\WADS"},
        {".", "."},
        {".\\SUB\\", ".\\SUB"},
        {"LONGDIRECTORY\\LONGFILENAME.WADX", "LONGDIRE\\LONGFILE.WAD"},
        {"ABCDEFGH.WAD", "ABCDEFGH.WAD"},
        {"A.LONGEXT", "A.LON"},
        {"FILE.", "FILE."},
        {".WAD", ".WAD"},
        {"MY WADS\\A+B*.W?", "MY WADS\\A+B*.W?"},
        {"", ""},
    };
    for (const NormalFormCase& c : cases) {
        EXPECT_EQ(normal_form(c.input), c.normal) << c.input;
    }
}

// Longer than any configuration token can be: the result is cut, never written past.
TEST(NormalizePath, OverlongInputIsCutToTheField) {
    std::string path;
    while (path.size() < 400) {
        path += "ABCDEFGH\\";
    }
    path += "END.WAD";
    std::string normal = normal_form(path);
    // The directories are already eight characters long, so shortening changes nothing and the
    // result is a plain prefix. 45 groups of nine make 405 characters and END.WAD brings them to
    // 412; the field's last place is left for the terminating zero.
    EXPECT_EQ(normal, path.substr(0, PATH_TEXT_SIZE - 1));
}

struct RefusedPathCase {
    std::string input;
    std::string message;
};

std::string bad_drive(const std::string& shown) {
    return "\nERROR - Invalid drivename " + shown + "\n";
}

std::string bad_name(const std::string& path) {
    return "\nERROR - Invalid name " + path + "\n";
}

TEST(NormalizePath, RefusedPathsNameTheFirstFault) {
    // The leftmost fault wins: 1:\A( is refused for its drive, A(\1:\X for its name. ABCDEFGHI(
    // and A.WADX; show that characters beyond the eighth and third are checked even though they
    // would be cut off.
    std::vector<RefusedPathCase> cases = {
        {"1:\\X", bad_drive("1:")},
        {"AB:\\X", bad_drive("AB:")},
        {":\\X", bad_drive(":")},
        {"\\X:Y", bad_drive("\\X:")},
        {"1:\\A(", bad_drive("1:")},
        {"C:\\X:Y", bad_name("C:\\X:Y")},
        {"C:D:", bad_name("C:D:")},
        {"C:\\A.B.C", bad_name("C:\\A.B.C")},
        {"C:\\...\\X", bad_name("C:\\...\\X")},
        {"C:\\A..", bad_name("C:\\A..")},
        {"C:\\WADS[1]", bad_name("C:\\WADS[1]")},
        {"ABCDEFGHI(\\X", bad_name("ABCDEFGHI(\\X")},
        {"A.WADX;", bad_name("A.WADX;")},
        {"A(\\1:\\X", bad_name("A(\\1:\\X")},
    };
    for (char forbidden : std::string("'(),/;=[]")) {
        std::string path = std::string("C:\\A") + forbidden + "B";
        cases.push_back({path, bad_name(path)});
    }
    for (const RefusedPathCase& c : cases) {
        EXPECT_EQ(fault_of(c.input), c.message) << c.input;
    }
}

} // namespace
