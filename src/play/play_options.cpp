/*
 * Turns the command line into a PlayOptions in one pass from left to right. parse_play_options
 * hands each argument that starts with "--" to parse_one_option, which tries the bare switches
 * first and then, through parse_text_option, the "--NAME=VALUE" forms. The first fault ends the
 * pass with its message in error, and options then keeps what was stored before it. What follows
 * the options goes to the launcher's arguments unparsed.
 */
#include "play/play_options.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Takes every argument after it as a directory.
const char* const ADD_WADS_OPTION = "--add-wads";

// The value of "--NAME=VALUE" when arg is that option.
bool option_value(const char* arg, const char* name, std::string& value) {
    size_t length = std::strlen(name);
    // The "=" must follow the name directly, so "--port=x" matches "--port" but "--portable=x"
    // does not. arg[length] is read only after the whole name matched, so it is at worst the
    // ending NUL.
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=') {
        return false;
    }
    value = arg + length + 1;
    return true;
}

bool is_port_number(const std::string& text) {
    // Five digits at most keep value at or below 99999, so the sum cannot overflow; the range test
    // then refuses 65536 to 99999, and 0.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool parse_runner(const std::string& value, PlayOptions& options, std::string& error) {
    const struct {
        const char* name;
        PlayRunner runner;
    } runners[] = {{"auto", RUNNER_AUTO}, {"dosbox", RUNNER_DOSBOX}, {"native", RUNNER_NATIVE}};
    for (const auto& entry : runners) {
        if (value == entry.name) {
            options.runner = entry.runner;
            return true;
        }
    }
    error = "unknown runner \"" + value + "\" (auto, dosbox or native)";
    return false;
}

// A host name or an IPv4 address: nothing that DOSBox's configuration or shell would take
// for more than a name.
bool is_host_name(const std::string& host) {
    // isalnum is undefined for a negative char, hence the cast. A colon is refused too: "::1"
    // splits into host ":" and port "1", and fails here.
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

bool parse_join(const std::string& value, PlayOptions& options, std::string& error) {
    std::string host;
    std::string port;
    split_host_port(value, host, port);
    if (!is_host_name(host) || (!port.empty() && !is_port_number(port))) {
        error = "--join needs HOST or HOST:PORT, not \"" + value + "\"";
        return false;
    }
    // Stored whole, port included; split_host_port takes it apart again where the parts are
    // needed.
    options.join = value;
    return true;
}

bool parse_text_option(const char* arg, PlayOptions& options, std::string& error, bool& taken) {
    std::string value;
    // Tells two outcomes apart: false returned means a malformed value with error set, while true
    // with taken cleared at the end means that no name here matched.
    taken = true;
    if (option_value(arg, "--runner", value)) {
        return parse_runner(value, options, error);
    }
    if (option_value(arg, "--join", value)) {
        return parse_join(value, options, error);
    }
    if (option_value(arg, "--host", value)) {
        options.host = true;
        options.host_port = value;
        if (!is_port_number(value)) {
            error = "--host=PORT needs a port number 1 to 65535, not \"" + value + "\"";
            return false;
        }
        return true;
    }
    const struct {
        const char* name;
        std::string PlayOptions::*field;
    } texts[] = {{"--port", &PlayOptions::port},
                 {"--iwad", &PlayOptions::iwad},
                 {"--dosbox-conf", &PlayOptions::dosbox_conf}};
    for (const auto& entry : texts) {
        if (option_value(arg, entry.name, value)) {
            options.*entry.field = value;
            // An empty value is refused because "" in these fields already stands for an option
            // not given.
            if (value.empty()) {
                error = std::string(entry.name) + " needs a value";
                return false;
            }
            return true;
        }
    }
    taken = false;
    return true;
}

bool parse_one_option(const char* arg, PlayOptions& options, std::string& error) {
    const struct {
        const char* name;
        bool PlayOptions::*flag;
    } flags[] = {{"--once", &PlayOptions::once},
                 {"--shared-saves", &PlayOptions::shared_saves},
                 {"--help", &PlayOptions::help},
                 {"--version", &PlayOptions::version}};
    for (const auto& entry : flags) {
        if (std::strcmp(arg, entry.name) == 0) {
            options.*entry.flag = true;
            return true;
        }
    }
    if (std::strcmp(arg, "--host") == 0) {
        options.host = true;
        return true;
    }
    bool taken = false;
    if (!parse_text_option(arg, options, error, taken)) {
        return false;
    }
    if (!taken) {
        error = std::string("unknown option ") + arg;
    }
    return taken;
}

} // namespace

void split_host_port(const std::string& text, std::string& host, std::string& port) {
    // "box:5029" gives "box" and "5029"; "a:b:5" gives host "a:b", which parse_join then refuses.
    size_t colon = text.rfind(':');
    host = colon == std::string::npos ? text : text.substr(0, colon);
    port = colon == std::string::npos ? "" : text.substr(colon + 1);
}

// Its own options come first; "--" or the first argument that is none of them (such as
// "/R" or "+FILE") begins the launcher's.
bool parse_play_options(int argc, char** argv, PlayOptions& options, std::string& error) {
    int i = 1;
    for (; i < argc; ++i) {
        // Tested before the prefix check below, which "--" would pass, only to be refused as an
        // unknown option. It is skipped itself, so "--once -- --x" hands the launcher just "--x".
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (std::strncmp(argv[i], "--", 2) != 0) {
            break;
        }
        if (std::strcmp(argv[i], ADD_WADS_OPTION) == 0) {
            // Takes the rest of the line, even words that start with "--", so launcher_args stays
            // empty.
            options.add_wads.assign(argv + i + 1, argv + argc);
            if (options.add_wads.empty()) {
                error = std::string(ADD_WADS_OPTION) + " needs one directory or more";
                return false;
            }
            return true;
        }
        if (!parse_one_option(argv[i], options, error)) {
            return false;
        }
    }
    options.launcher_args.assign(argv + i, argv + argc);
    // Checked after the loop, so the order of the two options does not matter. A join that was
    // given is never empty, as parse_join refuses an empty host.
    if (options.host && !options.join.empty()) {
        error = "--host and --join exclude each other";
        return false;
    }
    return true;
}
