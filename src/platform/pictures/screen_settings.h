// The settings of the real screens (the window and the terminal) and of the page pictures,
// read with the other VELMORA_ settings when the platform starts.
#pragma once

#include <string>

constexpr int SCREEN_SCALE_DEFAULT = 2;
constexpr int SCREEN_SCALE_LIMIT = 16;
inline const char* const SCREEN_FONT_DEFAULT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
inline const char* const SCREEN_FALLBACK_FONT = "/usr/share/unifont/unifont.hex";

struct ScreenSettings {
    int scale = SCREEN_SCALE_DEFAULT; // the window's whole-number zoom of the 640 by 480 page
    std::string font_path = SCREEN_FONT_DEFAULT;      // a PSF font with a Unicode table
    std::string fallback_path = SCREEN_FALLBACK_FONT; // Unifont glyphs the PSF font lacks
};

// The settings of the machine platform_start made last.
const ScreenSettings& screen_settings();
