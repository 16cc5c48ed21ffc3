/*
 * Turns a console font file into a PsfFont and finds glyphs in it. The bytes are read whole,
 * unpacked by zlib where needed, and the magic at their start picks the decoder. Each decoder
 * fills the sizes, has take_glyphs check them and copy the bitmaps, then walks the Unicode table
 * behind the bitmaps. The gathered pairs are sorted last, which the binary search of psf_glyph_of
 * relies on. Errors travel up as phrases, with an empty string for success.
 */
#include "platform/pictures/psf_font.h"

#include "platform/glyphs/unicode_glyphs.h"
#include "platform/pictures/picture_libraries.h"

#include <algorithm>

namespace {

constexpr uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr uint8_t PSF1_MODE_512 = 0x01;
constexpr uint8_t PSF1_MODE_HAS_TABLE = 0x02 | 0x04;
constexpr uint16_t PSF1_SEQUENCE_START = 0xFFFE;
constexpr uint16_t PSF1_GLYPH_END = 0xFFFF;
constexpr size_t PSF1_HEADER_SIZE = 4;

constexpr uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PSF2_FLAG_HAS_TABLE = 0x01;
constexpr uint8_t PSF2_SEQUENCE_START = 0xFE;
constexpr uint8_t PSF2_GLYPH_END = 0xFF;
constexpr size_t PSF2_HEADER_SIZE = 32;

// Console fonts are a few kilobytes; anything near this is no font.
constexpr size_t PSF_FILE_LIMIT = 8u << 20;
constexpr int PSF_GLYPH_LIMIT = 65536;
constexpr int PSF_SIZE_LIMIT = 64;

// Takes the last byte first, so the bytes 0x34 0x12 give 0x1234. The caller has to make sure that
// length bytes exist at that place.
uint32_t little_endian(const std::vector<uint8_t>& bytes, size_t at, int length) {
    uint32_t value = 0;
    for (int i = length - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<size_t>(i)];
    }
    return value;
}

bool starts_with(const std::vector<uint8_t>& bytes, const uint8_t* magic, size_t length) {
    return bytes.size() >= length && std::equal(magic, magic + length, bytes.begin());
}

void add_mapping(PsfFont* font, uint32_t code_point, int glyph) {
    font->unicode.emplace_back(code_point, glyph);
}

