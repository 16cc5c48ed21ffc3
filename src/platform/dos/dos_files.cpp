#include "platform/dos/host_drives.h"
#include "platform/dos/path_hints.h"
#include "platform/host/host_output.h"
#include "platform/host/quit_signals.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

constexpr size_t DOS_READ_BUFFER_SIZE = 4096;
constexpr size_t DOS_PRINTF_BUFFER_SIZE = 512;

struct DosFile {
    DosOpenMode mode = DOS_READ_BINARY;
    int fd = -1;
    // A text file's is made when it is opened, a binary file's at its first byte read
    // through it: one read in pieces (a WAD's header and lump directory) never needs it.
    std::unique_ptr<unsigned char[]> buffer;
    size_t buffer_length = 0;
    size_t buffer_position = 0;
    bool at_end = false; // the end of the data, a Ctrl-Z in text or a read error
    // Where the next read from the host file starts: reads name their position, so a seek
    // costs no call to the host.
    off_t read_offset = 0;
    // Writing goes to a temporary file beside the target in the same directory, renamed
    // into place through that directory's handle on close: held here (alone or shared),
    // or a drive's root, which the drives keep open while any file is.
    int dir = -1;
    HostFd dir_held;
    SharedFd dir_shared;
    std::string temp_name;
    std::string target_name;
    bool failed = false;
};

