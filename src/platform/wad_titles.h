// The titles of WAD files, which the page may show in place of content summaries
// (VELMORA_TITLES): from the text file that comes beside a WAD, or from its long host name.
#pragma once

#include <string>
#include <string_view>

// Takes the machine's VELMORA_TITLES setting and forgets the names seen by an earlier machine.
void wad_titles_start(bool shown);

// The value of the first Title field of a text file's bytes ("Title", spaces or tabs, a
// colon, the value), trimmed of spaces and tabs, as code page 437. False when the text has
// no such field, when its value is empty, or when the value holds a character the page
// cannot show.
bool text_file_title(std::string_view text, std::string& title);

// The title a host name gives the file it names when DOS reaches it by an alias: the name
// without its extension, as code page 437. False for a name that is a DOS name itself.
bool long_name_title(std::string_view host_name, std::string& title);
