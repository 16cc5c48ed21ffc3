/*
 * Assembles the 256 glyphs from a PSF font, asks a second font for those the first lacks, and
 * caches the outcome. load_page_font does the reading and reports failure as text, empty on
 * success. page_font calls it with the paths from the settings and keeps one result for later
 * calls.
 */
#include "platform/pictures/page_font.h"

#include "platform/glyphs/unicode_glyphs.h"
#include "platform/pictures/psf_font.h"
#include "platform/pictures/screen_settings.h"
#include "platform/pictures/unifont.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::string font_error(const std::string& path, const std::string& what) {
    return "the font " + path + " cannot be used: " + what;
}

// The offset counts one byte for each row, which holds only for the 8 by 16 size that
// load_page_font checks first.
void copy_psf_glyph(const PsfFont& psf, int glyph, uint8_t* rows) {
    size_t start = static_cast<size_t>(glyph) * GLYPH_HEIGHT;
    std::memcpy(rows, psf.bitmaps.data() + start, GLYPH_HEIGHT);
}

// The two vectors run in parallel: bytes[i] is the page byte that requests[i] was made for. Bytes
// are listed in decimal.
std::string missing_bytes_text(const std::vector<UnifontRequest>& requests,
                               const std::vector<int>& bytes) {
    std::string text;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!requests[i].found) {
            text += (text.empty() ? "" : ", ") + std::to_string(bytes[i]);
        }
    }
    return text;
}

// The error is kept beside the font, so a failed load is not tried again until one of the paths
// changes.
struct CachedFont {
    std::string psf_path;
    std::string fallback_path;
    std::string error;
    PageFont font;
};

// Owns the font that page_font points into. Such a pointer lasts until a call finds changed paths
// and replaces this object.
std::unique_ptr<CachedFont> cached_font;

} // namespace

std::string load_page_font(const std::string& psf_path, const std::string& fallback_path,
                           PageFont* font) {
    PsfFont psf;
    std::string error = psf_read(psf_path, &psf);
    if (!error.empty()) {
        return font_error(psf_path, error);
    }
    if (psf.width != GLYPH_WIDTH || psf.height != GLYPH_HEIGHT) {
        return font_error(psf_path, "its glyphs are " + std::to_string(psf.width) + " by " +
                                        std::to_string(psf.height) + ", not 8 by 16");
    }
    std::vector<UnifontRequest> requests;
    std::vector<int> missing;
    for (int byte = 0; byte < 256; ++byte) {
        uint32_t code_point = cp437_code_point(static_cast<uint8_t>(byte));
        int glyph = psf_glyph_of(psf, code_point);
        if (glyph >= 0) {
            copy_psf_glyph(psf, glyph, font->rows[byte]);
        } else {
            // The request carries the rows of this byte in the result, and its found flag starts
            // false.
            requests.push_back({code_point, font->rows[byte], false});
            missing.push_back(byte);
        }
    }
    // The fallback file is not needed, and may be absent, when the first font has every glyph.
    if (requests.empty()) {
        return "";
    }
    error = unifont_find(fallback_path, requests.data(), requests.size());
    if (!error.empty()) {
        return "the font " + psf_path + " lacks the glyphs of bytes " +
               missing_bytes_text(requests, missing) + " and the font " + fallback_path +
               " that has them cannot be used: " + error;
    }
    std::string unfound = missing_bytes_text(requests, missing);
    if (!unfound.empty()) {
        return "neither " + psf_path + " nor " + fallback_path + " has the glyphs of bytes " +
               unfound;
    }
    return "";
}

const PageFont* page_font(std::string* error) {
    const ScreenSettings& settings = screen_settings();
    if (!cached_font || cached_font->psf_path != settings.font_path ||
        cached_font->fallback_path != settings.fallback_path) {
        cached_font = std::make_unique<CachedFont>();
        cached_font->psf_path = settings.font_path;
        cached_font->fallback_path = settings.fallback_path;
        cached_font->error =
            load_page_font(settings.font_path, settings.fallback_path, &cached_font->font);
    }
    if (!cached_font->error.empty()) {
        *error = cached_font->error;
        return nullptr;
    }
    return &cached_font->font;
}
