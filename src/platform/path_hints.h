// Host hints after a DOS error about a path that names nothing: the program's own message
// stays as it is, and one host line after it tells the player, in host terms, where the
// path was looked for and which DOS names there come closest.
#pragma once

#include <string>

// The drives call these: a directory that could not be entered (a path as the program
// gave it, taken from the current directory), a drive that could not be selected, and a
// directory entered or a file opened, which makes an earlier failure old news: a
// message after it is about something else.
void path_hint_missing_directory(const std::string& path);
void path_hint_missing_drive(int drive);
void path_hint_forget();

// The console calls this for every message on standard error: a failure just before it
// is what the message is about.
void path_hint_message_written();

// The host line for the last message, "" when it followed no failure.
std::string path_hint_line();
