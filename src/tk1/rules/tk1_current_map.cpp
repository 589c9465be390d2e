/*
 * Keeps the record of the current map and the party's map, and answers questions about stairs,
 * light and throwing. Selecting a map finds a view by index, checks it and copies its sizes and
 * pointers into an initialised Tk1V1CurrentMap, which does not own the buffers, so they must
 * outlive it. Taking stairs chains a level change with a choice of facing on the arrival map. The
 * light and throw functions are independent of that record: they check held objects against the
 * dungeon's things and report through a result struct.
 */
#include "tk1/rules/tk1_current_map.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "shared/core/gk_bytes.h"

namespace {

// Indexed by light power. The steps are uneven, so amounts cannot be scaled from one another:
// power 4 gives 33 and power 8 gives 59.
constexpr uint8_t kLightAmounts[TK1_LIGHT_POWER_COUNT] = {0,  5,  12, 24, 33, 40, 46, 51,
                                                           59, 68, 76, 82, 89, 94, 97, 100};

// Map 0 is a real map, so a zeroed receipt needs -1 in both map fields to say that none was
// chosen. This holds even if a map was current before the refusal.
void fail_receipt(Tk1V1CurrentMapReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->previous_map = -1;
    r->new_map = -1;
}

// Matches the index stored in the view, not its place in the array, so views may come in any
// order. The first of two views with the same index wins.
const Tk1V1MapView *find_view(const Tk1V1MapView *views, int count, int map_index) {
    if (!views || count <= 0 || map_index < 0) return nullptr;
    for (int i = 0; i < count; ++i)
        if (views[i].map_index == map_index) return &views[i];
    return nullptr;
}

bool view_ok(const Tk1V1MapView &v) {
    if (v.width <= 0 || v.height <= 0 || !v.squares || !v.column_table) return false;
    // The product is taken in 64 bits because width times height could overflow an int and let too
    // short a square buffer pass.
    return static_cast<int64_t>(v.square_count) >= static_cast<int64_t>(v.width) * v.height &&
           v.column_count >= v.width;
}

// A null list is accepted when its count is 0; the maximum bounds the later copy into the
// current-map record.
bool list_ok(const uint8_t *list, int32_t count, int32_t maximum) {
    return count >= 0 && count <= maximum && (count == 0 || list);
}

// Expects a view that has already been checked. The receipt is filled before the record changes,
// since previous_map would otherwise show the new map.
int set_current(Tk1V1CurrentMap *c, const Tk1V1MapView &v, Tk1V1CurrentMapReceipt *r) {
    Tk1V1CurrentMapReceipt receipt{};
    receipt.ok = 1;
    receipt.previous_map = c->map_index;
    receipt.new_map = v.map_index;
    receipt.width = v.width;
    receipt.height = v.height;
    // The set flag matters for a zero-filled record, where map 0 would otherwise look current
    // already. Selecting the current map again succeeds with changed left at 0, and keeps the
    // stored pointers and the change counter as they are.
    if (!(c->set && c->map_index == v.map_index)) {
        c->set = 1;
        c->map_index = v.map_index;
        c->width = v.width;
        c->height = v.height;
        c->squares = v.squares;
        c->square_count = v.square_count;
        c->column_table = v.column_table;
        c->column_count = v.column_count;
        c->table_a = v.table_a;
        c->table_b = v.table_b;
        ++c->changes;
        receipt.changed = 1;
    }
    if (r) *r = receipt;
    return 1;
}

const Tk1MapDescriptor *map_of(const Tk1DungeonHeader *h, int map) {
    if (!h || !h->maps || map < 0 || map >= h->map_count) return nullptr;
    return &h->maps[map];
}

// The square byte at (x, y) of a map, or -1 outside it or without squares.
int square_at(const Tk1DungeonHeader *h, int map, int x, int y) {
    const Tk1MapDescriptor *m = map_of(h, map);
    if (!m || !h->squares_loaded || !h->map_squares) return -1;
    if (x < 0 || y < 0 || x >= m->width || y >= m->height) return -1;
    const Tk1MapSquares &s = h->map_squares[map];
    // Squares are stored column by column, so height is the stride: with height 10, square (2, 3)
    // is at byte 23.
    const int64_t offset = static_cast<int64_t>(x) * m->height + y;
    if (!s.bytes || offset >= s.size) return -1;
    return s.bytes[offset];
}

// The far edges are excluded: origin 10 with width 4 covers 10 to 13. Adjoining maps therefore
// never both claim a square, and a zero size contains nothing.
bool inside(int x, int y, int ox, int oy, int w, int h) {
    return x >= ox && x < ox + w && y >= oy && y < oy + h;
}

// A weapon's stored record and its unpacked one must agree on what the light
// depends on.
bool weapon_agrees(const Tk1DungeonThings *t, uint16_t thing, const uint8_t *stored) {
    const int index = tk1_thing_index(thing);
    if (!t->weapons || index >= t->weapon_count) return false;
    const Tk1ThingWeapon &w = t->weapons[index];
    // The word packs the type in bits 0-6, the charge count in bits 10-13 and a flag in bit 15.
    // 0x8C02 unpacks to type 2, charge count 3 and flag 1.
    const uint16_t word = gk_le16(stored + 2);
    return w.link == gk_le16(stored) && w.type == (word & 127) && w.charge_count == ((word >> 10) & 15) &&
           w.bit15 == (word >> 15);
}

}  // namespace

