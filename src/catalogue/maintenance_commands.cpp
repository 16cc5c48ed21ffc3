// The keys reach these commands through the main loop's key table already; their dialogs
// and their work on the catalogue arrive with the commands of the page.
#include "catalogue/maintenance_commands.h"

void command_resort() {}
void command_rescan() {}
void command_convert_names() {}
void command_delete() {}
