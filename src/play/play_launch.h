// The launch files as velmora-play reads them: START.BAT's lines, the game they start and
// the host files of its WADs, found through the machine's drives as DOS finds them.
#pragma once

#include "launch/batch_lines.h"
#include "launch/launch_reader.h"

#include <string>
#include <vector>

struct PlayLaunch {
    std::vector<std::string> batch_lines; // START.BAT's lines, without their line ends
    size_t game_line = 0;                 // the line that starts the program
    std::string response_file;            // the DOS path after its "@"
    PreviousLaunch launch;                // the program, its options and its WADs
    std::string start_dir;                // the DOS start directory, e.g. C:\LAUNCH
    std::string game_dir;                 // the DOS directory the game starts in
    std::string game_dir_host;
    std::vector<std::string> wad_files; // the host file of every -FILE, in order
};

// Starts the machine's drives (VELMORA_DRIVES) in the host's current directory, which is
// the start directory, and reads there the configuration the launcher's command line
// (launcher_args) names, for the drivers it configures, then START.BAT and its response
// file. START.BAT holds the lines the launcher writes: @ECHO OFF, the drive and CD lines
// around the one game line ("[ECHO.| ]PROGRAM @RESPONSE-FILE"), and any REM; those before
// the game line select the game's drive and directory, as they would under DOS. False with
// a one-line message in error, for a fault of the configuration and any other line too.
bool read_play_launch(const std::vector<std::string>& launcher_args, PlayLaunch& play,
                      std::string& error);

// The game line without the pipe of an empty line in front ("ECHO.| "); piped is set when
// there was one.
std::string game_line_without_pipe(const std::string& line, bool& piped);

// An empty line or a remark of START.BAT.
bool runs_nothing(const std::string& line);

// The host file of the game's program in the game directory (a .COM, .EXE or .BAT, or
// the name as given when it has an extension); false when there is none.
bool find_game_program(const PlayLaunch& play, std::string& host_file);

// The files find_game_program looks for, for messages: "DOOM2.COM, DOOM2.EXE or DOOM2.BAT".
std::string game_program_candidates(const PlayLaunch& play);

// The host file of a DOS path on the drives, from the game directory; false when it
// names no file.
bool find_host_file(const std::string& dos_path, std::string& host_file);
