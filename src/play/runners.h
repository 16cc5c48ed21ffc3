// The two ways velmora-play starts the game of the launch files: the DOS game in DOSBox,
// or a source port on the host. Each tells how the game ended; false with a one-line
// message in error when the game cannot be started (error empty when a quit signal came
// first).
#pragma once

#include "play/play_launch.h"
#include "play/play_options.h"

#include "play/handed_files.h"
#include "play/host_process.h"

#include <string>
#include <vector>

// The program that ran the game, by its name, and how it ended.
struct GameEnd {
    std::string program;
    ProgramEnd end;
};

using RunGame = bool (*)(const PlayOptions& options, const PlayLaunch& play,
                         const std::string& temp_dir, GameEnd& game, std::string& error);

// The runners, in the order the automatic choice tries them: the DOS game in DOSBox when
// it and the game are there, else a source port.
struct RunnerEntry {
    PlayRunner runner;
    bool (*available)(const PlayOptions& options, const PlayLaunch& play);
    RunGame run;
};
extern const RunnerEntry RUNNERS[2];

// The runner --runner names, or else the first available; nullptr when none is.
const RunnerEntry* chosen_runner(const PlayOptions& options, const PlayLaunch& play);

bool run_in_dosbox(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
                   GameEnd& game, std::string& error);

bool run_native(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
                GameEnd& game, std::string& error);

// What DOSBox is given in the temporary directory: its configuration, which mounts the
// drives through links made there, and the batch file that runs the lines of START.BAT.
struct DosboxFiles {
    std::string conf;
    std::string batch;
    bool game_line_piped = false; // the game line lost its "ECHO.| ", which DOSBox cannot run
};

// What DOSBox is given for a network game, the host's (--host) or a joiner's (--join), on
// the port of the option or else 2342: the IPX lines of its batch file, and the serial
// section of its configuration for the page's COM port.
std::string dosbox_ipx_lines(const PlayOptions& options);
std::string dosbox_serial_section(const PlayOptions& options, int com_port);

// The two texts for the drives VELMORA_DRIVES maps (by number, 1 for A:), each mounted
// through its link temp_dir/drive-LETTER; false with a one-line message in error.
bool build_dosbox_texts(const PlayOptions& options, const PlayLaunch& play,
                        const std::string& temp_dir, const std::vector<int>& drives,
                        DosboxFiles& files, std::string& error);

// The two texts for the machine's drives, and the links they mount; false with a one-line
// message in error.
bool build_dosbox_files(const PlayOptions& options, const PlayLaunch& play,
                        const std::string& temp_dir, DosboxFiles& files, std::string& error);

// A file of the drives that the port's command line names: the argument it fills, and the
// message when it names no file of the drives.
struct PortDriveFile {
    size_t arg;
    std::string fault;
};

// The port's command line, with the IWAD as the player is told of it.
struct PortCommand {
    std::vector<std::string> argv;
    std::vector<PortDriveFile> drive_files; // in argv as DOS paths until they are handed
    std::string shown_iwad;
    std::string iwad_place; // where the IWAD was found, for the player
};

// The command line of the port for the given IWAD, each file of the drives it names left as
// its DOS path (listed in drive_files); false with a one-line message in error.
bool port_arguments(const PlayOptions& options, const PlayLaunch& play, const std::string& port,
                    const std::string& iwad, PortCommand& command, std::string& error);

// The command line of the port: every file it names is one handed to it from the drives,
// but for an IWAD of the host's (--iwad, Debian's); false with a one-line message in error.
bool build_port_command(const PlayOptions& options, const PlayLaunch& play, const std::string& port,
                        HandedFiles& files, PortCommand& command, std::string& error);

// The source port to start: --port, else the first of the ports Debian ships that is
// installed; "" for none.
std::string find_source_port(const PlayOptions& options);

// The line that tells what the native runner lacks, naming where it looked.
std::string missing_port_message(const PlayOptions& options);
