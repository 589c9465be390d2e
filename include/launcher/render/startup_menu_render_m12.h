// Drawing of the launcher: the modern 1920x1080 RGBA picture, the classic
// 480x270 indexed picture and the full-screen scan progress.
//
// The launcher's pictures are not designed yet: every function draws an
// empty (black) picture of the requested size, so the window shows black
// rather than stale pixels. Null buffers and non-positive sizes draw
// nothing.
#pragma once
#include <cstdint>

#include "asset_status_m12.h"
#include "startup_menu_m12.h"

// RGBA: 4 bytes per pixel, red, green, blue, alpha, rows of width pixels.
void M12_ModernMenu_Render(const M12StartupMenu *menu, uint8_t *rgba, int width, int height);
// Indexed: 1 byte per pixel, rows of width pixels.
void M12_StartupMenu_Draw(const M12StartupMenu *menu, uint8_t *indexed, int width, int height);

void M12_ModernMenu_RenderScanProgressLocalized(const M12ScanProgress *progress,
                                                int32_t language, uint8_t *rgba, int width,
                                                int height);
void M12_StartupMenu_DrawScanProgressLocalized(const M12ScanProgress *progress, int32_t language,
                                               uint8_t *indexed, int width, int height);

// Where a point of the 1920x1080 launcher picture falls: a region and an
// item in it; region 0 and item -1 for nothing.
struct M12ModernMenuHit {
    int32_t region;
    int32_t item;
};

// Pointer on the modern launcher picture: a click applies the hit, a move
// updates the hover; 1 when the launcher changed. With nothing drawn there
// is nothing to hit yet.
int M12_ModernMenu_HandlePointer(M12StartupMenu *menu, int x, int y, int clicked,
                                 int *quit_out);
M12ModernMenuHit M12_ModernMenu_HitTest(const M12StartupMenu *menu, int x, int y);
// Pointer on the classic launcher's compact card view: 1 when a click on
// the card acted as the confirm key.
int M12_LegacyMenu_HandleCompactCardPointer(M12StartupMenu *menu, int x, int y, int clicked);
