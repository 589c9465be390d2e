#include "startup_menu_render_m12.h"

#include <cstring>

// The classic indexed picture is not designed yet: it draws black, so the
// window never shows stale pixels.

void M12_StartupMenu_Draw(const M12StartupMenu *menu, uint8_t *indexed, int width, int height) {
    (void)menu;
    if (!indexed || width <= 0 || height <= 0) return;
    std::memset(indexed, 0, (size_t)width * (size_t)height);
}

void M12_StartupMenu_DrawScanProgressLocalized(const M12ScanProgress *progress, int32_t language,
                                               uint8_t *indexed, int width, int height) {
    (void)progress;
    (void)language;
    if (!indexed || width <= 0 || height <= 0) return;
    std::memset(indexed, 0, (size_t)width * (size_t)height);
}
