/*
 * Decides whether the party may step onto a square, finds where a pit, stairs or a teleporter
 * leads, and picks the music for the current place. The movement plan works from its request
 * alone, while the pit, stairs and teleporter functions read the dungeon. Pits and stairs share
 * one search for the level above or below. A teleporter record is decoded, passed through a gate
 * and yields a destination only if the gate permits it. Applying a teleporter and triggering music
 * are the calls that change the runtime.
 */
#include "tk2/runtime/party/tk2_v1_party_step.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_music.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/data/tk2_v1_record_pool.h"

Tk2PerformMovePlan g_tk2_last_perform_move;

namespace {

// Indexed by direction: 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr uint32_t kFnvBasis = 0x811C9DC5u;

uint32_t fnv(uint32_t h, int32_t v) { return gk_fnv1a32_word(h, (uint32_t)v); }

bool map_ok(const Tk2Dungeon *d, int map) {
    return d && d->image && map >= 0 && map < d->map_count && map < TK2_DUNGEON_MAX_MAPS;
}

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    // map_ok has to come first, since it bounds the index into width and height.
    return map_ok(d, map) && x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

// The other level's square from (map, x, y) one level down (+1) or up (-1).
int resolve_other_level(const Tk2Dungeon *d, int map, int x, int y, int step, bool check_arrival,
                        int32_t *om, int32_t *ox, int32_t *oy) {
    Tk2LevelDescriptor levels[TK2_DUNGEON_MAX_MAPS];
    const int count = tk2_runtime_build_locate_map_descriptors(d, map, x, y, levels);
    // Every failure in here is -1, because the callers use 0 for a square that is no pit or stairs
    // at all. The outputs are written only on success.
    if (count < 1) return -1;
    const int target = d->level[map] + step;
    if (target < 0 || target > 63) return -1;
    uint8_t candidates[TK2_DUNGEON_MAX_MAPS + 1];
    int n = 0;
    for (int m = 0; m < count; ++m)
        if (d->level[m] == target) candidates[n++] = (uint8_t)m;
    if (n == 0) return -1;
    // 255 closes the list, which is why the array has one element more than there can be maps and
    // n + 1 is passed below.
    candidates[n] = 255;
    int32_t nx = x, ny = y;
    const int found = tk2_v1_wmproject_locate_other_level(levels, count, map, step, &nx, &ny,
                                                          candidates, n + 1, 0, nullptr);
    if (found < 0 || found == map || !inside(d, found, nx, ny)) return -1;
    if (check_arrival) {
        // The plan would refuse to walk onto these squares too: type 0 is normalized to kind 1 and
        // 13 stays 13, and both of those kinds block a step.
        const int type = tk2_v1_dungeon_get_square_type(d, found, nx, ny);
        if (type < 0 || type == 0 || type == 13) return -1;
    }
    *om = found;
    *ox = nx;
    *oy = ny;
    return 1;
}

Tk2Runtime &rt() { return g_tk2_runtime; }

}  // namespace

// A result of 1 means that a plan was made, not that the step is allowed; that is in permitted.
// reason keeps the first test that fails, so a request that is not available gets 1 whatever the
// square holds. A pit that resolves is permitted, since the party is meant to enter it. On a
// result of 0 a non-null plan is left blank.
int tk2_v1_TK2_PERFORM_MOVE_plan(const Tk2PerformMoveRequest *q, Tk2PerformMovePlan *plan) {
    if (!plan) return 0;
    *plan = Tk2PerformMovePlan{};
    if (!q) return 0;
    Tk2PerformMovePlan p{};
    p.valid = 1;
    p.map = q->map;
    p.x = q->x;
    p.y = q->y;
    p.facing = q->facing & 3;
    p.direction = q->direction & 3;
    // The target follows direction and not facing, so a sideways step leaves facing alone. From x
    // 5, y 5 with direction 3 it is x 4, y 5.
    p.target_x = q->x + kDx[p.direction];
    p.target_y = q->y + kDy[p.direction];
    p.outdoor = q->outdoor ? 1 : 0;
    p.known = q->known ? 1 : 0;
    p.door_present = q->door_present ? 1 : 0;
    p.pit_resolved = q->pit_resolved ? 1 : 0;
    p.value = q->value;
    p.kind = q->kind;
    p.door_state = q->door_state;
    if (!q->available)
        p.reason = 1;
    else if (!q->allowed)
        p.reason = 2;
    // The original let every outdoor step through without looking at the
    // square: the party walked through walls and off the map's edge, and
    // the outdoor map's stairs could never be taken. Outdoors the square
    // decides as it does indoors.
    else if (!p.known)
        p.reason = 3;
    else if (p.kind == 1 || p.kind == 4 || p.kind == 9)
        p.reason = 4;
    else if (p.kind == 5)
        p.reason = p.pit_resolved ? 0 : 5;
    else if (p.kind == 11)
        p.reason = 6;
    else if (p.kind == 13)
        p.reason = 7;
    else
        p.reason = p.door_present && p.door_state != 0 ? 8 : 0;
    p.permitted = p.reason == 0;
    p.blocked = !p.permitted;
    // The hash depends on the order of the values as well as on the values, so reordering this
    // list changes every check.
    uint32_t h = kFnvBasis;
    for (int32_t v : {p.map, p.x, p.y, p.facing, p.target_x, p.target_y, p.direction, p.outdoor,
                      p.known, p.value, p.kind, p.door_present, p.door_state, p.pit_resolved,
                      p.reason})
        h = fnv(h, v);
    // The original's check: a value equal to the permitted flag counts as
    // no plan. Kept as it is.
    if ((uint32_t)p.permitted == h) return 0;
    p.check = gk_fnv1a32_word((uint32_t)p.permitted, h);
    *plan = p;
    return 1;
}

