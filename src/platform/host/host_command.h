// Asking another program of the host: its first line of output.
#pragma once

#include <string>
#include <vector>

// Runs argv[0] (found on PATH) with no input and its errors discarded, and waits for it.
// True when it ran and ended with exit code 0; *line is then its output up to the first
// line end (at most a few hundred bytes).
bool host_command_output(const std::vector<std::string>& argv, std::string* line);
