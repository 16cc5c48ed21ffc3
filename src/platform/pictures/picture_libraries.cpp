/*
 * Loads zlib and libpng at run time into tables of function pointers. Each getter gives
 * library_table its table, loaded flag and loader, and returns what comes back.
 */
#include "platform/pictures/picture_libraries.h"

#include "platform/host/shared_library.h"

#include <iterator>

namespace {

constexpr const char* ZLIB_LIBRARY_NAME = "libz.so.1";
constexpr const char* PNG_LIBRARY_NAME = "libpng16.so.16";

// Each table has a flag of its own, so one library can be loaded without the other.
ZlibLibrary zlib_functions;
bool zlib_loaded = false;
PngLibrary png_functions;
bool png_loaded = false;

bool load_zlib(std::string* error) {
    ZlibLibrary& f = zlib_functions;
    // Each exported name must stand beside the slot of the same function.
    const LibrarySymbol symbols[] = {
        {"gzopen", library_slot(f.gzopen)},
        {"gzread", library_slot(f.gzread)},
        {"gzclose", library_slot(f.gzclose)},
    };
    return load_library(ZLIB_LIBRARY_NAME, symbols, std::size(symbols), error);
}

bool load_png(std::string* error) {
    const LibrarySymbol symbols[] = {
        {"png_image_write_to_file", library_slot(png_functions.png_image_write_to_file)},
    };
    return load_library(PNG_LIBRARY_NAME, symbols, std::size(symbols), error);
}

} // namespace

const ZlibLibrary* zlib_library(std::string* error) {
    return library_table(zlib_functions, zlib_loaded, load_zlib, error);
}

const PngLibrary* png_library(std::string* error) {
    return library_table(png_functions, png_loaded, load_png, error);
}
