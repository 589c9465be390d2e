/*
 * Builds receipts about a loaded dungeon for starting a new game: the entrance, the champion
 * mirrors and their items, and per-map censuses. They read the dungeon and graphics owner that the
 * boot launch put into the profile and change neither. A receipt is cleared first and filled once
 * its checks pass, so a 0 normally comes with an empty record. Several carry a check value, a
 * running hash whose result depends on the order of mixing. The champion receipts build on each
 * other: mirror list, candidate, census, then roster.
 */
#include "tk2/startup/tk2_v1_boot_new_game.h"

#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/data/tk2_v1_dungeon.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// A running FNV-1a hash started from a tag, so equal data in two kinds of receipt still starts
// from different states. Reordering the mix calls changes the stored check values.
struct Check {
    uint32_t h;
    explicit Check(uint32_t tag) : h(tag) {}
    void mix(uint32_t v) { h = gk_fnv1a32_word(h, v); }
    // The low word goes in first, then the high word: 0x100000002 is mixed as 2, then 1.
    void mix64(int64_t v) {
        mix((uint32_t)v);
        mix((uint32_t)((uint64_t)v >> 32));
    }
};

bool media_ready(const Tk2BootProfile *p) {
    return p && p->media_loaded && p->dungeon && p->dungeon->image && p->dungeon->size > 0;
}

// Null unless the list is complete and its count lies between 1 and TK2_MIRRORS, so callers can
// loop over count without a range check of their own.
const Tk2ChampionMirrorList *mirrors_of(const Tk2BootProfile *p) {
    if (!p || !p->graphics_owner) return nullptr;
    const Tk2ChampionMirrorList *m = &p->graphics_owner->mirrors;
    return m->complete && m->count >= 1 && m->count <= TK2_MIRRORS ? m : nullptr;
}

struct ThingCount {
    int32_t n = 0;
};
// Returning 0 lets the walk go on to the next thing.
int count_thing(void *user, uint16_t, int, int, uint8_t *, int, int, int, int) {
    ++static_cast<ThingCount *>(user)->n;
    return 0;
}

}  // namespace

// Visitor for the square walk that gathers the items lying in one cell of a mirror's square. It
// returns 0 for a thing taken or passed over, and -1 for bad arguments or a full list; the
// candidate function treats a negative walk result as failure.
int tk2_v1_boot_collect_champion_tile_item(void *user, uint16_t link, int database, int index,
                                           uint8_t *record, int record_size, int map, int x, int y) {
    auto *ic = static_cast<Tk2ChampionItemCollector *>(user);
    if (!ic || !ic->candidate || !record || record_size < 2 || database < 0 ||
        index < 0 || map < 0 || x < 0 || y < 0)
        return -1;
    // The top two bits of a link are its cell: 0x8005 >> 14 is 2. Databases below 4 are passed
    // over whatever their cell.
    if (database < 4 || (link >> 14) != ic->cell) return 0;
    Tk2ChampionCandidate *c = ic->candidate;
    // A square with more than TK2_CHAMPION_ITEMS matching items is refused, not cut short.
    if (c->item_count >= TK2_CHAMPION_ITEMS) return -1;
    const int next = tk2_v1_dungeon_get_next_thing(ic->dungeon, link);
    Tk2ChampionCandidateItem &it = c->items[c->item_count++];
    it.link = link;
    // A failed look-up of the next thing is stored as 0xFFFF.
    it.next = (uint16_t)(next < 0 ? 0xFFFF : next);
    it.type = (uint8_t)database;
    it.index = (uint16_t)index;
    return 0;
}