const char *tk2_v1_TK2_PERFORM_MOVE_source_evidence(void) {
    return "The party's movement check: refused without a running game or while a cooldown\n"
           "runs; walls, fake walls and wall-like squares, lava, inaccessible squares, a pit\n"
           "leading nowhere and a door that is not open block the step, outdoors as well\n"
           "as indoors.\n";
}

// Maps the dungeon's stored square types to the kinds that the movement plan tests: a pit, stored
// as 2, becomes kind 5, and a door, stored as 4, becomes kind 2. Types without a case keep their
// number.
int tk2_runtime_normalize_square_type_for_dungeon(const Tk2Dungeon *, int type, int value) {
    switch (type) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 5;
    // Bit 2 tells the two stairs apart, the same bit that sends tk2_runtime_resolve_entered_stairs
    // up instead of down.
    case 3: return (value & 4) ? 7 : 6;
    case 4: return 2;
    case 5: return 8;
    case 6: return 4;
    default: return type;
    }
}

int tk2_runtime_is_door_at(const Tk2Dungeon *d, int map, int x, int y, int value) {
    // Without a dungeon only the caller's value is left to judge by, and there a door is the
    // normalized kind 2, not the stored type 4.
    if (!d) return (value & 31) == 2;
    const int stored = tk2_v1_dungeon_get_square_type(d, map, x, y);
    const int t = (stored < 0 ? value : stored) & 31;
    if (t == 4) return 1;
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // Bits 10 to 13 of a link hold the thing's type, and type 0 counts as a door. Links from
    // 0xFFFE up end the list, and the limit of 1024 ends the walk even if the links form a loop.
    for (int n = 0; n < 1024 && link >= 0 && link < 0xFFFE; ++n) {
        if (((link >> 10) & 15) == 0) return 1;
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    return 0;
}

// Describes every map as seen from one square, and returns the number of maps or 0 on bad input.
// out must have room for TK2_DUNGEON_MAX_MAPS entries.
int tk2_runtime_build_locate_map_descriptors(const Tk2Dungeon *d, int map, int x, int y,
                                             Tk2LevelDescriptor *out) {
    if (!out || !map_ok(d, map) || d->map_count > TK2_DUNGEON_MAX_MAPS) return 0;
    for (int i = 0; i < d->map_count; ++i) {
        Tk2LevelDescriptor &l = out[i];
        l = Tk2LevelDescriptor{};
        l.map = (uint8_t)i;
        l.depth = d->level[i];
        l.x_offset = (int16_t)d->origin_x[i];
        l.y_offset = (int16_t)d->origin_y[i];
        // These are the last valid column and row, not the sizes.
        l.width_1 = (int16_t)(d->width[i] - 1);
        l.height_1 = (int16_t)(d->height[i] - 1);
        // Goes through shared coordinates into map i: x 5 on a map with origin 10 is 15, which is
        // column 7 on a map with origin 8. The result can lie outside map i; a negative tile value
        // is then recorded as kind 7.
        const int qx = x + d->origin_x[map] - d->origin_x[i];
        const int qy = y + d->origin_y[map] - d->origin_y[i];
        const int tile = tk2_v1_dungeon_c_map_get_tile_value(d, i, qx, qy);
        l.kind = (uint8_t)(tile < 0 ? 7 : tile >> 5);
    }
    return d->map_count;
}

// Returns 0 if the square is not a pit that can be fallen into, -1 if it is one but leads nowhere,
// and 1 with the landing square. The outputs may be null and hold -1 unless the result is 1.
int tk2_runtime_resolve_entered_pit(const Tk2Dungeon *d, int map, int x, int y, int32_t *om,
                                    int32_t *ox, int32_t *oy) {
    int32_t sm, sx, sy;
    int32_t *m = om ? om : &sm, *px = ox ? ox : &sx, *py = oy ? oy : &sy;
    *m = *px = *py = -1;
    if (!map_ok(d, map)) return 0;
    const int v = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    // The mask asks for bit 3 set and bit 0 clear: a raw value of 0x48 passes, 0x49 does not.
    if (v < 0 || (v & 9) != 8 || tk2_v1_dungeon_get_square_type(d, map, x, y) != 2) return 0;
    if (d->level[map] > 62) return -1;
    return resolve_other_level(d, map, x, y, 1, true, m, px, py);
}

// Uses the same three results as the pit. The arrival square's type is not checked here, only that
// it lies inside the map found.
int tk2_runtime_resolve_entered_stairs(const Tk2Dungeon *d, int map, int x, int y, int32_t *om,
                                       int32_t *ox, int32_t *oy) {
    int32_t sm, sx, sy;
    int32_t *m = om ? om : &sm, *px = ox ? ox : &sx, *py = oy ? oy : &sy;
    *m = *px = *py = -1;
    if (!map_ok(d, map)) return 0;
    const int v = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (v < 0 || tk2_v1_dungeon_get_square_type(d, map, x, y) != 3) return 0;
    return resolve_other_level(d, map, x, y, (v & 4) ? -1 : 1, false, m, px, py);
}

// Records every input and the first condition that fails, in the order of the tests, so a refused
// gate still shows why. A result of 1 means that the gate was filled in; permitted tells whether
// the party may pass.
int tk2_v1_TK2_move_2fcf_0434_teleporter_gate_from_square(
    const Tk2Dungeon *d, int map, int x, int y, int value, int type, int record_db1, int link,
    int records_enabled, int scope, int dm, int dx, int dy, Tk2TeleporterGate *gate) {
    if (!gate) return 0;
    Tk2TeleporterGate g{};
    g.valid = 1;
    g.source_map = map;
    g.source_x = x;
    g.source_y = y;
    g.value = value;
    g.type = type;
    g.enabled_teleporter = type == 5 && (value & 8) ? 1 : 0;
    g.record_db1 = record_db1 ? 1 : 0;
    g.link = link;
    g.records_enabled = records_enabled ? 1 : 0;
    g.scope = scope;
    // Scopes 2 and 3 include the party, 0 and 1 do not.
    g.party_bit = (scope >> 1) & 1;
    g.destination_map = dm;
    g.destination_x = dx;
    g.destination_y = dy;
    g.destination_in_bounds = inside(d, dm, dx, dy) ? 1 : 0;
    const bool readable = d && d->image && inside(d, map, x, y);
    if (!readable)
        g.outcome = 1;
    else if (value < 0 || type < 0)
        g.outcome = 2;
    else if (!g.record_db1)
        g.outcome = 3;
    else if (!g.enabled_teleporter)
        g.outcome = 4;
    else if (!g.records_enabled)
        g.outcome = 5;
    else if (!g.party_bit)
        g.outcome = 6;
    else if (!g.destination_in_bounds)
        g.outcome = 7;
    g.permitted = g.outcome == 0;
    g.refused = !g.permitted;
    uint32_t h = kFnvBasis;
    for (int32_t v : {g.source_map, g.source_x, g.source_y, g.value, g.type, g.enabled_teleporter,
                      g.record_db1, g.link, g.records_enabled, g.scope, g.party_bit,
                      g.destination_map, g.destination_x, g.destination_y,
                      g.destination_in_bounds, g.outcome})
        h = fnv(h, v);
    *gate = g;
    // As the movement plan: a check equal to the permitted flag is no gate.
    if ((uint32_t)g.permitted == h) return 0;
    gate->check = gk_fnv1a32_word((uint32_t)g.permitted, h);
    return 1;
}

int tk2_v1_db1_teleporter_transition_live(const Tk2Dungeon *d, const Tk2TeleporterRecordView *view,
                                          int map, int x, int y, Tk2TeleporterTransition *out) {
    if (!out) return 0;
    *out = Tk2TeleporterTransition{};
    // The decoding below reads bytes 2 to 5, so a record needs at least six.
    if (!d || !view || !view->bytes || view->size <= 5) return 0;
    const int v = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (v < 0 || !(v & 8) || tk2_v1_dungeon_get_square_type(d, map, x, y) != 5) return 0;
    const int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // The first thing on the square must itself be the teleporter record, type 1, with the two top
    // bits of its link clear. A teleporter further down the list is not looked for.
    if (link < 0 || ((link >> 10) & 15) != 1 || (link & 0xC000)) return 0;
    Tk2TeleporterTransition t{};
    t.map = map;
    t.x = x;
    t.y = y;
    t.link = link;
    t.word = view->big_endian ? gk_be16(view->bytes + 2) : gk_le16(view->bytes + 2);
    t.destination_map = view->big_endian ? view->bytes[4] : view->bytes[5];
    // The word packs x in bits 0 to 4, y in 5 to 9, rotation in 10 and 11, the absolute flag in 12
    // and scope in 13 and 14. 0x4443 gives x 3, y 2, rotation 1, a relative turn and scope 2.
    t.destination_x = t.word & 31;
    t.destination_y = (t.word >> 5) & 31;
    t.rotation = (t.word >> 10) & 3;
    t.absolute_facing = (t.word >> 12) & 1;
    t.scope = (t.word >> 13) & 3;
    if (tk2_v1_TK2_move_2fcf_0434_teleporter_gate_from_square(
            d, map, x, y, v, 5, 1, link, view->records_enabled, t.scope, t.destination_map,
            t.destination_x, t.destination_y, &t.gate) != 1 ||
        !t.gate.permitted)
        return 0;
    *out = t;
    return 1;
}

int tk2_v1_db1_teleporter_transition(const Tk2Dungeon *d, int map, int x, int y,
                                     Tk2TeleporterTransition *out) {
    if (out) *out = Tk2TeleporterTransition{};
    if (!d || !d->image) return 0;
    const int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (link < 0 || link >= 0xFFFE) return 0;
    int size = 0;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size);
    if (!r || size < 6) return 0;
    // The dungeon's own record, in the dungeon's order: the map is the
    // high byte of the second word in either.
    uint8_t bytes[6];
    std::memcpy(bytes, r, 6);
    const uint16_t w2 = tk2_v1_dungeon_read_record_u16(d, r + 2);
    const uint16_t w4 = tk2_v1_dungeon_read_record_u16(d, r + 4);
    // Both words are stored little-endian whatever the dungeon's order was, which is why the view
    // below passes 0 for big_endian.
    gk_put_le16(bytes + 2, w2);
    gk_put_le16(bytes + 4, w4);
    const Tk2TeleporterRecordView view{bytes, size, d->record_count[1] > 0 ? 1 : 0, 0};
    return tk2_v1_db1_teleporter_transition_live(d, &view, map, x, y, out);
}

