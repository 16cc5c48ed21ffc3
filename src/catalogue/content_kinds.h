// The kinds of lumps a WAD carries besides its maps, with the word and the letter that
// stand for each in descriptions. The content summary and the description conversion both
// read this one table, so the two always agree.
#pragma once

#include "catalogue/wad_records.h"

#include <cstdint>
#include <string_view>

struct ContentKind {
    uint8_t flag;
    std::string_view word; // a description naming this kind alone
    char letter;           // the kind among several, or after a map list
};

// In the order the letters are written.
inline constexpr ContentKind CONTENT_KINDS[] = {
    {CONTENT_PALETTE, "palette", 'c'}, {CONTENT_DEMOS, "demos", 'd'},
    {CONTENT_SOUNDS, "sounds", 's'},   {CONTENT_MUSIC, "music", 'm'},
    {CONTENT_SPRITES, "sprites", 'p'}, {CONTENT_GRAPHICS, "graphics", 'g'},
};

// What stands before the letters when there is no map list: a hyphen and nine spaces.
inline constexpr std::string_view CONTENT_NO_MAPS_PREFIX = "-         ";

// A map list is padded to this width before the letters.
inline constexpr size_t CONTENT_MAP_LIST_WIDTH = 10;

// Maps above this count as maps but are never listed.
inline constexpr int CONTENT_LISTED_MAP_MAX = 99;
