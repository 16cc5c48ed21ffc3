#include "catalogue/sorting.h"

#include "catalogue/wad_records.h"
#include "driver/program_state.h"

#include <cstring>
#include <utility>

namespace {

// memcmp compares bytes as unsigned values, and no case is folded.
bool key_greater(const WadRecord* first, const WadRecord* second) {
    if (program_state.sort_by_name != 0) {
        return std::memcmp(first->short_name, second->short_name, SHORT_NAME_LENGTH) > 0;
    }
    return std::memcmp(first->description, second->description, DESCRIPTION_LENGTH) > 0;
}

// One pass of adjacent exchanges; true when it exchanged anything.
bool exchange_pass(WadList& list) {
    bool exchanged = false;
    for (int j = 0; j + 1 < list.count; ++j) {
        if (key_greater(list.items[j], list.items[j + 1])) {
            std::swap(list.items[j], list.items[j + 1]);
            exchanged = true;
        }
    }
    return exchanged;
}

} // namespace

// Only strictly greater neighbours are exchanged, which keeps equal keys in their order.
void sort_wad_list() {
    if (program_state.sort_enabled == 0) {
        return;
    }
    WadList& list = program_state.wads;
    for (int pass = 0; pass + 1 < list.count; ++pass) {
        if (!exchange_pass(list)) {
            return;
        }
    }
}
