/*
 * Supplies a frame with the pictures of the champions' hands, the scene's graphic indices and the
 * wall button material, and guards a dungeon handed over from a raw save. Hand sources are built
 * in steps: the viewport is checked, the scene identity is read, the hand picture is placed, and
 * the held item is added before the source goes to the viewport. The save handoff lives in one
 * file-wide record that is armed with a fingerprint of the dungeon and later confirmed against it.
 */
#include "tk2/runtime/tk2_runtime_frame_sources.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// One record serves the whole program, so arming a new handoff discards the previous one.
Tk2RawWmsaveHandoff g_handoff;

// Requires the boot fetch function with this runtime's own profile as its context, so a picture
// fetched through it comes from that profile.
bool boot_providers(const Tk2Runtime &r) {
    return r.profile && r.host.asset_fetch == tk2_v1_boot_viewport_asset_fetch &&
           r.host.asset_context == r.profile && r.host.palette_fetch != nullptr;
}

void clear_wall_button_material(Tk2Viewport *v) {
    tk2_v1_viewport_set_g1_scene_wall_button_material_direct(v, 0, 0, 0, 0, 0, 0, 0xFFFF, nullptr,
                                                             0, 0, nullptr, 0, 0, nullptr, 0, 0);
}

// The runtime's tables of button pictures per map that would vouch for a
// fetched picture are not kept, so no picture is ever vouched for.
bool button_tables_vouch(const Tk2Runtime &, const Tk2DoorPlanEntry &, int32_t, int32_t, uint32_t) {
    return false;
}

// What every hand-action source carries: the scene and interface it was
// made for. 0 when the viewport lacks any of them.
struct Identity {
    uint32_t map_token, scene_check, palette_id, rect_check;
};
// Reads the viewport and profile without testing them for null, so callers run the binding check
// first.
bool identity_of(const Tk2Viewport *v, const Tk2Runtime &r, Identity *out) {
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(r.profile, &size);
    if (!table || !v->map_load_token || !v->scene_check || !v->interface_palette_valid ||
        !v->interface_palette_id)
        return false;
    // A hash of 0 is stored as 1, so rect_check is never 0.
    const uint32_t h = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, table, (size_t)size);
    *out = {(uint32_t)v->map_load_token, v->scene_check, (uint32_t)v->interface_palette_id,
            h ? h : 1u};
    return true;
}

// The viewport is tested first because the later terms read through it.
bool hands_may_bind(const Tk2Viewport *v, const Tk2Runtime &r) {
    return v && r.profile && r.control.session_ready && v->asset_provider &&
           v->loader && v->hud_party_valid && v->interface_palette_valid;
}

