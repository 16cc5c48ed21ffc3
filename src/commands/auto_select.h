// AUTO SELECT: the start map from the maps of the selected WADs.
#pragma once

// from_key: the key A (acts at once, the highlight stays); otherwise the pointer on the
// button (highlights it, acts on a fresh press).
void auto_select(bool from_key);
