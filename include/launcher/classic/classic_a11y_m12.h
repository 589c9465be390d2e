// The launcher's accessibility elements: what the classic launcher picture
// shows, as the accessibility manifest's elements (gk_accessibility.h) of
// the current view. Every formatted text lives in a static buffer of its
// own element position, since the manifest keeps texts by reference until
// its frame is written. Main thread only.
#pragma once
#include <cstdint>

struct M12StartupMenu;

// Appends the current view's elements when the manifest is on (nothing for
// a null launcher). The data folder is announced only with the flag set.
// Answers the number of elements appended.
int m12_launcher_a11y_emit(const M12StartupMenu *menu, int32_t width, int32_t height, int show_data_dir);
