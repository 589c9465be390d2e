#include "gameview/dungeon_light_m11.h"

#include <cstdlib>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/world/tk1_view_light.h"

namespace {

const int32_t kTorchPower[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};

// The running game's current map, when its dungeon is the current one.
const RqzV1Dungeon *running_map(const RqzV1BootProfile *profile, int32_t *map) {
    const RqzV1Runtime &rt = profile->runtime;
    const RqzV1Dungeon *d = rt.own_dungeon;
    *map = (int32_t)rt.party_map;
    return d && rqz_v1_dungeon_get_current() == d && *map >= 0 && *map < d->map_count ? d : nullptr;
}

// The charges (0-15, 0 no torch) of the torches in both hands of every
// champion, two a champion; false for more than four champions or a hand
// thing whose record cannot be read.
bool hand_torch_charges(const RqzV1BootProfile *profile, const RqzV1Dungeon *d, int32_t charges[8]) {
    const RqzV1Runtime &rt = profile->runtime;
    for (int i = 0; i < 8; ++i) charges[i] = 0;
    const int32_t count = rt.party_active ? rt.party.champion_count : 0;
    if (count < 0 || count > 4) return false;
    for (int32_t c = 0; c < count; ++c)
        for (int32_t hand = 0; hand < 2; ++hand) {
            // The runtime's slots 0 and 1 are the ready and action hands.
            const uint16_t thing = rt.party.champions[c].slots[hand];
            if (thing >= 0xFFFE || ((thing >> 10) & 15) != 5) continue;
            const int icon = rqz_v1_boot_runtime_object_icon_index_pc34(profile, thing);
            if (icon < 4 || icon > 7) continue;
            int type = -1, size = 0;
            const uint8_t *record = rqz_v1_dungeon_get_thing_record(d, thing, &type, nullptr, &size);
            if (!record || size < 4) return false;
            charges[2 * c + hand] = (record[3] >> 2) & 15;
        }
    return true;
}

// Title B's level from its running game: a map whose light word is 0 is
// lit; otherwise the torches in both hands of every champion and the
// party's magical light. A missing piece, or a hand thing whose record
// cannot be read, lights the view fully, as the original's fallback does.
int32_t rqz_light_level(const RqzV1BootProfile *profile) {
    if (profile->state != RQZ_BOOT_STATE_IN_GAME) return 0;
    int32_t map = 0;
    const RqzV1Dungeon *d = running_map(profile, &map);
    if (!d || d->level_multiplier[map] == 0) return 0;
    int32_t charges[8];
    if (!hand_torch_charges(profile, d, charges)) return 0;
    // The light spell's counter (its timer type 70) is the party's signed
    // magical light.
    return m11_light_level_from_torch_charges(charges, (int16_t)profile->runtime.magic.type70);
}

}  // namespace

int32_t m11_compute_dungeon_palette_index(const M11GameView *view) {
    if (!view) return 5;
    if (view->kind == M11_GAME_KIND_RQZ && view->rqz.boot_profile) return rqz_light_level(view->rqz.boot_profile);
    Tk1ViewLight light;
    if (!F0890b_ORCH_ComputeDungeonViewLight_Compat(&view->world, &light)) return 5;
    return light.darkness;
}

int32_t m11_light_level_from_torch_charges(const int32_t charges[8], int32_t magical_light) {
    int32_t p[8];
    for (int i = 0; i < 8; ++i) p[i] = charges && charges[i] >= 0 && charges[i] <= 15 ? charges[i] : 0;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            if (p[b] > p[a]) {
                const int32_t t = p[a];
                p[a] = p[b];
                p[b] = t;
            }
    int32_t d = magical_light;
    for (int i = 0; i < 5; ++i) d += kTorchPower[p[i]] >> i;
    if (d <= 0) return 5;
    if (d > 98) return 0;
    if (d > 74) return 1;
    if (d > 49) return 2;
    if (d >= 25) return 3;
    return 4;
}

int m11_palette_rgb6_from_colour_words(const uint16_t colours[16], uint8_t out[768]) {
    if (!colours || !out) return 0;
    for (int i = 0; i < 16; ++i)
        if (colours[i] & 0xF888) return 0;
    for (int i = 0; i < 256; ++i) {
        const uint16_t c = colours[i & 15];
        out[3 * i] = (uint8_t)(((c >> 8) & 7) * 9);
        out[3 * i + 1] = (uint8_t)(((c >> 4) & 7) * 9);
        out[3 * i + 2] = (uint8_t)((c & 7) * 9);
    }
    return 1;
}

