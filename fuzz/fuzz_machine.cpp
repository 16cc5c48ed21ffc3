#include "fuzz_machine.h"

#include "catalogue/wad_records.h"
#include "driver/fatal_exit.h"
#include "driver/program_state.h"
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The platform's exit, as every fatal error reaches it: the streams are closed as the real
// one closes them, and the harness takes over.
extern "C" [[noreturn]] void __wrap__Z13platform_exiti(int code) {
    dos_close_all();
    throw FuzzExit{code};
}

namespace {

struct FuzzDrives {
    fs::path root;
    std::string c;
    std::string d;
};

FuzzDrives make_drives() {
    FuzzDrives drives;
    drives.root = fs::temp_directory_path() / ("velmora-fuzz-" + std::to_string(getpid()));
    fs::remove_all(drives.root);
    drives.c = (drives.root / "c").string();
    drives.d = (drives.root / "d").string();
    fs::create_directories(drives.c);
    fs::create_directories(drives.d);
    fs::current_path(drives.c);
    setenv("VELMORA_DRIVES", ("C=" + drives.c + ";D=" + drives.d).c_str(), 1);
    setenv("VELMORA_DISPLAY", "headless", 1);
    // The catalogue's notes go with the drives, never to the user's state directory.
    setenv("XDG_STATE_HOME", (drives.root / "state").string().c_str(), 1);
    unsetenv("VELMORA_INPUT");
    unsetenv("VELMORA_SCREEN");
    // The temporary drives go with the process.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("velmora-fuzz-" + std::to_string(getpid())),
                       ignored);
    });
    return drives;
}

const FuzzDrives& drives() {
    static const FuzzDrives made = make_drives();
    return made;
}

// As start-up does before any reader runs.
void start_machine() {
    fs::current_path(drives().c);
    platform_start();
    reset_program_state();
    dos_get_current_dir(0, program_state.start_dir, sizeof program_state.start_dir);
    program_state.start_drive = static_cast<int16_t>(dos_get_drive());
}

} // namespace

const std::string& fuzz_drive_c() {
    return drives().c;
}

void fuzz_write_file(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(fs::path(drives().c) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void fuzz_run(void (*body)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
    start_machine();
    try {
        body(data, size);
    } catch (const FuzzExit&) {
        // The program ended, as it may on any input.
    }
    release_all();
}

void fuzz_add_wad(int8_t drive, const char* directory, const char* file_name) {
    WadRecord* record = new_wad_record();
    record->drive = drive;
    std::snprintf(record->directory, sizeof record->directory, "%s", directory);
    std::snprintf(record->file_name, sizeof record->file_name, "%s", file_name);
    derive_short_name(record);
    append_wad(record);
}
