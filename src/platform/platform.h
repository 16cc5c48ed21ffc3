// The machine the program runs on, as DOS, the BIOS and the VGA card show it.
//
// Everything outside src/platform sees only what this header declares: drive numbers
// (1 = A), backslash paths with upper-case 8.3 names, DOS file attributes, BIOS key values
// (scan code in the high byte, character in the low byte), mouse pixels of the 640 by 480
// page and an 80 by 30 grid of code page 437 bytes in 16 colours. How these are produced on
// the host (directories mapped as drives, the headless machine, a window or a terminal) is
// the platform's own business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------------------
// Names and words as DOS compares them: only the letters a to z have an upper case.

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares as the upper-case texts would compare, byte by unsigned byte: below 0, 0 when
// the two are equal ignoring case, above 0.
constexpr int compare_ignoring_case(const char* first, const char* second) {
    for (; *first != '\0' && ascii_upper(*first) == ascii_upper(*second); ++first, ++second) {
    }
    return static_cast<unsigned char>(ascii_upper(*first)) -
           static_cast<unsigned char>(ascii_upper(*second));
}

constexpr bool same_ignoring_case(const char* first, const char* second) {
    return compare_ignoring_case(first, second) == 0;
}

// The first length characters of both texts, which hold at least that many.
constexpr bool same_start_ignoring_case(const char* first, const char* second, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (ascii_upper(first[i]) != ascii_upper(second[i])) {
            return false;
        }
    }
    return true;
}

constexpr bool same_ignoring_case(std::string_view first, std::string_view second) {
    return first.size() == second.size() &&
           same_start_ignoring_case(first.data(), second.data(), first.size());
}

// ---------------------------------------------------------------------------------------
// Drive letters and DOS text: the small rules every reader of the drives shares.

// Drive 1 is A.
constexpr char drive_letter(int drive) {
    return static_cast<char>('A' + drive - 1);
}

// The drive of a letter in either case; 0 for anything but a letter.
constexpr int drive_number(char letter) {
    char upper = ascii_upper(letter);
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' + 1 : 0;
}

// A DOS text file ends at its first Ctrl-Z.
constexpr char DOS_END_OF_TEXT = 0x1A;

constexpr std::string_view text_before_end_of_text(std::string_view bytes) {
    return bytes.substr(0, bytes.find(DOS_END_OF_TEXT));
}

// White space between the words of a DOS text: the space and the controls tab to carriage
// return.
constexpr bool is_dos_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// ---------------------------------------------------------------------------------------
// Machine start and end

// Reads the machine's settings (the VELMORA_ environment variables) and sets up the
// drives, the display backend, the keyboard and the mouse driver. A bad setting ends the
// process with a one-line message naming it and exit code 1; a bad headless input script
// ends it with exit code 3. Calling it again starts a fresh machine (tests rely on this).
void platform_start();

// What the program does when a quit signal (SIGINT, SIGTERM, SIGHUP) arrives during its
// text-mode start-up on a screen that catches them (the window, the terminal): the action
// is taken at the next call of the drive, file or console services, never while a file is
// being written. Once the page is shown, the screen reports a quit signal as the Escape key.
void platform_on_start_up_quit(void (*action)());

// Ends the process with the given exit code. Streams still open are closed first, as DOS
// does when a program ends; a write still in progress is abandoned.
[[noreturn]] void platform_exit(int code);

// ---------------------------------------------------------------------------------------
// Standard output and standard error (unbuffered for the program's purposes: each call's
// text is out before the call returns).

void con_write_stdout(const char* text);
void con_write_stderr(const char* text);

// ---------------------------------------------------------------------------------------
// Drives and directories (DOS interrupt 0x21 services)

constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// The current drive, 1 = A.
int dos_get_drive();

// Selects the current drive. A drive that does not exist leaves the current drive as it
// was; the caller reads the drive back to find out, as under DOS.
void dos_set_drive(int drive);

// The current directory of a drive (0 = the current drive, 1 = A), written with its drive
// letter, a colon and a backslash, for example "C:\GAMES\DOOM2". False when the drive does
// not exist or the text does not fit in size bytes.
bool dos_get_current_dir(int drive, char* out, size_t size);

// Changes the current directory. A path that begins with a drive letter and a colon
// changes the current directory of that drive, without selecting it. False when the
// directory does not exist; the current directory then stays as it was.
bool dos_change_dir(const char* path);

// One match of a directory search.
struct DosFindData {
    char name[13];      // upper-case 8.3 name, for example "MYLEVEL.WAD"
    uint8_t attributes; // DOS_ATTR_ bits
    uint32_t size;      // file size in bytes (0 for a directory)
    uint32_t
        identity;   // the file itself for the whole run (see dos_file_name_now); 0 for a directory
    int16_t search; // the platform's handle of the search; not for the caller
    int16_t position; // the platform's position in the search; not for the caller
};

