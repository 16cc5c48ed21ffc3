// The list order as the exchange passes make it: adjacent records exchanged while the
// first key is strictly greater, until a pass exchanges nothing. The sort must leave every
// list in this order.
#pragma once

#include "run/wad_records.h"

#include <cstring>
#include <utility>
#include <vector>

inline std::vector<WadRecord*> order_by_exchange_passes(std::vector<WadRecord*> records,
                                                        bool by_name) {
    auto greater = [by_name](const WadRecord* first, const WadRecord* second) {
        return by_name
                   ? std::memcmp(first->short_name, second->short_name, SHORT_NAME_LENGTH) > 0
                   : std::memcmp(first->description, second->description, DESCRIPTION_LENGTH) > 0;
    };
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (size_t j = 0; j + 1 < records.size(); ++j) {
            if (greater(records[j], records[j + 1])) {
                std::swap(records[j], records[j + 1]);
                exchanged = true;
            }
        }
    }
    return records;
}
