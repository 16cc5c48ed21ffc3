#include "catalogue/sorting.h"

#include "catalogue/shown_descriptions.h"
#include "catalogue/wad_records.h"
#include "driver/program_state.h"

#include <algorithm>
#include <cstring>

namespace {

// A record, its key and its place before the sort, so that equal keys keep their order.
// The key of the sort by description is what the page shows.
struct SortEntry {
    WadRecord* record;
    const char* key;
    int16_t place;
};

size_t key_length() {
    return program_state.sort_by_name != 0 ? SHORT_NAME_LENGTH : DESCRIPTION_LENGTH;
}

const char* sort_key(WadRecord* record) {
    return program_state.sort_by_name != 0 ? record->short_name : shown_description(record);
}

// memcmp compares bytes as unsigned values, and no case is folded.
bool comes_before(const SortEntry& first, const SortEntry& second) {
    int order = std::memcmp(first.key, second.key, key_length());
    return order != 0 ? order < 0 : first.place < second.place;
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
        entries[i] = {list.items[i], sort_key(list.items[i]), i};
    }
    std::sort(entries, entries + list.count, comes_before);
    for (int i = 0; i < list.count; ++i) {
        list.items[i] = entries[i].record;
    }
}
