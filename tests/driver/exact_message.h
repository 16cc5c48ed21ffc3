// Death-test patterns that accept only the whole message, byte for byte.
#pragma once

#include <cstring>
#include <string>

// The message as an extended regular expression anchored at both ends, every character
// that has a meaning there escaped.
inline std::string exact_message(const std::string& message) {
    std::string pattern = "^";
    for (char c : message) {
        if (c != '\0' && std::strchr(".[]{}()\\*+?^$|", c) != nullptr) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "$";
}
