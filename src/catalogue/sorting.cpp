#include "catalogue/sorting.h"

#include "catalogue/shown_descriptions.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// A record, its key and its place before the sort, so that equal keys keep their order.
// The key of the sort by description is what the page shows. Its bytes are held as
// numbers whose order is that of the bytes compared as unsigned values, first to last, so
// that the sort compares numbers, not texts.
struct SortEntry {
    uint64_t key_start;
    uint64_t key_rest;
    WadRecord* record;
    int16_t place;
};

// The first byte is the number's highest: loaded as one word and, where the host's words
// hold their first byte lowest, its bytes reversed.
uint64_t as_ordered_number(const char* bytes) {
    uint64_t number;
    std::memcpy(&number, bytes, sizeof number);
    return std::endian::native == std::endian::little ? __builtin_bswap64(number) : number;
}

// Both keys are whole numbers of eight bytes long.
static_assert(SHORT_NAME_LENGTH == 8 && DESCRIPTION_LENGTH == 16);

SortEntry sort_entry(WadRecord* record, int16_t place) {
    if (program_state.sort_by_name != 0) {
        return {as_ordered_number(record->short_name), 0, record, place};
    }
    const char* key = shown_description(record);
    return {as_ordered_number(key), as_ordered_number(key + 8), record, place};
}

// No case is folded.
bool comes_before(const SortEntry& first, const SortEntry& second) {
    if (first.key_start != second.key_start) {
        return first.key_start < second.key_start;
    }
    if (first.key_rest != second.key_rest) {
        return first.key_rest < second.key_rest;
    }
    return first.place < second.place;
}

} // namespace

// The order is the stable one: keys ascending, and WADs with equal keys in the order they
// had. Sorting by key and then by place in the list gives exactly that order.
void sort_wad_list() {
    if (program_state.sort_enabled == 0) {
        return;
    }
    WadList& list = program_state.wads;
    SortEntry entries[WAD_LIST_CAPACITY];
    for (int16_t i = 0; i < list.count; ++i) {
        entries[i] = sort_entry(list.items[i], i);
    }
    std::sort(entries, entries + list.count, comes_before);
    for (int i = 0; i < list.count; ++i) {
        list.items[i] = entries[i].record;
    }
}