// Searches a directory for names matching a DOS pattern ("*.WAD", "*.*", optionally with
// a directory in front). Normal, read-only and archive files always match; hidden, system
// and directory entries only when their bit is in attribute_mask. Matches come in byte
// order of their DOS names. False when nothing (more) matches.
bool dos_find_first(const char* pattern, uint8_t attribute_mask, DosFindData* found);
bool dos_find_next(DosFindData* found);

// dos_find_next for a caller that wants only the directories of the rest of a search (one
// that asked for directories): the next match that is a directory, the files before it
// passed over without being looked at.
bool dos_find_next_directory(DosFindData* found);

// A file keeps the identity a search gave it for the whole run, whatever name it has or
// loses: the host's names of long-named files are aliases numbered in the order the host
// lists a directory, and they move when that directory changes. This is the name the file
// has now in the directory (a DOS path, such as "C:." or "D:\WADS"), as a fresh look at
// the directory names it; false when the directory holds the file no longer.
bool dos_file_name_now(const char* directory, uint32_t identity,
                       char (&name)[sizeof DosFindData::name]);

// dos_file_name_now for count files of one directory with one look at it: names[i] is the
// name of identities[i], empty for a file the directory holds no longer. False, with every
// name empty, when the directory cannot be read.
bool dos_file_names_now(const char* directory, const uint32_t* identities, int count,
                        char (*names)[sizeof DosFindData::name]);

// False when the file cannot lie in the directory at all, being on another device than the
// directory is now: a disk mounted again may come back under another device number, and an
// identity from before then says nothing about its files.
bool dos_file_may_lie_in(const char* directory, uint32_t identity);

// Sets a file's attributes (0 = none: no longer read-only).
bool dos_set_attributes(const char* path, uint8_t attributes);

// Deletes a file. Fails on a read-only file, as DOS does.
bool dos_delete(const char* path);

// ---------------------------------------------------------------------------------------
// Stream files

enum DosOpenMode : uint8_t {
    DOS_READ_TEXT,   // carriage return before line feed dropped, Ctrl-Z ends the file
    DOS_READ_BINARY, // bytes as they are
    DOS_WRITE_TEXT,  // created or emptied; line feed written as carriage return, line feed
    // As DOS_WRITE_TEXT, for a file made again on every run: complete when closed, but not
    // forced to the disk, so a crash of the host soon after may lose it.
    DOS_WRITE_TEXT_UNSYNCED,
};

struct DosFile;

constexpr int DOS_EOF = -1;

// Opens a file; nullptr when it cannot be opened (or, for writing, cannot be created: a
// read-only file cannot be created over). A file opened for writing replaces the old one
// only when it is closed after every byte was written; until then the old file is as it
// was.
DosFile* dos_open(const char* path, DosOpenMode mode);

// The next byte (0 to 255), or DOS_EOF at the end of the file or on a read error.
int dos_getc(DosFile* file);

// Reads up to size bytes; returns how many were read.
size_t dos_read(DosFile* file, void* buffer, size_t size);

// Moves the read position to offset bytes from the start of the file.
bool dos_seek(DosFile* file, uint32_t offset);

