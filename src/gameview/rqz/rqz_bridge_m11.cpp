/*
 * Joins the game view to the running runtime in both directions. Queries installed in a shared
 * table let the Atari ST view read the dungeon, groups, projectiles and graphics tables, while the
 * click handlers change the runtime first and then mirror it back into the view. The tick
 * functions turn the runtime's sounds, blows and deaths into cues, messages and flags, with
 * cursors and counters in the view that tell what was already shown. Nearly everything starts from
 * `running`, which yields nothing until the game is entered. The graphics tables and wall ornament
 * indices are kept once for the process, not per view.
 */
#include "gameview/rqz/rqz_bridge_m11.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/audio/audio_players_m11.h"
#include "shared/audio/audio_sfx_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/party_hud_source_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "rqz/runtime/rqz_v1_consume.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_party_mirror.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_inventory.h"
#include "gameview/v1_hud_geometry_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/view/rqz_v1_inscription_receipts.h"
#include "rqz/view/rqz_v1_inscriptions.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/view/rqz_v1_rqzwin_planar.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_startup_pieces.h"

namespace {

// The game the view runs: its profile's runtime, once the game is entered.
RqzV1Runtime *running(M11GameView *view) {
    // Null for another kind of game, without a boot profile, or before the profile reaches the
    // in-game state. The pointer leads into the profile itself, so what is written through it
    // changes the live game. A result other than null also proves that `view` and its boot profile
    // are not null, which later functions rely on.
    if (!view || view->kind != M11_GAME_KIND_RQZ) return nullptr;
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    return profile && profile->state == RQZ_BOOT_STATE_IN_GAME ? &profile->runtime : nullptr;
}

// The runtime's dungeon, only while it is also the process's current one.
const RqzV1Dungeon *dungeon_of(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    // The dungeon functions may work on the process's current dungeon, so a runtime whose dungeon
    // is not that one gets no answers rather than mixed ones.
    if (!rt || !rt->own_dungeon || rqz_v1_dungeon_get_current() != rt->own_dungeon) return nullptr;
    return rt->own_dungeon;
}

int32_t square(M11GameView *view, int32_t map, int32_t x, int32_t y);

// Each output may be null. The direction is cut to its low two bits, so the facing is 0 to 3.
int party(M11GameView *view, int32_t *map, int32_t *x, int32_t *y, int32_t *facing) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return 0;
    if (map) *map = (int32_t)rt->party_map;
    if (x) *x = (int32_t)rt->party_x;
    if (y) *y = (int32_t)rt->party_y;
    if (facing) *facing = (int32_t)(rt->party_direction & 3u);
    return 1;
}

// Turns steps ahead and sideways of the party into a square of the party's map. Without a game it
// returns -1 and leaves the outputs alone; for a place outside the map it also returns -1, but the
// outputs then hold the computed coordinates.
int32_t relative_square(M11GameView *view, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y) {
    RqzV1Runtime *rt = running(view);
    const RqzV1Dungeon *d = dungeon_of(view);
    if (!rt || !d) return -1;
    const int dir = (int)(rt->party_direction & 3u);
    int ox = 0, oy = 0;
    rqz_v1_dungeon_f0150_get_relative_location_pc34(dir, forward, lateral, (int)rt->party_x, (int)rt->party_y, &ox,
                                                     &oy);
    if (map) *map = (int32_t)rt->party_map;
    if (x) *x = ox;
    if (y) *y = oy;
    return square(view, (int32_t)rt->party_map, ox, oy);
}

// The view's table answers negative outside the map, where the runtime's
// own lookup answers a wall.
bool on_map(const RqzV1Dungeon *d, int32_t map, int32_t x, int32_t y) {
    // The order matters: the map number is tested before it indexes `width` and `height`, and the
    // dungeon before either. A 32 wide map accepts x from 0 to 31.
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

int32_t square(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    const RqzV1Dungeon *d = dungeon_of(view);
    return on_map(d, map, x, y) ? rqz_v1_dungeon_f0151_get_square_pc34(d, map, x, y) : -1;
}

uint16_t first_thing(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    const RqzV1Dungeon *d = dungeon_of(view);
    if (!d) return 0xFFFE;
    // A negative answer becomes 0xFFFE, the end of a thing list. Cast without the test, -1 would
    // turn into 0xFFFF instead.
    const int thing = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    return thing < 0 ? 0xFFFE : (uint16_t)thing;
}

uint16_t next_thing(M11GameView *view, uint16_t thing) {
    const RqzV1Dungeon *d = dungeon_of(view);
    return d ? rqz_v1_dungeon_f0159_get_next_thing_pc34(d, thing) : 0xFFFE;
}

const uint8_t *thing_record(M11GameView *view, uint16_t thing, int32_t *size) {
    const RqzV1Dungeon *d = dungeon_of(view);
    int n = 0;
    const uint8_t *record = d ? rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &n) : nullptr;
    // The size is reported as 0 whenever there is no record, so a caller can't pair a null pointer
    // with a length.
    if (size) *size = record ? n : 0;
    return record;
}

// An object's info number (F0141/G0209) from the runtime's dungeon.
int object_info(M11GameView *view, uint16_t thing, int32_t *info) {
    // Set before any check, so a caller that ignores the return value still finds -1 after a
    // failure.
    if (info) *info = -1;
    const RqzV1Dungeon *d = dungeon_of(view);
    RqzV1ObjectInfoReceipt r{};
    if (!d || !info || !rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(d, thing, &r) || !r.valid) return 0;
    *info = r.info_index;
    return 1;
}

// A group's creature type and how many of it show, from the runtime's
// dungeon.
int group_info(M11GameView *view, uint16_t thing, int32_t *type, int32_t *count) {
    const RqzV1Dungeon *d = dungeon_of(view);
    RqzV1GroupOverlayInfo g{};
    // The outputs are written only after the lookup succeeds; a failure leaves the caller's values
    // as they were.
    if (!d || !type || !count || !rqz_v1_runtime_group_overlay_info(d, thing, &g)) return 0;
    *type = g.creature_type;
    *count = g.visible_count;
    return 1;
}

