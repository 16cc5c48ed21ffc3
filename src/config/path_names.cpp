#include "config/path_names.h"

#include "run/fatal_exit.h"

#include <cstring>

namespace {

constexpr int PATH_NAME_SHOWN_MAX = 8;
constexpr int PATH_EXTENSION_SHOWN_MAX = 3;

// Characters DOS refuses in a file or directory name.
constexpr char PATH_FORBIDDEN_CHARACTERS[] = "'(),/;=[]";

// The result grows only here, so no input, however long, can write past the buffer.
struct PathBuilder {
    char* text;
    int length;
};

void append_text(PathBuilder& result, const char* text, int count) {
    for (int i = 0; i < count && result.length < PATH_TEXT_SIZE - 1; ++i) {
        result.text[result.length++] = text[i];
    }
    result.text[result.length] = '\0';
}

void append_char(PathBuilder& result, char character) {
    append_text(result, &character, 1);
}

bool is_separator(char character) {
    return character == '\\' || character == ':';
}

bool is_ascii_letter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool is_forbidden(char character) {
    return character != '\0' && std::strchr(PATH_FORBIDDEN_CHARACTERS, character) != nullptr;
}

int min_int(int a, int b) {
    return a < b ? a : b;
}

// Cuts one component to 8.3 and appends it; false when the component holds a character
// DOS refuses or a second full stop outside "..". Every character is examined, also those
// that are cut off, so a fault cannot hide behind the cut.
bool append_component(PathBuilder& result, const char* component, int length) {
    bool valid = true;
    bool parent = length == 2 && component[0] == '.' && component[1] == '.';
    int extension_start = -1;
    for (int i = 0; i < length; ++i) {
        char character = component[i];
        if (is_forbidden(character)) {
            valid = false;
        } else if (character == '.' && extension_start < 0) {
            append_text(result, component, min_int(i, PATH_NAME_SHOWN_MAX));
            append_char(result, '.');
            extension_start = i + 1;
        } else if (character == '.' && !parent) {
            valid = false;
        }
    }
    if (extension_start < 0) {
        append_text(result, component, min_int(length, PATH_NAME_SHOWN_MAX));
    } else {
        append_text(result, component + extension_start,
                    min_int(length - extension_start, PATH_EXTENSION_SHOWN_MAX));
    }
    return valid;
}

[[noreturn]] void invalid_drive_name(const char* path, int colon) {
    fatal_exit(1, "\nERROR - Invalid drivename %.*s\n", colon + 1, path);
}

[[noreturn]] void invalid_name(const char* path) {
    fatal_exit(1, "\nERROR - Invalid name %s\n", path);
}

} // namespace

void normalize_path(const char* path, char out[PATH_TEXT_SIZE]) {
    PathBuilder result{out, 0};
    out[0] = '\0';
    bool colon_seen = false;
    int start = 0;
    while (true) {
        int end = start;
        while (path[end] != '\0' && !is_separator(path[end])) {
            ++end;
        }
        if (path[end] == ':') {
            if (colon_seen) {
                invalid_name(path);
            }
            if (end != 1 || !is_ascii_letter(path[0])) {
                invalid_drive_name(path, end);
            }
            colon_seen = true;
            append_text(result, path, 2);
            if (path[2] == '\0') {
                return;
            }
            if (path[2] == '\\' && path[3] == '\0') {
                append_char(result, '\\');
                return;
            }
            start = end + 1;
            continue;
        }
        bool last = path[end] == '\0' || path[end + 1] == '\0';
        if (!append_component(result, path + start, end - start)) {
            invalid_name(path);
        }
        if (last) {
            break;
        }
        append_char(result, '\\');
        start = end + 1;
    }
    if (result.length == 0 && path[0] == '\\') {
        append_char(result, '\\');
    }
}
