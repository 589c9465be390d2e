// The composite pieces of the classic launcher picture: the hero panel with
// the branding logo and its chips, the legacy title block, the legacy menu
// row, the game-option row, the tick-or-cross icon, the card flow of the
// game-options view, the settings group headers and an entry's hash
// summary. They read the launcher record and never change it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/classic/classic_text_m12.h"

struct M12StartupMenu;
struct M12LauncherEntry;

// The branding logo: 224 x 112 palette indexes, row by row, and its mask
// (non-zero = opaque). Our own design.
inline constexpr int32_t M12_BRANDING_LOGO_WIDTH = 224;
inline constexpr int32_t M12_BRANDING_LOGO_HEIGHT = 112;
extern const uint8_t (&g_m12BrandingLogoPixels)[M12_BRANDING_LOGO_WIDTH * M12_BRANDING_LOGO_HEIGHT];
extern const uint8_t (&g_m12BrandingLogoMask)[M12_BRANDING_LOGO_WIDTH * M12_BRANDING_LOGO_HEIGHT];
// The opaque logo pixels, each a 2^s x 2^s block, top-left at (x, y).
void m12_draw_branding_logo(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int32_t s);

// The accent colour of a title: "tk1" 4, "rqz" 1, "tk2" 2, "zorva" 13,
// anything else (and null) 8.
uint8_t m12_accent_for_game(const char *game_id);

void m12_draw_modern_hero(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t w, int32_t h, const char *message);
void m12_draw_title(uint8_t *picture, int32_t width, int32_t height, const M12StartupMenu *menu,
                    const char *subtitle, const char *line);
void m12_draw_main_row(uint8_t *picture, int32_t width, int32_t height, int32_t y, const M12LauncherEntry *entry,
                       int selected);
void m12_draw_game_opt_row(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t row_width, const char *label, const char *value, int focused, int locked,
                           int32_t flag_language, int show_flag);
void m12_draw_status_icon(uint8_t *picture, int32_t width, int32_t height, int32_t x, int32_t y, int matched);
void m12_draw_game_card_flow_view(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height,
                                  const M12LauncherEntry *entry);
// The translated header of the settings group a row id starts.
const char *m12_settings_group_label(const M12StartupMenu *menu, int32_t row);
inline constexpr size_t M12_HASH_SUMMARY_SIZE = 64;
// The entry's hash summary into a 64-byte buffer (emptied first); 1, or 0
// without a buffer.
// Its text for a title from the catalogue's counts.
void m12_format_hash_counts(char *buffer, int complete, unsigned long known, unsigned long verified,
                            unsigned long required);
int m12_format_hash_summary(const M12LauncherEntry *entry, char *buffer);
