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