int m11_rqz_atari_st_palette_rgb6_from_layout(const RqzV1RqzwinHudLayout *layout, int32_t level, uint8_t out[768]) {
    if (!layout || !layout->valid || level < 0 || level > 5 || !out) return 0;
    uint16_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = (uint16_t)layout->light_palettes[level][i];
    return m11_palette_rgb6_from_colour_words(words, out);
}

namespace {

// The palette is asked for at every V-blank, three times a tick. Reading
// item 562 means opening the graphics file, which for a disk image decodes
// the whole image: the layout is kept for the file the launch verified
// (same path, same digest), and read again only for another one.
struct LaunchHudLayout {
    char path[sizeof(RqzV1BootProfile::graphics_path)];
    char md5[sizeof(RqzV1BootProfile::graphics_md5)];
    RqzV1RqzwinHudLayout layout;
    int ok;
};

const RqzV1RqzwinHudLayout *launch_hud_layout(const RqzV1BootProfile *profile) {
    static LaunchHudLayout *kept = nullptr;
    if (!kept) {
        // The layout is large: on the heap, once.
        kept = static_cast<LaunchHudLayout *>(std::calloc(1, sizeof(LaunchHudLayout)));
        if (!kept) return nullptr;
    }
    const bool known = profile->graphics_md5[0] != '\0';
    if (known && kept->ok && std::strcmp(kept->path, profile->graphics_path) == 0 &&
        std::strcmp(kept->md5, profile->graphics_md5) == 0)
        return &kept->layout;
    kept->ok = 0;
    if (rqz_v1_rqzwin_layout_0232_read_graphics_dat(profile->graphics_path, &kept->layout) != 1) return nullptr;
    // Without a digest the file is not known to be the same next time.
    if (known) {
        std::memcpy(kept->path, profile->graphics_path, sizeof kept->path);
        std::memcpy(kept->md5, profile->graphics_md5, sizeof kept->md5);
        kept->ok = 1;
    }
    return &kept->layout;
}

}  // namespace

int m11_rqz_atari_st_runtime_palette_rgb6(const RqzV1BootProfile *profile, uint8_t out[768]) {
    if (!profile || !out || (profile->variant != 3 && profile->variant != 4) || !profile->graphics_found ||
        !profile->graphics_path[0] || profile->state != RQZ_BOOT_STATE_IN_GAME)
        return 0;
    int32_t map = 0;
    const RqzV1Dungeon *d = running_map(profile, &map);
    int32_t charges[8];
    if (!d || !hand_torch_charges(profile, d, charges)) return 0;
    const RqzV1RqzwinHudLayout *layout = launch_hud_layout(profile);
    if (!layout) return 0;
    uint8_t powers[8];
    for (int i = 0; i < 8; ++i) powers[i] = (uint8_t)charges[i];
    uint8_t level = 0;
    uint8_t lit[768];
    const int built = rqz_v1_rqzwin_layout_0232_select_light_palette(layout, d->level_multiplier[map],
                                                                     (int16_t)profile->runtime.magic.type70,
                                                                     powers, &level) == 1 &&
                      m11_rqz_atari_st_palette_rgb6_from_layout(layout, level, lit) == 1 &&
                      m11_rqz_atari_st_palette_rgb6_from_layout(layout, 0, out) == 1;
    if (!built) return 0;
    std::memcpy(out + 3 * M11_RQZ_ATARI_ST_VIEW_COLOURS, lit, 3 * 16);
    return 1;
}

int m11_rqz_atari_st_initial_palette_rgb6(const RqzV1BootProfile *profile, uint8_t out[768]) {
    if (!profile || !out || (profile->variant != 3 && profile->variant != 4) || !profile->graphics_found ||
        !profile->graphics_path[0])
        return 0;
    const RqzV1RqzwinHudLayout *layout = launch_hud_layout(profile);
    // The layout's start-up palette is its light palette 0.
    return layout && m11_rqz_atari_st_palette_rgb6_from_layout(layout, 0, out) == 1 ? 1 : 0;
}