// One hand's source: its picture (active or not) placed at the hand's rect
// for the champion's cell as the party faces. False when the picture or
// its place is missing.
bool hand_source(Tk2Viewport *v, const Tk2Runtime &r, const Identity &id, int champion, int hand,
                 int active, int facing, Tk2HandActionSource *out) {
    // Indexes both the party and the HUD party by champion, so the caller must keep it within both
    // counts.
    const Tk2Champion &c = r.party.champions[champion];
    if (c.cell > 3) return false;
    // Turns the champion's cell into a place relative to the view: cell 1 with the party facing 3
    // gives 2, hence rect 72 for hand 1 and 76 for hand 0.
    const int relative = (c.cell - facing) & 3;
    const int rect = (hand == 1 ? 70 : 74) + relative;
    const Tk2GraphicIndex graphic = tk2_v1_viewport_hud_hand_action_graphic_index(hand, active);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // A stride below the width would make the rows overlap, so such a picture is refused.
    if (tk2_v1_fetch_viewport_asset(v, graphic, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w <= 0 || h <= 0 || stride < w)
        return false;
    Tk2BlitPlacement place{};
    if (tk2_v1_gdat_door_overlay_query_raw4_blit_placement(r.profile, rect, w, h, &place) != 1)
        return false;
    const Tk2HudChampion &entry = v->hud_party.champions[champion];
    // The dead show empty hands; the living grey theirs while a hand cools
    // down or the party sleeps.
    const bool dead = entry.alive == 0;
    // Any value other than 0 greys a living champion's hand, and the value itself travels along in
    // the source's reserved field.
    const uint8_t cooldown = c.cooldown[hand];
    Tk2HandActionSource s{};
    s.index = graphic;
    s.champion = (uint8_t)champion;
    s.hand = (uint8_t)hand;
    s.state = (uint8_t)active;
    s.champion_position = c.cell;
    s.party_facing = (uint8_t)(facing & 3);
    s.category = 1;
    s.image_class = 4;
    // Numbers run from 2 to 5: hand 0 at rest is 2, and hand 1 while active is 5.
    s.image_number = (uint8_t)(2 + 2 * hand + active);
    s.rect_number = (uint8_t)rect;
    s.reserved = cooldown;
    s.empty_hand = dead ? 1 : 0;
    s.gray_overlay = !dead && (cooldown || r.control.sleeping) ? 1 : 0;
    s.map_token = id.map_token;
    s.scene_check = id.scene_check;
    s.interface_palette_id = id.palette_id;
    s.interface_rect_check = id.rect_check;
    s.src_x = place.source_x;
    s.src_y = place.source_y;
    // Source and destination take the same width and height, so the picture is placed without
    // scaling.
    s.src_width = place.width;
    s.src_height = place.height;
    s.dst_x = place.x;
    s.dst_y = place.y;
    s.dst_width = place.width;
    s.dst_height = place.height;
    *out = s;
    return true;
}

// The item in a hand, by the picture the graphics give it in a hand (sub 24).
void hand_item(Tk2Viewport *v, const Tk2Runtime &r, uint16_t link, Tk2HandActionSource *s) {
    // Every early return leaves the source without an item, and the callers still add it, so the
    // hand itself is shown.
    if (link == 0xFFFF || link == 0xFFFE || !r.pools.valid) return;
    // Bits 10-13 of the link give the database: 0x1C03 is database 7, which becomes category 18
    // below. Databases 5 to 10 map to categories 16 to 21.
    const int db = (link >> 10) & 15;
    if (db < 5 || db > 10) return;
    uint8_t type = 255;
    Tk2ItemClassResult result{};
    if (tk2_v1_wmproject_query_cls2_from_record(link, r.profile->dungeon, &type, &result) != 1 ||
        type == 255)
        return;
    const Tk2GraphicIndex item = tk2_v1_viewport_item_graphic_index(16 + db - 5, type, 24);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // The picture is fetched only to prove that it exists with a usable size; the source keeps the
    // index, not the pixels.
    if (!item || tk2_v1_fetch_viewport_asset(v, item, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w <= 0 || h <= 0)
        return;
    s->item_image_key = (uint32_t)item;
    s->item_image_present = 1;
}

// Reads d->image for the full size, so both callers test the pointer first. Results 0 and 1 both
// become 1, so the hash is never 0.
uint32_t image_hash(const Tk2Dungeon *d) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < d->size; ++i) h = gk_fnv1a32_word(h, d->image[i]);
    return h < 2 ? 1u : h;
}

// Compares the receipts field by field, including the whole per-database array, so one difference
// is enough to reject the scene.
bool same_scene(const Tk2RawMapSceneReceipt &a, const Tk2RawMapSceneReceipt &b) {
    return a.complete == b.complete && a.map == b.map && a.width == b.width &&
           a.height == b.height && a.squares_hash == b.squares_hash && a.tile_hash == b.tile_hash &&
           a.record_hash == b.record_hash && a.marked == b.marked &&
           a.marked_again == b.marked_again &&
           std::memcmp(a.per_database, b.per_database, sizeof a.per_database) == 0;
}

}  // namespace

