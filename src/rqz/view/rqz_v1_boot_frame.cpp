/*
 * Draws the dungeon view of a running game into a caller's frame and produces evidence of what was
 * drawn. Rendering first turns reports of teleported projectiles into impact records, then binds
 * dungeon, runtime and impacts to a temporary viewport, renders it and reads back the draw counts.
 * The view hash and the first-frame receipt work on that finished frame, so they come after
 * rendering. The live frame record carries queued teleports and admitted impacts from one call to
 * the next.
 */
#include "rqz/view/rqz_v1_boot_frame.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_inscription_receipts.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "rqz/view/rqz_v1_viewport_overlays.h"
#include "tk1/view/tk1_projectile_aspects.h"

namespace {

constexpr int32_t kProjectileSlots = 60;
constexpr uint16_t kProjectileThing = 0x3800;  // type 14 in bits 10-13
// Impact pictures follow the projectile aspect, so aspects 0 to 5 use graphics 715 to 720.
constexpr int32_t kFirstImpactGraphic = 715;

// The running game's runtime, with its dungeon.
RqzV1Runtime *running(RqzV1BootProfile *profile) {
    // The functions that change or draw the live game go through this test, so outside play they
    // do nothing. The pointer leads into the profile and is not the caller's to free.
    if (!profile || profile->state != RQZ_BOOT_STATE_IN_GAME || !profile->runtime.own_dungeon) return nullptr;
    return &profile->runtime;
}

bool fmtowns(int32_t variant) { return variant == 9 || variant == 10; }
bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }

uint32_t fnv(uint32_t h, uint8_t byte) { return gk_fnv1a32_byte(h, byte); }

// Moves the values 0 and 1 to 1, so that a hash of real data can't be confused with the 0 that
// stands for no hash.
uint32_t stored(uint32_t h) { return h <= 1 ? 1 : h; }

// A report may be out of date by the time it is handled: the projectile can have moved on or its
// slot can be in use for another. Slot, map, square and cell must still agree before an impact is
// shown.
bool active_projectile_at(const Tk1ProjectileList &list, const RqzV1PendingTeleport &p) {
    if (!p.valid || p.slot < 0 || p.slot >= kProjectileSlots) return false;
    const Tk1Projectile &s = list.slots[p.slot];
    return s.slot == p.slot && s.map == p.map && s.x == p.x && s.y == p.y && (s.cell & 3) == (p.cell & 3);
}

}  // namespace

// Either output may be null. A null profile counts as variant 0 and gives (48, 33).
void rqz_v1_boot_viewport_origin_pc34(const RqzV1BootProfile *profile, int32_t *x, int32_t *y) {
    const int32_t variant = profile ? profile->variant : 0;
    // The Amiga surface puts the inventory over the view at (0, 33) and its
    // action and arrow pictures from x 233: its view lies at x 0 as well.
    if (x) *x = fmtowns(variant) || amiga(variant) ? 0 : 48;
    if (y) *y = variant == 10 ? 31 : 33;
}

