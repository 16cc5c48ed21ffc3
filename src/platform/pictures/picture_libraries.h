// zlib, for compressed console fonts, and libpng, for pictures of the page: opened when a
// font is read or a picture written, so that a start that needs neither loads neither.
#pragma once

#include <png.h>
#include <zlib.h>

#include <string>

struct ZlibLibrary {
    decltype(&::gzopen) gzopen;
    decltype(&::gzread) gzread;
    decltype(&::gzclose) gzclose;
};

struct PngLibrary {
    decltype(&::png_image_write_to_file) png_image_write_to_file;
};

// Each library with what the platform uses of it; nullptr, with the reason in *error, when
// it cannot be loaded.
const ZlibLibrary* zlib_library(std::string* error);
const PngLibrary* png_library(std::string* error);