// Moves pos through the teleporter on its square, using the record in the runtime's pools instead
// of the dungeon's own copy. Any refusal returns 0 with pos and the runtime unchanged.
int tk2_runtime_apply_entered_db1_teleporter(Tk2PartyPosition *pos, int map, int x, int y) {
    Tk2Runtime &r = rt();
    if (!pos || !r.profile || !r.profile->dungeon || !r.pools.valid) return 0;
    const Tk2Dungeon *d = r.profile->dungeon;
    const int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (link < 0 || link >= 0xFFFE || ((link >> 10) & 15) != 1) return 0;
    // The low ten bits of a link are the record's index, checked against the count before the pool
    // is asked for an address.
    if ((link & 0x3FF) >= d->record_count[1] || s_tk2_db_record_size[1] < 6) return 0;
    const uint8_t *record = tk2_v1_record_pool_address(&r.pools, link);
    if (!record) return 0;
    const Tk2TeleporterRecordView view{record, s_tk2_db_record_size[1],
                                       r.pools.records_ready ? 1 : 0,
                                       r.pools.big_endian ? 1 : 0};
    Tk2TeleporterTransition t;
    if (!tk2_v1_db1_teleporter_transition_live(d, &view, map, x, y, &t)) return 0;
    pos->map = t.destination_map;
    pos->x = t.destination_x;
    pos->y = t.destination_y;
    // An absolute rotation is the new facing itself, a relative one is added: facing 3 with
    // rotation 2 becomes 1.
    pos->facing = t.absolute_facing ? t.rotation : (pos->facing + t.rotation) & 3;
    pos->outdoor = tk2_v1_dungeon_is_outdoor(d, pos->map) ? 1 : 0;
    // The runtime's own copies must match pos before the refresh, which is given only the runtime.
    r.current_map = pos->map;
    r.facing = pos->facing;
    r.outdoor = pos->outdoor;
    tk2_runtime_refresh_map_transition_context(&r);
    return 1;
}

