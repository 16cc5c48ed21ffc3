/*
 * Binds the SDL2 functions at run time: a table pairs each symbol name with a slot in one static
 * struct of function pointers, and callers reach SDL through that struct. The shared helpers do
 * the opening and the lookup; what is kept here is the library's name, the table and the loaded
 * flag.
 */
#include "platform/screens/sdl_library.h"

#include "platform/host/shared_library.h"

#include <iterator>

namespace {

// The soname that programs load at run time; the bare libSDL2.so usually comes only with the
// development package.
constexpr const char* SDL_LIBRARY_NAME = "libSDL2-2.0.so.0";

// Static storage, so every pointer is null until load_sdl has run.
SdlLibrary sdl_functions;
bool sdl_loaded = false;

// Kept open for the rest of the process: SDL leaves threads and handlers behind.
bool load_sdl(std::string* error) {
    SdlLibrary& f = sdl_functions;
    // The compiler can't check a name against its slot: a mismatched pair would call one function
    // through another's signature. A new function needs a member in SdlLibrary and a row here.
    const LibrarySymbol symbols[] = {
        {"SDL_Init", library_slot(f.Init)},
        {"SDL_Quit", library_slot(f.Quit)},
        {"SDL_GetError", library_slot(f.GetError)},
        {"SDL_GetCurrentVideoDriver", library_slot(f.GetCurrentVideoDriver)},
        {"SDL_SetHintWithPriority", library_slot(f.SetHintWithPriority)},
        {"SDL_CreateWindow", library_slot(f.CreateWindow)},
        {"SDL_DestroyWindow", library_slot(f.DestroyWindow)},
        {"SDL_HideWindow", library_slot(f.HideWindow)},
        {"SDL_SetWindowMinimumSize", library_slot(f.SetWindowMinimumSize)},
        {"SDL_CreateRenderer", library_slot(f.CreateRenderer)},
        {"SDL_DestroyRenderer", library_slot(f.DestroyRenderer)},
        {"SDL_RenderSetLogicalSize", library_slot(f.RenderSetLogicalSize)},
        {"SDL_RenderSetIntegerScale", library_slot(f.RenderSetIntegerScale)},
        {"SDL_SetRenderDrawColor", library_slot(f.SetRenderDrawColor)},
        {"SDL_RenderClear", library_slot(f.RenderClear)},
        {"SDL_RenderCopy", library_slot(f.RenderCopy)},
        {"SDL_RenderPresent", library_slot(f.RenderPresent)},
        {"SDL_CreateTexture", library_slot(f.CreateTexture)},
        {"SDL_DestroyTexture", library_slot(f.DestroyTexture)},
        {"SDL_UpdateTexture", library_slot(f.UpdateTexture)},
        {"SDL_PollEvent", library_slot(f.PollEvent)},
        {"SDL_WaitEventTimeout", library_slot(f.WaitEventTimeout)},
        {"SDL_PushEvent", library_slot(f.PushEvent)},
        {"SDL_ShowCursor", library_slot(f.ShowCursor)},
    };
    return load_library(SDL_LIBRARY_NAME, symbols, std::size(symbols), error);
}

} // namespace

const SdlLibrary* sdl_library(std::string* error) {
    return library_table(sdl_functions, sdl_loaded, load_sdl, error);
}
