// Pictures of the page (VELMORA_SCREEN=PATH.png) and the glyphs they are drawn with: the
// console font decoded here by the test itself, Unifont for the glyphs it lacks, and the
// VGA palette.
#include "screen/page_composer.h"
#include "screen_harness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

constexpr const char* CONSOLE_FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr const char* UNIFONT = "/usr/share/unifont/unifont.hex";

using Glyph = std::array<uint8_t, 16>;

// Returns the whole unpacked file. A file that cannot be opened gives an empty string, and a read
// error ends the loop just as the end of the file does, with the bytes got so far.
// console_glyphs() turns a result that is too short into an empty map.
std::string gunzip(const char* path) {
    std::string bytes;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        return bytes;
    }
    char buffer[4096];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(got));
    }
    gzclose(file);
    return bytes;
}

// The PSF 1 font's glyphs by Unicode character, read the way the format describes it.
std::map<uint32_t, Glyph> console_glyphs() {
    std::string font = gunzip(CONSOLE_FONT);
    std::map<uint32_t, Glyph> glyphs;
    // Byte 0 begins the magic number, byte 2 holds the mode and byte 3 the glyph height. Anything
    // but 16 rows would not fit Glyph, so it gives the empty map that the caller checks for.
    if (font.size() < 4 || static_cast<uint8_t>(font[0]) != 0x36 || font[3] != 16) {
        return glyphs;
    }
    // Bit 0 of the mode chooses 512 glyphs over 256. The Unicode table follows the bitmaps: with
    // 256 glyphs of 16 bytes it starts at 4 + 4096 = 4100.
    int count = (font[2] & 1) != 0 ? 512 : 256;
    size_t table = 4 + static_cast<size_t>(count) * 16;
    int glyph = 0;
    bool sequences = false;
    // The table is a run of little-endian 16-bit values, a list for each glyph in order, and
    // 0xFFFF closes a list. So the glyph number moves on at that mark and not at a character.
    for (size_t at = table; at + 1 < font.size() && glyph < count; at += 2) {
        uint32_t value = static_cast<uint8_t>(font[at]) | static_cast<uint8_t>(font[at + 1]) << 8;
        if (value == 0xFFFF) {
            ++glyph;
            sequences = false;
        } else if (value == 0xFFFE) {
            // What follows 0xFFFE up to the end of the list spells combined sequences, whose parts
            // must not be taken as characters of their own.
            sequences = true;
        } else if (!sequences && glyphs.count(value) == 0) {
            // The first glyph that claims a character keeps it. The copy stays inside the file
            // because the loop runs only when the table, which lies behind all the bitmaps, has
            // begun.
            Glyph rows;
            std::copy_n(font.begin() + static_cast<long>(4 + glyph * 16), 16, rows.begin());
            glyphs[value] = rows;
        }
    }
    return glyphs;
}

// Scans the file from the top on each call, looking for a line such as "2593:" followed by hex
// digits. It suits characters of four hex digits whose glyph is 8 pixels wide; a character that is
// not found gives a blank glyph.
Glyph unifont_glyph(uint32_t code_point) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04X:", code_point);
    std::ifstream in(UNIFONT);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            Glyph rows{};
            for (size_t row = 0; row < 16; ++row) {
                // Two digits make one row: row 0 is at offset 5, just after the colon, and row 15
                // at offset 35.
                rows[row] =
                    static_cast<uint8_t>(std::stoi(line.substr(5 + row * 2, 2), nullptr, 16));
            }
            return rows;
        }
    }
    return {};
}

