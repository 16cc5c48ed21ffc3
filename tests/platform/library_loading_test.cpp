// The libraries of the screens and pictures are opened only by the runs that use them: a
// start on the headless machine loads none. The dynamic loader names every library it
// loads when LD_DEBUG asks it to.
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool loaded(const std::string& loader_log, const std::string& library) {
    return loader_log.find("file=" + library) != std::string::npos;
}

TEST(LibraryLoading, EachLibraryComesOnlyWithWhatUsesIt) {
    struct Case {
        const char* label;
        const char* screen; // VELMORA_SCREEN, nullptr for none
        bool pictures;      // zlib (the compressed font) and libpng
    };
    const Case cases[] = {
        {"the headless page", nullptr, false},
        {"a picture of the page", "page.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDrives drives;
        write_file(drives.c / "WADS.DSC", dos_text("0 . A.WAD mine\n"));
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
        RunOptions options;
        options.env = {{"LD_DEBUG", "files"}};
        if (c.screen != nullptr) {
            options.env.emplace_back("VELMORA_SCREEN", (drives.root / c.screen).string());
        }
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_FALSE(loaded(result.err, "libncursesw")) << result.err;
        EXPECT_FALSE(loaded(result.err, "libSDL2")) << result.err;
        EXPECT_EQ(loaded(result.err, "libz.so"), c.pictures) << result.err;
        EXPECT_EQ(loaded(result.err, "libpng16"), c.pictures) << result.err;
    }
}

} // namespace
