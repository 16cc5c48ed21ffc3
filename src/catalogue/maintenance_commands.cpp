#include "catalogue/maintenance_commands.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/description_conversion.h"
#include "catalogue/sorting.h"
#include "catalogue/wad_analyser.h"
#include "catalogue/wad_files.h"
#include "catalogue/wad_records.h"
#include "driver/mouse.h"
#include "driver/program_state.h"
#include "platform/platform.h"
#include "screen/help_page.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"
#include "screen/wad_list_page.h"

#include <cstdio>
#include <cstring>

namespace {

// One line of a dialog: a text, or blanks of that width over an earlier text.
struct DialogLine {
    int16_t row;
    int16_t column;
    int16_t colour;
    const char* text; // nullptr: width blanks
    int16_t width;
};

constexpr DialogLine ASK_ARE_YOU_SURE = {18, 29, COLOUR_RED, "ARE YOU SURE YOU WANT TO", 0};
constexpr DialogLine ASK_DO_YOU_WANT = {18, 34, COLOUR_RED, "DO YOU WANT TO", 0};
constexpr DialogLine PRESS_Y = {22, 31, COLOUR_RED, "PRESS <Y> TO CONFIRM", 0};
constexpr DialogLine RESORT_QUESTION = {20, 32, COLOUR_LIGHT_RED, "RESORT THE FILES ?", 0};
constexpr DialogLine RESCAN_QUESTION = {20, 32, COLOUR_LIGHT_RED, "RESCAN THE FILES ?", 0};
constexpr DialogLine CONVERT_QUESTION = {20, 31, COLOUR_LIGHT_RED, "CONVERT FULL NAMES ?", 0};
constexpr DialogLine SORTING = {20, 32, COLOUR_LIGHT_RED, "    Sorting ...   ", 0};
constexpr DialogLine SEARCHING = {20, 32, COLOUR_LIGHT_RED, "   Searching ...  ", 0};
constexpr DialogLine WRITING_CATALOGUE = {20, 29, COLOUR_LIGHT_RED, "Writing WADINFOFILE ... ", 0};
constexpr DialogLine CONVERTING = {20, 31, COLOUR_LIGHT_RED, "   Converting ...   ", 0};
constexpr DialogLine CLEAR_PROMPT = {18, 29, COLOUR_RED, nullptr, 24};
constexpr DialogLine CLEAR_PRESS_Y = {22, 31, COLOUR_RED, nullptr, 20};
constexpr DialogLine CLEAR_WRITING = {20, 29, COLOUR_LIGHT_RED, nullptr, 24};
constexpr DialogLine CLEAR_CONVERTING = {20, 31, COLOUR_RED, nullptr, 20};

constexpr int16_t QUESTION_ROW = 20;
constexpr int16_t QUESTION_CENTRE = 40;

// The inside of the box, rows 16 to 24 from column 26, is blanked this wide; the delete
// blanks wider, the WAD page redrawn after it covers the rest.
constexpr int16_t ERASE_FIRST_ROW = 16;
constexpr int16_t ERASE_LAST_ROW = 24;
constexpr int16_t ERASE_COLUMN = 26;
constexpr int16_t ERASE_WIDTH = 32;
constexpr int16_t DELETE_ERASE_WIDTH = 39;

// Drive letter, colon, directory, backslash and file name.
constexpr size_t WAD_PATH_SIZE = 2 + PATH_TEXT_SIZE + 1 + sizeof(WadRecord::file_name);

void show(const DialogLine& line) {
    if (line.text != nullptr) {
        put_text(MARKER_NONE, line.row, line.column, line.colour, "%s", line.text);
    } else {
        put_text(MARKER_NONE, line.row, line.column, line.colour, "%*s", line.width, "");
    }
}

void open_dialog() {
    draw_dialog_box(DIALOG_TOP, DIALOG_LEFT, DIALOG_HEIGHT, DIALOG_WIDTH);
}

void erase_dialog(int16_t width) {
    for (int16_t row = ERASE_FIRST_ROW; row <= ERASE_LAST_ROW; ++row) {
        put_text(MARKER_NONE, row, ERASE_COLUMN, COLOUR_BLACK, "%*s", width, "");
    }
}

// Y goes on; any other key closes the box and the command ends with nothing changed.
bool confirmed() {
    if (confirm_key()) {
        return true;
    }
    erase_dialog(ERASE_WIDTH);
    draw_wad_page();
    mouse_show();
    return false;
}

void convert_every_description() {
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        convert_description(wads.items[i]);
    }
}

// "DELETE CASTLE ?", centred on the question row.
void show_delete_question(const WadRecord& wad) {
    char question[32];
    int length = std::snprintf(question, sizeof question, "DELETE %s", wad.short_name);
    while (length > 0 && question[length - 1] == ' ') {
        --length;
    }
    std::snprintf(question + length, sizeof question - static_cast<size_t>(length), " ?");
    length += 2;
    put_text(MARKER_NONE, QUESTION_ROW, static_cast<int16_t>(QUESTION_CENTRE - length / 2),
             COLOUR_LIGHT_RED, "%s", question);
}

