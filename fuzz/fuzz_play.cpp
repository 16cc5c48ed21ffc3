// velmora-play's readers and builders on any input: START.BAT is the input up to its first
// 0xFF byte, the response file the rest (under the names the batch file may give it); the
// first byte also picks the start directory and the network options. What is read and
// built must name only files of the drives and add no line: every file handed to the port
// is open on a file below a drive's root, no word would have it read a host path of its
// own, and DOSBox's configuration and batch file hold only lines of their known forms.
#include "fuzz_machine.h"

#include "play/play_launch.h"
#include "play/runners.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const RESPONSE_NAMES[] = {"START.OPT", "LAUNCH/START.OPT", "GAMES/START.OPT"};
const char* const START_DIRS[] = {".", "LAUNCH"};

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_play: %s\n", what.c_str());
    std::abort();
}

void write_text(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The drives' files: WADs and a game directory, the same for every input.
void make_drive_files(const fs::path& c) {
    static bool made = false;
    if (made) {
        return;
    }
    made = true;
    for (const char* name : {"A.WAD", "LAUNCH/B.WAD", "GAMES/DOOM2.WAD", "GAMES/WADS/C.WAD",
                             "DOOM2/D.WAD", "DEMO.LMP"}) {
        write_text(c / name, "PWAD");
    }
}

bool below(const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

bool on_drives(const std::string& host_file) {
    std::string root;
    for (int drive = 1; drive <= 26; ++drive) {
        if (host_drive_root(drive, root) && below(host_file, root)) {
            return true;
        }
    }
    return false;
}

// Every file of the drives is handed through a link to /proc/self/fd/N, and N is open on a
// file below a drive's root.
void check_handed(const HandedFiles& files) {
    for (const HostFd& open : files.open) {
        std::string proc = "/proc/self/fd/" + std::to_string(open.fd);
        std::error_code failed;
        fs::path target = fs::read_symlink(proc, failed);
        if (failed || !on_drives(target.string())) {
            broken("a handed file lies outside the drives: " + target.string());
        }
    }
}

void check_port_command(const PortCommand& command, const HandedFiles& files) {
    for (size_t i = 1; i < command.argv.size(); ++i) {
        const std::string& arg = command.argv[i];
        if (arg[0] == '@' || arg == "-config" || arg == "-response" || arg == "-savedir") {
            broken("the port is given " + arg);
        }
        bool handed = below(arg, files.dir);
        bool iwad = command.argv[i - 1] == "-iwad";
        if (arg.find('/') != std::string::npos && !handed && !iwad) {
            broken("the port is given a host path of its own: " + arg);
        }
    }
    check_handed(files);
}

std::vector<std::string> lines_of_text(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool is_conf_line(const std::string& line, const std::string& temp) {
    for (const char* fixed : {"[autoexec]", "[ipx]", "ipx=true", "[serial]", "EXIT"}) {
        if (line == fixed) {
            return true;
        }
    }
    for (const char* start : {"serial", "IPXNET ", "CALL "}) {
        if (line.rfind(start, 0) == 0) {
            return line.find('"') == std::string::npos;
        }
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string drive(1, letter);
        if (line == "MOUNT -U " + drive || line == "MOUNT " + drive + " \"" + temp + "\"" ||
            line == "MOUNT " + drive + " \"" + temp + "/drive-" + drive + "\"") {
            return true;
        }
    }
    return false;
}

// DOSBox's shell would take these for more than a command's words.
bool is_plain_batch_line(const std::string& line) {
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < ' ' && c != '\t') || byte == 0x7F || std::strchr("\"%<>|", c) != nullptr) {
            return false;
        }
    }
    return true;
}

void check_dosbox_files(const DosboxFiles& files, const PlayLaunch& play, const std::string& temp) {
    for (const std::string& line : lines_of_text(files.conf)) {
        if (!is_conf_line(line, temp)) {
            broken("DOSBox's configuration holds a line of no known form: " + line);
        }
    }
    // The start drive and directory, then one line for each of START.BAT's that runs
    // something, each ending with CR LF.
    size_t running = 2;
    for (const std::string& line : play.batch_lines) {
        running += runs_nothing(line) ? 0 : 1;
    }
    std::vector<std::string> lines = lines_of_text(files.batch);
    if (lines.size() != running) {
        broken("the batch file has " + std::to_string(lines.size()) + " lines for " +
               std::to_string(running));
    }
    for (std::string line : lines) {
        if (line.empty() || line.back() != '\r') {
            broken("a line of the batch file ends without CR LF");
        }
        line.pop_back();
        if (!is_plain_batch_line(line)) {
            broken("the batch file holds " + line);
        }
    }
}

std::string fresh_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "velmora-fuzz-play-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        broken("cannot make a temporary directory");
    }
    return pattern;
}

void run_builders(const PlayLaunch& play, uint8_t choice) {
    PlayOptions options;
    options.host = (choice & 0x10) != 0;
    options.join = (choice & 0x20) != 0 ? "127.0.0.1:2342" : "";
    options.iwad = (choice & 0x40) != 0 ? "/usr/share/games/doom/freedoom2.wad" : "";
    std::string temp = fresh_temp_dir();
    std::string error;
    HandedFiles files;
    files.dir = temp;
    PortCommand command;
    if (build_port_command(options, play, "/usr/games/chocolate-doom", files, command, error)) {
        check_port_command(command, files);
    }
    DosboxFiles dosbox;
    if (build_dosbox_files(options, play, temp, dosbox, error)) {
        check_dosbox_files(dosbox, play, temp);
    }
    files.open.clear();
    fs::remove_all(temp);
}

void read_and_build(const uint8_t* data, size_t size) {
    if (size == 0) {
        return;
    }
    fs::path c = fuzz_drive_c();
    make_drive_files(c);
    uint8_t choice = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = std::min(input.find('\xff'), input.size());
    fs::path start = c / START_DIRS[(choice >> 2) & 1];
    write_text(start / "START.BAT", input.substr(0, split));
    write_text(c / RESPONSE_NAMES[choice % 3], input.substr(std::min(split + 1, input.size())));
    if (chdir(start.c_str()) != 0) {
        broken("cannot enter the start directory");
    }
    PlayLaunch play;
    std::string error;
    if (read_play_launch({}, play, error)) {
        for (const std::string& host_file : play.wad_files) {
            if (!on_drives(host_file)) {
                broken("a -FILE lies outside the drives: " + host_file);
            }
        }
        run_builders(play, choice);
    }
    if (chdir(c.c_str()) != 0) {
        broken("cannot leave the start directory");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run(read_and_build, data, size);
    return 0;
}
