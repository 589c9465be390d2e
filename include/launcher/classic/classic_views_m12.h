// The views of the classic launcher picture (480 x 270 palette indexes in
// the host): the dispatcher M12_StartupMenu_Draw (declared with the other
// launcher pictures in startup_menu_render_m12.h) chooses one of three
// looks, the sparse, legacy and modern styles, and one drawer per view.
// Each drawer works on the picture the dispatcher cleared and relies on its
// draw-wide state (font scale, high contrast).
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;

// The extras subtitle, filled by the extras views and drawn and cleared by
// the modern-style dispatcher after the overlay.
extern char g_m12_extras_subtitle_buf[256];
extern int32_t g_m12_extras_subtitle_active;
extern char g_m12_extras_subtitle_right_buf[32];
extern int32_t g_m12_extras_subtitle_right_active;

// The game-options view's labels of a title's speed and aspect ratio.
extern const char *const g_speedLabels[3];
extern const char *const g_aspectRatios[5];

void m12_draw_main_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_main_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_apply_graphics_overlay(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
// The legacy style's banded background.
void m12_draw_legacy_background(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);

void m12_draw_settings_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_settings_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_game_options_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);

void m12_draw_message_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_message_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_museum_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_manual_docs_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_changelog_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_save_browser_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_bestiary_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height);
void m12_draw_item_encyclopedia_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width,
                                            int32_t height);
void m12_draw_screenshot_gallery_view_modern(const M12StartupMenu *menu, uint8_t *picture, int32_t width,
                                             int32_t height);

// The documents the classic manual view lists under "START HERE", paths
// from the checkout's root.
extern const char *const g_m12_classic_manual_documents[5];

// The screenshot size as the gallery shows it: "%ld B", "%ld KB", "%.1f MB".
void m12_format_screenshot_size(char *out, size_t size, long bytes);

// Helpers shared by the view files.
const char *m12_classic_tr(const M12StartupMenu *menu, const char *english);
// The language shown by the sparse boxes and the hero: the chosen
// language's code, or the translated "AUTO".
const char *m12_classic_language_label(const M12StartupMenu *menu);
// The footer: a frame across the bottom and a centred muted text.
void m12_draw_classic_footer(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height,
                             const char *english);
