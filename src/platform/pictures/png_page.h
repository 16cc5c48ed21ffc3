// The page as a 640 by 480 PNG picture, drawn as the window draws it.
#pragma once

#include "platform/pictures/page_pixels.h"

#include <string>

// True for a path that asks for a picture: one ending in ".png", in any case.
bool is_picture_path(const std::string& path);

// Writes the picture; the text of what went wrong, or empty.
std::string write_page_picture(const std::string& path, const TextPage& page);