// The runtime's active groups: where each stands, its cells, facings and
// aspects as the Atari ST view draws them.
int32_t group_slots(M11GameView *view, M11RqzAtariGroupSlot *out, int32_t capacity) {
    const RqzV1Runtime *rt = running(view);
    if (!rt || !out || capacity <= 0) return 0;
    int32_t n = 0;
    // Used groups are packed together in `out`, so an entry's position there is not its index in
    // `active_groups`. Groups beyond `capacity` are left out.
    for (int32_t i = 0; i < RQZ_RUNTIME_MAX_ACTIVE_GROUPS && n < capacity; ++i) {
        const RqzV1ActiveGroup &g = rt->active_groups[i];
        // The thing must fit the slot's 16 bits; a negative or larger one would otherwise be cut
        // to the number of some other thing.
        if (!g.in_use || g.thing < 0 || g.thing > 0xFFFF) continue;
        M11RqzAtariGroupSlot &slot = out[n++];
        slot = M11RqzAtariGroupSlot{};
        slot.used = 1;
        slot.thing = (uint16_t)g.thing;
        slot.map = g.map;
        slot.x = g.x;
        slot.y = g.y;
        slot.cells = g.cells;
        slot.facings = (uint8_t)g.directions;
        // The copy takes the size of the view's array, so the group's `aspects` must be at least
        // that large.
        std::memcpy(slot.aspects, g.aspects, sizeof slot.aspects);
    }
    return n;
}

// Whether the square's thing list holds a thing (at most 1,024 steps).
bool listed_on(const RqzV1Dungeon *d, int32_t map, int32_t x, int32_t y, uint16_t thing) {
    if (!on_map(d, map, x, y)) return false;
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    // Both 0xFFFE and 0xFFFF end the walk. The step limit also ends it on a list that loops back
    // on itself, with the answer that the thing is not there.
    uint16_t t = head < 0 ? (uint16_t)0xFFFE : (uint16_t)head;
    for (int step = 0; step < 1024 && t < 0xFFFE; ++step, t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t))
        if (t == thing) return true;
    return false;
}

// The runtime's flying projectiles. The runtime keeps them in its table
// and puts a projectile's thing on its square only while it waits there
// after a teleporter; the others are marked unlisted, for the view to
// draw from the slot itself.
int32_t projectile_slots(M11GameView *view, M11RqzAtariProjectileSlot *out, int32_t capacity) {
    const RqzV1Runtime *rt = running(view);
    const RqzV1Dungeon *d = dungeon_of(view);
    if (!rt || !d || !out || capacity <= 0) return 0;
    int32_t n = 0;
    for (const Tk1Projectile &p : rt->projectiles.slots) {
        if (n >= capacity) break;
        // The slot number goes into the low ten bits of a thing below, hence 0 to 1023. Free
        // entries with a negative slot drop out here too.
        if (p.slot < 0 || p.slot > 1023) continue;
        M11RqzAtariProjectileSlot &slot = out[n++];
        slot = M11RqzAtariProjectileSlot{};
        slot.used = 1;
        slot.index = (uint16_t)p.slot;
        slot.map = p.map;
        slot.x = p.x;
        slot.y = p.y;
        slot.cell = p.cell & 3;
        slot.direction = p.direction & 3;
        slot.record[0] = (uint8_t)p.kinetic_energy;
        slot.record[1] = (uint8_t)p.attack;
        // A thing of -1 becomes 0xFFFF here, which the spell test below reads as no thing. Subtype
        // 128 then gives 0xFF80 and 135 gives 0xFF87, while a projectile that carries a real thing
        // keeps it.
        slot.associated = (uint16_t)p.associated_thing;
        // A spell flies as its explosion's thing (0xFF80 on) in the
        // original; the runtime keeps the spell in the subtype (128 on)
        // and no thing.
        if (p.projectile_class == 1 && p.subtype >= 128 && p.subtype <= 135 && slot.associated >= 0xFFFE)
            slot.associated = (uint16_t)(0xFF00 | p.subtype);
        // Builds the thing as a square's list would hold it: cell in the top two bits, type 14 in
        // the next four, index in the low ten. Cell 2 with index 5 gives 0x8000 + 0x3800 + 5 =
        // 0xB805.
        const uint16_t thing = (uint16_t)((slot.cell << 14) | (14 << 10) | slot.index);
        // The whole value is compared, cell included, so the same index listed in another cell
        // doesn't count as listed.
        slot.unlisted = listed_on(d, p.map, p.x, p.y, thing) ? 0 : 1;
    }
    return n;
}

// The runtime's explosions, kept in its table alone: every one unlisted.
int32_t explosion_slots(M11GameView *view, M11RqzAtariExplosionSlot *out, int32_t capacity) {
    const RqzV1Runtime *rt = running(view);
    // The dungeon is not read here, but without a current one there are no squares to draw
    // explosions on, so the answer is none.
    if (!rt || !dungeon_of(view) || !out || capacity <= 0) return 0;
    int32_t n = 0;
    for (const Tk1Explosion &e : rt->explosions.slots) {
        if (n >= capacity) break;
        if (e.slot < 0 || e.slot > 1023) continue;
        M11RqzAtariExplosionSlot &slot = out[n++];
        slot = M11RqzAtariExplosionSlot{};
        slot.used = 1;
        slot.index = (uint16_t)e.slot;
        slot.type = e.type;
        slot.map = e.map;
        slot.x = e.x;
        slot.y = e.y;
        slot.centred = e.centred ? 1 : 0;
        // Only the low byte of the power is passed on: 255 stays 255, 256 becomes 0.
        slot.attack = e.power & 0xFF;
        slot.cell = e.cell;
        slot.unlisted = 1;
    }
    return n;
}

// The runtime's main random generator: the view's explosions draw from it
// as the original's did, so what they show follows the game's sequence.
int32_t random_mod(M11GameView *view, int32_t n) {
    // These three return -1 when no game runs. Each draw comes from the game's own sequence, so an
    // extra call for a drawing also changes what the game rolls next.
    RqzV1Runtime *rt = running(view);
    return rt ? rqz_v1_runtime_main_random_mod(rt, n) : -1;
}
int32_t random_mask(M11GameView *view, int32_t mask) {
    RqzV1Runtime *rt = running(view);
    return rt ? rqz_v1_runtime_main_random_mask(rt, mask) : -1;
}
int32_t random_bit(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    return rt ? rqz_v1_runtime_main_random_bit(rt) : -1;
}