int tk2_v1_boot_new_game_entrance_receipt(const Tk2BootProfile *p, Tk2NewGameEntrance *out) {
    if (!out) return 0;
    *out = Tk2NewGameEntrance{};
    if (!media_ready(p)) return 0;
    const Tk2Dungeon *d = p->dungeon;
    Tk2RuntimeMapCheck mc{};
    if (!d->party_valid || tk2_v1_dungeon_validate_file_header_runtime_map(d, 0, &mc) != 1)
        return 0;
    const int x = d->party_x, y = d->party_y;
    // The start square comes from the file, so it is checked against the size of map 0 before the
    // tile is read.
    if (x < 0 || y < 0 || x >= mc.width || y >= mc.height) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, 0, x, y);
    const int tile = tk2_v1_dungeon_get_tile_raw(d, 0, x, y);
    ThingCount things;
    // A negative link or one of the two end marks means an empty square; the walk is skipped and
    // the count stays 0.
    if (first >= 0 && first != TK2_LINK_END && first != TK2_LINK_FREE) {
        // The record count is 64 bits wide while the walk takes an int, so it is capped at
        // 0x7FFFFFFF.
        const int64_t limit = mc.records < 0x7FFFFFFF ? mc.records : 0x7FFFFFFF;
        if (tk2_v1_dungeon_walk_square_things(d, 0, x, y, (int)limit, count_thing, &things) < 0)
            return 0;
    }
    Tk2NewGameEntrance e{};
    e.ok = e.ok_again = 1;
    e.x = x;
    e.y = y;
    e.facing = d->party_facing & 3;
    e.tile = (uint8_t)(tile < 0 ? 0 : tile);
    e.first = (uint16_t)(first < 0 ? 0 : first);
    e.things = things.n;
    e.record_count = mc.records;
    Check c(0x454E5452u);  // "ENTR"
    for (uint32_t v : {(uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.facing, (uint32_t)e.tile,
                       (uint32_t)e.first, (uint32_t)e.things})
        c.mix(v);
    c.mix64(e.record_count);
    c.mix(mc.squares_hash);
    // A hash of 0 is stored as 1, so that 0 can stand for "no check"; the champion census refuses
    // a candidate whose check is 0.
    e.check = c.h ? c.h : 1;
    *out = e;
    return 1;
}

// Describes the champion behind the mirror on one square, with the items lying there. The result
// is built in a local record and copied out at the end, so a failure leaves *out cleared.
int tk2_v1_boot_champion_selection_candidate(const Tk2BootProfile *p, int map, int x, int y,
                                             int facing, Tk2ChampionCandidate *out) {
    if (!out) return 0;
    *out = Tk2ChampionCandidate{};
    const Tk2ChampionMirrorList *list = mirrors_of(p);
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    if (facing < 0 || facing > 3 || !media_ready(p) || !list || !loader) return 0;
    int matches = 0, which = -1;
    for (int i = 0; i < list->count; ++i)
        if (list->e[i].map == map && list->e[i].x == x && list->e[i].y == y) {
            ++matches;
            which = i;
        }
    // No mirror on the square and two mirrors on it are both refused, since the choice would be
    // ambiguous.
    if (matches != 1) return 0;
    Tk2ChampionCandidate c{};
    c.facing = facing;
    c.mirror = list->e[which];
    // Champion numbers run from 0 to 63; a larger one is refused before the graphics file is asked
    // for its data.
    if (c.mirror.champion > 63 ||
        tk2_v1_asset_champion_revive_data(loader, c.mirror.champion, &c.revive) != 1)
        return 0;
    Tk2RuntimeMapCheck mc{};
    if (tk2_v1_dungeon_validate_file_header_runtime_map(p->dungeon, map, &mc) != 1) return 0;
    if (mc.records > 0) {
        // facing ^ 2 is the opposite side, so the items are sought in that cell: 0 and 2 swap, as
        // do 1 and 3.
        Tk2ChampionItemCollector ic{p->dungeon, facing ^ 2, &c};
        const int limit = mc.records < 0x7FFFFFFF ? (int)mc.records : 0x7FFFFFFF;
        if (tk2_v1_dungeon_walk_square_things(p->dungeon, map, x, y, limit,
                                              tk2_v1_boot_collect_champion_tile_item, &ic) < 0)
            return 0;
    }
    // Two hashes run side by side: one covers the items alone, the other the mirror, the facing
    // and the items. With no items the first stays at its tag, 0x4954454D.
    Check items(0x4954454Du);  // "ITEM"
    Check all(0x43414E44u);    // "CAND"
    for (uint32_t v : {(uint32_t)map, (uint32_t)x, (uint32_t)y, (uint32_t)facing,
                       (uint32_t)c.mirror.link, (uint32_t)c.mirror.cell, (uint32_t)c.mirror.data,
                       (uint32_t)c.mirror.champion, c.mirror.graphics_key})
        all.mix(v);
    for (int i = 0; i < c.item_count; ++i) {
        const Tk2ChampionCandidateItem &it = c.items[i];
        for (uint32_t v : {(uint32_t)it.link, (uint32_t)it.next, (uint32_t)it.type,
                           (uint32_t)it.index}) {
            items.mix(v);
            all.mix(v);
        }
    }
    c.item_check = items.h ? items.h : 1;
    c.check = all.h ? all.h : 1;
    c.valid = c.found = 1;
    *out = c;
    return 1;
}

