#include "catalogue/sorting.h"

#include "catalogue/wad_records.h"
#include "driver/program_state.h"

#include <algorithm>
#include <cstring>

namespace {

// A record and its place before the sort, so that equal keys keep their order.
struct SortEntry {
    WadRecord* record;
    int16_t place;
};

// memcmp compares bytes as unsigned values, and no case is folded.
int compare_keys(const WadRecord* first, const WadRecord* second) {
    if (program_state.sort_by_name != 0) {
        return std::memcmp(first->short_name, second->short_name, SHORT_NAME_LENGTH);
    }
    return std::memcmp(first->description, second->description, DESCRIPTION_LENGTH);
}

bool comes_before(const SortEntry& first, const SortEntry& second) {
    int order = compare_keys(first.record, second.record);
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
        entries[i] = {list.items[i], i};
    }
    std::sort(entries, entries + list.count, comes_before);
    for (int i = 0; i < list.count; ++i) {
        list.items[i] = entries[i].record;
    }
}
