/*
 * Keeps the command-line help as two constant texts and returns them as strings; nothing is
 * printed here. The short usage serves both the line after a bad option and the head of the full
 * help, so an option that changes has to be changed in both texts.
 */
#include "play/play_usage.h"

namespace {

// Ends without a newline: play_help_text adds its own, and whoever prints the usage line alone has
// to end it.
const char* const USAGE =
    "usage: velmora-play [--runner=auto|dosbox|native] [--port=PROGRAM] [--iwad=FILE] "
    "[--dosbox-conf=FILE] [--host[=PORT]] [--join=HOST[:PORT]] [--shared-saves] [--once] "
    "[--] [/R] [+config]\n"
    "       velmora-play --add-wads DIR...\n"
    "       velmora-play --help | --version";

// The pieces join into one literal, so each line of the help carries its own newline, the last one
// included.
const char* const OPTIONS =
    "Runs the Velmora2 launcher, then the game it launches, in DOSBox or a source port.\n"
    "\n"
    "  --runner=auto|dosbox|native  dosbox: the DOS game in DOSBox; native: a source port;\n"
    "                               auto (default): DOSBox when it and the DOS game are\n"
    "                               there, else a source port\n"
    "  --port=PROGRAM    the source port (chocolate-doom, crispy-doom, dsda-doom or a path)\n"
    "  --iwad=FILE       the IWAD of the source port\n"
    "  --dosbox-conf=FILE  the DOSBox configuration to start from\n"
    "  --host[=PORT]     host the network game chosen on the page\n"
    "  --join=HOST[:PORT]  join the network game that HOST hosts\n"
    "  --shared-saves    the port's own save directory for every set of WADs\n"
    "  --once            end after one game instead of opening the page again\n"
    "  --add-wads DIR... map each directory as a drive of the launcher's home and add it\n"
    "                    to its VELMORA2.CFG, then end\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "  --                the rest goes to velmora: /R rescans, +NAME reads the\n"
    "                    configuration file NAME\n"
    "\n"
    "Without VELMORA_DRIVES and without VELMORA2.CFG in the current directory it plays\n"
    "from its home, $XDG_DATA_HOME/velmora2 (drive C:). See velmora-play(1).\n";

} // namespace

std::string play_usage_line() {
    return USAGE;
}

std::string play_help_text() {
    // The first newline ends the usage, the second leaves a blank line before the options.
    return std::string(USAGE) + "\n\n" + OPTIONS;
}

std::string play_version_text() {
    return std::string("velmora-play (Velmora2) ") + VELMORA_VERSION + "\n";
}