// Validates one map of the dungeon and keeps the measured result with a hash over it. The map
// number is mixed in, so two maps alike in content still feed different data into the hash.
int tk2_v1_boot_file_header_runtime_map_receipt(const Tk2BootProfile *p, int map,
                                                Tk2RuntimeMapReceipt *out) {
    if (!out) return 0;
    *out = Tk2RuntimeMapReceipt{};
    if (!media_ready(p)) return 0;
    Tk2RuntimeMapCheck mc{};
    if (tk2_v1_dungeon_validate_file_header_runtime_map(p->dungeon, map, &mc) != 1) return 0;
    Check c(0x524D4150u);  // "RMAP"
    c.mix((uint32_t)map);
    c.mix((uint32_t)mc.width);
    c.mix((uint32_t)mc.height);
    c.mix((uint32_t)mc.squares_with_records);
    c.mix64(mc.records);
    c.mix(mc.squares_hash);
    out->ok = out->ok_again = 1;
    out->map = map;
    out->map_check = mc;
    out->check = c.h ? c.h : 1;
    return 1;
}

// Adds up doors, teleporters, texts and actuators over the maps, with one hash over their links.
// Each map must pass validation, and a map whose lists can be read only in part fails the whole
// census.
int tk2_v1_boot_file_header_world_interaction_receipt(const Tk2BootProfile *p,
                                                      Tk2WorldInteractionCensus *out) {
    if (!out) return 0;
    *out = Tk2WorldInteractionCensus{};
    if (!media_ready(p)) return 0;
    const Tk2Dungeon *d = p->dungeon;
    if (d->map_count < 1 || d->map_count > TK2_DUNGEON_MAX_MAPS) return 0;
    Tk2WorldInteractionCensus r{};
    Check c(0x574F524Cu);  // "WORL"
    // The lists are large: one of each, reused map by map.
    auto *doors = new (std::nothrow) Tk2MapDoorList;
    auto *teleporters = new (std::nothrow) Tk2MapTeleporterList;
    auto *texts = new (std::nothrow) Tk2MapTextList;
    auto *actuators = new (std::nothrow) Tk2MapActuatorList;
    // A failed allocation skips the loop and falls through to the deletes, which accept null.
    bool ok = doors && teleporters && texts && actuators;
    for (int m = 0; ok && m < d->map_count; ++m) {
        Tk2RuntimeMapCheck mc{};
        Tk2MapTileCensus tiles{};
        // The tile census must cover the full map: a 32 by 32 map has to report 1024 squares.
        if (tk2_v1_dungeon_validate_file_header_runtime_map(d, m, &mc) != 1 ||
            tk2_v1_dungeon_collect_file_header_runtime_map_tile_census(d, m, &tiles) != 1 ||
            tiles.squares != mc.width * mc.height) {
            ok = false;
            break;
        }
        *doors = {};
        *teleporters = {};
        *texts = {};
        *actuators = {};
        // A list counts as read only if its collector returned 1 and its two counts agree.
        const int got[4] = {
            tk2_v1_dungeon_collect_file_header_runtime_map_doors(d, m, doors) == 1 &&
                doors->h.count == doors->h.count_again,
            tk2_v1_dungeon_collect_file_header_runtime_map_teleporters(d, m, teleporters) == 1 &&
                teleporters->h.count == teleporters->h.count_again,
            tk2_v1_dungeon_materialize_file_header_runtime_map_texts(d, m, texts) == 1 &&
                texts->h.count == texts->h.count_again,
            tk2_v1_dungeon_collect_file_header_runtime_map_actuators(d, m, actuators) == 1 &&
                actuators->h.count == actuators->h.count_again};
        const int complete = got[0] + got[1] + got[2] + got[3];
        if (complete == 0) continue;  // a map none of whose lists can be read is passed over
        // All four lists or none: a sum of 3 means one list failed on a map where the others
        // worked, and the census is refused.
        if (complete != 4) {
            ok = false;
            break;
        }
        ++r.map_count;
        r.records += mc.records;
        r.squares += (int64_t)mc.width * mc.height;
        r.doors += doors->h.count;
        r.teleporters += teleporters->h.count;
        r.texts += texts->h.count;
        r.actuators += actuators->h.count;
        c.mix((uint32_t)m);
        c.mix64(mc.records);
        c.mix(mc.squares_hash);
        // Links go in by kind and in list order, after the map number, so moving a thing to
        // another map or place in a list changes what is hashed.
        for (int i = 0; i < doors->h.count; ++i) c.mix(doors->e[i].link);
        for (int i = 0; i < teleporters->h.count; ++i) c.mix(teleporters->e[i].link);
        for (int i = 0; i < texts->h.count; ++i) c.mix(texts->e[i].link);
        for (int i = 0; i < actuators->h.count; ++i) c.mix(actuators->e[i].link);
    }
    delete doors;
    delete teleporters;
    delete texts;
    delete actuators;
    // A dungeon with no records or no counted squares gives no receipt. A hash of 0 is refused
    // here, not turned into 1.
    if (!ok || r.records <= 0 || r.squares <= 0 || c.h == 0) return 0;
    r.ok = r.ok_again = 1;
    r.check = c.h;
    *out = r;
    return 1;
}

