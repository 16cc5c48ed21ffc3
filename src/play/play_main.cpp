// velmora-play: runs the launcher, then the game its launch files describe, in DOSBox or
// with a source port, and opens the launcher again when the game ends.
#include "play/host_process.h"
#include "play/play_checks.h"
#include "play/play_launch.h"
#include "play/play_options.h"
#include "play/play_usage.h"
#include "play/runners.h"

#include <cstdlib>
#include <iostream>

namespace {

const char* const LAUNCHER_NAME = "/velmora";
constexpr int PLAY_FAILED = 2;

int failed(const std::string& message) {
    std::cerr << "velmora-play: " << message << std::endl;
    return PLAY_FAILED;
}

std::string nothing_to_play_with(const PlayLaunch& play) {
    return "nothing to play with: neither DOSBox with the DOS game (" +
           game_program_candidates(play) + " in " + play.game_dir + ", " + play.game_dir_host +
           ") nor a source port; sudo apt install dosbox, or sudo apt install chocolate-doom "
           "freedoom";
}

// One game of the launch files, told on one line when it failed; false after its message
// when it cannot be started, or when a quit signal came first.
bool play_launch_files(const PlayOptions& options, ProgramEnd& end) {
    PlayLaunch play;
    std::string error;
    if (!read_play_launch(options.launcher_args, play, error)) {
        failed(error);
        return false;
    }
    const RunnerEntry* runner = chosen_runner(options, play);
    if (runner == nullptr) {
        failed(nothing_to_play_with(play));
        return false;
    }
    TempDir temp;
    if (temp.path.empty()) {
        failed("cannot make a temporary directory");
        return false;
    }
    GameEnd game;
    if (!runner->run(options, play, temp.path, game, error)) {
        if (!error.empty()) {
            failed(error);
        }
        return false;
    }
    end = game.end;
    if (shell_status(end) != 0 && quit_signal() == 0) {
        failed("the game (" + game.program + ") " + describe_end(end));
    }
    return true;
}

int quit_status() {
    return 128 + quit_signal();
}

} // namespace

int main(int argc, char** argv) {
    // First of all, so that no moment is left in which a quit signal leaves anything behind.
    catch_quit_signals();
    PlayOptions options;
    std::string error;
    if (!parse_play_options(argc, argv, options, error)) {
        std::cerr << "velmora-play: " << error << "\n" << play_usage_line() << std::endl;
        return PLAY_FAILED;
    }
    if (int code = before_page(options); code != PLAY_GO_ON) {
        return code;
    }
    setenv("VELMORA_TITLES", "1", 0); // a player's page shows titles, unless told otherwise
    std::vector<std::string> launcher = {own_directory() + LAUNCHER_NAME};
    launcher.insert(launcher.end(), options.launcher_args.begin(), options.launcher_args.end());
    // As a DOS menu batch file loops: the page, the game, and the page again.
    for (;;) {
        ProgramEnd page;
        bool ran = run_program(launcher, {}, page, error);
        if (quit_signal() != 0) {
            return quit_status();
        }
        if (!ran) {
            return failed(error);
        }
        if (shell_status(page) != 0) {
            return shell_status(page);
        }
        ProgramEnd game;
        bool played = play_launch_files(options, game);
        if (quit_signal() != 0) {
            return quit_status();
        }
        if (!played) {
            return PLAY_FAILED;
        }
        if (options.once) {
            return shell_status(game);
        }
    }
}
