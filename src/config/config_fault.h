// The first fault found in a configuration, returned to the caller: the launcher ends with
// its message, velmora-play reports it.
#pragma once

#include <string>
#include <utility>

struct ConfigFault {
    bool found = false;
    std::string message; // as the launcher prints it, "ERROR - ..." and its line end
};

// Records the fault; false, for the reader to return.
inline bool config_fault(ConfigFault& fault, std::string message) {
    fault.found = true;
    fault.message = std::move(message);
    return false;
}