// Chooses the track for the current place, queues it if it is not the one already queued, and
// returns the queue's result. Each call rewrites the receipt: 0 is set once the call is settled, 1
// is the map, 2 the track or -1, 3 whether a music table is loaded, 4 an uncommitted profile, 5
// the result and 6 whether that is positive.
int tk2_runtime_refresh_music_map_trigger(Tk2Runtime *r) {
    if (!r || !r->profile) return 0;
    const Tk2BootProfile *p = r->profile;
    int32_t *out = r->last_music_map_receipt;
    // The size comes from the array member, since out is only a pointer to it.
    std::memset(out, 0, sizeof r->last_music_map_receipt);
    const int flag = (p->songlist_loaded || p->music_map_loaded || p->cd_table_loaded) ? 1 : 0;
    out[1] = r->current_map;
    out[2] = -1;
    out[3] = flag;
    if (!p->committed) {
        out[0] = 1;
        out[4] = 1;
        return 0;
    }
    int track = -1, found = 0;
    // Editions 3 and 7 look the track up by level and by position in the coordinates shared
    // between maps; the others use the map number alone.
    if (p->edition == 3 || p->edition == 7) {
        const Tk2Dungeon *d = p->dungeon;
        const Tk2PartyPosition *pos = p->position;
        const int m = r->current_map;
        if (pos && d && m >= 0 && m < 64 && m < d->map_count) {
            const int gx = pos->x + d->origin_x[m], gy = pos->y + d->origin_y[m];
            if (gx <= 255 && gy < 256) found = tk2_v1_boot_music_track_for_level(p, d->level[m], gx, gy, &track);
        }
    } else {
        found = tk2_v1_boot_music_track_for_level(p, r->current_map, 0, 0, &track);
    }
    // Without a track for this place the queued song and its record are left as they are, and the
    // receipt keeps 0 in its first entry.
    if (!found) return 0;
    // The trigger runs after every step and turn: the song already queued
    // for this place plays on rather than starting over at each of them.
    if (r->music_queued && r->music_queued_track == track) {
        out[0] = 1;
        out[2] = track;
        out[5] = r->music_queued_result;
        out[6] = r->music_queued_result > 0 ? 1 : 0;
        return r->music_queued_result;
    }
    int result = 0;
    if (p->edition == 3 || p->edition == 7) {
        // The running track is stopped before the next one is loaded and queued.
        if (r->cd_stop) r->cd_stop(r->cd_context, track, 0, 0);
        uint8_t *pcm = nullptr;
        int loaded = 0;
        const size_t size = tk2_v1_boot_load_cdda_track(p, track, &pcm, &loaded);
        if (pcm && size) result = tk2_v1_sound_queue_cdda(pcm, size, track, 1, 1, nullptr);
        // The buffer belongs to this function and is freed whether or not it was queued; free
        // accepts the null that is left if nothing was loaded.
        std::free(pcm);
    } else {
        result = tk2_v1_sound_queue_music(track, 1, nullptr);
    }
    r->music_queued = 1;
    r->music_queued_track = track;
    // A failed result is remembered as well, so the same track is not tried again at every step
    // while music_queued stays set.
    r->music_queued_result = result;
    out[0] = 1;
    out[2] = track;
    out[5] = result;
    out[6] = result > 0 ? 1 : 0;
    return result;
}

// Copies the whole receipt, so out needs room for all of it. A result of 1 does not mean that
// music plays: an uncommitted profile gives 1 as well. Without a profile out is not written.
int32_t tk2_v1_runtime_last_music_map_receipt(int32_t *out) {
    if (!out || !rt().profile) return 0;
    std::memcpy(out, rt().last_music_map_receipt, sizeof rt().last_music_map_receipt);
    return out[0];
}
