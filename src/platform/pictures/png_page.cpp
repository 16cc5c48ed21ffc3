/*
 * Draws a text page into memory as palette indices and has libpng write it as a PNG with a 16
 * colour map. write_page_picture gets the font and the library first, so a failure of either
 * returns its message before anything is drawn.
 */
#include "platform/pictures/png_page.h"

#include "platform/pictures/picture_libraries.h"

#include <cctype>
#include <vector>

namespace {

// Each colour maps to itself, so paint_cell stores palette indices instead of colours.
constexpr uint8_t PALETTE_INDICES[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::vector<uint8_t> page_indices(const PageFont& font, const TextPage& page) {
    std::vector<uint8_t> pixels(static_cast<size_t>(PAGE_WIDTH) * PAGE_HEIGHT);
    for (int row = 1; row <= VGA_ROWS; ++row) {
        for (int column = 1; column <= VGA_COLUMNS; ++column) {
            // paint_cell counts rows and columns from 1, the cells array from 0.
            paint_cell(font, row, column, page.cells[row - 1][column - 1], pixels.data(),
                       PAGE_WIDTH, PALETTE_INDICES);
        }
    }
    return pixels;
}

} // namespace

bool is_picture_path(const std::string& path) {
    constexpr char SUFFIX[] = ".png";
    constexpr size_t LENGTH = sizeof SUFFIX - 1;
    if (path.size() < LENGTH) {
        return false;
    }
    for (size_t i = 0; i < LENGTH; ++i) {
        // std::tolower is defined only for EOF and unsigned char values, hence the cast.
        if (std::tolower(static_cast<unsigned char>(path[path.size() - LENGTH + i])) != SUFFIX[i]) {
            return false;
        }
    }
    return true;
}

std::string write_page_picture(const std::string& path, const TextPage& page) {
    std::string error;
    const PageFont* font = page_font(&error);
    if (font == nullptr) {
        return error;
    }
    const PngLibrary* png = png_library(&error);
    if (png == nullptr) {
        return "libpng cannot be loaded: " + error;
    }
    std::vector<uint8_t> pixels = page_indices(*font, page);
    png_color colour_map[16];
    for (int i = 0; i < 16; ++i) {
        colour_map[i] = {VGA_PALETTE[i].red, VGA_PALETTE[i].green, VGA_PALETTE[i].blue};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = PAGE_WIDTH;
    image.height = PAGE_HEIGHT;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    // The row stride equals the width because a pixel is one byte. A result of 0 means failure,
    // with the reason in image.message.
    if (png->png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), PAGE_WIDTH,
                                     colour_map) == 0) {
        return image.message;
    }
    return "";
}