// Each refusal with a viewport present clears the material, so a button bound for an earlier frame
// cannot linger. The return is 0 on every path.
int tk2_runtime_bind_wall_button_material(Tk2Viewport *v, const Tk2Runtime *runtime) {
    if (!v) return 0;
    if (!runtime || !boot_providers(*runtime)) {
        clear_wall_button_material(v);
        return 0;
    }
    Tk2DoorPlan plan;
    const Tk2DoorPlanEntry *button = nullptr;
    if (tk2_v1_viewport_build_door_render_plan(v, &plan) == 1)
        for (int i = 0; i < plan.count && !button; ++i)
            if (plan.entries[i].button_kind == 2) button = &plan.entries[i];
    // The button's picture is named by its category with image 1.
    if (!button || button->button_state != 1 || button->wall_button_category < 0 ||
        button->wall_button_category > 255 ||
        button->button !=
            tk2_v1_viewport_wall_button_graphic_index(button->wall_button_category, 1)) {
        clear_wall_button_material(v);
        return 0;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    uint8_t map[16];
    uint32_t check = 0;
    const bool fetched = runtime->host.asset_fetch(runtime->host.asset_context, button->button,
                                                   &pixels, &w, &h, &stride) == 0 &&
                         pixels && w > 0 && h > 0 && stride >= w &&
                         runtime->host.palette_fetch(runtime->host.palette_context, button->button,
                                                     map, &check) == 0;
    if (!fetched || !button_tables_vouch(*runtime, *button, w, h, check))
        clear_wall_button_material(v);
    return 0;
}

// Zeroes the output before any test, so a refusal never leaves an old index there. Kinds other
// than 1 and 2 keep that 0 and answer 0.
int tk2_runtime_resolve_g1_scene_gdat(const Tk2Runtime *runtime, int kind, int element, Tk2GraphicIndex *out) {
    if (out) *out = 0;
    if (!runtime || !out || !runtime->scene.ready || runtime->graphics_style < 0 || runtime->graphics_style > 255 ||
        element == 2 || element == 3)
        return 0;
    const int set = runtime->scene.graphics_set;
    if (kind == 1)
        *out = tk2_v1_viewport_wall_graphic_index_for_graphicsset(set, 10);
    else if (kind == 2)
        *out = tk2_v1_viewport_scene_material_graphic_index(set, 0);
    return *out != 0 ? 1 : 0;
}

int tk2_runtime_bind_source_squad_hands(Tk2Viewport *v, const Tk2Runtime *runtime, int facing) {
    if (!runtime || !hands_may_bind(v, *runtime)) return 0;
    const Tk2Runtime &r = *runtime;
    Identity id{};
    if (!identity_of(v, r, &id)) return 0;
    int added = 0;
    // The count stops at the smallest of four, the HUD's champions and the party's, since the hand
    // code reads both lists.
    const int shown = v->hud_party.champion_count < 4 ? v->hud_party.champion_count : 4;
    for (int c = 0; c < shown && c < r.party.champion_count; ++c) {
        if (!v->hud_party.champions[c].present) continue;
        for (int hand : {0, 1}) {
            // The acting champion is numbered from 1, so ordinal 2 means index 1, and ordinal 0
            // matches nobody.
            const int active = r.action.champion_ordinal == c + 1 && r.action.hand == hand ? 1 : 0;
            Tk2HandActionSource s{};
            // A hand whose picture or place is missing is left out without stopping the others, so
            // the returned count may fall short of two per champion.
            if (!hand_source(v, r, id, c, hand, active, facing & 3, &s)) continue;
            // Every living hand shows what it holds, not only the acting
            // one: an object put in a hand would seem gone the moment the
            // champion acts with the other.
            if (!s.empty_hand) hand_item(v, r, r.party.champions[c].items[hand], &s);
            tk2_v1_viewport_add_hud_hand_action_source(v, &s);
            ++added;
        }
    }
    return added;
}

// Binds only the hand that is acting, always with its active picture. Unlike the squad version it
// also needs the profile's graphics owner, and it answers 0 when no champion is acting.
int tk2_runtime_bind_source_hand_action(Tk2Viewport *v, const Tk2Runtime *runtime, int facing) {
    if (!runtime || !hands_may_bind(v, *runtime) || !runtime->profile->graphics_owner) return 0;
    const Tk2Runtime &r = *runtime;
    const int ordinal = r.action.champion_ordinal, hand = r.action.hand;
    const int shown = v->hud_party.champion_count < 4 ? v->hud_party.champion_count : 4;
    if (ordinal < 1 || ordinal > shown || ordinal > r.party.champion_count || hand > 1) return 0;
    Identity id{};
    if (!identity_of(v, r, &id)) return 0;
    Tk2HandActionSource s{};
    if (!hand_source(v, r, id, ordinal - 1, hand, 1, facing & 3, &s)) return 0;
    if (!s.empty_hand) hand_item(v, r, r.party.champions[ordinal - 1].items[hand], &s);
    tk2_v1_viewport_add_hud_hand_action_source(v, &s);
    return 1;
}

int tk2_runtime_arm_raw_wmsave_handoff(const Tk2Dungeon *d, int map, int x, int y, int facing) {
    // Clearing first means that a failed arm leaves nothing armed, not even the earlier handoff.
    g_handoff = Tk2RawWmsaveHandoff{};
    // The size is stored in 32 bits, so a larger image is refused; a shortened size could match
    // the wrong dungeon.
    if (!d || !d->image || !d->size || map < 0 || map >= d->map_count || d->size > 0xFFFFFFFFu)
        return 0;
    Tk2RawMapSceneReceipt scene{};
    if (tk2_v1_dungeon_collect_raw_wmsave_map_scene(d, map, &scene) != 1) return 0;
    g_handoff.armed = 1;
    g_handoff.dungeon_size = (uint32_t)d->size;
    g_handoff.dungeon_hash = image_hash(d);
    g_handoff.map = (uint16_t)map;
    g_handoff.x = (int16_t)x;
    g_handoff.y = (int16_t)y;
    g_handoff.facing = (uint8_t)(facing & 3);
    g_handoff.required = 1;
    g_handoff.scene = scene;
    return 1;
}

void tk2_runtime_disarm_raw_wmsave_handoff() { g_handoff = Tk2RawWmsaveHandoff{}; }

int tk2_runtime_check_raw_wmsave_handoff(const Tk2Dungeon *d, int map, int x, int y, int facing) {
    Tk2RawWmsaveHandoff &h = g_handoff;
    if (!h.armed) return 0;
    // Once confirmed, the answer stays 1 without comparing the arguments again, until the handoff
    // is armed anew or disarmed.
    if (h.confirmed) return 1;
    // The cheap comparisons come first and the hash over the whole image last, so a plain mismatch
    // costs little. Facing is compared modulo 4, so 5 equals 1. A mismatch leaves the handoff
    // armed, and a later call can still confirm it.
    if (!d || !d->image || d->size != h.dungeon_size || map != h.map || x != h.x || y != h.y ||
        (facing & 3) != h.facing || !h.required || image_hash(d) != h.dungeon_hash)
        return 0;
    Tk2RawMapSceneReceipt scene{};
    if (tk2_v1_dungeon_collect_raw_wmsave_map_scene(d, map, &scene) != 1 ||
        !same_scene(scene, h.scene))
        return 0;
    h.confirmed = 1;
    return 1;
}

// Copies the record even when nothing is armed, so the return value and not the copy tells whether
// it counts.
int tk2_runtime_raw_wmsave_handoff(Tk2RawWmsaveHandoff *out) {
    if (out) *out = g_handoff;
    return g_handoff.armed ? 1 : 0;
}

uint32_t tk2_v1_runtime_last_raw_wmsave_handoff_receipt(uint32_t *out, int count) {
    const Tk2RawWmsaveHandoff &h = g_handoff;
    // Coordinates are sign-extended before the cast, so an x of -1 appears as 0xFFFFFFFF.
    const uint32_t words[] = {h.armed,
                              h.confirmed,
                              h.dungeon_size,
                              h.dungeon_hash,
                              h.map,
                              (uint32_t)(int32_t)h.x,
                              (uint32_t)(int32_t)h.y,
                              h.facing,
                              h.required};
    // The buffer must hold count words, as all of them are cleared first. A count of 12 gets the
    // nine words and three zeros; a count of 4 gets just the first four.
    if (out && count > 0) {
        std::memset(out, 0, sizeof(uint32_t) * (size_t)count);
        for (int i = 0; i < count && i < (int)(sizeof words / sizeof words[0]); ++i)
            out[i] = words[i];
    }
    return h.armed;
}
