// The reader of the launch files on any input: the input up to its first NUL byte is
// START.BAT, the rest the response file, which the batch file may name with "@" (under any
// name). The game directory is a deep one, so that paths relative to it reach the limit.
#include "launch/launch_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string response_text;

bool fetch_response(const char*, std::string& text) {
    text = response_text;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::string_view input(bytes, size);
    size_t split = std::min(input.find('\0'), input.size());
    response_text.assign(input.substr(std::min(split + 1, input.size())));
    static const std::string game_dir = "\\" + std::string(200, 'G');
    const LaunchReadContext context = {3, 4, game_dir.c_str(), "NET\\IPX.EXE", "SER", 7};
    PreviousLaunch launch;
    read_launch_text(input.substr(0, split), fetch_response, context, launch);
    make_launch_options_consistent(launch.options);
    return 0;
}