// The wall text ahead with the edition's font, and its line offsets when
// the edition fixes them (the others read them from the graphics' layout).
int front_inscription(M11GameView *view, M11RqzFrontInscription *out) {
    // `dungeon_of` succeeds only when `running` does, which is why the boot profile is used below
    // without a test of its own. The output is cleared only once both the text and the edition's
    // plan are found.
    if (!out || !dungeon_of(view)) return 0;
    RqzV1VisibleFrontInscription seen{};
    RqzV1InscriptionPlan plan{};
    if (!rqz_v1_visible_front_inscription_receipt(running(view), &seen) ||
        !rqz_v1_inscription_presentation_plan(view->rqz.boot_profile->variant, &plan))
        return 0;
    *out = M11RqzFrontInscription{};
    // A longer text keeps its first lines; the view draws at most four.
    const size_t n = strnlen(seen.text, sizeof out->text - 1);
    // At most one byte less than the array is copied into a cleared record, so the text stays
    // terminated even when it is cut.
    std::memcpy(out->text, seen.text, n);
    out->font_graphic = plan.font_graphic;
    out->has_line_offsets = plan.fixed_lines;
    if (plan.fixed_lines) std::memcpy(out->line_offsets, plan.lines, sizeof out->line_offsets);
    return 1;
}

// -- the rqzwin layout's rules for the Atari ST view
int rqzwin_door_is_facing(M11GameView *, int32_t square_byte, int32_t facing) {
    // Squares outside the map arrive as -1. Without the range test the cast would make that 255, a
    // valid looking square byte.
    return square_byte >= 0 && square_byte <= 255 ? rqz_v1_rqzwin_viewport_door_is_facing((uint8_t)square_byte, facing)
                                                  : 0;
}

int rqzwin_pack(const uint8_t *pixels, int32_t width, int32_t height, uint8_t **out, size_t *out_size) {
    if (width <= 0 || height <= 0) {
        // A refused size clears the outputs, so the caller doesn't mistake an old pointer for a
        // new bitmap.
        if (out) *out = nullptr;
        if (out_size) *out_size = 0;
        return 0;
    }
    return rqz_v1_rqzwin_planar_bitmap_pack_indexed(pixels, (uint32_t)width, (uint32_t)height, out, out_size);
}

int rqzwin_wall_blit(const uint8_t *packed, int32_t row_size, int32_t width, int32_t height,
                     const Tk1Viewport3DFrameBox *box, int32_t flip, uint8_t *view, int32_t view_width,
                     int32_t view_height) {
    // The bitmap record holds these three sizes in 16 bits. A width of 65536 would be stored as 0,
    // so anything above 65535 is refused before the casts.
    if (!box || row_size <= 0 || row_size > 0xFFFF || width <= 0 || width > 0xFFFF || height <= 0 || height > 0xFFFF)
        return 0;
    const RqzV1PlanarBitmap bitmap{packed, (uint16_t)width, (uint16_t)height, (uint16_t)row_size};
    const RqzV1RqzwinFrame frame{box->left,       box->right,  box->top,      box->bottom,
                                 box->byte_width, box->height, box->source_x, box->source_y};
    return rqz_v1_rqzwin_planar_bitmap_blit_wall_projection(&bitmap, &frame, flip, view, view_width, view_height,
                                                            view_width);
}

// A map's wall ornaments as the Atari ST view reads them; the indices stay
// here until the next call.
uint8_t g_wall_ornament_indices[16];

int wall_ornaments(M11GameView *view, int32_t map, M11RqzAtariMapOrnaments *out) {
    const RqzV1Dungeon *d = dungeon_of(view);
    if (!d || !out || map < 0 || map >= d->map_count) return 0;
    // Capped at the 16 entries of the shared index array; a map that lists more shows its first
    // 16.
    const int32_t count = d->wall_ornament_count[map] < 16 ? d->wall_ornament_count[map] : 16;
    for (int32_t i = 0; i < count; ++i) {
        int index = 0;
        // A failure leaves `out` untouched, but entries before this one are already overwritten.
        // An earlier answer points at the same array, so it must not be used after a further call,
        // even a failed one.
        if (!rqz_v1_dungeon_get_wall_ornament_index(d, map, i, &index)) return 0;
        g_wall_ornament_indices[i] = (uint8_t)index;
    }
    *out = M11RqzAtariMapOrnaments{d->random_wall_ornament_count[map], count, g_wall_ornament_indices,
                                   d->width[map],                     d->height[map], d->ornament_seed};
    return 1;
}

// A door panel's picture: the map's door set of the door's type, the part
// by how far the door stands (depth class 0-2).
int32_t rqzwin_door_panel_graphic(M11GameView *view, int32_t map, int32_t door_type, int32_t depth_class) {
    const RqzV1Dungeon *d = dungeon_of(view);
    if (!d || map < 0 || map >= d->map_count || door_type < 0 || door_type > 1) return -1;
    // Each map has two door sets, one for each door type. Type 0 takes `door_set0` and type 1
    // `door_set1`; -1 means that no graphic was found.
    const int32_t set = door_type ? d->door_set1[map] : d->door_set0[map];
    uint16_t graphic = 0;
    return rqz_v1_rqzwin_door_panel_graphic_index(set, door_type, depth_class, &graphic) ? graphic : -1;
}

// The Atari ST view's tables from the game's graphics file: item 558 as it
// stands, each object's aspect (item 559; the table is refused when one
// passes the 85 aspects) and each weapon's projectile class. Kept for the
// file last asked for, by path and MD5, and read again for another.
struct RqzwinViewTables {
    // Path and MD5 together are the key of the kept tables, so a file replaced under the same path
    // is read again once the profile carries its new MD5.
    char path[512];
    char md5[33];
    // `tried` records that this file was read, even without success. `ok` covers item 558, the
    // aspects and the weapon classes together, `hud_ok` only the HUD layout.
    int32_t tried, ok, hud_ok;
    RqzV1RqzwinHudLayout hud;
    uint8_t item_558[RQZ_RQZWIN_VIEWPORT_BYTES];
    uint8_t aspects[180];
    uint8_t weapon_classes[46];
};
// One set for the whole process. Pointers given out by `view_tables` lead in here, so their
// contents change when a game with another graphics file asks for its tables.
RqzwinViewTables g_rqzwin_view_tables;

