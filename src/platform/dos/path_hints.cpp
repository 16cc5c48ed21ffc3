/*
 * Turns a failed look-up of a DOS directory or drive into one line that tells the user what does
 * exist there. A failure is first held as pending, moves to of_message when a message is written,
 * and is then given out once as text. The line is worked out only when it is asked for, so a
 * failure that is forgotten costs no directory search. One new failure replaces the last, and the
 * calls share this state without any locking.
 */
#include "platform/dos/path_hints.h"

#include "platform/dos/host_drives.h"
#include "platform/platform.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int DRIVE_COUNT = 26;

struct PathFailure {
    std::string directory; // a full DOS path, "C:\MY MAPS"; "" for none
    int drive = 0;         // a drive that is not mapped; 0 for none
};

// The latest failure, which no message has been written for yet.
PathFailure pending;
PathFailure of_message;

// Drives are numbered from 1 here, so that 0 can stand for none.
std::string drive_text(int drive) {
    return std::string(1, drive_letter(drive)) + ":";
}

// The path from the drive's root, as DOS would take it from the current directory.
std::string full_path(const std::string& path) {
    std::string upper_path;
    for (char c : path) {
        upper_path += ascii_upper(c);
    }
    // "c:maps" splits into "C:" and "MAPS"; without a drive, the current one is put in front.
    bool has_drive = upper_path.size() >= 2 && upper_path[1] == ':';
    std::string drive = has_drive ? upper_path.substr(0, 2) : drive_text(dos_get_drive());
    std::string rest = has_drive ? upper_path.substr(2) : upper_path;
    if (!rest.empty() && rest[0] == '\\') {
        return drive + rest;
    }
    char dir[PATH_MAX];
    // A relative name starts from that drive's own current directory, or from its root when none
    // can be had.
    std::string base =
        dos_get_current_dir(drive[0] - 'A' + 1, dir, sizeof dir) ? dir : drive + "\\";
    return base + (base.back() == '\\' ? "" : "\\") + rest;
}

// The fewest letters to insert, delete or replace to turn one name into the other, kept in a
// single row of the usual table. "AB" against "B" starts with the row 0 1, goes on to 1 1 and ends
// with 2 1, so the distance is 1.
size_t edit_distance(const std::string& first, const std::string& second) {
    std::vector<size_t> row(second.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= first.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= second.size(); ++j) {
            // The old value is saved before it is overwritten, as the next column needs it as its
            // diagonal.
            size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (first[i - 1] == second[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[second.size()];
}

// The DOS names of the directories in dir that come closest to name, in byte order.
std::vector<std::string> nearest_names(const std::string& dir, const std::string& name) {
    std::vector<std::string> nearest;
    size_t best = SIZE_MAX;
    DosFindData found;
    std::string pattern = dir + (dir.back() == '\\' ? "" : "\\") + "*.*";
    const uint8_t mask = DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    for (bool more = dos_find_first(pattern.c_str(), mask, &found); more;
         more = dos_find_next(&found)) {
        // The mask adds directories to the plain files found, so files are passed over here, as
        // are "." and "..".
        if ((found.attributes & DOS_ATTR_DIRECTORY) == 0 || found.name[0] == '.') {
            continue;
        }
        size_t distance = edit_distance(name, found.name);
        // A closer name empties the list and an equal one joins it: distances 3, 2, 2, 4 leave the
        // two names at 2.
        if (distance < best) {
            nearest.clear();
            best = distance;
        }
        if (distance == best) {
            nearest.push_back(found.name);
        }
    }
    return nearest;
}

// The deepest directory of the path that exists, and the name below it that does not.
void split_at_missing(const std::string& path, std::string& existing, std::string& missing) {
    // The root, "C:\", is taken as existing. For "C:\MAPS\OLD" the first name runs from 3 to 7 and
    // the next starts at 8.
    existing = path.substr(0, 3);
    size_t start = 3;
    while (start < path.size()) {
        size_t end = std::min(path.find('\\', start), path.size());
        std::string next =
            existing + (existing.back() == '\\' ? "" : "\\") + path.substr(start, end - start);
        HostPath host;
        if (!host_find_path(next.c_str(), host) || !host.is_directory) {
            missing = path.substr(start, end - start);
            return;
        }
        existing = next;
        start = end + 1;
    }
    missing = "";
}

std::string directory_line(const std::string& path) {
    std::string existing;
    std::string missing;
    split_at_missing(path, existing, missing);
    HostPath host;
    std::string where = host_find_path(existing.c_str(), host) ? host.host : "?";
    // Three characters are a bare root, which reads "on C:"; a longer path reads "in" and the
    // whole directory.
    std::string place = existing.size() == 3 ? "on " + existing.substr(0, 2) : "in " + existing;
    std::string line = path + ": no such directory; " + place + " (" + where + ")";
    std::vector<std::string> nearest = nearest_names(existing, missing);
    if (nearest.empty()) {
        return line + " there is no directory";
    }
    line += nearest.size() == 1 ? " the nearest DOS name is " : " the nearest DOS names are ";
    for (size_t i = 0; i < nearest.size(); ++i) {
        line += (i == 0 ? "" : ", ") + nearest[i];
    }
    return line;
}

std::string drive_line(int drive) {
    std::string mapped;
    for (int other = 1; other <= DRIVE_COUNT; ++other) {
        std::string root;
        if (host_drive_root(other, root)) {
            mapped += (mapped.empty() ? "" : ", ") + drive_text(other) + " (" + root + ")";
        }
    }
    return "drive " + drive_text(drive) + " is not mapped; VELMORA_DRIVES maps " + mapped;
}

} // namespace

// The path is made full at once, since the current drive or directory may be another by the time
// the line is built.
void path_hint_missing_directory(const std::string& path) {
    pending = {full_path(path), 0};
}

void path_hint_missing_drive(int drive) {
    pending = {"", drive};
}

void path_hint_forget() {
    pending = {};
}

// An empty pending moves too, so a message without a failure also clears a hint left from an
// earlier one.
void path_hint_message_written() {
    of_message = pending;
    pending = {};
}

std::string path_hint_line() {
    // Taken and cleared before the text is built, so a second call gives an empty string.
    PathFailure failure = of_message;
    of_message = {};
    if (failure.drive != 0) {
        return "velmora: " + drive_line(failure.drive) + "\n";
    }
    return failure.directory.empty() ? "" : "velmora: " + directory_line(failure.directory) + "\n";
}
