/*
 * Answers two questions for the frame drawing: whether a square seen from the party is blocked,
 * and which 256-entry palette an Atari ST dungeon takes at the current light. Both only read the
 * view and keep no state between calls.
 */
#include "gameview/compositor/edition_view_helpers_m11.h"

#include <cstdint>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/world/tk1_thing_chains.h"

// One row per light level, brightest first; each word holds red, green and blue in its low three
// nibbles, 0 to 7.
const uint16_t kM11Tk1AtariStDungeonPalettes[6][16] = {
    {0x000, 0x333, 0x444, 0x310, 0x066, 0x420, 0x040, 0x060, 0x700, 0x750, 0x643, 0x770, 0x222, 0x555,
     0x007, 0x777},
    {0x000, 0x222, 0x333, 0x310, 0x066, 0x410, 0x030, 0x050, 0x600, 0x640, 0x532, 0x760, 0x111, 0x444,
     0x006, 0x666},
    {0x000, 0x111, 0x222, 0x210, 0x066, 0x310, 0x020, 0x040, 0x500, 0x530, 0x421, 0x750, 0x000, 0x333,
     0x005, 0x555},
    {0x000, 0x000, 0x111, 0x100, 0x066, 0x210, 0x010, 0x030, 0x400, 0x420, 0x310, 0x640, 0x000, 0x222,
     0x004, 0x444},
    {0x000, 0x000, 0x000, 0x000, 0x066, 0x100, 0x000, 0x020, 0x300, 0x310, 0x200, 0x530, 0x000, 0x111,
     0x003, 0x333},
    {0x000, 0x000, 0x000, 0x000, 0x066, 0x000, 0x000, 0x010, 0x200, 0x200, 0x100, 0x320, 0x000, 0x000,
     0x002, 0x222},
};

int m11_iigs_relative_wall(const M11GameView *view, int32_t forward, int32_t right) {
    if (!view) return 1;
    const Tk1World &world = view->world;
    const Tk1Party &party = world.party;
    // The facing indexes both step tables below, so it is checked first.
    if (party.direction < 0 || party.direction > 3) return 1;
    // A step east and a step north for each facing; a north step lowers y.
    static const int32_t k_east[4] = {0, 1, 0, -1};
    static const int32_t k_north[4] = {-1, 0, 1, 0};
    const int32_t e = k_east[party.direction], n = k_north[party.direction];
    // Facing east from (5, 5), forward 2 and right 1 give (7, 6); 64-bit sums cannot wrap before
    // the range check.
    const int64_t x = (int64_t)party.x + (int64_t)e * forward - (int64_t)n * right;
    const int64_t y = (int64_t)party.y + (int64_t)e * right + (int64_t)n * forward;
    if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX) return 1;
    uint8_t square = 0;
    if (orch_read_square_byte_compat(world.dungeon_header, party.map, (int)x, (int)y, &square) != 1) {
        return 1;
    }
    // Element 0 is solid; a fake wall counts as a wall until it is opened.
    if (square < 32 || (square & 0xE4) == 0xC0) return 1;
    // An opened fake wall such as 0xC4 keeps bit 2 under the mask and gets here.
    return 0;
}

// On 0 the buffer is left unwritten, and install_frame_palette clears the installed palette
// instead.
int m11_tk1_atari_st_dungeon_palette_rgb6(const M11GameView *view, uint8_t out[768]) {
    if (!view || !out || !view->asset_loader.tk1_atari_st) return 0;
    int32_t level = m11_frame_services()->dungeon_light_level(view);
    if (level < 0) level = 0;
    if (level > 5) level = 5;
    for (int32_t i = 0; i < 256; ++i) {
        const uint16_t word = kM11Tk1AtariStDungeonPalettes[level][i % 16];
        // Times 9 stretches 0-7 to 0-63: 0x310 becomes 27, 9, 0.
        out[i * 3 + 0] = (uint8_t)(((word >> 8) & 7) * 9);
        out[i * 3 + 1] = (uint8_t)(((word >> 4) & 7) * 9);
        out[i * 3 + 2] = (uint8_t)((word & 7) * 9);
    }
    return 1;
}