// On false the tables may be partly filled. The caller then leaves `ok` at 0, and `view_tables`
// hands nothing out.
bool load_view_tables(RqzwinViewTables &t, const char *path) {
    auto item_559 = std::make_unique<uint8_t[]>(RQZ_RQZWIN_OBJECTS_BYTES);
    auto info = std::make_unique<RqzV1RqzwinObjectInfo>();
    if (!rqz_v1_rqzwin_read_graphics_item(path, RQZ_RQZWIN_ITEM_VIEWPORT, t.item_558, sizeof t.item_558) ||
        !rqz_v1_rqzwin_read_graphics_item(path, RQZ_RQZWIN_ITEM_OBJECTS, item_559.get(), RQZ_RQZWIN_OBJECTS_BYTES) ||
        !rqz_v1_rqzwin_objdesc_022f_decode(item_559.get(), RQZ_RQZWIN_OBJECTS_BYTES, info.get()))
        return false;
    for (int n = 0; n < 180; ++n) {
        // Valid aspects run from 0 to 84. A single object with 85 or more refuses the whole set,
        // including the viewport item already read.
        if (info->objects[n].aspect > 84) return false;
        t.aspects[n] = info->objects[n].aspect;
    }
    for (int w = 0; w < 46; ++w) {
        uint32_t value = 0;
        // All 46 weapons must give a value, as `view_tables` reports a fixed count of 46.
        if (!rqz_v1_rqzwin_objdesc_022f_weapon_m066(item_559.get(), RQZ_RQZWIN_OBJECTS_BYTES, w, &value)) return false;
        t.weapon_classes[w] = (uint8_t)value;
    }
    return true;
}

// The tables of the running game's graphics file, read when it is another
// file than the last one; null while no game runs.
const RqzwinViewTables *tables_of(M11GameView *view) {
    if (!running(view)) return nullptr;
    const RqzV1BootProfile &p = *view->rqz.boot_profile;
    RqzwinViewTables &t = g_rqzwin_view_tables;
    // A failed read sets `tried` as well, so a missing or unsuitable file is not opened again for
    // every drawn frame. Only a change of path or MD5 starts a new attempt.
    if (!t.tried || std::strcmp(t.path, p.graphics_path) != 0 || std::strcmp(t.md5, p.graphics_md5) != 0) {
        // Clears `ok` and `hud_ok` along with the data, so nothing of the former file can pass for
        // the new one. The struct must stay free of members with constructors for this to hold.
        std::memset(&t, 0, sizeof t);
        t.tried = 1;
        std::snprintf(t.path, sizeof t.path, "%s", p.graphics_path);
        std::snprintf(t.md5, sizeof t.md5, "%s", p.graphics_md5);
        // The view tables and the HUD layout are read independently: either may succeed while the
        // other fails, and each has its own flag.
        if (p.graphics_path[0] && load_view_tables(t, p.graphics_path)) t.ok = 1;
        auto item_562 = std::make_unique<uint8_t[]>(RQZ_RQZWIN_HUD_BYTES);
        if (p.graphics_path[0] &&
            rqz_v1_rqzwin_read_graphics_item(p.graphics_path, RQZ_RQZWIN_ITEM_HUD, item_562.get(),
                                             RQZ_RQZWIN_HUD_BYTES) &&
            rqz_v1_rqzwin_layout_0232_decode(item_562.get(), RQZ_RQZWIN_HUD_BYTES, &t.hud))
            t.hud_ok = 1;
    }
    return &t;
}

int hud_layout(M11GameView *view, RqzV1RqzwinHudLayout *out) {
    if (!out) return 0;
    // The layout is cleared first, so a caller gets zeros and not an old layout when the HUD item
    // could not be read.
    std::memset(out, 0, sizeof *out);
    const RqzwinViewTables *t = tables_of(view);
    if (!t || !t->hud_ok) return 0;
    *out = t->hud;
    return 1;
}

int container_slots(const M11GameView *view, uint16_t chest, uint16_t out[8]) {
    if (!out) return 0;
    for (int i = 0; i < 8; ++i) out[i] = 0xFFFF;
    // The same conditions as in `running`, written out because this query receives a const view. A
    // change to one belongs in the other too.
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile ||
        view->rqz.boot_profile->state != RQZ_BOOT_STATE_IN_GAME)
        return 0;
    // A negative result is a failure that may have filled some slots already, so all eight are
    // emptied again below.
    if (rqz_v1_runtime_read_container_slots(&view->rqz.boot_profile->runtime, chest, out) >= 0) return 1;
    for (int i = 0; i < 8; ++i) out[i] = 0xFFFF;
    return 0;
}

// Gives out pointers into the kept tables, not copies; the caller must not free them. Each output
// may be null, and on failure they are all left untouched.
int view_tables(M11GameView *view, const uint8_t **item_558, const uint8_t **object_aspects,
                const uint8_t **weapon_classes, int32_t *weapon_class_count) {
    const RqzwinViewTables *found = tables_of(view);
    if (!found || !found->ok) return 0;
    const RqzwinViewTables &t = *found;
    if (item_558) *item_558 = t.item_558;
    if (object_aspects) *object_aspects = t.aspects;
    if (weapon_classes) *weapon_classes = t.weapon_classes;
    if (weapon_class_count) *weapon_class_count = 46;
    return 1;
}

}  // namespace

// Fills the table the Atari ST view asks through. It needs a running game to install, but the
// entries stay afterwards: those that read the game check again on each call and answer with
// nothing once it has ended.
int m11_rqz_install_runtime_queries(M11GameView *view) {
    if (!running(view)) return 0;
    M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
    q.party = party;
    q.dungeon_f0152_get_relative_square = relative_square;
    q.dungeon_f0151_get_square = square;
    q.dungeon_get_first_thing = first_thing;
    q.dungeon_f0159_get_next_thing = next_thing;
    q.dungeon_get_thing_record = thing_record;
    q.inscription_media720_f0635_lines = rqz_v1_inscription_media720_f0635_lines;
    q.inscription_media720_f0635_wall_ornament_anchor = rqz_v1_inscription_media720_f0635_wall_ornament_anchor;
    q.visible_front_inscription = front_inscription;
    q.rqzwin_viewport_door_is_facing = rqzwin_door_is_facing;
    q.rqzwin_planar_bitmap_pack_indexed = rqzwin_pack;
    q.rqzwin_planar_bitmap_blit_wall_projection = rqzwin_wall_blit;
    q.runtime_view_tables = view_tables;
    q.rqzwin_hud_layout = hud_layout;
    q.rqzwin_door_panel_graphic_index = rqzwin_door_panel_graphic;
    q.dungeon_wall_ornaments = wall_ornaments;
    q.runtime_container_slots = container_slots;
    q.runtime_f0141_g0209_object_info = object_info;
    q.runtime_group_overlay_info = group_info;
    q.runtime_group_slots = group_slots;
    q.runtime_projectile_slots = projectile_slots;
    q.runtime_explosion_slots = explosion_slots;
    q.runtime_main_random_mod = random_mod;
    q.runtime_main_random_mask = random_mask;
    q.runtime_main_random_bit = random_bit;
    q.runtime_mirror_party = m11_rqz_apply_boot_profile_mirror_receipt;
    return 1;
}

