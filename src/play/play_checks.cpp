#include "play/play_checks.h"

#include "play/host_process.h"
#include "play/play_home.h"
#include "play/play_iwad.h"
#include "play/play_usage.h"
#include "play/runners.h"

#include <iostream>

namespace {

constexpr int PLAY_FAILED = 2;

bool fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

bool native_option_given(const PlayOptions& options) {
    return !options.port.empty() || !options.iwad.empty();
}

// An option of one runner chooses it, and is never passed over for the other.
bool settle_runner(PlayOptions& options, std::string& error) {
    bool native = native_option_given(options);
    bool dosbox = !options.dosbox_conf.empty();
    if (options.runner == RUNNER_DOSBOX && native) {
        return fail(error, "--port and --iwad are for the source port; --runner=dosbox takes "
                           "neither");
    }
    if (options.runner == RUNNER_NATIVE && dosbox) {
        return fail(error, "--dosbox-conf is for DOSBox; --runner=native does not take it");
    }
    if (native && dosbox) {
        return fail(error, "--port or --iwad choose the source port, --dosbox-conf DOSBox; "
                           "give the options of one");
    }
    if (options.runner == RUNNER_AUTO && (native || dosbox)) {
        options.runner = native ? RUNNER_NATIVE : RUNNER_DOSBOX;
    }
    return true;
}

bool check_dosbox(const PlayOptions& options, std::string& error) {
    if (find_program("dosbox").empty()) {
        return fail(error, "no DOSBox: looked for dosbox in PATH and /usr/games; sudo apt "
                           "install dosbox");
    }
    if (!options.dosbox_conf.empty() && !is_file(options.dosbox_conf)) {
        return fail(error, "the DOSBox configuration " + options.dosbox_conf +
                               " (--dosbox-conf) is no file");
    }
    return true;
}

// The port and an IWAD; DOOM2.WAD of the game directory, which the launch files name, is
// looked for when they are written, before the others.
bool check_native(const PlayOptions& options, std::string& error) {
    if (find_source_port(options).empty()) {
        return fail(error, missing_port_message(options));
    }
    IwadFound iwad;
    return search_iwad(options.iwad, "", "", iwad, error);
}

// Auto plays what is there: with DOSBox the DOS game may turn up in the launch files'
// game directory, so only the source port's route is checked in full, and only when it
// is the one route left.
bool check_auto(const PlayOptions& options, std::string& error) {
    bool dosbox = !find_program("dosbox").empty();
    if (!dosbox && find_source_port(options).empty()) {
        return fail(error, "nothing to play with: neither DOSBox nor a source port is "
                           "installed; sudo apt install chocolate-doom freedoom, or sudo apt "
                           "install dosbox for your own DOS game");
    }
    return dosbox || check_native(options, error);
}

bool check_runner(const PlayOptions& options, std::string& error) {
    switch (options.runner) {
    case RUNNER_DOSBOX:
        return check_dosbox(options, error);
    case RUNNER_NATIVE:
        return check_native(options, error);
    case RUNNER_AUTO:
        break;
    }
    return check_auto(options, error);
}

} // namespace

int before_page(PlayOptions& options) {
    if (options.help || options.version) {
        std::cout << (options.help ? play_help_text() : play_version_text()) << std::flush;
        return 0;
    }
    if (!options.add_wads.empty()) {
        return add_wad_dirs(options.add_wads);
    }
    std::string error;
    if (!settle_runner(options, error) || !enter_play_home(options.launcher_args, error) ||
        !check_runner(options, error)) {
        std::cerr << "velmora-play: " << error << std::endl;
        return PLAY_FAILED;
    }
    return PLAY_GO_ON;
}
