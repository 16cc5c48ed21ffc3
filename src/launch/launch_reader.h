// The reader of the launch files: START.BAT's text and the response file it names, read
// back to the program that was started, its options and the WADs after -FILE. It reads
// only what it is given and keeps no state of its own.
#pragma once

#include "launch/launch_switches.h"
#include "run/launch_options.h"
#include "run/wad_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t LAUNCH_WORD_SIZE = 256; // 255 characters and the terminator
constexpr size_t LAUNCH_PATH_SIZE = 256;

// What the launch files are read against: the start drive and the configuration that
// wrote them.
struct LaunchReadContext {
    int16_t start_drive;       // 1 = A
    int16_t doom_dir_drive;    // 0 = the start drive
    const char* doom_dir_path; // upper case, without drive; "." when not configured
    const char* ipx_driver;
    const char* serial_driver;
    int16_t socket; // kept unless the files name one
};

// Fetches the text of a launch file that "@NAME" names (NAME as written); false when it
// cannot be read.
using FetchLaunchFile = bool (*)(const char* name, std::string& text);

// One path after -FILE: the word as written and the WAD it names.
struct LaunchFileName {
    char written[LAUNCH_WORD_SIZE];
    int16_t drive;                          // 0 = the start drive, 1 = A
    char directory[LAUNCH_PATH_SIZE];       // as the scan stores it: upper case, "\" for a root
    char short_name[SHORT_NAME_LENGTH + 1]; // space padded
};

struct PreviousLaunch {
    char program[LAUNCH_WORD_SIZE]; // the word that named the started program; "" for none
    LaunchOptions options;          // as the files give them, before they are made consistent
    uint16_t switches_taken;        // bit n: LAUNCH_SWITCHES[n] was taken
    std::vector<LaunchFileName> files;
    std::vector<std::string> other_words; // the words no switch took, in order
    bool stopped;                         // a malformed item or a missing file ended the reading
};

// Reads START.BAT's text (as its bytes: a Ctrl-Z ends it), word by word through the parser
// of its lines, and, through fetch, the response file it names. What was taken before a
// malformed item stays in the result.
void read_launch_text(std::string_view batch, FetchLaunchFile fetch,
                      const LaunchReadContext& context, PreviousLaunch& result);

// The play type a word names as the started program (the game, or a driver by its default
// name or the configured one, ignoring case), 0 for none.
int16_t play_type_of_program(const LaunchReadContext& context, const char* word);

bool launch_switch_taken(const PreviousLaunch& launch, LaunchSwitchId id);

// The launch files write deathmatch v2.0 as both switches, and the page never sets "no
// monsters" together with respawn or fast.
void make_launch_options_consistent(LaunchOptions& options);
