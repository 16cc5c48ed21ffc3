// velmora-play: runs the launcher, then the game its launch files describe, in DOSBox or
// with a source port, and opens the launcher again when the game ends.
#include "play/host_process.h"
#include "play/play_checks.h"
#include "play/play_launch.h"
#include "play/play_options.h"
#include "play/play_usage.h"
#include "play/runners.h"

#include <iostream>

namespace {

const char* const LAUNCHER_NAME = "/velmora";
constexpr int PLAY_FAILED = 2;

int failed(const std::string& message) {
    std::cerr << "velmora-play: " << message << std::endl;
    return PLAY_FAILED;
}

// Auto takes DOSBox when it and the DOS game are there, else a source port.
PlayRunner chosen_runner(const PlayOptions& options, const PlayLaunch& play, std::string& error) {
    if (options.runner != RUNNER_AUTO) {
        return options.runner;
    }
    std::string program;
    if (!find_program("dosbox").empty() && find_game_program(play, program)) {
        return RUNNER_DOSBOX;
    }
    if (!find_source_port(options).empty()) {
        return RUNNER_NATIVE;
    }
    error = "nothing to play with: neither DOSBox with the DOS game (" +
            game_program_candidates(play) + " in " + play.game_dir + ", " + play.game_dir_host +
            ") nor a source port; sudo apt install dosbox, or sudo apt install chocolate-doom "
            "freedoom";
    return RUNNER_AUTO;
}

// One game of the launch files; false after its message when it cannot be started.
bool play_launch_files(const PlayOptions& options) {
    PlayLaunch play;
    std::string error;
    if (!read_play_launch(play, error)) {
        failed(error);
        return false;
    }
    PlayRunner runner = chosen_runner(options, play, error);
    if (runner == RUNNER_AUTO) {
        failed(error);
        return false;
    }
    TempDir temp;
    if (temp.path.empty()) {
        failed("cannot make a temporary directory");
        return false;
    }
    int code = runner == RUNNER_DOSBOX ? run_in_dosbox(options, play, temp.path, error)
                                       : run_native(options, play, temp.path, error);
    if (code < 0) {
        failed(error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    PlayOptions options;
    std::string error;
    if (!parse_play_options(argc, argv, options, error)) {
        std::cerr << "velmora-play: " << error << "\n" << play_usage_line() << std::endl;
        return PLAY_FAILED;
    }
    if (int code = before_page(options); code != PLAY_GO_ON) {
        return code;
    }
    std::vector<std::string> launcher = {own_directory() + LAUNCHER_NAME};
    launcher.insert(launcher.end(), options.launcher_args.begin(), options.launcher_args.end());
    // As a DOS menu batch file loops: the page, the game, and the page again.
    for (;;) {
        int code = run_program(launcher, error);
        if (code < 0) {
            return failed(error);
        }
        if (code != 0) {
            return code;
        }
        if (!play_launch_files(options)) {
            return PLAY_FAILED;
        }
        if (options.once) {
            return 0;
        }
    }
}
