// Libraries opened at run time, when the part of the platform that needs them is first
// used: a start on the headless machine then loads none of them.
#pragma once

#include <cstddef>
#include <string>

// One function or variable of a library and the pointer that receives its address.
struct LibrarySymbol {
    const char* name;
    void** slot;
};

template <typename Symbol> void** library_slot(Symbol*& pointer) {
    return reinterpret_cast<void**>(&pointer);
}

// Opens the library for the rest of the process and fills every slot; false, with the
// reason in *error, when it cannot be opened or lacks a symbol.
bool load_library(const char* library, const LibrarySymbol* symbols, size_t count,
                  std::string* error);

// The table of a library, loaded on the first call that needs it: nullptr, with the reason
// in *error, while it cannot be.
template <typename Table>
const Table* library_table(Table& table, bool& loaded, bool (*load)(std::string* error),
                           std::string* error) {
    if (!loaded) {
        loaded = load(error);
    }
    return loaded ? &table : nullptr;
}
