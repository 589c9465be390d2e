// The modern launcher's game cards and its built-in pictures: the five
// title pictures (our own art, compiled in from assets/), the rail and the
// logo, and the platform atlas read once from a PPM file for the platform
// choice. Main thread only.
#pragma once
#include <cstdint>

#include "launcher/render/modern_toolkit_m12.h"

struct M12StartupMenu;

// RGB rows, top to bottom (one extra byte ends each array).
extern const uint8_t g_tk1_card_art_rgb[];
extern const uint8_t g_rqz_card_art_rgb[];
extern const uint8_t g_tk2_card_art_rgb[];
extern const uint8_t g_veskar_card_art_rgb[];
extern const uint8_t g_zorva_card_art_rgb[];
extern const uint8_t g_m12GlimmerakRailRgb[];  // 320 x 778
extern const uint8_t g_m12ReadmeLogoRgb[];     // 320 x 320

enum : int32_t {
    M12_CARD_ART_WIDTH = 180,
    M12_CARD_ART_HEIGHT = 240,
    M12_RAIL_WIDTH = 320,
    M12_RAIL_HEIGHT = 778,
    M12_LOGO_SIZE = 320,
    M12_PLATFORM_ATLAS_WIDTH = 384,
    M12_PLATFORM_ATLAS_HEIGHT = 256,
    M12_PLATFORM_TILE = 128,
};

struct M12GeneratedCardArt {
    const char *game_id;
    uint32_t width;
    uint32_t height;
    const uint8_t *rgb;
};
// "tk1", "rqz", "tk2", "veskar", "zorva".
extern const M12GeneratedCardArt g_generatedCardArt[5];

// The picture of a title: none for a null or unknown id and for "zorva",
// whose row stays unused: its card shows the locked capture.
const M12GeneratedCardArt *M12_GeneratedCardArt_Find(const char *game_id);

// Fits a picture into the box keeping its proportions (nearest neighbour),
// centred; with grey set each pixel becomes a light grey of its brightness.
void draw_generated_card_art(const M12Canvas &c, const M12GeneratedCardArt *art, int32_t x, int32_t y,
                             int32_t box_width, int32_t box_height, int grey);
// A square RGB picture drawn size x size by nearest neighbour.
void m12_draw_rgb_scaled(const M12Canvas &c, const uint8_t *rgb, int32_t source_width,
                         int32_t source_height, int32_t x, int32_t y, int32_t width, int32_t height);

// The emblem a title card draws where it has no picture, in the card's art
// area (hh: the card's height, at least 330): a keep for "tk1", a chest for
// "rqz", a gate for "tk2", a tower for "veskar", a shrine for any other id.
void m12_draw_title_emblem(const M12Canvas &c, const char *game_id, int32_t x, int32_t y, int32_t w,
                           int32_t hh, M12Color accent, M12Color bottom, M12Color ink);

// One card of the main view: the entry's kind chooses the settings card,
// the museum card or a title card.
void draw_card(const M12Canvas &c, const M12StartupMenu *menu, int32_t entry, int32_t x, int32_t y,
               int32_t w, int32_t h, int selected);

// ------------------------------------------------------------ platform atlas

// 384 x 256 RGB, six 128 x 128 tiles; valid once loaded.
extern uint8_t g_m12PlatformAtlasRgb[M12_PLATFORM_ATLAS_WIDTH * M12_PLATFORM_ATLAS_HEIGHT * 3];
extern int32_t g_m12PlatformAtlasLoaded;

// Loads the atlas from a binary PPM ("P6", exactly 384 x 256, maximum 255,
// no comment lines). Nothing happens for a null or empty path or once an
// atlas is loaded; a file that does not load is skipped silently.
void m12_load_platform_atlas_file(const char *path);
// The first use of the platform choice: tries the atlas's four places once
// per process ("assets/cards/platforms/platforms.ppm",
// "glimmerak-platform-cards.ppm", "../Resources/glimmerak-platform-cards.ppm",
// "/usr/share/glimmerak/glimmerak-platform-cards.ppm").
void m12_load_platform_atlas(void);
// Forgets the atlas and the tried places (tests).
void m12_reset_platform_atlas(void);
// The 136 x 136 platform picture of an architecture at (x, y); nothing for
// an architecture without a tile or without an atlas. Near-black pixels are
// see-through; an unverified platform is drawn in grey.
void m12_draw_platform_picture(const M12Canvas &c, int32_t architecture, int32_t x, int32_t y, int verified);