// Both indexes become -1 because 0 would name a real map.
int TK1_V1_CurrentMap_InitF0173F0174Pc34Compat(Tk1V1CurrentMap *current) {
    if (!current) return 0;
    std::memset(current, 0, sizeof *current);
    current->map_index = -1;
    current->party_map_index = -1;
    return 1;
}

int F0173_DUNGEON_SetCurrentMap(Tk1V1CurrentMap *current, const Tk1V1MapView *views, int count,
                                int map_index, Tk1V1CurrentMapReceipt *receipt) {
    const Tk1V1MapView *v = find_view(views, count, map_index);
    if (!current || !v || !view_ok(*v)) {
        fail_receipt(receipt);
        return 0;
    }
    return set_current(current, *v, receipt);
}

int TK1_V1_Dungeon_SetCurrentMapF0173Pc34Compat(Tk1V1CurrentMap *current,
                                                const Tk1V1MapView *views, int count,
                                                int map_index, Tk1V1CurrentMapReceipt *receipt) {
    return F0173_DUNGEON_SetCurrentMap(current, views, count, map_index, receipt);
}

// Makes one map both current and the party's. The party fields and the lists are rewritten even
// when the map was already current, and party_map_changes still goes up, unlike the changes
// counter.
int F0174_DUNGEON_SetCurrentMapAndPartyMap(Tk1V1CurrentMap *current, const Tk1V1MapView *views,
                                           int count, int map_index,
                                           Tk1V1CurrentMapReceipt *receipt) {
    const Tk1V1MapView *v = find_view(views, count, map_index);
    // Every list is checked before anything changes, so a refusal leaves both
    // maps as they were.
    if (!current || !v || !view_ok(*v) ||
        !list_ok(v->creature_types, v->creature_type_count, TK1_MAP_CREATURE_TYPES_MAX) ||
        !list_ok(v->ornaments_1, v->ornament_1_count, TK1_MAP_ORNAMENTS_1_MAX) ||
        !list_ok(v->ornaments_2, v->ornament_2_count, TK1_MAP_ORNAMENTS_2_MAX) ||
        v->optional_count < 0 || (v->optional_count != 0 && !v->optional_list)) {
        fail_receipt(receipt);
        return 0;
    }
    Tk1V1CurrentMapReceipt r{};
    set_current(current, *v, &r);
    // A shorter list would leave entries of the previous map behind it, so the arrays are cleared
    // before copying.
    std::memset(current->creature_types, 0, sizeof current->creature_types);
    std::memset(current->ornaments_1, 0, sizeof current->ornaments_1);
    std::memset(current->ornaments_2, 0, sizeof current->ornaments_2);
    // The count is tested first because an empty list may be a null pointer, which must not reach
    // memcpy.
    if (v->creature_type_count) std::memcpy(current->creature_types, v->creature_types, v->creature_type_count);
    if (v->ornament_1_count) std::memcpy(current->ornaments_1, v->ornaments_1, v->ornament_1_count);
    if (v->ornament_2_count) std::memcpy(current->ornaments_2, v->ornaments_2, v->ornament_2_count);
    current->ornament_1_count = v->ornament_1_count;
    current->ornament_2_count = v->ornament_2_count;
    current->optional_list = v->optional_list;
    current->optional_count = v->optional_count;
    current->last_list = v->last_list;
    current->last_count = v->last_count;
    current->party_map_index = v->map_index;
    current->party_width = v->width;
    current->party_height = v->height;
    current->party_squares = v->squares;
    current->party_square_count = v->square_count;
    current->party_column_table = v->column_table;
    current->party_column_count = v->column_count;
    ++current->party_map_changes;
    // The caller's receipt is written after this flag is set, so it describes the whole operation
    // and not just the first half.
    r.party_map_set = 1;
    if (receipt) *receipt = r;
    return 1;
}