namespace {
// Types 30 and 51 to 55 count as generators; 50 and 56 do not.
bool is_generator(int type) { return type == 30 || (type >= 51 && type <= 55); }
}  // namespace

// Counts the actuators of the maps and, among them, the generators, split by e.w2_bit2. Only
// generators have their fields hashed; the other actuators reach the check through the total
// alone.
int tk2_v1_boot_file_header_actuator_generator_receipt(const Tk2BootProfile *p,
                                                       Tk2GeneratorCensus *out) {
    if (!out) return 0;
    *out = Tk2GeneratorCensus{};
    if (!media_ready(p)) return 0;
    const Tk2Dungeon *d = p->dungeon;
    if (d->map_count < 1 || d->map_count > TK2_DUNGEON_MAX_MAPS) return 0;
    auto *list = new (std::nothrow) Tk2MapActuatorList;
    if (!list) return 0;
    Tk2GeneratorCensus r{};
    Check c(0x47454E52u);  // "GENR"
    bool ok = true;
    for (int m = 0; m < d->map_count; ++m) {
        *list = {};
        if (tk2_v1_dungeon_collect_file_header_runtime_map_actuators(d, m, list) != 1 ||
            list->h.count != list->h.count_again) {
            // A map without a readable list must at least pass the map check.
            if (tk2_v1_dungeon_validate_file_header_runtime_map(d, m, nullptr) != 1) {
                ok = false;
                break;
            }
            continue;
        }
        ++r.map_count;
        for (int i = 0; i < list->h.count; ++i) {
            const Tk2MapActuatorEntry &e = list->e[i];
            ++r.actuators;
            if (!is_generator(e.type)) continue;
            ++r.generators;
            // The conditional yields one of the two counters itself, so a generator adds to
            // exactly one and the two sum to r.generators.
            ++(e.w2_bit2 ? r.switched_on : r.switched_off);
            for (uint32_t v : {(uint32_t)m, (uint32_t)e.x, (uint32_t)e.y, (uint32_t)e.data,
                               (uint32_t)e.word3})
                c.mix(v);
        }
    }
    delete list;
    if (!ok) return 0;
    c.mix((uint32_t)r.map_count);
    c.mix((uint32_t)r.actuators);
    r.ok = r.ok_again = 1;
    r.check = c.h ? c.h : 1;
    *out = r;
    return 1;
}

// Runs the candidate function on each mirror in the list, and one failure voids the whole census.
// Two mirrors on the same square therefore give 0, because the candidate function wants a single
// match.
int tk2_v1_boot_champion_selection_census(const Tk2BootProfile *p,
                                          Tk2ChampionSelectionCensus *out) {
    if (!out) return 0;
    *out = Tk2ChampionSelectionCensus{};
    const Tk2ChampionMirrorList *list = mirrors_of(p);
    if (!list) return 0;
    // Built on the heap and copied out only when complete, so a failure leaves *out cleared.
    // candidates must hold TK2_MIRRORS entries, the highest count mirrors_of lets through.
    auto *r = new (std::nothrow) Tk2ChampionSelectionCensus{};
    if (!r) return 0;
    Check c(0x43454E53u);  // "CENS"
    bool ok = true;
    for (int i = 0; i < list->count && ok; ++i) {
        const Tk2ChampionMirror &m = list->e[i];
        Tk2ChampionCandidate &cand = r->candidates[i];
        // Facing is fixed at 0, so the items counted are those in cell 0 ^ 2 = 2 of each mirror's
        // square.
        ok = tk2_v1_boot_champion_selection_candidate(p, m.map, m.x, m.y, 0, &cand) == 1 &&
             cand.valid && cand.found && cand.mirror.champion == m.champion && cand.check != 0;
        c.mix(cand.check);
    }
    if (ok) {
        r->ok = r->ok_again = 1;
        r->count = list->count;
        r->check = c.h ? c.h : 1;
        *out = *r;
    }
    delete r;
    return ok ? 1 : 0;
}

