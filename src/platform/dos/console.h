// The platform's own side of standard output and standard error.
#pragma once

// On a terminal (standard output a terminal), ends the line the program's text left open,
// so that what the shell writes next starts on a fresh line. Output to a file or a pipe
// is left as the program wrote it.
void con_end_open_line();
