// The light level of the dungeon view for the frame being drawn: 0 (the
// brightest) to 5, and the 6-bit palettes that title B's Atari ST
// presentation widens from 16 colours.
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1BootProfile;
struct RqzV1RqzwinHudLayout;

// 5 without a view. Title A's level is the world core's dungeon-view light
// (5 when it cannot be computed). Title B's is its running game's: 0 on a
// map whose light word is 0, else the torches in the champions' hands and
// the party's magical light; 0 before the game runs or when a piece of the
// runtime is missing.
int32_t m11_compute_dungeon_palette_index(const M11GameView *view);

// The level of a party's light: the magical light plus the light powers of
// the eight hand torch charges (0-15, 0 no torch), the strongest full and
// each next one halved once more, five at most.
int32_t m11_light_level_from_torch_charges(const int32_t charges[8], int32_t magical_light);

// Widens 16 colour words (3-bit red in bits 8-10, green 4-6, blue 0-2) to a
// 256-entry palette of 6-bit red, green, blue: entry i takes colour i mod
// 16. 0 with `out` untouched when a colour has any other bit set.
int m11_palette_rgb6_from_colour_words(const uint16_t colours[16], uint8_t out[768]);

// Title B's Atari ST palette of light level 0-5 from the rqzwin HUD
// layout's six light palettes, widened as above. 0 for another level, an
// invalid layout or an invalid colour.
int m11_rqz_atari_st_palette_rgb6_from_layout(const RqzV1RqzwinHudLayout *layout, int32_t level, uint8_t out[768]);
// The palette of the Atari ST editions' running game. The edition sets the
// light palette for the view's rows only: the HUD above and below keeps
// the unlit colours. So entries 16-31 hold the light palette the rqzwin HUD
// layout selects for the current map's light word, the party's magical
// light and the torches in the champions' hands, for the view's pixels
// (M11_RQZ_ATARI_ST_VIEW_COLOURS), and every other entry the layout's
// light palette 0 (colour i & 15). 0 for another edition, a game not
// running, more than four champions, a hand thing that cannot be read or a
// layout that does not decode.
int m11_rqz_atari_st_runtime_palette_rgb6(const RqzV1BootProfile *profile, uint8_t out[768]);
// The entries the Atari ST view's colours 0-15 are moved to (colour + 16)
// once the view is drawn, for the light palette to reach them alone.
inline constexpr int32_t M11_RQZ_ATARI_ST_VIEW_COLOURS = 16;
// The Atari ST editions' start-up palette: the rqzwin HUD layout's light
// palette 0, widened as above. 0 for another edition, no graphics file, a
// layout that does not decode or an invalid colour.
int m11_rqz_atari_st_initial_palette_rgb6(const RqzV1BootProfile *profile, uint8_t out[768]);