// Copies one way, from the runtime to the view. Whatever was changed only in the view's party is
// overwritten here, so an action must change the runtime first. A result of 0 can still mean that
// position and hand were copied: 1 is returned only when the receipt holds a party.
int m11_rqz_apply_boot_profile_mirror_receipt(M11GameView *view) {
    if (!running(view)) return 0;
    // Four title A champion records: on the heap.
    std::unique_ptr<M11RqzV1MirrorReceipt> r(new (std::nothrow) M11RqzV1MirrorReceipt);
    // The allocation gives null instead of throwing. Up to this line nothing in the view has
    // changed, so a failure keeps its former state.
    if (!r || !m11_rqz_v1_boot_runtime_mirror_receipt(view, r.get()) || !r->valid) return 0;
    Tk1Party &party = view->world.party;
    party.map = r->party.map;
    party.x = r->party.x;
    party.y = r->party.y;
    party.direction = r->party.direction;
    if (r->party_present) {
        for (int32_t i = 0; i < TK1_PARTY_SIZE; ++i) party.champions[i] = r->party.champions[i];
        party.champion_count = r->party.champion_count;
        party.leader = r->party.leader;
        // The inventory of a champion the party no longer has closes, and
        // that of a champion who died, as title A's does.
        const int32_t shown = m11_inventory_champion_index(view);
        // With three champions left, a shown index of 3 closes the inventory. A negative index is
        // not used to look up health, so it closes nothing.
        if (view->inventory_open &&
            (shown >= party.champion_count || (shown >= 0 && party.champions[shown].health[0] <= 0))) {
            // The eye, description and statistics states go together with the inventory, or they
            // would still be set when another champion's inventory is opened.
            TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
            view->eye_press_active = 0;
            view->panel.eye_held = 0;
            view->object_description = 0;
            view->statistics_view = 0;
            view->inventory_open = 0;
            view->inventory_champion_ordinal = 0;
            view->inventory_cursor = -1;
        }
    }
    view->leader_hand_present = r->leader_hand_present;
    // An empty hand is shown as thing 0xFFFF and icon -1, whatever the receipt's fields hold.
    view->leader_hand_thing = r->leader_hand_present ? r->leader_hand_thing : 0xFFFF;
    view->leader_hand_icon = r->leader_hand_present ? r->leader_hand_icon : -1;
    std::memset(view->leader_hand_name, 0, sizeof view->leader_hand_name);
    if (r->leader_hand_present) {
        const size_t n = strnlen(r->leader_hand_name, sizeof view->leader_hand_name - 1);
        std::memcpy(view->leader_hand_name, r->leader_hand_name, n);
    }
    return r->party_present ? 1 : 0;
}

namespace {

// One completed play with the edition's player: 1 when the audio layer took it.
int play_runtime_sound(M11GameView *view, int32_t variant, int sound, int volume) {
    // Called only after `running` has succeeded, so the profile is not tested for null here.
    const RqzV1BootProfile *p = view->rqz.boot_profile;
    if (!p->graphics_found || !p->graphics_path[0]) return 0;
    M11AudioState *audio = &view->audio;
    RqzV1SoundPayload payload{};
    // Stays 0 for a variant that no branch below handles, for a sound that can't be loaded, and
    // for an empty or oversized payload.
    int played = 0;
    if (variant == 3 || variant == 4) {
        // The Atari ST runtime asks by its own sound numbers; the chip plays
        // the louder table only above volume 1.
        if (rqz_v1_audio_runtime_load_atari_st_sound_payload(p->graphics_path, sound, &payload) &&
            payload.length > 0 && payload.length <= INT32_MAX)
            played = M11_Audio_PlayRqzAtariStPsgAtSourceVolume(
                audio, payload.bytes, (int)payload.length, payload.row.frequency,
                m11_payload_identity(payload.bytes, (size_t)payload.length), volume > 1 ? 1 : 0);
        // Runs after a failed load too, which is why the payload starts zeroed. In each branch it
        // comes after the play call, as the player is given the payload's own bytes.
        rqz_v1_audio_runtime_atari_st_sound_payload_free(&payload);
    } else if (variant == 9 || variant == 10) {
        // This branch passes the samples as signed bytes and gives a volume but no frequency; the
        // branch for variants 5, 6, 11 and 12 passes both.
        if (rqz_v1_audio_runtime_load_fmtowns_sound_payload(p->graphics_path, sound, &payload) &&
            payload.length > 0 && payload.length <= INT32_MAX)
            played = M11_Audio_PlayRqzFmtownsRuntimePcm(audio, reinterpret_cast<const int8_t *>(payload.bytes),
                                                        (int)payload.length, volume,
                                                        m11_payload_identity(payload.bytes, (size_t)payload.length));
        rqz_v1_audio_runtime_fmtowns_sound_payload_free(&payload);
    } else if (variant == 5 || variant == 6 || variant == 11 || variant == 12) {
        if (rqz_v1_audio_runtime_load_amiga_sound_payload(p->graphics_path, sound, &payload) &&
            payload.length > 0 && payload.length <= INT32_MAX)
            played = M11_Audio_PlayRqzAmigaRuntimePcmAtSourceVolume(
                audio, reinterpret_cast<const int8_t *>(payload.bytes), (int)payload.length, payload.row.frequency,
                m11_payload_identity(payload.bytes, (size_t)payload.length), volume);
        rqz_v1_audio_runtime_amiga_sound_payload_free(&payload);
    }
    return played;
}

}  // namespace

