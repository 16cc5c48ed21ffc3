#include "run/wad_records.h"

#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"

#include <cstring>
#include <new>

namespace {

// A start makes a record for each of a thousand WADs and releases them all at its end: the
// records are cut from blocks of many instead of each being asked of the heap, and a
// released one is kept for the next. Sanitizer builds mark a released record, and the
// gap kept after each one, as not to be touched, so that a use after release or a write
// past a record is caught as it would be for memory of the heap.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_RECORDS_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VELMORA_RECORDS_POISONED)
extern "C" void __asan_poison_memory_region(void const volatile* at, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* at, size_t size);
constexpr size_t SLOT_GAP = 32;

void forbid(const void* at, size_t size) {
    __asan_poison_memory_region(at, size);
}

void allow(const void* at, size_t size) {
    __asan_unpoison_memory_region(at, size);
}
#else
constexpr size_t SLOT_GAP = 0;

void forbid(const void*, size_t) {}

void allow(const void*, size_t) {}
#endif
constexpr size_t SLOTS_PER_BLOCK = 64;

template <typename Record> struct RecordPool {
    static constexpr size_t STRIDE =
        (sizeof(Record) + SLOT_GAP + alignof(Record) - 1) / alignof(Record) * alignof(Record);

    struct Block {
        Block* next;
        alignas(Record) unsigned char slots[SLOTS_PER_BLOCK * STRIDE];
    };

    Block* blocks = nullptr;
    size_t unused_from = SLOTS_PER_BLOCK; // the first block's slots never handed out
    void* released = nullptr;             // a chain through the released slots
    size_t live = 0;
};

RecordPool<WadRecord> wad_pool;
RecordPool<WadDirRecord> wad_dir_pool;

template <typename Record> void* next_slot(RecordPool<Record>& pool) {
    using Block = typename RecordPool<Record>::Block;
    if (pool.released != nullptr) {
        void* slot = pool.released;
        allow(slot, sizeof(void*));
        std::memcpy(&pool.released, slot, sizeof(void*));
        return slot;
    }
    if (pool.unused_from == SLOTS_PER_BLOCK) {
        Block* block = new (std::nothrow) Block;
        if (block == nullptr) {
            return nullptr;
        }
        block->next = pool.blocks;
        pool.blocks = block;
        pool.unused_from = 0;
        forbid(block->slots, sizeof block->slots);
    }
    return pool.blocks->slots + pool.unused_from++ * RecordPool<Record>::STRIDE;
}

// A record with every field cleared.
template <typename Record> Record* take_record(RecordPool<Record>& pool) {
    void* slot = next_slot(pool);
    if (slot == nullptr) {
        out_of_memory();
    }
    allow(slot, sizeof(Record));
    ++pool.live;
    return new (slot) Record{};
}

// The blocks go back to the heap once the last record has come back, as at the end.
template <typename Record> void give_back(RecordPool<Record>& pool, Record* record) {
    if (record == nullptr) {
        return;
    }
    std::memcpy(static_cast<void*>(record), &pool.released, sizeof(void*));
    pool.released = record;
    forbid(record, sizeof(Record));
    if (--pool.live > 0) {
        return;
    }
    while (pool.blocks != nullptr) {
        auto* block = pool.blocks;
        pool.blocks = block->next;
        allow(block->slots, sizeof block->slots);
        delete block;
    }
    pool.unused_from = SLOTS_PER_BLOCK;
    pool.released = nullptr;
}

} // namespace

WadRecord* new_wad_record() {
    WadRecord* record = take_record(wad_pool);
    std::memset(record->description, ' ', DESCRIPTION_LENGTH);
    std::memset(record->short_name, ' ', SHORT_NAME_LENGTH);
    return record;
}

WadDirRecord* new_wad_dir_record() {
    return take_record(wad_dir_pool);
}

void release_record(WadRecord* record) {
    give_back(wad_pool, record);
}

void release_record(WadDirRecord* record) {
    give_back(wad_dir_pool, record);
}

void derive_short_name(WadRecord* record) {
    size_t length = std::strlen(record->file_name);
    size_t kept = length > 4 ? length - 4 : 0;
    if (kept > SHORT_NAME_LENGTH) {
        kept = SHORT_NAME_LENGTH;
    }
    std::memset(record->short_name, ' ', SHORT_NAME_LENGTH);
    std::memcpy(record->short_name, record->file_name, kept);
    record->short_name[SHORT_NAME_LENGTH] = '\0';
}

namespace {

// The catalogue compares names by the thousand, and mostly a name with its own bytes, as a
// line the program wrote holds them: those are taken as equal before the case is folded.
int compare_names(const char* first, const char* second) {
    return std::strcmp(first, second) == 0 ? 0 : compare_ignoring_case(first, second);
}

} // namespace

int compare_wad_directories(const WadRecord& first, const WadRecord& second) {
    if (first.drive != second.drive) {
        return first.drive < second.drive ? -1 : 1;
    }
    return compare_names(first.directory, second.directory);
}

int compare_wad_locations(const WadRecord& first, const WadRecord& second) {
    int order = compare_wad_directories(first, second);
    return order != 0 ? order : compare_names(first.file_name, second.file_name);
}

bool same_wad_location(const WadRecord& first, const WadRecord& second) {
    return compare_wad_locations(first, second) == 0;
}

bool has_any_map(const WadRecord* record) {
    return (record->maps_01_32 | record->maps_33_64 | record->maps_65_96 | record->maps_97_112) !=
           0;
}

void add_map(WadRecord* record, int number) {
    if (!is_map_number(number)) {
        return;
    }
    uint32_t bit = map_bit(number);
    if (number <= 32) {
        record->maps_01_32 |= bit;
    } else if (number <= 64) {
        record->maps_33_64 |= bit;
    } else if (number <= 96) {
        record->maps_65_96 |= bit;
    } else {
        record->maps_97_112 = static_cast<uint16_t>(record->maps_97_112 | bit);
    }
}

void add_maps_of(WadRecord* into, const WadRecord* from) {
    into->maps_01_32 |= from->maps_01_32;
    into->maps_33_64 |= from->maps_33_64;
    into->maps_65_96 |= from->maps_65_96;
    into->maps_97_112 = static_cast<uint16_t>(into->maps_97_112 | from->maps_97_112);
}

void clear_maps(WadRecord* record) {
    record->maps_01_32 = 0;
    record->maps_33_64 = 0;
    record->maps_65_96 = 0;
    record->maps_97_112 = 0;
}

void append_wad(WadRecord* record) {
    WadList& list = program_state.wads;
    list.items[list.count++] = record;
}

void remove_wad(int index) {
    WadList& list = program_state.wads;
    release_record(list.items[index]);
    for (int i = index; i + 1 < list.count; ++i) {
        list.items[i] = list.items[i + 1];
    }
    --list.count;
    list.items[list.count] = nullptr;
}