// Written as 0xRRGGBB, the form RgbImage::pixel() returns. Colour 6 is brown, with its green
// halved, and so breaks the pattern of the others.
constexpr uint32_t VGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The cell's 8 by 16 pixels: the glyph's in its colour, the rest black.
::testing::AssertionResult cell_shows(const RgbImage& picture, int row, int column,
                                      const Glyph& glyph, int colour) {
    // A picture that could not be read is 0 by 0, so this check also keeps the pixel reads below
    // inside the image.
    if (picture.width != 640 || picture.height != 480) {
        return ::testing::AssertionFailure()
               << "picture is " << picture.width << "x" << picture.height;
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The highest bit is the leftmost pixel. Rows and columns count from 1, so the cell at
            // row 5, column 29 starts at pixel 224,64.
            bool ink = (glyph[static_cast<size_t>(y)] & (0x80 >> x)) != 0;
            uint32_t want = ink ? VGA_RGB[colour] : 0;
            uint32_t got = picture.pixel((column - 1) * 8 + x, (row - 1) * 16 + y);
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "cell row " << row << " column " << column << " pixel " << x << "," << y
                       << ": " << std::hex << got << " instead of " << want;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct PictureRun {
    page_test::PageRun page;
    fs::path picture() const { return page.drives.root / "page.png"; }

    RunResult run(const std::string& script, const Environment& extra = {}) {
        page_test::PageModel model;
        // In code page 437, 0xB2 is the dark shade and 0xDC the lower half block. The description
        // starts in column 10, so after "Castle " they stand in columns 17 and 18 of row 13.
        model.wads = {{"CASTLE", "Castle \xB2\xDC"}, {"ARENA", "Arena"}};
        std::string catalogue;
        for (const page_test::WadLine& wad : model.wads) {
            catalogue += "0 . " + wad.name + ".WAD " + wad.description + "\n";
        }
        write_file(page.drives.c / "WADS.DSC", dos_text(catalogue));
        write_file(page.drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
        RunOptions options;
        options.script = script;
        options.env = {{"VELMORA_SCREEN", picture().string()}};
        options.env.insert(options.env.end(), extra.begin(), extra.end());
        return run_velmora(page.drives, options);
    }
};

} // namespace

TEST(PagePicture, CellsAreTheConsoleFontsGlyphsWithUnifontForTheMissingOnes) {
    std::map<uint32_t, Glyph> console = console_glyphs();
    // Without this stop, console[...] below would quietly insert blank glyphs for an unread font.
    ASSERT_FALSE(console.empty()) << CONSOLE_FONT;
    // The console font lacks the dark shade and the half blocks.
    ASSERT_EQ(console.count(0x2593), 0u);
    // If the font had these two characters, the Unifont cases below would no longer test the
    // fallback.
    ASSERT_EQ(console.count(0x2584), 0u);
    PictureRun run;
    RunResult result = run.run("key F1\n");
    ASSERT_EQ(result.exit_code, 3) << result.err;
    RgbImage picture = read_png(run.picture());
    struct Case {
        const char* what;
        int row;
        int column;
        Glyph glyph;
        int colour;
    };
    // The last number is an index into VGA_RGB: 15 is white, 13 light magenta, 12 light red and 3
    // cyan.
    const Case cases[] = {
        {"the title's D", 1, 1, console[U'D'], 15},
        {"the bullet of the selected skill", 5, 29, console[0x2022], 13},
        {"the help frame's top left corner", 15, 3, console[0x2554], 12},
        {"the help frame's line", 15, 4, console[0x2550], 12},
        {"a letter of the help text", 17, 24, console[U'T'], 3},
        {"the dark shade, from Unifont", 13, 17, unifont_glyph(0x2593), 3},
        {"the lower half block, from Unifont", 13, 18, unifont_glyph(0x2584), 3},
        {"a blank", 2, 1, console[U' '], 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(cell_shows(picture, c.row, c.column, c.glyph, c.colour)) << c.what;
    }
}

TEST(PagePicture, SnapAndScreenWriteThePictureWhenThePathEndsInPng) {
    PictureRun run;
    // The capital letters check that the case of the ending does not matter.
    fs::path snap = run.page.drives.root / "first.PNG";
    fs::path text = run.page.drives.root / "first.txt";
    // No key comes between the snap and the end of the script, so both pictures must show the same
    // page.
    RunResult result = run.run("snap " + snap.string() + "\nsnap " + text.string() + "\n");
    ASSERT_EQ(result.exit_code, 3) << result.err;
    RgbImage snapped = read_png(snap);
    RgbImage screen = read_png(run.picture());
    // Two pictures that failed to read would be equal too; the size rules that out.
    EXPECT_EQ(snapped.width, 640);
    EXPECT_EQ(snapped.height, 480);
    EXPECT_EQ(snapped.rgb, screen.rgb);
    // Any other name still gets the text dump.
    EXPECT_TRUE(page_test::parse_dump(read_file(text)).error.empty());
}

TEST(PagePicture, OwnPsf2FontIsUsedAndUnifontFillsWhatItLacks) {
    // A PSF 2 font of two glyphs: a box for 'A' and a bar for 'r'.
    Glyph box{};
    box.fill(0x81);
    box[0] = box[15] = 0xFF;
    Glyph bar{};
    bar.fill(0x18);
    std::string font = {'\x72', '\xB5', '\x4A', '\x86'};
    auto u32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            font += static_cast<char>(value >> (8 * i) & 0xFF);
        }
    };
    // After the four magic bytes come version 0, header size 32, flag 1 for a Unicode table, 2
    // glyphs, 16 bytes a glyph, height 16 and width 8.
    for (uint32_t value : {0u, 32u, 1u, 2u, 16u, 16u, 8u}) {
        u32(value);
    }
    font.append(box.begin(), box.end());
    font.append(bar.begin(), bar.end());
    // In PSF 2 the table is UTF-8 text with 0xFF closing each glyph's list: glyph 0 is 'A', glyph
    // 1 is 'r'.
    font += "A\xFFr\xFF";
    PictureRun run;
    fs::path path = run.page.drives.root / "two.psfu";
    write_file(path, font);
    RunResult result = run.run("", {{"VELMORA_FONT", path.string()}});
    ASSERT_EQ(result.exit_code, 3) << result.err;
    RgbImage picture = read_png(run.picture());
    // Row 14: "ARENA" in light grey, "Arena" in cyan.
    EXPECT_TRUE(cell_shows(picture, 14, 1, box, 7));
    EXPECT_TRUE(cell_shows(picture, 14, 11, bar, 3));
    // The font has a small 'r' but no capital 'R', so this cell must come from Unifont.
    EXPECT_TRUE(cell_shows(picture, 14, 2, unifont_glyph(U'R'), 7));
}

TEST(PagePicture, FontThatCannotBeUsedIsAClearMessageAndNoPicture) {
    // A PSF 1 header with a table flag and height 8, then 256 glyphs of 8 bytes and 256 empty
    // lists, so that the height is its one flaw.
    std::string small_font = {'\x36', '\x04', '\x02', '\x08'};
    small_font += std::string(256 * 8, '\0') + std::string(256 * 2, '\xFF');
    std::string no_table = {'\x36', '\x04', '\x00', '\x10'};
    no_table += std::string(256 * 16, '\0');
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // The cut file has 100 bytes where 4 + 4096 are due. It lacks the table as well, so its
    // message shows that the length is judged first.
    const Case cases[] = {
        {"small.psf", small_font, "its glyphs are 8 by 8, not 8 by 16"},
        {"plain.psf", no_table, "it has no Unicode table"},
        {"cut.psf", no_table.substr(0, 100), "it ends inside its glyphs"},
    };
    for (const Case& c : cases) {
        PictureRun run;
        fs::path path = run.page.drives.root / c.name;
        write_file(path, c.bytes);
        RunResult result = run.run("", {{"VELMORA_FONT", path.string()}});
        EXPECT_EQ(result.exit_code, 3) << c.name;
        // The whole error output is compared: the failed picture is told once, and the run still
        // goes on to the end of its input with its usual exit code.
        EXPECT_EQ(result.err, "headless: cannot write the page to " + run.picture().string() +
                                  ": the font " + path.string() + " cannot be used: " + c.reason +
                                  "\nheadless: input exhausted\n");
        EXPECT_FALSE(fs::exists(run.picture())) << c.name;
    }
}