// The directory a WAD of directory "." lies in, without drive letter and colon: the start
// directory on the start drive; on any other drive its current directory, which is where
// the scan found the WAD and which nothing has changed since.
bool current_directory_of(int drive, char* out, size_t size) {
    if (drive == 0 || drive == program_state.start_drive) {
        return std::snprintf(out, size, "%s", program_state.start_dir + 2) < static_cast<int>(size);
    }
    char current[PATH_TEXT_SIZE];
    return dos_get_current_dir(drive, current, sizeof current) &&
           std::snprintf(out, size, "%s", current + 2) < static_cast<int>(size);
}

// The full DOS name of the file the list entry names, with one backslash before the name.
bool wad_file_path(const WadRecord& wad, char* out, size_t size) {
    int drive = wad.drive != 0 ? wad.drive : program_state.start_drive;
    char directory[PATH_TEXT_SIZE];
    if (std::strcmp(wad.directory, ".") == 0) {
        if (!current_directory_of(wad.drive, directory, sizeof directory)) {
            return false;
        }
    } else {
        std::snprintf(directory, sizeof directory, "%s", wad.directory);
    }
    size_t length = std::strlen(directory);
    const char* separator = length > 0 && directory[length - 1] == '\\' ? "" : "\\";
    int written = std::snprintf(out, size, "%c:%s%s%s", static_cast<char>(64 + drive), directory,
                                separator, wad.file_name);
    return written > 0 && static_cast<size_t>(written) < size;
}

// Read-only files go too: the attributes are cleared first. No message reports a failure,
// nor a file that has left its directory since it was listed.
bool delete_wad_file(WadRecord& wad) {
    char path[WAD_PATH_SIZE];
    return follow_wad_file(&wad) && wad_file_path(wad, path, sizeof path) &&
           dos_set_attributes(path, 0) && dos_delete(path);
}

// The cursor keeps its position, which now names the WAD that followed; past the end of a
// shortened last page it goes back to the page's last WAD, and to 0 on a page left empty.
void keep_cursor_on_a_wad() {
    if (wad_at_position(program_state.wad_cursor) == nullptr) {
        program_state.wad_cursor = wads_on_page();
    }
}

} // namespace

void resort_files(bool toggle_key) {
    show(RESORT_QUESTION);
    show(PRESS_Y);
    if (!confirmed()) {
        return;
    }
    if (toggle_key) {
        program_state.sort_enabled = 1;
        program_state.sort_by_name = program_state.sort_by_name != 0 ? 0 : 1;
    }
    show(CLEAR_PROMPT);
    show(SORTING);
    show(CLEAR_PRESS_Y);
    follow_wad_files(0, program_state.wads.count);
    sort_wad_list();
    erase_dialog(ERASE_WIDTH);
    program_state.current_page = 0;
    program_state.wad_cursor = 0;
    draw_page_number();
    draw_page_arrows(HOVER_NONE);
    draw_wad_page();
    mouse_show();
}

void command_resort() {
    open_dialog();
    show(ASK_ARE_YOU_SURE);
    resort_files(true);
}

// The directories are not searched again: the same WADs, their selection kept, get their
// content, their descriptions and their catalogue lines anew.
void command_rescan() {
    open_dialog();
    show(ASK_ARE_YOU_SURE);
    show(RESCAN_QUESTION);
    show(PRESS_Y);
    if (!confirmed()) {
        return;
    }
    show(CLEAR_PROMPT);
    show(SEARCHING);
    show(CLEAR_PRESS_Y);
    for (int16_t i = 0; i < program_state.wads.count; ++i) {
        analyse_wad(i, true);
    }
    show(WRITING_CATALOGUE);
    write_catalogue(program_state.catalogue_name);
    convert_every_description();
    show(CLEAR_WRITING);
    show(ASK_DO_YOU_WANT);
    resort_files(false);
}

// Lasts for the run: the catalogue file keeps its form.
void command_convert_names() {
    open_dialog();
    show(ASK_ARE_YOU_SURE);
    show(CONVERT_QUESTION);
    show(PRESS_Y);
    if (!confirmed()) {
        return;
    }
    show(CLEAR_PROMPT);
    show(CONVERTING);
    show(CLEAR_PRESS_Y);
    program_state.no_full_name = program_state.no_full_name != 0 ? 0 : 1;
    convert_every_description();
    show(CLEAR_CONVERTING);
    show(ASK_DO_YOU_WANT);
    resort_files(false);
}

// The catalogue file keeps the WAD's line; the pages and their counter stay as they were.
void command_delete() {
    if (program_state.current_field != FIELD_WAD_LIST) {
        return;
    }
    WadRecord* wad = wad_at_position(program_state.wad_cursor);
    if (wad == nullptr) {
        return;
    }
    follow_wad_file(wad);
    int index = program_state.current_page * WADS_PER_PAGE + program_state.wad_cursor - 1;
    open_dialog();
    show(ASK_ARE_YOU_SURE);
    show_delete_question(*wad);
    show(PRESS_Y);
    if (!confirmed()) {
        return;
    }
    erase_dialog(DELETE_ERASE_WIDTH);
    if (delete_wad_file(*wad)) {
        remove_wad(index);
        keep_cursor_on_a_wad();
    }
    draw_wad_page();
    mouse_show();
}