// Plays every sound the runtime has completed since the last call. `sound_replay_cursor` counts
// the plays already dealt with, so calling it twice in a row doesn't repeat a sound.
int m11_rqz_replay_runtime_sounds(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return 0;
    const RqzV1AudioRuntime &audio = rt->audio;
    int32_t &cursor = view->rqz.sound_replay_cursor;
    // A runtime started afresh counts its plays from the start again.
    if (audio.completed_plays < cursor) cursor = 0;
    int played = 0;
    // Plays are numbered from 1. With the cursor at 5 and 8 completed plays, the loop asks for 6,
    // 7 and 8.
    while (cursor < audio.completed_plays) {
        uint16_t sound = 0;
        int16_t volume = 0;
        if (!rqz_v1_audio_runtime_completed_play_details_at(&audio, cursor + 1, &sound, &volume)) {
            // The details of this play are no longer available. The cursor jumps to the end, so
            // the remaining ones are given up too and the same message doesn't return on the next
            // call.
            cursor = audio.completed_plays;
            m11_set_status(view, "AUDIO", "SOURCE EVENT HISTORY EXPIRED");
            break;
        }
        // Advanced before the attempt: a sound the audio layer refuses is skipped, not tried again
        // later when it would no longer fit the scene.
        ++cursor;
        if (play_runtime_sound(view, view->rqz.boot_profile->variant, (int)(int16_t)sound, volume)) {
            // Counters and the last sound are updated only for sounds that were really taken.
            m11_audio_count_emit(&view->audio, sound);
            view->last_host_sound_index = sound;
            view->last_host_sound_volume = volume;
            ++view->host_sound_plays;
            ++played;
        }
    }
    return played;
}

// The sounds are replayed even when the mirror fails. The result tells only about the mirror, not
// whether anything was played.
int m11_sync_rqz_state_from_boot_profile(M11GameView *view) {
    const int synced = m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_rqz_replay_runtime_sounds(view);
    return synced;
}

int m11_rqz_runtime_set_leader(M11GameView *view, int32_t champion) {
    RqzV1Runtime *rt = running(view);
    // The runtime answers 0 for success here, unlike the functions of this bridge. The view's
    // leader follows through the mirror and is not set directly.
    if (!rt || rqz_v1_runtime_set_leader(rt, champion) != 0) return 0;
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    return 1;
}

// Handles a click on a champion's formation icon. `pointer_state` carries the picked-up champion
// from one click to the next. A return of 0 means the click is not for this game or edition; 1
// with `handled` at 0 means that it was, but the formation rule made no change.
int m11_rqz_native_champion_icon_pointer(M11GameView *view, int32_t icon, int32_t *pointer_state,
                                         int32_t edition_kind, int *handled) {
    if (handled) *handled = 0;
    RqzV1Runtime *rt = running(view);
    if (!rt || !pointer_state || icon < 0 || icon > 3 || !rt->party_active) return 0;
    const int32_t v = view->rqz.boot_profile->variant;
    // Kind 1 goes with variants 5, 6, 11 and 12, kind 2 with 9 and 10, and any other kind with 3
    // and 4. Kind 2 in a game of variant 3 is therefore refused.
    const bool ours = edition_kind == 1   ? (v == 5 || v == 6 || v == 11 || v == 12)
                      : edition_kind == 2 ? (v == 9 || v == 10)
                                          : (v == 3 || v == 4);
    if (!ours) return 0;
    RqzV1PartyState &p = rt->party;
    RqzV1Formation f{};
    // The rule works on a copy of cells, directions and status. The runtime and the pointer state
    // are written only after it accepts the click, so a refused one leaves no partial change.
    f.champion_count = p.champion_count;
    f.facing = (int32_t)(rt->party_direction & 3u);
    f.held = *pointer_state;
    for (int32_t i = 0; i < 4 && i < p.champion_count; ++i) {
        f.cells[i] = p.champions[i].cell;
        f.directions[i] = p.champions[i].direction;
        f.flags[i] = p.champions[i].status;
    }
    RqzV1FormationClickResult result{};
    if (rqz_v1_f0070_champion_formation_click_pc34(&f, icon, &result) != 1) return 1;
    *pointer_state = f.held;
    for (int32_t i = 0; i < 4 && i < p.champion_count; ++i) {
        p.champions[i].cell = f.cells[i];
        p.champions[i].direction = f.directions[i];
        p.champions[i].status = f.flags[i];
    }
    m11_sync_rqz_state_from_boot_profile(view);
    if (handled) *handled = 1;
    return 1;
}

// Tries the held object as one kind after another: water potion, waterskin, other potion, food.
// The first that succeeds ends the search, so one click consumes one thing; water potions must
// come before the general potion call to get their own message.
int m11_rqz_mouth_consume(M11GameView *view, int32_t champion) {
    RqzV1Runtime *rt = running(view);
    if (!rt || champion < 0 || champion > 3) return 0;
    const char *title = "DRINK", *message = "WATER";
    int eaten = rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(rt, champion);
    if (!eaten) eaten = rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(rt, champion);
    if (!eaten && (eaten = rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, champion)) != 0)
        message = "POTION CONSUMED";
    if (!eaten && (eaten = rqz_v1_runtime_consume_food_from_leader_hand_pc34(rt, champion)) != 0) {
        title = "EAT";
        message = "FOOD CONSUMED";
    }
    if (!eaten) {
        // Nothing was consumed, so there is nothing to mirror; only the status line changes.
        m11_set_status(view, "MOUTH", "CANNOT EAT THIS");
        return 0;
    }
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    m11_set_status(view, title, message);
    return 1;
}

// Swaps the leader's held object with the one in a champion's inventory box, 8 to 37. Either side
// may be empty, which makes it a plain put or take. All refusals come before the first write, so 0
// means that nothing changed.
int m11_rqz_inventory_slot_click(M11GameView *view, int32_t champion, int32_t box) {
    RqzV1Runtime *rt = running(view);
    if (!rt || !rt->party_active || !rt->own_dungeon || champion < 0 || champion > 3 ||
        champion >= rt->party.champion_count || box < 8 || box > 37)
        return 0;
    // The runtime's slot the box shows.
    const int32_t shown = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(box);
    int slot = -1;
    // The known mapping goes from runtime slot to view slot, so it is searched backwards for the
    // first runtime slot that leads to the shown one. Without a match `slot` stays -1 and the
    // click is refused.
    for (int s = 0; s < RQZ_CHAMPION_SLOTS && slot < 0; ++s)
        if (rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(s) == shown) slot = s;
    RqzV1Champion &c = rt->party.champions[champion];
    if (slot < 0 || rqz_v1_champion_is_dead(&c) || c.health <= 0) return 0;
    // Values above 0xFFFD stand for no object, in the hand as well as in the slot.
    const uint16_t held = rt->party.leader_hand, old = c.slots[slot];
    if (held > 0xFFFD && old > 0xFFFD) return 0;
    // Only an object being put down must be allowed in the box; taking one out with an empty hand
    // needs no such check.
    if (held <= 0xFFFD &&
        !(rqz_v1_runtime_object_allowed_slots(rt, held) & m11_v1_inventory_source_slot_box_mask(box)))
        return 0;
    // What the hand holds the leader carries.
    const int leader = rt->party.leader;
    // Putting down weight 10 and taking up 4 adds 6 to the champion's load and takes 6 from the
    // leader's. When the leader's own box is clicked, both objects stay with the same person and
    // the load doesn't change.
    if (leader >= 0 && leader < rt->party.champion_count && leader != champion) {
        const int in = held <= 0xFFFD ? rqz_v1_runtime_get_object_weight_pc34_compat(rt, held) : 0;
        const int out = old <= 0xFFFD ? rqz_v1_runtime_get_object_weight_pc34_compat(rt, old) : 0;
        RqzV1Champion &l = rt->party.champions[leader];
        c.load = (uint16_t)(c.load + in - out);
        l.load = (uint16_t)(l.load + out - in);
    }
    // Any empty value is written as 0xFFFF, so 0xFFFE from the hand doesn't end up in a slot.
    c.slots[slot] = held <= 0xFFFD ? held : 0xFFFF;
    rt->party.leader_hand = old <= 0xFFFD ? old : 0xFFFF;
    // Mirrored before the chest panel is refreshed, so that the refresh finds the view's party
    // with the new object in hand.
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    // A chest opens as it comes into the action hand and closes as it
    // leaves it.
    if (shown == TK1_CHAMPION_SLOT_ACTION_HAND) m11_refresh_v1_action_hand_chest_panel(view, old, held);
    return 1;
}

