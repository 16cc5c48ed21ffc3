// The screen, keyboard and mouse behind the platform operations. Each screen's file defines
// its DisplayBackend (the headless machine, the window, the terminal); the no-display
// backend, for when no screen can be had, is platform_start.cpp's own. platform_start
// chooses one from the machine's settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum MouseSetting : uint8_t {
    MOUSE_SETTING_DEFAULT, // the backend decides: a driver where the screen has a pointer
    MOUSE_SETTING_OFF,
    MOUSE_SETTING_ON,
};

// The VELMORA_ settings once checked; host paths are absolute.
struct MachineSettings {
    MouseSetting mouse = MOUSE_SETTING_DEFAULT;
    bool vga_graphics = true; // false: the display refuses the graphics mode
    std::string input_path;   // the headless input script; empty for none
    std::string screen_path;  // where the headless page is written; empty for none
    std::string start_dir;    // the host's current directory at start
};

struct DisplayBackend {
    // Takes the settings for a fresh machine; ends the process itself on a bad input.
    void (*start)(const MachineSettings& settings);
    // Gives the host back as it was (a terminal, a window) before the process ends.
    void (*stop)();

    bool (*enter_graphics)(); // false: the mode is refused and the text mode stays
    void (*leave_graphics)();
    void (*clear)();
    // Row 1 to 30, column 1 to 80; the caller keeps within the page.
    void (*put_cell)(int row, int column, uint8_t byte, uint8_t colour);
    // A run of cells of one colour from a column on, all within the page; nullptr for a
    // screen that takes them cell by cell.
    void (*put_run)(int row, int column, const uint8_t* bytes, size_t length, uint8_t colour);

    bool (*key_ready)();
    uint16_t (*read_key)(); // waits for a key as the BIOS does, then takes it

    uint16_t (*mouse_reset)();
    void (*mouse_show)();
    void (*mouse_hide)();
    void (*mouse_status)(uint16_t* buttons, uint16_t* x, uint16_t* y);
};

// The driver's cursor flag: -1 hidden at reset, shown while 0.
constexpr int MOUSE_CURSOR_HIDDEN = -1;

inline void mouse_cursor_show(int& flag) {
    if (flag < 0) {
        ++flag;
    }
}

inline void mouse_cursor_hide(int& flag) {
    --flag;
}

constexpr uint16_t MOUSE_DRIVER_INSTALLED = 0xFFFF;
constexpr uint16_t MOUSE_START_X = 320;
constexpr uint16_t MOUSE_START_Y = 240;

// The backend platform_start chose.
const DisplayBackend& active_backend();

// Resets the text position and colour for a fresh machine.
void vga_reset();

// A host path taken from base_dir unless it is absolute already.
inline std::string host_path_from(const std::string& base_dir, const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    return base_dir + "/" + path;
}
