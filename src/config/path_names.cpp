/*
 * Brings a path as typed into 8.3 form in a single walk from left to right. normalize_path finds
 * where each component ends and deals with a drive colon itself, while append_component cuts and
 * checks the text between separators. The first fault stops the walk, and out then keeps whatever
 * was appended up to there.
 */
#include "config/path_names.h"

#include <cstring>
#include <string>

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

// An overlong result is cut at 255 characters without a fault. Even a count of 0 writes the
// terminator.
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

// strchr also finds the list's own terminator, so '\0' has to be ruled out first.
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
            // The first full stop sends out the base name, the extension follows after the loop:
            // LONGDIRNAME.TEXT becomes LONGDIRN.TEX. In ".." the base is empty and the second stop
            // is appended as the extension.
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

bool invalid_drive_name(const char* path, int colon, ConfigFault& fault) {
    return config_fault(fault, "\nERROR - Invalid drivename " +
                                   std::string(path, static_cast<size_t>(colon + 1)) + "\n");
}

bool invalid_name(const char* path, ConfigFault& fault) {
    return config_fault(fault, "\nERROR - Invalid name " + std::string(path) + "\n");
}

} // namespace

bool normalize_path(const char* path, char out[PATH_TEXT_SIZE], ConfigFault& fault) {
    PathBuilder result{out, 0};
    // This empties out before path is read, so the two must not share a buffer.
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
                return invalid_name(path, fault);
            }
            // end counts from the start of path: GAMES:X has its colon at 5, not 1, and is
            // refused.
            if (end != 1 || !is_ascii_letter(path[0])) {
                return invalid_drive_name(path, end, fault);
            }
            colon_seen = true;
            append_text(result, path, 2);
            if (path[2] == '\0') {
                return true;
            }
            // A root keeps its backslash. The code below would drop it as a trailing one and leave
            // C:, which to DOS is the drive's current directory.
            if (path[2] == '\\' && path[3] == '\0') {
                append_char(result, '\\');
                return true;
            }
            start = end + 1;
            continue;
        }
        bool last = path[end] == '\0' || path[end + 1] == '\0';
        if (!append_component(result, path + start, end - start)) {
            return invalid_name(path, fault);
        }
        if (last) {
            break;
        }
        append_char(result, '\\');
        start = end + 1;
    }
    // A lone backslash arrives here as one empty component; without this the root would come out
    // as an empty string.
    if (result.length == 0 && path[0] == '\\') {
        append_char(result, '\\');
    }
    return true;
}
