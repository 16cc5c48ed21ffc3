// The runners in the order the automatic choice tries them.
#include "play/runners.h"

namespace {

// Chooses how the game is run from a table that pairs each runner with a test of whether it can
// run and the function that runs it. The walk stops at the first match, so the order of the table
// is the order of preference.
bool dosbox_available(const PlayOptions&, const PlayLaunch& play) {
    std::string program;
    return !find_program("dosbox").empty() && find_game_program(play, program);
}

bool native_available(const PlayOptions& options, const PlayLaunch&) {
    return !find_source_port(options).empty();
}

} // namespace

const RunnerEntry RUNNERS[] = {
    {RUNNER_DOSBOX, dosbox_available, run_in_dosbox},
    {RUNNER_NATIVE, native_available, run_native},
};

const RunnerEntry* chosen_runner(const PlayOptions& options, const PlayLaunch& play) {
    for (const RunnerEntry& entry : RUNNERS) {
        // A runner named by option is taken without asking its test; what it lacks shows only when
        // it is run.
        bool chosen = options.runner == RUNNER_AUTO ? entry.available(options, play)
                                                    : options.runner == entry.runner;
        if (chosen) {
            return &entry;
        }
    }
    return nullptr;
}