// The same swap for the eight slots of the open chest. The chest's contents are read into a local
// array, changed there and written back whole.
int m11_rqz_chest_slot_click(M11GameView *view, int32_t champion, int32_t chest_slot) {
    RqzV1Runtime *rt = running(view);
    if (!rt || !rt->party_active || !rt->own_dungeon || champion < 0 || champion > 3 ||
        champion >= rt->party.champion_count || chest_slot < 0 || chest_slot > 7)
        return 0;
    const uint16_t chest = view->open_chest_thing;
    uint16_t slots[8];
    // Without an open chest, or when its slots can't be read, nothing is moved.
    if (chest > 0xFFFD || !m11_v1_read_open_chest_slots(view, slots)) return 0;
    const uint16_t held = rt->party.leader_hand, old = slots[chest_slot];
    // A held value of 0 counts as an empty hand here, as do 0xFFFE and 0xFFFF.
    const bool holding = held != 0 && held <= 0xFFFD;
    if (!holding && old > 0xFFFD) return 0;
    // Chest slots 0 to 7 are source boxes 38 to 45, directly after the inventory's last box 37.
    if (holding && !(rqz_v1_runtime_object_allowed_slots(rt, held) &
                     m11_v1_inventory_source_slot_box_mask(38 + chest_slot)))
        return 0;
    slots[chest_slot] = holding ? held : (uint16_t)0xFFFF;
    // The chest is written before loads, hand and view are touched. If the runtime refuses, the
    // function can simply return, with the object still in the hand.
    if (!rqz_v1_runtime_write_container_slots(rt, chest, slots)) return 0;
    // The object taken out leaves the chest's chain before it is held.
    if (old <= 0xFFFD) rqz_v1_runtime_set_thing_next(rt, old, 0xFFFE);
    // What the hand holds the leader carries; the chest its champion.
    const int leader = rt->party.leader;
    // With an empty hand, taking out an object of weight 7 lowers the champion's load by 7 and
    // raises the leader's by 7. Nothing moves between loads when the champion is the leader.
    if (leader >= 0 && leader < rt->party.champion_count && leader != champion) {
        const int in = holding ? rqz_v1_runtime_get_object_weight_pc34_compat(rt, held) : 0;
        const int out = old <= 0xFFFD ? rqz_v1_runtime_get_object_weight_pc34_compat(rt, old) : 0;
        RqzV1Champion &c = rt->party.champions[champion], &l = rt->party.champions[leader];
        c.load = (uint16_t)(c.load + in - out);
        l.load = (uint16_t)(l.load + out - in);
    }
    rt->party.leader_hand = old <= 0xFFFD ? old : 0xFFFF;
    // The view keeps its own copy of the open chest's slots. It is brought up to date here
    // together with the chest it belongs to, so the panel shows the swap at once.
    std::memcpy(view->open_chest_slots, slots, sizeof view->open_chest_slots);
    view->open_chest_slots_chest = chest;
    view->open_chest_slots_valid = 1;
    view->open_chest_field = 0;
    m11_rqz_apply_boot_profile_mirror_receipt(view);
    return 1;
}

// Meant to run once per runtime tick, as each call lowers the cue's timer by one. Returns 1 when a
// creature struck on the party's map.
int m11_rqz_note_creature_attacks(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return 0;
    // The cue lasts three of the runtime's ticks, as title A's does.
    if (view->attack_cue_timer > 0) --view->attack_cue_timer;
    int noted = 0;
    // Limited to the size of the dispatch array, so a larger count doesn't lead the loop past its
    // end.
    const int count = rt->dispatch_count < RQZ_RUNTIME_DISPATCH_SLOTS ? rt->dispatch_count : RQZ_RUNTIME_DISPATCH_SLOTS;
    for (int j = 0; j < count; ++j) {
        const RqzV1DispatchRecord &d = rt->dispatch[j];
        // Event types 38-41 are one creature's blow.
        if (d.type < 38 || d.type > 41 || d.map != rt->party_map) continue;
        // The event tells only the square, so the striking group is looked up there. If no group
        // stands there any more, the event gives no cue.
        const uint16_t group = rqz_v1_f0217_find_group_thing_pc34_compat(rt->own_dungeon, (int)d.map, (int)d.x,
                                                                         (int)d.y);
        if (group >= 0xFFFE) continue;
        int size = 0;
        const uint8_t *record = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, group, nullptr, nullptr, &size);
        const int type = record ? rqz_v1_runtime_group_record_creature_type(record, size) : -1;
        if (type < 0) continue;
        // Set after the countdown above, so a new blow shows its full three ticks. When several
        // creatures strike in one tick, the last one in the list becomes the target.
        view->attack_cue_timer = 3;
        view->attack_cue_target = type;
        noted = 1;
    }
    // A creature that strikes wakes a resting party, as in title A.
    if (noted && view->resting) {
        // The view and its mirrored world each hold a resting flag; both must fall together.
        view->resting = 0;
        view->world.party_resting = 0;
        m11_set_status(view, "REST", "PARTY AWAKE");
    }
    return noted;
}