// Converts pending teleports into impacts for the coming frame and returns how many were admitted.
// Whatever was pending is used up by the call, including entries that are skipped.
int32_t rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(RqzV1BootProfile *profile, RqzV1BootLiveFrame *live) {
    RqzV1Runtime *rt = running(profile);
    if (!rt || !live) return 0;
    // The runtime's report joins what the caller queued, and is consumed.
    if (live->pending_count < 0) live->pending_count = 0;
    for (int32_t i = 0; i < rt->teleported_count && i < RQZ_RUNTIME_TELEPORTED_PROJECTILES; ++i) {
        // Reports that don't fit the queue are dropped, as the runtime's list is cleared below
        // either way.
        if (live->pending_count >= RQZ_BOOT_PENDING_TELEPORTS) break;
        const RqzV1TeleportedProjectile &t = rt->teleported[i];
        live->pending[live->pending_count++] = RqzV1PendingTeleport{t.valid, t.slot, t.map, t.x, t.y, t.cell};
    }
    for (RqzV1TeleportedProjectile &t : rt->teleported) t = RqzV1TeleportedProjectile{};
    rt->teleported_count = 0;
    int32_t pending = live->pending_count;
    if (pending < 0) pending = 0;
    if (pending > RQZ_BOOT_PENDING_TELEPORTS) pending = RQZ_BOOT_PENDING_TELEPORTS;
    if (pending == 0) {
        // Impacts from the previous sync last until the next call without teleports, which removes
        // them once. Without the flag, impacts that a caller admitted directly would be wiped here
        // as well.
        if (live->sync_active) {
            live->impact_count = 0;
            live->sync_active = 0;
        }
        live->pending_count = 0;
        return 0;
    }
    // New teleports replace the earlier impacts; they don't add to them.
    live->impact_count = 0;
    live->sync_active = 1;
    const int32_t facing = (int32_t)(rt->party_direction & 3u);
    int32_t admitted = 0;
    for (int32_t i = 0; i < pending; ++i) {
        const RqzV1PendingTeleport &p = live->pending[i];
        if (!active_projectile_at(rt->projectiles, p)) continue;
        RqzV1ViewportProjectilePlacement place{};
        // Places the projectile relative to the party; one outside the visible squares gets no
        // impact.
        if (!rqz_v1_viewport_runtime_projectile_overlay_placement(facing, (int32_t)rt->party_x, (int32_t)rt->party_y,
                                                                  p.x, p.y, p.cell & 3, &place) ||
            !place.valid)
            continue;
        const int32_t aspect = tk1_v1_projectile_subtype_to_aspect(rt->projectiles.slots[p.slot].subtype);
        if (aspect < 0 || aspect >= 6) continue;
        // Builds a thing number from cell, type and slot: cell 2 and slot 5 give 0x8000 | 0x3800 |
        // 5 = 0xB805.
        const uint16_t thing = (uint16_t)(((p.cell & 3) << 14) | kProjectileThing | (p.slot & 0x3FF));
        // Depths 0 and 1 use scale step 0, depth 2 uses step 1, and farther squares use step 2.
        const int32_t scale = place.depth < 2 ? 0 : place.depth == 2 ? 1 : 2;
        if (rqz_v1_boot_admit_post_teleport_projectile_impact_pc34(profile, live, p.map, p.x, p.y, thing,
                                                                   kFirstImpactGraphic + aspect,
                                                                   place.lateral >= 0 ? 1 : 0, scale, nullptr))
            ++admitted;
    }
    for (RqzV1PendingTeleport &p : live->pending) p = RqzV1PendingTeleport{};
    live->pending_count = 0;
    return admitted;
}

// Adds one impact record to the live frame. The record is built in a local first, so a refusal
// leaves the list unchanged and the optional output cleared. A full list also refuses.
int rqz_v1_boot_admit_post_teleport_projectile_impact_pc34(RqzV1BootProfile *profile, RqzV1BootLiveFrame *live,
                                                          int32_t map, int32_t x, int32_t y, uint16_t thing,
                                                          int32_t graphic, int32_t lateral, int32_t scale,
                                                          RqzV1ImpactHandoff *out) {
    if (out) *out = RqzV1ImpactHandoff{};
    RqzV1Runtime *rt = running(profile);
    if (!rt || !live || live->impact_count >= (uint64_t)RQZ_VIEWPORT_MAX_IMPACTS) return 0;
    RqzV1ImpactHandoff record{};
    if (!rqz_v1_f0219_post_teleport_projectile_impact_material_handoff_pc34(rt->own_dungeon, map, x, y, thing, graphic,
                                                                           lateral, scale, &record) ||
        !record.valid)
        return 0;
    live->impacts[live->impact_count++] = record;
    if (out) *out = record;
    return 1;
}

