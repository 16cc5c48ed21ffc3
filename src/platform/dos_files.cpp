/*
 * Gives the program DOS-style files on top of the host's. Reads go through a buffer in each
 * DosFile and, in text mode, turn line ends into a bare line feed and stop at Ctrl-Z. Writes go
 * straight to a temporary file, which dos_close puts in the target's place only if every step
 * succeeded, while dos_close_all throws it away. The public calls first look the handle up in
 * open_files, and a handle serves either reading or writing, never both.
 */
#include "platform/host_drives.h"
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
#include <new>
#include <string>
#include <vector>

constexpr int DOS_CTRL_Z = 0x1A;
constexpr size_t DOS_READ_BUFFER_SIZE = 4096;
constexpr size_t DOS_PRINTF_BUFFER_SIZE = 512;

struct DosFile {
    DosOpenMode mode = DOS_READ_BINARY;
    int fd = -1;
    unsigned char buffer[DOS_READ_BUFFER_SIZE];
    // Bytes from buffer_position up to buffer_length are still unread; when the two are equal the
    // buffer is empty. While some are unread, read_offset is ahead of the caller's place by that
    // many.
    size_t buffer_length = 0;
    size_t buffer_position = 0;
    bool at_end = false; // the end of the data, a Ctrl-Z in text or a read error
    // Where the next read from the host file starts: reads name their position, so a seek
    // costs no call to the host.
    off_t read_offset = 0;
    // Writing goes to a temporary file beside the target, renamed into place on close.
    std::string temp_path;
    std::string target_path;
    // Once set it stays set: later writes are refused, and closing removes the temporary file.
    bool failed = false;
};

namespace {

// Every file open now, so that the end of the program can close them as DOS does.
std::vector<DosFile*> open_files;

// The pointer is only compared, never read through, because a closed file's memory has been freed.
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
    // The offset moves by what really arrived, so a short read is carried on from the right place.
    if (got > 0) {
        file->read_offset += got;
    }
    return got;
}

