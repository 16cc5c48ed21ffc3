/*
 * Loads SDL at run time and hands out one shared table of its functions, so a host without the
 * library gets a null result and a reason instead of a program that cannot start. The first
 * successful call fills the table and later calls return it at once. A failure is not remembered:
 * the next call tries again.
 */
#include "platform/sdl_library.h"

#include <dlfcn.h>

namespace {

constexpr const char* SDL_LIBRARY_NAME = "libSDL2-2.0.so.0";

SdlLibrary sdl_functions;
bool sdl_loaded = false;

struct SdlSymbol {
    const char* name;
    void** slot;
};

// Takes the pointer by reference, so the slot is the table's own member and not a copy. The cast
// lets one loop store dlsym results for functions of different signatures.
template <typename Function> void** slot_of(Function*& pointer) {
    return reinterpret_cast<void**>(&pointer);
}

// Stops at the first missing symbol and names it in *error. Slots filled before it keep their
// values, so the table may be used only after a true result.
bool resolve_all(void* handle, std::string* error) {
    SdlLibrary& f = sdl_functions;
    const SdlSymbol symbols[] = {
        {"SDL_Init", slot_of(f.Init)},
        {"SDL_Quit", slot_of(f.Quit)},
        {"SDL_GetError", slot_of(f.GetError)},
        {"SDL_GetCurrentVideoDriver", slot_of(f.GetCurrentVideoDriver)},
        {"SDL_SetHintWithPriority", slot_of(f.SetHintWithPriority)},
        {"SDL_CreateWindow", slot_of(f.CreateWindow)},
        {"SDL_DestroyWindow", slot_of(f.DestroyWindow)},
        {"SDL_HideWindow", slot_of(f.HideWindow)},
        {"SDL_SetWindowMinimumSize", slot_of(f.SetWindowMinimumSize)},
        {"SDL_CreateRenderer", slot_of(f.CreateRenderer)},
        {"SDL_DestroyRenderer", slot_of(f.DestroyRenderer)},
        {"SDL_RenderSetLogicalSize", slot_of(f.RenderSetLogicalSize)},
        {"SDL_RenderSetIntegerScale", slot_of(f.RenderSetIntegerScale)},
        {"SDL_SetRenderDrawColor", slot_of(f.SetRenderDrawColor)},
        {"SDL_RenderClear", slot_of(f.RenderClear)},
        {"SDL_RenderCopy", slot_of(f.RenderCopy)},
        {"SDL_RenderPresent", slot_of(f.RenderPresent)},
        {"SDL_CreateTexture", slot_of(f.CreateTexture)},
        {"SDL_DestroyTexture", slot_of(f.DestroyTexture)},
        {"SDL_UpdateTexture", slot_of(f.UpdateTexture)},
        {"SDL_PollEvent", slot_of(f.PollEvent)},
        {"SDL_WaitEventTimeout", slot_of(f.WaitEventTimeout)},
        {"SDL_ShowCursor", slot_of(f.ShowCursor)},
    };
    for (const SdlSymbol& symbol : symbols) {
        *symbol.slot = dlsym(handle, symbol.name);
        if (*symbol.slot == nullptr) {
            *error = std::string(SDL_LIBRARY_NAME) + " lacks " + symbol.name;
            return false;
        }
    }
    return true;
}

} // namespace

const SdlLibrary* sdl_library(std::string* error) {
    if (sdl_loaded) {
        return &sdl_functions;
    }
    // Kept open for the rest of the process: SDL leaves threads and handlers behind.
    void* handle = dlopen(SDL_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and kept; it may also return
        // null, which must not reach the string assignment.
        const char* reason = dlerror();
        *error = reason != nullptr ? reason : SDL_LIBRARY_NAME;
        return nullptr;
    }
    if (!resolve_all(handle, error)) {
        // Closing can leave the filled slots pointing into an unloaded library. sdl_loaded is
        // still false here, so the table is not handed out before a later call resolves every slot
        // again.
        dlclose(handle);
        return nullptr;
    }
    sdl_loaded = true;
    return &sdl_functions;
}