// Renders one view and returns 1, or 0 if the game isn't running, the frame is smaller than 320 by
// 200 or the map can't be bound. The counts are reset before those checks, so a refused call
// doesn't leave old numbers behind.
int rqz_v1_boot_render_viewport_frame_pc34(RqzV1BootProfile *profile, RqzV1BootLiveFrame *live, uint8_t *frame,
                                           int32_t width, int32_t height, const RqzV1ViewportDrawers *drawers,
                                           RqzV1ViewportDrawCounts *counts) {
    if (counts) rqz_v1_viewport_runtime_draw_counts_reset(counts);
    RqzV1Runtime *rt = running(profile);
    if (!rt || !live || !frame || width < 320 || height < 200) return 0;
    // Must come before the impacts are bound below; otherwise a teleport would show up a frame
    // late.
    rqz_v1_boot_sync_post_teleport_projectile_runtime_pc34(profile, live);

    const RqzV1Dungeon *d = rt->own_dungeon;
    const int32_t map = (int32_t)rt->party_map;
    const int32_t facing = (int32_t)(rt->party_direction & 3u);
    const int32_t px = (int32_t)rt->party_x, py = (int32_t)rt->party_y;
    // The map number indexes the wall sets further down.
    if (map < 0 || map >= d->map_count) return 0;

    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(profile, &ox, &oy);
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    // The viewport writes from the view's corner but steps by the width of the whole frame, which
    // leaves the panels around the view alone.
    v.target = frame + (size_t)oy * (size_t)width + (size_t)ox;
    v.pitch = width;
    v.frame_origin = frame;

    // The viewport keeps pointers to these buffers, so they have to live until rendering is done.
    // Both are local to this call and end together.
    uint8_t grid[RQZ_VIEWPORT_GRID_BYTES], aspect[RQZ_VIEWPORT_GRID_BYTES], stairs[RQZ_VIEWPORT_GRID_BYTES],
        pits[RQZ_VIEWPORT_GRID_BYTES], skins[RQZ_VIEWPORT_GRID_BYTES];
    if (!rqz_v1_viewport_bind_live_dungeon_grid(&v, d, map, grid) ||
        !rqz_v1_viewport_build_dungeon_aspect_grids_pc34(d, map, facing, aspect, stairs, pits))
        return 0;
    v.aspect_grid = aspect;
    v.stairs_grid = stairs;
    v.pit_grid = pits;
    // Lateral -2 and 2 are the outermost squares of the far row, whose closed doors are looked up
    // separately from the grids.
    rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(d, map, facing, px, py, -2, &v.closed_d3l2_door_graphic);
    rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(d, map, facing, px, py, 2, &v.closed_d3r2_door_graphic);

    v.wall_set = d->wall_set[map];
    // The dungeon reader keeps no floor-ornament list of a map, so the far
    // side squares get no random floor ornament: counts stay 0.
    v.ornament_seed = d->ornament_seed;
    v.dungeon = d;
    v.map = map;

    v.runtime = rt;
    // Bound by address, so the renderer works on the runtime's own lists and sees their current
    // state.
    v.projectiles = &rt->projectiles;
    v.explosions = &rt->explosions;
    v.impacts = live->impacts;
    v.impact_count = (int64_t)live->impact_count;
    v.thieves_eye_count = rt->magic.type73;
    v.field_phase_counter = rt->game_tick;
    // With random numbers switched off there is no source for the field phase, and the renderer
    // gets null.
    v.field_phase_source = rt->random_enabled ? &rt->random_state : nullptr;
    v.inscription_ordinal_resolver = rqz_v1_wall_aspect_inscription_ordinal_callback;
    v.inscription_ordinal_user = rt;

    if (drawers) rqz_v1_viewport_apply_runtime_drawer_binding(&v, drawers);

    // The rqzwin graphics file joins the view only when it is the
    // edition's own; the profile holds none yet, so no custom room
    // background is bound and the skin grid below has nothing to paint.
    int32_t sw = 0, sh = 0, level = -1, level_default = 0;
    if (rqz_v1_runtime_custom_background_skin_grid(rt, skins, (int)sizeof skins, &sw, &sh, &level, &level_default)) {
        v.skin_grid = skins;
        v.skin_grid_width = sw;
        v.skin_grid_height = sh;
        v.skin_level = level;
        v.level_default_skin = level_default;
    }

    rqz_v1_viewport_render_frame(&v, facing, px, py);
    // The counts are kept in the viewport while it draws, so they must be read after rendering.
    if (counts) rqz_v1_viewport_runtime_draw_counts_from_config(&v, counts);
    return 1;
}

