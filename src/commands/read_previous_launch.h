// READ PREVIOUS: the options and the WAD selection of the last launch, read back from
// START.BAT and its response file.
#pragma once

// from_key: the key R (the highlight stays); otherwise the pointer on the button
// (highlights it, reads on a fresh press).
void read_previous_launch(bool from_key);
