#include "startup_menu_render_m12.h"

#include <cstddef>
#include <cstring>

namespace {

void clear_rgba(uint8_t *rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    const size_t pixels = (size_t)width * (size_t)height;
    std::memset(rgba, 0, pixels * 4);
    for (size_t i = 0; i < pixels; ++i) rgba[i * 4 + 3] = 0xFF;  // opaque
}

void clear_indexed(uint8_t *indexed, int width, int height) {
    if (!indexed || width <= 0 || height <= 0) return;
    std::memset(indexed, 0, (size_t)width * (size_t)height);
}

}  // namespace

void M12_ModernMenu_Render(const M12StartupMenu *menu, uint8_t *rgba, int width, int height) {
    (void)menu;
    clear_rgba(rgba, width, height);
}

void M12_StartupMenu_Draw(const M12StartupMenu *menu, uint8_t *indexed, int width, int height) {
    (void)menu;
    clear_indexed(indexed, width, height);
}

void M12_ModernMenu_RenderScanProgressLocalized(const M12ScanProgress *progress,
                                                int32_t language, uint8_t *rgba, int width,
                                                int height) {
    (void)progress;
    (void)language;
    clear_rgba(rgba, width, height);
}

void M12_StartupMenu_DrawScanProgressLocalized(const M12ScanProgress *progress, int32_t language,
                                               uint8_t *indexed, int width, int height) {
    (void)progress;
    (void)language;
    clear_indexed(indexed, width, height);
}

int M12_ModernMenu_HandlePointer(M12StartupMenu *menu, int x, int y, int clicked,
                                 int *quit_out) {
    (void)menu;
    (void)x;
    (void)y;
    (void)clicked;
    if (quit_out) *quit_out = 0;
    return 0;
}

M12ModernMenuHit M12_ModernMenu_HitTest(const M12StartupMenu *menu, int x, int y) {
    (void)menu;
    (void)x;
    (void)y;
    return M12ModernMenuHit{0, -1};
}

int M12_LegacyMenu_HandleCompactCardPointer(M12StartupMenu *menu, int x, int y, int clicked) {
    (void)menu;
    (void)x;
    (void)y;
    (void)clicked;
    return 0;
}