// Once at_end is set the host is not asked again until a seek clears it. A failed read leaves both
// position and length at 0, which is an empty buffer.
bool fill_buffer(DosFile* file) {
    if (file->at_end) {
        return false;
    }
    ssize_t got = read_at(file, file->buffer, sizeof file->buffer);
    file->buffer_position = 0;
    file->buffer_length = got > 0 ? static_cast<size_t>(got) : 0;
    file->at_end = got <= 0;
    return got > 0;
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

int take_text_byte(DosFile* file) {
    int byte = take_byte(file);
    // Both steps are needed: at_end stops further fills, and moving the position drops what the
    // buffer still holds after the Ctrl-Z.
    if (byte == DOS_CTRL_Z) {
        file->at_end = true;
        file->buffer_position = file->buffer_length;
        return DOS_EOF;
    }
    // Only a carriage return before a line feed is dropped; a lone one is passed on. The peek may
    // refill the buffer, so a pair split between two fills is still joined.
    if (byte == '\r' && peek_byte(file) == '\n') {
        return take_byte(file);
    }
    return byte;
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

// With an empty buffer, a request for 10,000 bytes goes straight to the caller's memory. If the
// host gives 8,000, the 2,000 left are fewer than the buffer's 4,096 and come through the buffer.
// Bytes already buffered must be handed out first, or the data would arrive out of order.
size_t read_binary(DosFile* file, unsigned char* out, size_t size) {
    size_t done = 0;
    // A request at least as large as the buffer skips it, so that a whole lump directory
    // takes one read instead of one for every few hundred entries.
    while (done < size && file->buffer_position == file->buffer_length &&
           size - done >= sizeof file->buffer) {
        size_t got = read_direct(file, out + done, size - done);
        if (got == 0) {
            return done;
        }
        done += got;
    }
    while (done < size && peek_byte(file) != DOS_EOF) {
        // The peek has made sure that at least one byte is unread, so part is never 0 and the loop
        // moves on.
        size_t part = std::min(size - done, file->buffer_length - file->buffer_position);
        std::copy_n(file->buffer + file->buffer_position, part, out + done);
        file->buffer_position += part;
        done += part;
    }
    return done;
}

size_t read_text(DosFile* file, unsigned char* out, size_t size) {
    size_t done = 0;
    // The size counts bytes after translation: "A\r\nB" fills three. Testing done first keeps a
    // byte from being taken when there is no room for it.
    for (int byte; done < size && (byte = take_text_byte(file)) != DOS_EOF; ++done) {
        out[done] = static_cast<unsigned char>(byte);
    }
    return done;
}

DosFile* open_for_reading(const char* path, DosOpenMode mode) {
    HostPath found;
    if (!host_find_path(path, found) || found.is_directory) {
        return nullptr;
    }
    int fd = open(found.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    DosFile* file = new (std::nothrow) DosFile;
    // Nothing owns the descriptor yet, so it has to be closed here.
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    file->mode = mode;
    file->fd = fd;
    return file;
}

// ---------------------------------------------------------------------------------------
// Writing

bool write_all(int fd, const char* data, size_t length) {
    // The host may take only part of the data, so the rest is offered again. A write of 0 bytes
    // counts as a failure, as the loop might otherwise never end.
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

mode_t new_file_mode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 turns 0666
    // into 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    // "/A.TXT" has its only slash at 0, and cutting there would leave an empty name instead of the
    // root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the new file goes: over the old one (through a link to it), or as a new name.
bool writing_target(const HostPath& target, std::string& path, mode_t& mode) {
    if (!target.exists) {
        path = target.host;
        mode = new_file_mode();
        return true;
    }
    char real[PATH_MAX];
    struct stat info;
    // The rename replaces the name it is given, so links are resolved first; otherwise the link
    // itself would be replaced and its target left as it was.
    if (realpath(target.host.c_str(), real) == nullptr || stat(real, &info) != 0) {
        return false;
    }
    path = real;
    mode = info.st_mode & 07777;
    return true;
}

DosFile* open_for_writing(const char* path) {
    HostPath target;
    if (!host_target_path(path, target) || target.is_directory || target.read_only) {
        return nullptr;
    }
    std::string target_path;
    mode_t mode = 0;
    if (!writing_target(target, target_path, mode)) {
        return nullptr;
    }
    // The temporary file lies in the target's own directory because a rename cannot cross from one
    // file system to another. mkostemp writes the name it chose over the X's.
    std::string temp = parent_of(target_path) + "/.velmora-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    DosFile* file = new (std::nothrow) DosFile;
    // mkostemp creates the file for its owner alone, so the target's permissions are set before
    // anything is written.
    if (file == nullptr || fchmod(fd, mode) != 0) {
        delete file;
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    file->mode = DOS_WRITE_TEXT;
    file->fd = fd;
    file->temp_path = temp;
    file->target_path = target_path;
    return file;
}

// A rename is certain to outlast a crash only once the directory is synced too. A failure here is
// ignored, as the new file is already in place.
void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The data is synced before the rename, so that the target's name does not lead to contents that
// never reached the disk. The descriptor is closed even after a failure, which is why close stands
// first in its condition. If any step up to the rename fails, the old target stays as it was.
bool finish_write(DosFile* file) {
    bool complete = !file->failed && fsync(file->fd) == 0;
    complete = close(file->fd) == 0 && complete;
    complete = complete && rename(file->temp_path.c_str(), file->target_path.c_str()) == 0;
    if (!complete) {
        unlink(file->temp_path.c_str());
        return false;
    }
    sync_directory(parent_of(file->target_path));
    return true;
}

void abandon_write(DosFile* file) {
    close(file->fd);
    unlink(file->temp_path.c_str());
}

bool is_writing(const DosFile* file) {
    return file->mode == DOS_WRITE_TEXT;
}

} // namespace

DosFile* dos_open(const char* path, DosOpenMode mode) {
    if (path == nullptr) {
        return nullptr;
    }
    DosFile* file = mode == DOS_WRITE_TEXT ? open_for_writing(path) : open_for_reading(path, mode);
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

// The offset counts bytes of the host file, before any text translation. What is buffered belongs
// to the old place and is dropped, and clearing at_end lets reading go on after an end or a
// Ctrl-Z.
bool dos_seek(DosFile* file, uint32_t offset) {
    if (!is_open(file) || is_writing(file)) {
        return false;
    }
    file->read_offset = static_cast<off_t>(offset);
    file->buffer_length = 0;
    file->buffer_position = 0;
    file->at_end = false;
    return true;
}

bool dos_write(DosFile* file, const char* text, size_t length) {
    if (!is_open(file) || !is_writing(file) || file->failed) {
        return false;
    }
    std::string translated;
    // Room for an eighth more is only a first guess at the line ends, 90 bytes for 80; the string
    // grows if there are more.
    translated.reserve(length + length / 8);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            translated += '\r';
        }
        translated += text[i];
    }
    file->failed = !write_all(file->fd, translated.data(), translated.size());
    return !file->failed;
}

bool dos_printf(DosFile* file, const char* format, ...) {
    char text[DOS_PRINTF_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over a long text needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    bool written = false;
    // The length leaves out the closing zero, so 511 characters still fit the 512 bytes. At 512
    // the text is formatted again into a string of 513, and the zero is not written to the file.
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
    // The file is taken off the list and freed whatever the result, so after a false the handle is
    // gone and the close cannot be tried again.
    forget(file);
    bool closed = is_writing(file) ? finish_write(file) : close(file->fd) == 0;
    delete file;
    return closed;
}

void dos_close_all() {
    // The list is cleared after the loop, since erasing entries one by one would upset the
    // iteration. Files still being written are given up, and their targets keep their earlier
    // contents.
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
