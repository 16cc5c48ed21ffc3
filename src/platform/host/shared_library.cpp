#include "platform/host/shared_library.h"

#include <dlfcn.h>

bool load_library(const char* library, const LibrarySymbol* symbols, size_t count,
                  std::string* error) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = reason != nullptr ? reason : library;
        return false;
    }
    // The symbols of the libraries it depends on are found through it as well.
    for (size_t i = 0; i < count; ++i) {
        *symbols[i].slot = dlsym(handle, symbols[i].name);
        if (*symbols[i].slot == nullptr) {
            *error = std::string(library) + " lacks " + symbols[i].name;
            dlclose(handle);
            return false;
        }
    }
    return true;
}