// Keeps the first glyph given for each character.
void sort_mappings(PsfFont* font) {
    // Pairs arrive in glyph order and the sort is stable, so of (65, 3) and (65, 9) the first
    // stays in front and std::unique keeps glyph 3.
    std::stable_sort(font->unicode.begin(), font->unicode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto same = [](const auto& a, const auto& b) { return a.first == b.first; };
    font->unicode.erase(std::unique(font->unicode.begin(), font->unicode.end(), same),
                        font->unicode.end());
}

std::string take_glyphs(const std::vector<uint8_t>& bytes, size_t at, PsfFont* font) {
    // These limits come before the product below, which then is at most 65536 * 64 * 8 = 33554432
    // bytes and cannot overflow.
    if (font->width < 1 || font->width > PSF_SIZE_LIMIT || font->height < 1 ||
        font->height > PSF_SIZE_LIMIT || font->glyph_count < 1 ||
        font->glyph_count > PSF_GLYPH_LIMIT) {
        return "its header is damaged";
    }
    // Rows are padded to whole bytes: a width of 8 takes 1 byte, a width of 9 takes 2.
    font->row_bytes = (font->width + 7) / 8;
    size_t size = static_cast<size_t>(font->glyph_count) * static_cast<size_t>(font->height) *
                  static_cast<size_t>(font->row_bytes);
    // Testing the offset first keeps the subtraction from wrapping below zero.
    if (at > bytes.size() || bytes.size() - at < size) {
        return "it ends inside its glyphs";
    }
    font->bitmaps.assign(bytes.begin() + static_cast<long>(at),
                         bytes.begin() + static_cast<long>(at + size));
    return "";
}

// Version 1: 16-bit characters; a glyph's list ends with 0xFFFF, sequences after 0xFFFE.
std::string decode_psf1_table(const std::vector<uint8_t>& bytes, size_t at, PsfFont* font) {
    for (int glyph = 0; glyph < font->glyph_count; ++glyph) {
        bool in_sequences = false;
        for (;;) {
            if (at + 2 > bytes.size()) {
                return "it ends inside its Unicode table";
            }
            auto value = static_cast<uint16_t>(little_endian(bytes, at, 2));
            at += 2;
            if (value == PSF1_GLYPH_END) {
                break;
            }
            if (value == PSF1_SEQUENCE_START) {
                in_sequences = true;
            } else if (!in_sequences) {
                // Characters after the sequence mark form a glyph together, so none of them alone
                // may be mapped to it.
                add_mapping(font, value, glyph);
            }
        }
    }
    return "";
}

// Glyphs are 8 pixels wide here, so a row is 1 byte: 256 glyphs of height 16 fill 4096 bytes and
// the table starts at 4 + 4096 = 4100.
std::string decode_psf1(const std::vector<uint8_t>& bytes, PsfFont* font) {
    if (bytes.size() < PSF1_HEADER_SIZE) {
        return "it ends inside its header";
    }
    uint8_t mode = bytes[2];
    font->width = 8;
    font->height = bytes[3];
    font->glyph_count = (mode & PSF1_MODE_512) != 0 ? 512 : 256;
    std::string error = take_glyphs(bytes, PSF1_HEADER_SIZE, font);
    if (!error.empty()) {
        return error;
    }
    if ((mode & PSF1_MODE_HAS_TABLE) == 0) {
        return "it has no Unicode table";
    }
    return decode_psf1_table(bytes, PSF1_HEADER_SIZE + font->bitmaps.size(), font);
}

// Version 2: UTF-8 characters; a glyph's list ends with 0xFF, sequences after 0xFE.
std::string decode_psf2_table(const std::vector<uint8_t>& bytes, size_t at, PsfFont* font) {
    for (int glyph = 0; glyph < font->glyph_count; ++glyph) {
        bool in_sequences = false;
        for (;;) {
            if (at >= bytes.size()) {
                return "it ends inside its Unicode table";
            }
            uint8_t lead = bytes[at];
            if (lead == PSF2_GLYPH_END) {
                ++at;
                break;
            }
            if (lead == PSF2_SEQUENCE_START) {
                in_sequences = true;
                ++at;
                continue;
            }
            // The lead byte tells the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3. The two
            // marks must be tested before this, or they would count as characters of 4 bytes.
            size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (at + length > bytes.size()) {
                return "it ends inside its Unicode table";
            }
            // The fifth byte stays zero and ends the text even after a character of 4 bytes.
            char text[5] = {};
            std::copy_n(bytes.begin() + static_cast<long>(at), length, text);
            at += length;
            if (!in_sequences) {
                add_mapping(font, utf8_code_point(text), glyph);
            }
        }
    }
    return "";
}

std::string decode_psf2(const std::vector<uint8_t>& bytes, PsfFont* font) {
    if (bytes.size() < PSF2_HEADER_SIZE) {
        return "it ends inside its header";
    }
    uint32_t header_size = little_endian(bytes, 8, 4);
    uint32_t flags = little_endian(bytes, 12, 4);
    // Clamped while still unsigned: 0xFFFFFFFF becomes 65537, which take_glyphs rejects, where a
    // plain cast could turn it negative. Height and width are clamped to 1000, also above their
    // limit of 64.
    font->glyph_count =
        static_cast<int>(std::min<uint32_t>(little_endian(bytes, 16, 4), PSF_GLYPH_LIMIT + 1));
    uint32_t glyph_size = little_endian(bytes, 20, 4);
    font->height = static_cast<int>(std::min<uint32_t>(little_endian(bytes, 24, 4), 1000));
    font->width = static_cast<int>(std::min<uint32_t>(little_endian(bytes, 28, 4), 1000));
    // The glyphs begin where the header says it ends, so a header longer than 32 bytes is skipped
    // whole.
    std::string error = take_glyphs(bytes, header_size, font);
    if (!error.empty()) {
        return error;
    }
    // This has to wait for take_glyphs, which sets row_bytes: 12 by 24 pixels need 24 * 2 = 48
    // bytes.
    if (glyph_size != static_cast<uint32_t>(font->height * font->row_bytes)) {
        return "its glyph size does not match its width and height";
    }
    if ((flags & PSF2_FLAG_HAS_TABLE) == 0) {
        return "it has no Unicode table";
    }
    return decode_psf2_table(bytes, header_size + font->bitmaps.size(), font);
}

// gzread passes a file that is not compressed through as it is.
std::string read_maybe_compressed(const std::string& path, std::vector<uint8_t>* bytes) {
    std::string error;
    const ZlibLibrary* zlib = zlib_library(&error);
    if (zlib == nullptr) {
        return "it needs zlib, which cannot be loaded: " + error;
    }
    gzFile file = zlib->gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "it cannot be opened";
    }
    uint8_t buffer[16384];
    int got = 0;
    while ((got = zlib->gzread(file, buffer, sizeof buffer)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
        // Counts unpacked bytes, so a small compressed file cannot grow without bound; the vector
        // overshoots by at most one buffer.
        if (bytes->size() > PSF_FILE_LIMIT) {
            zlib->gzclose(file);
            return "it is far too large for a console font";
        }
    }
    bool failed = got < 0;
    zlib->gzclose(file);
    return failed ? "it cannot be read" : "";
}

} // namespace

std::string psf_decode(const std::vector<uint8_t>& bytes, PsfFont* font) {
    *font = PsfFont{};
    std::string error;
    if (starts_with(bytes, PSF1_MAGIC, sizeof PSF1_MAGIC)) {
        error = decode_psf1(bytes, font);
    } else if (starts_with(bytes, PSF2_MAGIC, sizeof PSF2_MAGIC)) {
        error = decode_psf2(bytes, font);
    } else {
        error = "it is no PSF font";
    }
    // Also runs after an error, so that whatever pairs were gathered are in order for
    // psf_glyph_of.
    sort_mappings(font);
    return error;
}

// The font stays untouched when the file cannot be read; once decoding starts it is reset, and an
// error may leave it partly filled.
std::string psf_read(const std::string& path, PsfFont* font) {
    std::vector<uint8_t> bytes;
    std::string error = read_maybe_compressed(path, &bytes);
    if (!error.empty()) {
        return error;
    }
    return psf_decode(bytes, font);
}

int psf_glyph_of(const PsfFont& font, uint32_t code_point) {
    auto found =
        std::lower_bound(font.unicode.begin(), font.unicode.end(), code_point,
                         [](const auto& entry, uint32_t value) { return entry.first < value; });
    if (found == font.unicode.end() || found->first != code_point) {
        return -1;
    }
    return found->second;
}