namespace {

// Every file open now, so that the end of the program can close them as DOS does.
std::vector<DosFile*> open_files;

bool is_open(DosFile* file) {
    return file != nullptr &&
           std::find(open_files.begin(), open_files.end(), file) != open_files.end();
}

void forget(DosFile* file) {
    std::erase(open_files, file);
}

// ---------------------------------------------------------------------------------------
// Reading

ssize_t read_at(DosFile* file, unsigned char* out, size_t size) {
    ssize_t got;
    do {
        got = pread(file->fd, out, size, file->read_offset);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        file->read_offset += got;
    }
    return got;
}

bool make_buffer(DosFile* file) {
    if (file->buffer == nullptr) {
        file->buffer.reset(new (std::nothrow) unsigned char[DOS_READ_BUFFER_SIZE]);
    }
    return file->buffer != nullptr;
}

// The end mark ends a text where it stands: the bytes after it are never handed out.
size_t cut_at_end_mark(DosFile* file, const unsigned char* bytes, size_t length) {
    const void* mark = std::memchr(bytes, DOS_END_OF_TEXT, length);
    if (mark == nullptr) {
        return length;
    }
    file->at_end = true;
    return static_cast<size_t>(static_cast<const unsigned char*>(mark) - bytes);
}

// A binary file's byte reads make its buffer; without the memory they end as at a read
// error. A text file's buffer holds no end mark: it ends before it.
bool fill_buffer(DosFile* file) {
    if (file->at_end || !make_buffer(file)) {
        file->at_end = true;
        return false;
    }
    ssize_t got = read_at(file, file->buffer.get(), DOS_READ_BUFFER_SIZE);
    file->buffer_position = 0;
    file->buffer_length = got > 0 ? static_cast<size_t>(got) : 0;
    file->at_end = got <= 0;
    if (file->mode == DOS_READ_TEXT) {
        file->buffer_length = cut_at_end_mark(file, file->buffer.get(), file->buffer_length);
    }
    return file->buffer_length > 0;
}

int peek_byte(DosFile* file) {
    if (file->buffer_position == file->buffer_length && !fill_buffer(file)) {
        return DOS_EOF;
    }
    return file->buffer[file->buffer_position];
}

int take_byte(DosFile* file) {
    int byte = peek_byte(file);
    if (byte != DOS_EOF) {
        ++file->buffer_position;
    }
    return byte;
}

// What a carriage return just taken stands for: with the line feed after it, that line
// feed.
int end_carriage_return(DosFile* file) {
    return peek_byte(file) == '\n' ? take_byte(file) : '\r';
}

int take_text_byte(DosFile* file) {
    int byte = take_byte(file);
    return byte == '\r' ? end_carriage_return(file) : byte;
}

// Reads into the caller's memory; 0 at the end of the data or on an error.
size_t read_direct(DosFile* file, unsigned char* out, size_t size) {
    if (file->at_end) {
        return 0;
    }
    ssize_t got = read_at(file, out, size);
    file->at_end = got <= 0;
    return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t take_buffered(DosFile* file, unsigned char* out, size_t size) {
    size_t part = std::min(size, file->buffer_length - file->buffer_position);
    if (part > 0) {
        std::copy_n(file->buffer.get() + file->buffer_position, part, out);
    }
    file->buffer_position += part;
    return part;
}

// What the buffer does not hold goes from the host straight into the caller's memory: a
// WAD's header takes its twelve bytes, not a buffer's worth, and a whole lump directory
// one read instead of one for every few hundred entries.
size_t read_binary(DosFile* file, unsigned char* out, size_t size) {
    size_t done = take_buffered(file, out, size);
    for (size_t got = 1; done < size && got > 0; done += got) {
        got = read_direct(file, out + done, size - done);
    }
    return done;
}

// Moves the text of from[0, length) to `to`, which may be `from` itself since the text only
// shrinks, each CR LF becoming LF. A carriage return that is the last byte stays where it
// is: what it stands for depends on the byte after it. The bytes written; `used` tells how
// many were taken.
size_t move_text(const unsigned char* from, size_t length, unsigned char* to, size_t& used) {
    size_t written = 0;
    size_t at = 0;
    while (at < length) {
        const void* found = std::memchr(from + at, '\r', length - at);
        size_t run =
            found == nullptr
                ? length - at
                : static_cast<size_t>(static_cast<const unsigned char*>(found) - (from + at));
        std::memmove(to + written, from + at, run);
        written += run;
        at += run;
        if (at + 1 >= length) {
            break;
        }
        bool line_end = from[at + 1] == '\n';
        to[written++] = line_end ? '\n' : '\r';
        at += line_end ? 2 : 1;
    }
    used = at;
    return written;
}

// The text from the buffer, at most size bytes of it.
size_t take_text_buffered(DosFile* file, unsigned char* out, size_t size) {
    size_t room = std::min(file->buffer_length - file->buffer_position, size);
    size_t used = 0;
    size_t done = move_text(file->buffer.get() + file->buffer_position, room, out, used);
    file->buffer_position += used;
    if (used < room) {
        ++file->buffer_position;
        out[done++] = static_cast<unsigned char>(end_carriage_return(file));
    }
    return done;
}

// A request as large as the buffer is read from the host straight into the caller's
// memory and turned into text there: a catalogue takes one read, not one for each 4 KB.
size_t take_text_direct(DosFile* file, unsigned char* out, size_t size) {
    size_t length = cut_at_end_mark(file, out, read_direct(file, out, size));
    size_t used = 0;
    size_t done = move_text(out, length, out, used);
    if (used < length) {
        out[done++] = static_cast<unsigned char>(end_carriage_return(file));
    }
    return done;
}

size_t read_text(DosFile* file, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        size_t got = 0;
        if (file->buffer_position < file->buffer_length) {
            got = take_text_buffered(file, out + done, size - done);
        } else if (size - done >= DOS_READ_BUFFER_SIZE) {
            got = take_text_direct(file, out + done, size - done);
        } else if (fill_buffer(file)) {
            got = take_text_buffered(file, out + done, size - done);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// A link in the file's place is opened only when it leads to a file inside the drives.
int open_to_read(HostEntry& found) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = openat(found.target_fd, found.target_name.c_str(), flags);
    if (fd < 0 && errno == ELOOP && host_follow_link(found)) {
        fd = openat(found.target_fd, found.target_name.c_str(), flags);
    }
    return fd;
}

DosFile* open_for_reading(const char* path, DosOpenMode mode) {
    HostEntry found;
    int fd = host_open_file(path, open_to_read, found);
    if (fd < 0) {
        return nullptr;
    }
    // A text file is read through its buffer only, so it gets it at once: without the
    // memory it cannot be opened.
    DosFile* file = new (std::nothrow) DosFile;
    if (file == nullptr || (mode == DOS_READ_TEXT && !make_buffer(file))) {
        delete file;
        close(fd);
        return nullptr;
    }
    file->mode = mode;
    file->fd = fd;
    return file;
}

// ---------------------------------------------------------------------------------------
// Writing

// Drops a write: the temporary file goes, the old file stays.
void abandon_write(DosFile* file) {
    if (file->fd >= 0) {
        close(file->fd);
        unlinkat(file->dir, file->temp_name.c_str(), 0);
    }
    quit_signals_let_go();
}

mode_t default_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The mode the new file gets: the old file's, or what the host gives a new one.
bool new_file_mode(const HostEntry& target, mode_t& mode) {
    if (!target.exists) {
        mode = default_file_mode();
        return true;
    }
    struct stat info;
    if (!host_target_look(target, info) || !S_ISREG(info.st_mode)) {
        return false;
    }
    mode = info.st_mode & 07777;
    return true;
}

// The handle of the directory the new file goes to, kept for as long as the file is open.
void hold_target_directory(HostEntry& target, DosFile* file) {
    file->dir = target.target_fd;
    if (target.target_held.fd >= 0) {
        file->dir_held = std::move(target.target_held);
    } else if (target.dir_fd == target.target_fd) {
        file->dir_held = std::move(target.dir_held);
        file->dir_shared = std::move(target.dir_shared);
    }
}

constexpr int TEMP_NAME_TRIES = 100;
constexpr char TEMP_NAME_LETTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temp_name_candidate() {
    static uint64_t state = static_cast<uint64_t>(std::time(nullptr)) ^
                            (static_cast<uint64_t>(getpid()) << 32) ^ 0x9E3779B97F4A7C15ULL;
    std::string name = ".velmora-XXXXXX";
    for (size_t i = name.size() - 6; i < name.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        name[i] = TEMP_NAME_LETTERS[state % (sizeof TEMP_NAME_LETTERS - 1)];
    }
    return name;
}

// Makes a new, empty temporary file in dir; its name goes to name.
int create_temp_file(int dir, std::string& name) {
    for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
        name = temp_name_candidate();
        int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

DosFile* open_for_writing(const char* path, DosOpenMode mode) {
    HostEntry target;
    mode_t file_mode = 0;
    if (!host_target_entry(path, target) || target.is_directory || target.read_only ||
        !new_file_mode(target, file_mode)) {
        return nullptr;
    }
    DosFile* file = new (std::nothrow) DosFile;
    if (file == nullptr) {
        return nullptr;
    }
    file->mode = mode;
    hold_target_directory(target, file);
    file->target_name = target.target_name;
    quit_signals_hold();
    file->fd = file->dir < 0 ? -1 : create_temp_file(file->dir, file->temp_name);
    if (file->fd < 0 || fchmod(file->fd, file_mode) != 0) {
        abandon_write(file);
        delete file;
        return nullptr;
    }
    host_entries_changed();
    return file;
}

bool sync_directory(int dir) {
    HostFd readable(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.fd >= 0 && fsync(readable.fd) == 0;
}

bool is_durable(const DosFile* file) {
    return file->mode == DOS_WRITE_TEXT;
}

bool finish_write(DosFile* file) {
    bool complete = !file->failed && (!is_durable(file) || fsync(file->fd) == 0);
    complete = close(file->fd) == 0 && complete;
    file->fd = -1;
    const int dir = file->dir;
    complete =
        complete && renameat(dir, file->temp_name.c_str(), dir, file->target_name.c_str()) == 0;
    if (!complete) {
        unlinkat(dir, file->temp_name.c_str(), 0);
    } else if (is_durable(file)) {
        complete = sync_directory(dir);
    }
    host_entries_changed();
    quit_signals_let_go();
    return complete;
}

bool is_writing(const DosFile* file) {
    return file->mode == DOS_WRITE_TEXT || file->mode == DOS_WRITE_TEXT_UNSYNCED;
}

} // namespace

int host_open_to_read(const char* dos_path, std::string& host_name) {
    HostEntry found;
    int fd = host_open_file(dos_path, open_to_read, found);
    host_name = found.target_name;
    return fd;
}

DosFile* dos_open(const char* path, DosOpenMode mode) {
    quit_signals_act();
    path_hint_forget();
    if (path == nullptr) {
        return nullptr;
    }
    bool writing = mode == DOS_WRITE_TEXT || mode == DOS_WRITE_TEXT_UNSYNCED;
    DosFile* file = writing ? open_for_writing(path, mode) : open_for_reading(path, mode);
    if (file != nullptr) {
        open_files.push_back(file);
    }
    return file;
}

int dos_getc(DosFile* file) {
    if (!is_open(file) || is_writing(file)) {
        return DOS_EOF;
    }
    return file->mode == DOS_READ_TEXT ? take_text_byte(file) : take_byte(file);
}

size_t dos_read(DosFile* file, void* buffer, size_t size) {
    if (!is_open(file) || is_writing(file) || buffer == nullptr) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    return file->mode == DOS_READ_TEXT ? read_text(file, out, size) : read_binary(file, out, size);
}

bool dos_seek(DosFile* file, uint32_t offset) {
    if (!is_open(file) || is_writing(file)) {
        return false;
    }
    file->at_end = false;
    file->read_offset = static_cast<off_t>(offset);
    file->buffer_length = 0;
    file->buffer_position = 0;
    return true;
}

bool dos_write(DosFile* file, const char* text, size_t length) {
    if (!is_open(file) || !is_writing(file) || file->failed) {
        return false;
    }
    // The runs between line ends are copied whole.
    std::string translated;
    translated.reserve(length + length / 8);
    const char* end = text + length;
    for (const char* from = text; from < end;) {
        const auto* line_end =
            static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
        const char* run_end = line_end == nullptr ? end : line_end;
        translated.append(from, run_end);
        if (line_end != nullptr) {
            translated += "\r\n";
            ++run_end;
        }
        from = run_end;
    }
    file->failed = !write_all(file->fd, translated.data(), translated.size());
    return !file->failed;
}

bool dos_printf(DosFile* file, const char* format, ...) {
    char text[DOS_PRINTF_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    bool written = false;
    if (length >= 0 && static_cast<size_t>(length) < sizeof text) {
        written = dos_write(file, text, static_cast<size_t>(length));
    } else if (length >= 0) {
        std::string long_text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(long_text.data(), long_text.size(), format, again);
        written = dos_write(file, long_text.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return written;
}

bool dos_close(DosFile* file) {
    if (!is_open(file)) {
        return false;
    }
    forget(file);
    bool closed = is_writing(file) ? finish_write(file) : close(file->fd) == 0;
    delete file;
    quit_signals_act();
    return closed;
}

void dos_close_all() {
    for (DosFile* file : open_files) {
        if (is_writing(file)) {
            abandon_write(file);
        } else {
            close(file->fd);
        }
        delete file;
    }
    open_files.clear();
}