// Checks that the graphics each champion needs can be selected from the graphics file. It builds
// the full census first, so whatever fails there also gives 0 here.
int tk2_v1_boot_champion_dyn4_roster_receipt(const Tk2BootProfile *p, Tk2ChampionDyn4Roster *out) {
    if (!out) return 0;
    *out = Tk2ChampionDyn4Roster{};
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    auto *census = new (std::nothrow) Tk2ChampionSelectionCensus{};
    if (!census) return 0;
    Tk2ChampionDyn4Roster r{};
    bool ok = loader && tk2_v1_boot_champion_selection_census(p, census) == 1;
    Check c(0x524F5354u);  // "ROST"
    for (int i = 0; ok && i < census->count; ++i) {
        const uint32_t key = census->candidates[i].mirror.graphics_key;
        Tk2GdatSelectionReceipt &s = r.selections[i];
        // A key of 0 is refused before the query. A selection passes only if something matched,
        // nothing is missing and its own check is not 0.
        ok = key != 0 && tk2_v1_gdat_dyn4_selection_receipt(loader, key, &s) == 1 && s.found &&
             s.missing == 0 && s.matched > 0 && s.check != 0;
        r.keys[i] = key;
        c.mix(key);
        c.mix(s.check);
    }
    if (ok) {
        r.ok = r.ok_again = 1;
        r.count = census->count;
        r.check = c.h ? c.h : 1;
        *out = r;
    }
    delete census;
    return ok ? 1 : 0;
}

namespace {

// One map's list of the dungeon file through the profile: the record is
// cleared, and filled only from a verified pair's loaded dungeon.
template <typename Record>
int map_list(const Tk2BootProfile *p, int map, Record *out,
             int (*collect)(const Tk2Dungeon *, int, Record *)) {
    if (!out) return 0;
    // Records are cleared bytewise, so a type used with this template must allow being filled with
    // zero bytes.
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    // The collector's own return value is passed on, and the map number goes to it unchecked.
    return media_ready(p) ? collect(p->dungeon, map, out) : 0;
}

}  // namespace

int tk2_v1_boot_file_header_map_scene_census(const Tk2BootProfile *p, int map, Tk2MapSceneCensus *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_scene_census);
}
int tk2_v1_boot_file_header_map_tile_census(const Tk2BootProfile *p, int map, Tk2MapTileCensus *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_tile_census);
}
int tk2_v1_boot_file_header_map_objects_receipt(const Tk2BootProfile *p, int map, Tk2MapObjectList *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_objects);
}
int tk2_v1_boot_file_header_map_texts_receipt(const Tk2BootProfile *p, int map, Tk2MapTextList *out) {
    return map_list(p, map, out, tk2_v1_dungeon_materialize_file_header_runtime_map_texts);
}
int tk2_v1_boot_file_header_map_doors_receipt(const Tk2BootProfile *p, int map, Tk2MapDoorList *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_doors);
}
int tk2_v1_boot_file_header_map_teleporters_receipt(const Tk2BootProfile *p, int map,
                                                    Tk2MapTeleporterList *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_teleporters);
}
int tk2_v1_boot_file_header_map_actuators_receipt(const Tk2BootProfile *p, int map,
                                                  Tk2MapActuatorList *out) {
    return map_list(p, map, out, tk2_v1_dungeon_collect_file_header_runtime_map_actuators);
}

// Hands out a copy, so the caller's list does not depend on the graphics owner staying alive.
int tk2_v1_boot_champion_mirror_receipt(const Tk2BootProfile *p, Tk2ChampionMirrorList *out) {
    if (!out) return 0;
    *out = Tk2ChampionMirrorList{};
    const Tk2ChampionMirrorList *list = mirrors_of(p);
    if (!list) return 0;
    *out = *list;
    return 1;
}

// Needs only the graphics owner, not a loaded dungeon, so it can serve before a game is entered.
int tk2_v1_boot_dialogue_box_draw_plan(const Tk2BootProfile *p, Tk2DialogueBoxPlan *out) {
    if (!out) return 0;
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!p || !p->graphics_owner) return 0;
    return tk2_v1_dialogue_box_draw_plan(p->graphics_owner, out);
}