int TK1_V1_Dungeon_SetCurrentMapAndPartyMapF0174Pc34Compat(Tk1V1CurrentMap *current,
                                                           const Tk1V1MapView *views, int count,
                                                           int map_index,
                                                           Tk1V1CurrentMapReceipt *receipt) {
    return F0174_DUNGEON_SetCurrentMapAndPartyMap(current, views, count, map_index, receipt);
}

// Finds the square at the same absolute position on another level and returns its map, or -1 with
// x and y untouched. From (3, 4) on a map with origin (10, 5), the absolute position is (13, 9); a
// map with origin (8, 2) that covers it yields (5, 7).
int tk1_v1_f0154_location_after_level_change(const Tk1DungeonHeader *header, int map_index,
                                             int level_delta, int *x, int *y) {
    const Tk1MapDescriptor *source = map_of(header, map_index);
    if (!source || !x || !y) return -1;
    const int ax = *x + source->origin_x;
    const int ay = *y + source->origin_y;
    const int level = source->level + level_delta;
    for (int m = 0; m < header->map_count; ++m) {
        const Tk1MapDescriptor &t = header->maps[m];
        // Where maps on the target level overlap, the lowest map index wins.
        if (t.level != level || !inside(ax, ay, t.origin_x, t.origin_y, t.width, t.height)) continue;
        *x = ax - t.origin_x;
        *y = ay - t.origin_y;
        return m;
    }
    return -1;
}

// Does the same search over plain placements, but also refuses a start outside the source map.
// Here map_index is a position in the array. The receipt is written on failure too, and x, y and
// map_out change only on success.
int TK1_V1_Dungeon_GetLocationAfterLevelChangeF0154Pc34Compat(const Tk1V1MapPlacement *maps,
                                                              int count, int map_index,
                                                              int level_delta, int *x, int *y,
                                                              int *map_out,
                                                              Tk1V1LevelChangeReceipt *receipt) {
    Tk1V1LevelChangeReceipt r{};
    r.new_map = -1;
    // The lambda captures r by reference, so each exit reports whatever had been worked out by
    // then: a failed search still shows the levels and the absolute position.
    auto done = [&](int result) {
        if (receipt) *receipt = r;
        return result;
    };
    if (!maps || !x || !y || map_index < 0 || map_index >= count) return done(0);
    const Tk1V1MapPlacement &s = maps[map_index];
    r.source_level = s.level;
    r.target_level = s.level + level_delta;
    if (!inside(*x, *y, 0, 0, s.width, s.height)) return done(0);
    r.absolute_x = *x + s.x_offset;
    r.absolute_y = *y + s.y_offset;
    for (int m = 0; m < count; ++m) {
        const Tk1V1MapPlacement &t = maps[m];
        // The level compared is the one stored in the receipt, so what is reported and what is
        // searched cannot differ.
        if (t.width == 0 || t.height == 0 || t.level != r.target_level) continue;
        if (!inside(r.absolute_x, r.absolute_y, t.x_offset, t.y_offset, t.width, t.height)) continue;
        r.found = 1;
        r.new_map = m;
        r.new_x = r.absolute_x - t.x_offset;
        r.new_y = r.absolute_y - t.y_offset;
        *x = r.new_x;
        *y = r.new_y;
        if (map_out) *map_out = m;
        return done(1);
    }
    return done(0);
}

int F0154_DUNGEON_GetLocationAfterLevelChange(const Tk1V1MapPlacement *maps, int count,
                                              int map_index, int level_delta, int *x, int *y,
                                              int *map_out) {
    return TK1_V1_Dungeon_GetLocationAfterLevelChangeF0154Pc34Compat(maps, count, map_index,
                                                                     level_delta, x, y, map_out,
                                                                     nullptr);
}