// Hashes just the view rectangle, row by row with 32-bit FNV-1a, so changes in the panels around
// it don't alter the value. It uses the same origin as rendering; a profile of another variant
// would hash a different rectangle. Returns 0 for a missing or small frame.
uint32_t rqz_v1_boot_view_hash_pc34(const RqzV1BootProfile *profile, const uint8_t *frame, int32_t width,
                                    int32_t height) {
    if (!frame || width < 320 || height < 200) return 0;
    int32_t ox = 0, oy = 0;
    rqz_v1_boot_viewport_origin_pc34(profile, &ox, &oy);
    uint32_t h = 0x811C9DC5u;
    for (int32_t r = 0; r < RQZ_BOOT_VIEW_HEIGHT; ++r) {
        const uint8_t *row = frame + (size_t)(oy + r) * (size_t)width + (size_t)ox;
        for (int32_t c = 0; c < RQZ_BOOT_VIEW_WIDTH; ++c) h = fnv(h, row[c]);
    }
    return stored(h);
}

// Fills a receipt for the first live frame if the assets, the dungeon and the startup session
// agree that the game was really entered. The output is cleared at once, so a failed check leaves
// it not ready.
int rqz_v1_boot_first_live_dungeon_frame_receipt_from_session_pc34(const RqzV1BootProfile *profile,
                                                                   const RqzV1StartupAssetSession *session,
                                                                   const RqzV1ViewportDrawCounts *counts,
                                                                   const uint8_t *frame, int32_t width,
                                                                   int32_t height, RqzV1FirstLiveFrameReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!profile || !session || !counts || !frame || width < 320 || height < 200) return 0;
    if (!profile->assets_ready || !profile->graphics_found || !profile->dungeon_found ||
        !profile->runtime.own_dungeon)
        return 0;
    int32_t generation = 0, frame_number = 0;
    // An open view supplies its own generation and frame number, provided the session is complete.
    // Otherwise both come from the terminal receipt, and the full runtime receipt must name the
    // same generation, so that results from two different sessions can't be mixed.
    if (session->view_open_flag) {
        if (!session->complete || !session->opened || !session->hud_graphics_ready ||
            session->session_generation == 0 || session->runtime_generation == 0)
            return 0;
        generation = session->session_generation;
        frame_number = session->current_frame;
    } else {
        RqzV1StartupTerminalReceipt terminal;
        RqzV1StartupFullRuntimeReceipt full;
        if (!rqz_v1_startup_session_terminal_receipt_pc34(session, &terminal) ||
            !rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(session, &full) || !full.ok ||
            !full.session_opened || full.generation != terminal.generation)
            return 0;
        generation = terminal.generation;
        frame_number = terminal.frame;
    }
    // Generation 0 means no session, on either path.
    if (generation == 0) return 0;

    const uint32_t h = rqz_v1_boot_view_hash_pc34(profile, frame, width, height);
    // The order of the words, and the constant 0 at the end, are part of the hash: changing either
    // changes the value for the same counts.
    const int32_t words[6] = {counts->object_sprites, counts->object_icons, counts->group_sprites,
                              counts->projectiles, counts->explosions, 0};
    uint32_t ch = 0x811C9DC5u;
    // Bytes are taken from the lowest up by shifting, so the hash doesn't depend on the machine's
    // byte order.
    for (int32_t w : words)
        for (int32_t b = 0; b < 4; ++b) ch = fnv(ch, (uint8_t)((uint32_t)w >> (8 * b)));

    // Set at the very end, after the checks above have passed, so flags and ready go up together.
    for (uint32_t &f : out->flags) f = 1;
    out->ready = 1;
    out->generation = generation;
    out->frame = frame_number;
    out->view_hash = h;
    out->count_hash = stored(ch);
    // Points to a string literal, which the receipt's owner must not free.
    out->source = "entrance hand-off > dungeon view > HUD panel > game load";
    return 1;
}
