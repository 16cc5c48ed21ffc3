/*
 * Lets a test change host files at the moment the program reaches a chosen point, and translates
 * between host and DOS names. A HostPause thread polls its FIFO until a reader appears, runs the
 * change and then writes the newline. The flags stop and done are the state it shares with the
 * test's thread.
 */
#include "support/host_changes.h"

#include "platform/dos_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace {

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);

// Opening the FIFO for writing succeeds only once the program holds it open to read.
void wait_and_change(HostPause* pause) {
    int fd = -1;
    while (!pause->stop) {
        fd = open(pause->fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // ENXIO means that nobody reads the FIFO yet, so the loop tries again; another error ends
        // the wait without running the change.
        if (fd >= 0 || errno != ENXIO) {
            break;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    if (fd < 0) {
        return;
    }
    pause->change();
    // Set before the newline is written, so changed() is already true when the program reads on.
    pause->done = true;
    (void)write(fd, "\n", 1);
    close(fd);
}

} // namespace

HostPause::HostPause(const fs::path& path, std::function<void()> host_change)
    : fifo(path), change(std::move(host_change)) {
    fs::remove(fifo);
    mkfifo(fifo.c_str(), 0600);
    // Started last, because the thread uses the FIFO at once: without the file, open fails with
    // ENOENT and the wait ends.
    waiter = std::thread(wait_and_change, this);
}

HostPause::~HostPause() {
    // Without this the join would hang whenever the program never opened the FIFO.
    stop = true;
    waiter.join();
    fs::remove(fifo);
}

std::map<std::string, std::string> dos_names_of(const fs::path& dir) {
    std::vector<DosNamedEntry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        entries.push_back(
            DosNamedEntry{entry.path().filename().string(), {}, entry.is_directory()});
    }
    assign_dos_names(entries);
    std::map<std::string, std::string> names;
    for (const DosNamedEntry& entry : entries) {
        names[entry.host_name] = entry.dos_name;
    }
    return names;
}

std::string host_name_of(const fs::path& dir, const std::string& dos_name) {
    for (const auto& [host, dos] : dos_names_of(dir)) {
        if (dos == dos_name) {
            return host;
        }
    }
    return "";
}