// Writes text to a file opened for writing. False once any write has failed (a full disk,
// an I/O error); later writes then fail too.
bool dos_write(DosFile* file, const char* text, size_t length);
bool dos_printf(DosFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closes a file. For a file opened for writing: true only when every byte was written and
// the file took the place of the old one (with DOS_WRITE_TEXT: and the file and its
// directory entry reached the disk); on false the old file is as it was and nothing is
// left behind, except when only the directory's sync failed: the new file then stands. From the
// opening of the first file for writing to the closing of the last, quit signals wait, so that none
// can end the program with a file half made.
bool dos_close(DosFile* file);

// Closes every open file; writes not yet closed are abandoned (the old files stay).
void dos_close_all();

// ---------------------------------------------------------------------------------------
// Notes about a file of the drives, kept on the host beside the machine, never on the drives
// (a file there would be listed, and would renumber the aliases of its directory). They
// say which file each line of that file named when it was last written.

// One line's note: the number the caller finds the line by (the key, such as a hash of the
// line's text that names the file), and that file.
struct DosFileNote {
    uint64_t key;
    uint32_t identity; // as DosFindData::identity
};

// The notes kept for the file at the DOS path, at most capacity of them: how many were
// read. 0 when none are kept for it, or they cannot be read whole.
int dos_read_file_notes(const char* path, DosFileNote* notes, int capacity);

// Keeps these notes for the file at the DOS path in place of those kept before. False when
// they cannot be kept; nothing else depends on them.
bool dos_keep_file_notes(const char* path, const DosFileNote* notes, int count);

// ---------------------------------------------------------------------------------------
// BIOS keyboard (interrupt 0x16)

// The scan codes of the keys by their place on the US keyboard.
constexpr uint8_t SCAN_ESCAPE = 0x01;
constexpr uint8_t SCAN_BACKSPACE = 0x0E;
constexpr uint8_t SCAN_TAB = 0x0F;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_KEYPAD_STAR = 0x37;
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_F1 = 0x3B;
constexpr uint8_t SCAN_F5 = 0x3F;
constexpr uint8_t SCAN_F7 = 0x41;
constexpr uint8_t SCAN_F8 = 0x42;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_HOME = 0x47; // keypad 7
constexpr uint8_t SCAN_UP = 0x48;   // keypad 8
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_KEYPAD_MINUS = 0x4A;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr uint8_t SCAN_KEYPAD_5 = 0x4C;
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_KEYPAD_PLUS = 0x4E;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr uint8_t SCAN_INSERT = 0x52;
constexpr uint8_t SCAN_DELETE = 0x53; // keypad decimal point
constexpr uint8_t SCAN_F11 = 0x57;
constexpr uint8_t SCAN_F12 = 0x58;
constexpr uint8_t SCAN_SLASH = 0x35;
// The BIOS reports F11 and F12 with codes of their own, not their keyboard scan codes.
constexpr uint8_t BIOS_CODE_F11 = 0x85;
constexpr uint8_t BIOS_CODE_F12 = 0x86;

// A key's BIOS value: scan code in the high byte, character in the low byte.
constexpr uint16_t bios_key(uint8_t scan, char character = '\0') {
    return static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(character));
}

constexpr uint8_t bios_scan_code(uint16_t key) {
    return static_cast<uint8_t>(key >> 8);
}

constexpr uint16_t BIOS_KEY_ESCAPE = bios_key(SCAN_ESCAPE, '\x1B');

// True when a key is waiting; the key stays waiting.
bool bios_key_ready();

// Takes the next key, waiting for one when none is ready: scan code in the high byte,
// character in the low byte (0 for function and cursor keys).
uint16_t bios_read_key();

// ---------------------------------------------------------------------------------------
// DOS mouse driver (interrupt 0x33, functions 0 to 3)

// Function 0: 0 when no driver or no mouse is installed, 0xFFFF when one is.
uint16_t mouse_driver_reset();
// Functions 1 and 2. The driver keeps a cursor flag that starts at -1 (hidden): show adds
// one up to 0, hide takes one away; the cursor is visible while the flag is 0.
void mouse_driver_show();
void mouse_driver_hide();
// Function 3: button bits (bit 0 left, bit 1 right) and the position in pixels of the
// 640 by 480 page.
void mouse_driver_status(uint16_t* buttons, uint16_t* x, uint16_t* y);

// ---------------------------------------------------------------------------------------
// VGA display

constexpr int VGA_ROWS = 30;
constexpr int VGA_COLUMNS = 80;

// Switches to the 640 by 480, 16-colour graphics mode and clears it. False when the
// display cannot take the mode (the text mode stays).
bool vga_set_graphics_mode();

// Restores the default text mode.
void vga_set_text_mode();

// Clears the page (spaces in colour 0).
void vga_clear();

// Moves the text position to a cell, row 1 to 30 and column 1 to 80.
void vga_set_position(int row, int column);

// Sets the colour of the text written next, 0 to 15.
void vga_set_colour(uint8_t colour);

// Writes one byte's glyph at the text position in the current colour and moves the text
// position one column right. A character past column 80 is dropped.
void vga_write_char(uint8_t byte);

// Writes length bytes as that many vga_write_char calls would, in one call.
void vga_write_text(const char* bytes, size_t length);

// ---------------------------------------------------------------------------------------
// WAD titles (VELMORA_TITLES): what a player calls a WAD, which the page may show in place
// of the description the program wrote. Nothing DOS offers; the host knows it.

constexpr size_t WAD_TITLE_SIZE = 256;

// True when the machine's setting VELMORA_TITLES is 1.
bool machine_shows_titles();

// The title of a WAD file as code page 437 text, cut to 255 bytes: the first Title field of
// the text file beside it (its host name with the extension .txt in any case), else, when
// DOS reaches the file by an alias, its host name without the extension. The file is the one
// of the identity (DosFindData::identity) in the DOS directory ("C:.", "D:\WADS"), or, for
// identity 0, the one the name stands for there. False when the file has no title, or is
// not there.
bool dos_wad_title(const char* directory, const char* name, uint32_t identity,
                   char title[WAD_TITLE_SIZE]);