// Chooses which way to face when leaving stairs: 0 is towards y - 1 and 1 towards x + 1. If that
// neighbour is closed the answer is the opposite, 2 or 3, without looking at the square there. It
// does not test that (x, y) itself holds stairs.
int tk1_v1_f0155_stairs_exit_direction(const Tk1DungeonHeader *header, int map, int x, int y) {
    const int square = square_at(header, map, x, y);
    if (square < 0) return -1;
    const bool north_south = (square & 0x08) != 0;
    const int neighbour = north_south ? square_at(header, map, x, y - 1) : square_at(header, map, x + 1, y);
    // The top three bits of a square byte are its element type. A neighbour outside the map is -1,
    // and the test for neighbour >= 0 below keeps it from counting as open.
    const int type = neighbour >> 5;
    const bool open = neighbour >= 0 && type != TK1_ELEMENT_WALL && type != TK1_ELEMENT_STAIRS;
    if (north_south) return open ? 0 : 2;
    return open ? 1 : 3;
}

int tk1_v1_dungeon_resolve_stairs_transition_pc34(const Tk1DungeonHeader *header, int map, int x,
                                                  int y, Tk1V1StairsTransition *out) {
    if (!out) return 0;
    // The result is reset before the first check, so a refusal leaves found at 0 with new_map and
    // facing at -1.
    std::memset(out, 0, sizeof *out);
    out->old_map = map;
    out->new_map = -1;
    out->facing = -1;
    const int square = square_at(header, map, x, y);
    if (square < 0 || (square >> 5) != TK1_ELEMENT_STAIRS) return 0;
    const bool up = (square & 0x04) != 0;
    int nx = x, ny = y;
    // Going up lowers the level number by one. The position is worked out in copies, leaving the
    // caller's x and y as the start square.
    const int new_map = tk1_v1_f0154_location_after_level_change(header, map, up ? -1 : 1, &nx, &ny);
    if (new_map < 0) return 0;
    // The facing depends on the squares around the arrival point, so it is read from the new map
    // with the converted coordinates.
    const int facing = tk1_v1_f0155_stairs_exit_direction(header, new_map, nx, ny);
    if (facing < 0) return 0;
    out->found = 1;
    out->going_up = up;
    out->new_map = new_map;
    out->x = nx;
    out->y = ny;
    out->facing = facing;
    return 1;
}

// Works on all hands or none: one bad object leaves out zeroed and returns 0. Empty hands are
// skipped, so a party holding nothing is still accepted, with no charges and the starting hash.
int tk1_v1_dungeon_light_admit_f0337_pc34(const Tk1DungeonThings *things,
                                          const uint16_t hands[TK1_HAND_THING_COUNT],
                                          Tk1V1HandLight *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!things || !hands) return 0;
    Tk1V1HandLight r{};
    r.hash = GK_FNV32_BASIS;
    for (int i = 0; i < TK1_HAND_THING_COUNT; ++i) {
        const uint16_t thing = hands[i];
        // 0xFFFE and 0xFFFF are not objects and are passed over, here and in the duplicate test,
        // so several empty hands do not count as one shared object.
        if (thing > 0xFFFD) continue;
        // One object in two hands means a corrupt party: no light at all.
        for (int k = 0; k < i; ++k)
            if (hands[k] <= 0xFFFD && (hands[k] & 0x3FFF) == (thing & 0x3FFF)) return 0;
        const int type = tk1_thing_type(thing);
        // The duplicate test above compares the low 14 bits, so 0x4005 and 0x0005 count as the
        // same object.
        const uint8_t *stored = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
        if (!stored) return 0;
        if (type == TK1_THING_WEAPON) {
            if (!weapon_agrees(things, thing, stored)) return 0;
            const Tk1ThingWeapon &w = things->weapons[tk1_thing_index(thing)];
            // Other weapons are valid in a hand but leave their entry at 0, as does a type 2
            // weapon with no charges.
            if (w.type == 2 && w.charge_count > 0) r.charges[i] = w.charge_count;
        } else if (type < TK1_THING_ARMOUR || type > TK1_THING_JUNK ||
                   tk1_v1_dungeon_get_object_type_pc34(things, thing) < 0) {
            return 0;
        }
        // Chaining the hash makes it depend on the order of the hands as well as on the first four
        // bytes of each record.
        r.hash = gk_fnv1a32_update(r.hash, stored, 4);
    }
    r.ok = r.hash != 0;
    if (r.ok) *out = r;
    return r.ok;
}