// Compares each champion's health and damage with those of the previous call to find new blows,
// and holds the number for a few ticks after the runtime has dropped it. It must run once per
// tick, or the hold ends too early.
void m11_rqz_note_champion_blows(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return;
    M11GameViewRqzStartup &rqz = view->rqz;
    const int count = rt->party.champion_count < 4 ? rt->party.champion_count : 4;
    for (int k = 0; k < 4; ++k) {
        const bool present = k < count;
        const RqzV1Champion &c = rt->party.champions[k];
        // An absent champion counts as health 0 and damage 0, so the place neither reports a blow
        // nor keeps values of someone who left.
        const int32_t health = present ? c.health : 0, damage = present ? c.damage_received : 0;
        const bool alive = present && c.health > 0 && !rqz_v1_champion_is_dead(&c);
        // Only a running game's earlier tick tells a new blow: a save just
        // resumed brings its own shown damage, which the runtime hides.
        const bool landed = rqz.damage_seen && damage > 0 &&
                            (health < rqz.seen_health[k] || damage != rqz.seen_damage[k]);
        // Death ends the hold at once. Otherwise a new blow restarts it, and only a call without
        // one counts it down. Damage 12 shown twice with unchanged health is one blow; with lower
        // health the second time it is two.
        if (!alive) {
            rqz.held_damage_ticks[k] = 0;
        } else if (landed) {
            rqz.held_damage[k] = damage;
            rqz.held_damage_ticks[k] = M11_RQZ_BLOW_HOLD_TICKS;
        } else if (rqz.held_damage_ticks[k] > 0) {
            --rqz.held_damage_ticks[k];
        }
        // Recorded for all four places on every call, also when no blow landed, since the next
        // comparison is with this tick.
        rqz.seen_health[k] = health;
        rqz.seen_damage[k] = damage;
    }
    // The first call only records values; blows are recognised from the second on.
    rqz.damage_seen = 1;
}

// Reports creature hits not yet shown, oldest first. `creature_hits_shown` counts those dealt
// with, as the sound cursor does for sounds.
void m11_rqz_note_creature_hits(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return;
    uint32_t &shown = view->rqz.creature_hits_shown;
    // A runtime started afresh counts its blows from the start again; the
    // ring keeps only the last few.
    if (rt->creature_hit_count < shown) shown = 0;
    // Skips hits already overwritten. If the ring held 4, with 10 hits counted and 3 shown,
    // `shown` would move to 6 and hits 6 to 9 would follow.
    if (rt->creature_hit_count - shown > RQZ_RUNTIME_CREATURE_HITS) shown = rt->creature_hit_count - RQZ_RUNTIME_CREATURE_HITS;
    for (; shown < rt->creature_hit_count; ++shown) {
        const RqzV1CreatureHit &h = rt->creature_hits[shown % RQZ_RUNTIME_CREATURE_HITS];
        // The notification and the timer apply to every hit, including those that print no line
        // below.
        M11_GameView_NotifyCreatureHit(view, h.damage);
        view->creature_hit_timer = M11_RQZ_BLOW_HOLD_TICKS;
        char line[64];
        if (h.champion >= 0 && h.champion < rt->party.champion_count) {
            // The champion's name fills a fixed field that may have no terminator. The buffer is
            // one byte larger and zeroed, so the copy is terminated; the loop below then cuts the
            // padding spaces at its end.
            char name[sizeof rt->party.champions[0].name + 1] = {};
            std::memcpy(name, rt->party.champions[h.champion].name, sizeof rt->party.champions[0].name);
            for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = 0;
            // A killing blow prints only the kill, without its damage. The log line also carries
            // the tick, which the printed message leaves out.
            if (h.killed) {
                m11_log_event(view, 7, "T%u: %s SLAYS A CREATURE", h.tick, name);
                std::snprintf(line, sizeof line, m11_translated_format_in_domain("rqz", "%s SLAYS A CREATURE"), name);
            } else {
                m11_log_event(view, 4, "T%u: %s HITS FOR %d", h.tick, name, h.damage);
                std::snprintf(line, sizeof line, m11_translated_format_in_domain("rqz", "%s HITS FOR %d"), name,
                              h.damage);
            }
        } else if (h.killed) {
            m11_log_event(view, 7, "T%u: A CREATURE DIES", h.tick);
            std::snprintf(line, sizeof line, "%s", "A CREATURE DIES");
        } else {
            // A hit that belongs to no present champion and doesn't kill gives no text, as there
            // is nobody to name.
            continue;
        }
        m11_rqz_print_message(view, line);
    }
}

int32_t m11_rqz_shown_champion_damage(const M11GameView *view, int32_t champion) {
    // Written out and not asked from `running`, which takes a view that is not const.
    if (!view || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile ||
        view->rqz.boot_profile->state != RQZ_BOOT_STATE_IN_GAME)
        return 0;
    const RqzV1Runtime *rt = &view->rqz.boot_profile->runtime;
    if (champion < 0 || champion > 3 || champion >= rt->party.champion_count) return 0;
    const RqzV1Champion &c = rt->party.champions[champion];
    // A champion without health shows no damage number, neither a current nor a held one.
    if (c.health <= 0) return 0;
    // Damage the runtime still reports comes first; the held number from
    // `m11_rqz_note_champion_blows` fills in only after that has gone back to 0.
    if (c.damage_received > 0) return c.damage_received;
    return view->rqz.held_damage_ticks[champion] > 0 ? view->rqz.held_damage[champion] : 0;
}

// Returns 1 on every call while the party is dead, but writes the log, status and readout only on
// the first.
int m11_rqz_note_party_death(M11GameView *view) {
    RqzV1Runtime *rt = running(view);
    if (!rt) return 0;
    if (!rt->party_dead) {
        // A load brought a living party back: the view's routes open again.
        view->party_wiped = 0;
        view->party_dead_reported = 0;
        return 0;
    }
    // `party_dead_reported` stays set until a living party is seen above, so a later death after a
    // load is reported again.
    if (view->party_dead_reported) return 1;
    view->party_dead_reported = 1;
    view->party_wiped = 1;
    // Open panels are closed, so they don't cover the game over text.
    view->inventory_open = 0;
    view->spell_panel_open = 0;
    m11_log_event(view, 9, "T%u: ALL CHAMPIONS HAVE FALLEN", (unsigned)rt->game_tick);
    m11_set_status(view, "DEATH", "PARTY WIPED");
    m11_set_inspect_readout(view, "GAME OVER", "THE DUNGEON CLAIMS YOUR SOULS. LOAD A SAVE OR RETURN TO MENU.");
    return 1;
}
