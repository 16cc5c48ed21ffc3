/*
 * Notes a quit signal in a flag and leaves acting on it to ordinary code. The handler stores the
 * signal number and writes to the wake pipe, if one was made; quit_signals_act later runs the
 * start-up action outside the handler. A hold blocks the signals and also keeps that action back
 * until the last hold is let go.
 */
#include "platform/host/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t quit_signal_arrived = 0;
int quit_holds = 0;
void (*start_up_action)() = nullptr;
// Read end and write end; the write end never blocks, and one byte is enough.
int wake_pipe[2] = {-1, -1};

void block_quit_signals(int how) {
    sigset_t signals;
    sigemptyset(&signals);
    add_quit_signals(&signals);
    sigprocmask(how, &signals, nullptr);
}

void note_quit_signal(int signal_number) {
    quit_signal_arrived = signal_number;
    if (wake_pipe[1] >= 0) {
        // The handler can run between a failed call and its caller's look at errno, which write
        // may change.
        int saved_errno = errno;
        [[maybe_unused]] ssize_t written = write(wake_pipe[1], "q", 1);
        errno = saved_errno;
    }
}

void set_quit_action(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for input returns at once, so the signal is seen without delay.
    action.sa_flags = 0;
    for (int signal_number : QUIT_SIGNALS) {
        sigaction(signal_number, &action, nullptr);
    }
}

} // namespace

void quit_signals_catch() {
    set_quit_action(note_quit_signal);
}

void quit_signals_release() {
    set_quit_action(SIG_DFL);
}

void quit_signals_release_noted() {
    quit_signals_release();
    if (quit_signal_arrived != 0) {
        // The default actions must be back by now, or this would only run note_quit_signal again.
        std::raise(quit_signal_arrived);
    }
}

bool quit_signal_caught() {
    return quit_signal_arrived != 0;
}

void add_quit_signals(sigset_t* signals) {
    for (int signal_number : QUIT_SIGNALS) {
        sigaddset(signals, signal_number);
    }
}

int quit_signal_wake_fd() {
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // With both ends at -1 the handler skips its write, and the next call tries again.
        wake_pipe[0] = -1;
        wake_pipe[1] = -1;
    }
    return wake_pipe[0];
}

void quit_signals_on_start_up(void (*action)()) {
    start_up_action = action;
}

void quit_signals_start_up_over() {
    start_up_action = nullptr;
}

void quit_signals_act() {
    if (start_up_action == nullptr || quit_signal_arrived == 0 || quit_holds > 0) {
        return;
    }
    // Once only: the action itself ends the program through these services.
    void (*action)() = std::exchange(start_up_action, nullptr);
    action();
}

void quit_signals_hold() {
    if (quit_holds++ == 0) {
        block_quit_signals(SIG_BLOCK);
    }
}

void quit_signals_let_go() {
    // Holds nest: after two of them the first release leaves the signals blocked and the second
    // unblocks them; a release without a hold does nothing.
    if (quit_holds > 0 && --quit_holds == 0) {
        block_quit_signals(SIG_UNBLOCK);
    }
}