// A power outside the table gives 0 and never reads past it.
int tk1_v1_light_power_to_light_amount_pc34(int power) {
    return power >= 0 && power < TK1_LIGHT_POWER_COUNT ? kLightAmounts[power] : 0;
}

// The result is signed: powers 2 and 5 give 12 - 40 = -28. A power_b above 15 subtracts nothing.
int tk1_v1_light_power_to_light_amount_diff_pc34(int power_a, int power_b) {
    const int a = tk1_v1_light_power_to_light_amount_pc34(power_a);
    if (power_b > 15) return a;
    return a - tk1_v1_light_power_to_light_amount_pc34(power_b);
}

const uint8_t *tk1_v1_light_power_to_light_amount_table_pc34() { return kLightAmounts; }

// Checks the table against the expected constants. Amounts must rise strictly, so two equal
// neighbours fail, and the first power past the end must give 0.
int tk1_v1_light_power_to_light_amount_run_pc34(Tk1V1LightTableReceipt *receipt) {
    if (!receipt) return 0;
    Tk1V1LightTableReceipt r{};
    r.size = TK1_LIGHT_POWER_COUNT;
    r.illumulet_power = TK1_ILLUMULET_LIGHT_POWER;
    r.illumulet_amount = tk1_v1_light_power_to_light_amount_pc34(TK1_ILLUMULET_LIGHT_POWER);
    r.maximum = tk1_v1_light_power_to_light_amount_pc34(TK1_LIGHT_POWER_COUNT - 1);
    r.ascending = 1;
    for (int p = 1; p < TK1_LIGHT_POWER_COUNT; ++p)
        if (kLightAmounts[p] <= kLightAmounts[p - 1]) r.ascending = 0;
    r.ok = r.illumulet_amount == TK1_ILLUMULET_LIGHT_AMOUNT && r.maximum == TK1_MAX_LIGHT_AMOUNT &&
           r.ascending && tk1_v1_light_power_to_light_amount_pc34(TK1_LIGHT_POWER_COUNT) == 0;
    *receipt = r;
    return r.ok;
}

// The return value says that a receipt was written, not that the throw is allowed; read admitted
// for that. Without a request, or with a champion who is not the leader, the hashes stay 0 and
// admitted stays 0.
int tk1_v1_leader_hand_throw_admit_f0329_pc34(const Tk1V1LeaderThrow *request,
                                              Tk1V1LeaderThrowReceipt *receipt) {
    if (!receipt) return 0;
    Tk1V1LeaderThrowReceipt r{};
    r.rule = "the leader throws the object in its hand: champion 0-3, the party's leader and "
             "present; side 0 or 1; an object thing whose record exists";
    r.thing = TK1_THING_NONE;
    r.action_hand_thing = TK1_THING_NONE;
    if (request) {
        r.champion = request->champion;
        r.side = request->side;
        r.thing = request->leader_hand_thing;
        const Tk1Party *party = request->party;
        // The range tests must pass before champions is indexed below.
        const bool champion_ok = party && request->champion >= 0 && request->champion < 4 &&
                                 request->champion < party->champion_count &&
                                 request->champion == party->leader;
        if (champion_ok) {
            const Tk1Champion &c = party->champions[request->champion];
            r.action_hand_thing = c.slots[TK1_CHAMPION_SLOT_ACTION_HAND];
            int size = 0;
            const uint8_t *stored = tk1_thing_stored_record(request->things, r.thing, &size);
            const int type = tk1_thing_type(r.thing);
            // The hashes are filled in before the verdict, so a refused throw, for instance one
            // with side 2, can still carry them.
            if (stored) r.thing_hash = gk_fnv1a32(stored, (size_t)size);
            // Our party record is not the title's own block; its saved form
            // stands in for it.
            std::vector<uint8_t> saved(TK1_PARTY_SAVED_SIZE);
            if (F0604_PARTY_Serialize_Compat(party, saved.data(), saved.size()) > 0)
                r.party_hash = gk_fnv1a32(saved.data(), saved.size());
            r.admitted = (request->side == 0 || request->side == 1) && stored &&
                         type >= TK1_THING_WEAPON && type <= TK1_THING_JUNK && c.present;
        }
    }
    *receipt = r;
    return 1;
}
