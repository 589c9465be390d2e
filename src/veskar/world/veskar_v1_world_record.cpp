/*
 * Keeps the changing state of a running world: the party's place, objects, square states,
 * inventory sources and timers, held in fixed tables whose first count entries are in use. An init
 * function must have zeroed the world before the others use it. A verified current level switches
 * stricter rules on: inventory records are checked against their source before they move, and the
 * timers here neither start nor run. A dropped item travels from a party slot and its parallel
 * source entry into the object table. Removal fills the gap with the last entry, so table order
 * and entry pointers do not last.
 */
#include "veskar/world/veskar_v1_world_record.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "veskar/formats/veskar_v1_track02_items.h"

// One counter serves all worlds. It starts at 1 because remove, pause and resume refuse ids of
// zero or less.
int32_t g_next_timer_id = 1;

namespace {

// The standard 64-bit FNV offset basis, which a new world takes as its hash seed.
constexpr uint64_t kFnv64Basis = 0xcbf29ce484222325ull;

// Dungeons count from 1 but levels from 0, which is why the tables are indexed with d - 1 and
// plain l.
bool dungeon_ok(int d) { return d >= 1 && d <= VESKAR_WORLD_DUNGEONS; }
bool level_ok(int l) { return l >= 0 && l < VESKAR_WORLD_LEVELS; }

// Gives null for a null world, a number out of range or a level that is not loaded. The range
// checks come first because the loaded flag is itself an array lookup.
const VeskarV1LevelState *loaded_level(const VeskarV1World *w, int d, int l) {
    if (!w || !dungeon_ok(d) || !level_ok(l) || !w->level_loaded[d - 1][l]) return nullptr;
    return &w->levels[d - 1][l];
}

// The level's own size limits the playable area and the fixed side limits the square arrays; a
// point must pass both before raw_squares or squares is indexed.
bool inside(const VeskarV1LevelState &s, int x, int y) {
    return x >= 0 && y >= 0 && x < s.width && y < s.height && x < VESKAR_LEVEL_SIDE && y < VESKAR_LEVEL_SIDE;
}

// Objects of these kinds are passed over by the position lookups while they carry the in-dungeon
// flag.
bool item_kind(uint8_t kind) { return (kind >= 5 && kind <= 10) || kind == 19; }

// Removes entry i of a dense table by moving the last entry into it.
template <typename T>
void remove_at(T *table, uint32_t &count, uint32_t i) {
    // With count 3 and i 0, entry 2 moves to slot 0, slot 2 is cleared and count becomes 2. The
    // count must be above zero. A caller that loops must look at slot i again, since it now holds
    // an entry not yet seen.
    table[i] = table[count - 1];
    table[count - 1] = T{};
    --count;
}

// A zero inventory byte means an empty slot, so an item whose name index is 0 is stored as the
// source mark instead.
uint8_t inventory_byte_for(uint8_t name_index) {
    return name_index ? name_index : static_cast<uint8_t>(VESKAR_ITEM_SOURCE_MARK);
}

// Decides whether two objects stand for the same source record. Position, flags and state are left
// out, so an item still matches after it was carried elsewhere.
bool same_identity(const VeskarV1Object &o, const VeskarV1Object &n) {
    if (o.thing_id != n.thing_id || o.next_thing != n.next_thing || o.thing_index != n.thing_index ||
        o.thing_type != n.thing_type || o.cell != n.cell || o.from_track02 != n.from_track02) {
        return false;
    }
    // The place of origin counts only for records that came from track 02.
    if (n.from_track02 && (o.source_dungeon != n.source_dungeon || o.source_level != n.source_level ||
                           o.source_x != n.source_x || o.source_y != n.source_y)) {
        return false;
    }
    // The compare stops at 16 bytes, the size of the data array, even if the stored length is
    // larger.
    return o.data_length == n.data_length && std::memcmp(o.data, n.data, n.data_length <= 16 ? n.data_length : 16) == 0;
}

// Turns a source thing type into an object kind; -1 makes the drop refuse the item. Type 9 becomes
// kind 1, which item_kind does not count as an item.
int kind_for_thing_type(uint8_t type) {
    switch (type) {
    case 5: return 9;
    case 6: return 10;
    case 7: return 6;
    case 8: return 5;
    case 9: return 1;
    case 10: return 19;
    default: return -1;
    }
}

bool inventory_slot_ok(int champion, int slot) {
    return champion >= 0 && champion < VESKAR_PARTY_CHAMPIONS && slot >= 0 && slot < VESKAR_CHAMPION_SLOTS;
}

}  // namespace

// Clears the whole world, then sets the few values that must not be zero: dungeon 1, as no dungeon
// 0 exists, and the hash seed. It does not call the party's init.
VeskarV1World *veskar_v1_world_init_runtime(VeskarV1World *w) {
    if (!w) return nullptr;
    std::memset(static_cast<void *>(w), 0, sizeof *w);
    w->current_dungeon = 1;
    w->hash_seed = kFnv64Basis;
    veskar_v1_dungeon_progression_init(&w->progression);
    return w;
}

// The runtime part must run first, because the party's init is given the current dungeon it sets.
void veskar_v1_world_init(VeskarV1World *w) {
    if (!veskar_v1_world_init_runtime(w)) return;
    veskar_v1_party_init(&w->party, w->current_dungeon);
}

// Empties the tables that belong to one dungeon. The party, its inventory sources, the progression
// and the loaded levels are not touched, so they carry over. Each table is cleared together with
// its count.
void veskar_v1_world_reset_for_dungeon(VeskarV1World *w, int dungeon) {
    if (!w) return;
    w->current_level = 0;
    w->transition_pending = 0;
    w->current_dungeon = dungeon;
    w->quest_item_count = 0;
    w->exit_open = 0;
    w->reset_word = 0;
    ++w->runtime_media.generation;
    w->runtime_media.selected_bank = VeskarV1SelectedBank{};
    // A timer names only a level, so a kept one would fire in the next
    // dungeon: the timers go with the rest of the dungeon's tables.
    std::memset(w->objects, 0, sizeof w->objects);
    w->object_count = 0;
    std::memset(w->creatures, 0, sizeof w->creatures);
    w->creature_count = 0;
    std::memset(w->source_monsters, 0, sizeof w->source_monsters);
    w->source_monster_count = 0;
    w->spawn_source = VeskarV1Track02SpawnSource{};
    w->spawn_source_edition = 0;
    std::memset(w->generators, 0, sizeof w->generators);
    w->generator_count = 0;
    std::memset(w->source_objects, 0, sizeof w->source_objects);
    w->source_object_count = 0;
    std::memset(w->source_actuator_events, 0, sizeof w->source_actuator_events);
    w->source_actuator_event_count = 0;
    std::memset(w->square_states, 0, sizeof w->square_states);
    w->square_state_count = 0;
    std::memset(w->object_states, 0, sizeof w->object_states);
    w->object_state_count = 0;
    std::memset(w->timers, 0, sizeof w->timers);
    w->timer_count = 0;
}

// Gives the square byte now in force: the stored state if one exists for this square, otherwise
// the level's raw byte. It returns 0 and leaves out untouched when the level is not verified, the
// point is outside or the state does not fit. The out pointer may be null for a mere check.
int veskar_v1_world_track02_runtime_tile(const VeskarV1World *w, int dungeon, int level, int x, int y, uint8_t *out) {
    const VeskarV1LevelState *s = loaded_level(w, dungeon, level);
    if (!s || !s->source_verified || !inside(*s, x, y)) return 0;
    const uint8_t b = s->raw_squares[y][x];
    for (uint32_t i = 0; i < w->square_state_count && i < VESKAR_MAX_SQUARE_STATES; ++i) {
        const VeskarV1SourceSquareState &st = w->square_states[i];
        if (st.dungeon != dungeon || st.level != level || st.x != x || st.y != y) continue;
        const int type = b >> 5;
        // The top three bits are the square type. Only type 2 (bit value 8) and type 6 (bit value
        // 4) have a bit that may change at run time.
        const uint8_t mutable_bit = type == 2 ? 8 : type == 6 ? 4 : 0;
        // A state may differ from the raw byte in that one bit alone. For raw 0xC0, type 6, a
        // state of 0xC4 is accepted and 0xC1 is refused. A refused state ends the call with 0 and
        // does not fall back to the raw byte.
        if (!mutable_bit || (st.square_byte >> 5) != type || ((st.square_byte ^ b) & ~mutable_bit) != 0) return 0;
        if (out) *out = st.square_byte;
        return 1;
    }
    if (out) *out = b;
    return 1;
}

int veskar_v1_world_get_square(const VeskarV1World *w, int x, int y) {
    if (!w) return 0;
    const VeskarV1LevelState *s = loaded_level(w, w->current_dungeon, w->current_level);
    if (!s || !inside(*s, x, y)) return 0;
    uint8_t effective = 0;
    // A type 6 square depends on its runtime bit: 1 when bit value 4 is set, 11 when it is clear.
    // If no runtime byte can be had, the prepared square value below is used.
    if ((s->raw_squares[y][x] >> 5) == 6 &&
        veskar_v1_world_track02_runtime_tile(w, w->current_dungeon, w->current_level, x, y, &effective)) {
        return effective & 4 ? 1 : 11;
    }
    return s->squares[y][x];
}

void veskar_v1_party_place(VeskarV1World *w, int x, int y, int facing) {
    if (!w) return;
    w->party.x = static_cast<int16_t>(x);
    w->party.y = static_cast<int16_t>(y);
    // The mask wraps the facing into 0 to 3, so 5 becomes 1 and -1 becomes 3.
    w->party.facing = static_cast<uint8_t>(facing & 3);
}

// Copies the object to the end of the table and gives it the largest id in use plus one, also
// written back to the caller's object. With ids 1, 2 and 7 the new one is 8. An id can return once
// the object with the highest id was removed.
int veskar_v1_object_place(VeskarV1World *w, VeskarV1Object *object) {
    if (!w || !object || w->object_count >= VESKAR_MAX_OBJECTS) return -1;
    const uint32_t at = w->object_count;
    w->objects[at] = *object;
    ++w->object_count;
    int32_t largest = 0;
    for (uint32_t i = 0; i < at; ++i) {
        if (w->objects[i].id > largest) largest = w->objects[i].id;
    }
    // No higher id can be formed, so the entry just added is taken back and the table is as
    // before.
    if (largest == INT32_MAX) {
        w->object_count = at;
        w->objects[at] = VeskarV1Object{};
        return -1;
    }
    w->objects[at].id = largest + 1;
    object->id = largest + 1;
    return 0;
}

// The last object moves into the freed slot, so a pointer from an earlier lookup may then show
// another object; ids stay good.
int veskar_v1_object_remove(VeskarV1World *w, int32_t id) {
    if (!w || id <= 0) return -1;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        if (w->objects[i].id == id) {
            remove_at(w->objects, w->object_count, i);
            return 0;
        }
    }
    return -1;
}

// Returns the first object on the square that is neither removed nor an item flagged as in the
// dungeon.
VeskarV1Object *veskar_v1_object_at_in_dungeon(VeskarV1World *w, int dungeon, int level, int x, int y) {
    if (!w) return nullptr;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.dungeon != dungeon || o.level != level || o.x != x || o.y != y) continue;
        if ((o.flags & VESKAR_OBJECT_REMOVED) || (item_kind(o.kind) && (o.flags & VESKAR_OBJECT_IN_DUNGEON))) continue;
        return &o;
    }
    return nullptr;
}

// The same search without the dungeon test, so the level number alone selects the floor.
VeskarV1Object *veskar_v1_object_at(VeskarV1World *w, int level, int x, int y) {
    if (!w) return nullptr;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.level != level || o.x != x || o.y != y) continue;
        if ((o.flags & VESKAR_OBJECT_REMOVED) || (item_kind(o.kind) && (o.flags & VESKAR_OBJECT_IN_DUNGEON))) continue;
        return &o;
    }
    return nullptr;
}

VeskarV1Object *veskar_v1_object_by_id(VeskarV1World *w, int32_t id) {
    if (!w || id <= 0) return nullptr;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        if (w->objects[i].id == id) return &w->objects[i];
    }
    return nullptr;
}

int veskar_v1_object_set_state(VeskarV1World *w, int32_t id, uint8_t state) {
    VeskarV1Object *o = veskar_v1_object_by_id(w, id);
    if (!o) return -1;
    o->state = state;
    return 0;
}

int veskar_v1_object_set_flag(VeskarV1World *w, int32_t id, uint32_t bits) {
    VeskarV1Object *o = veskar_v1_object_by_id(w, id);
    if (!o) return -1;
    o->flags |= bits;
    return 0;
}

int veskar_v1_object_clear_flag(VeskarV1World *w, int32_t id, uint32_t bits) {
    VeskarV1Object *o = veskar_v1_object_by_id(w, id);
    if (!o) return -1;
    o->flags &= ~bits;
    return 0;
}

// Entry [champion][slot] runs parallel to the same slot of the party's inventory; null is returned
// for a slot out of range.
VeskarV1InventorySource *veskar_v1_inventory_source_at(VeskarV1World *w, int champion, int slot) {
    return w && inventory_slot_ok(champion, slot) ? &w->inventory_sources[champion][slot] : nullptr;
}

int veskar_v1_world_source_level_verified(const VeskarV1World *w) {
    const VeskarV1LevelState *s = w ? loaded_level(w, w->current_dungeon, w->current_level) : nullptr;
    return s && s->source_verified ? 1 : 0;
}

// Checks that an inventory source agrees with itself, with its raw record, with the name table
// and, on a verified level, with the source object table. Every stage can only refuse; 1 comes
// from the last switch.
int veskar_v1_inventory_source_record_matches(const VeskarV1World *w, const VeskarV1InventorySource *s) {
    if (!w || !s || !s->present || !s->thing_id || s->cell > 3 || s->from_track02 > 1) return 0;
    if (s->from_track02 && (!dungeon_ok(s->source_dungeon) || !level_ok(s->source_level) || s->source_x >= 32 ||
                            s->source_y >= 32)) {
        return 0;
    }
    // The id packs cell, type and index into 2, 4 and 10 bits: 0x9403 is cell 2, type 5, index 3.
    // The separate fields must say the same.
    if ((s->thing_id >> 14) != s->cell || ((s->thing_id >> 10) & 0xF) != s->thing_type ||
        (s->thing_id & 0x3FF) != s->thing_index || s->data_length < 1 || s->data_length > 16) {
        return 0;
    }
    VeskarV1Track02Item item;
    if (!veskar_v1_track02_item_record_decode(s->thing_type, s->data, s->data_length, &item) ||
        item.next_thing != s->next_thing || !s->confirmed) {
        return 0;
    }
    // Each thing type has one class marker. Type 9 has none, so it never matches here and cannot
    // be dropped on a verified level.
    const int marker = s->thing_type == 5 ? 0x80 : s->thing_type == 6 ? 0x81 : (s->thing_type == 7 || s->thing_type == 8) ? 0x82
                       : s->thing_type == 10 ? 0x0A : -1;
    if (marker < 0 || s->class_marker != marker) return 0;
    // Requiring from_track02 to be 1 means the range check above has covered source_dungeon, which
    // indexes the name sources next.
    if (s->name_index > 65 || s->from_track02 != 1) return 0;
    const VeskarV1Track02ItemNameSource &names = w->item_name_sources[s->source_dungeon - 1];
    if (!names.valid || names.dungeon != s->source_dungeon) return 0;
    // Each name has six property bytes: index 2 starts at byte 12, with the 32-bit value at 12 and
    // the 16-bit value at 16.
    const uint8_t *p = names.properties + 6 * s->name_index;
    if (static_cast<int32_t>(gk_le32(p)) != s->property_a || static_cast<int16_t>(gk_le16(p + 4)) != s->property_b) {
        return 0;
    }
    if (veskar_v1_world_source_level_verified(w)) {
        bool found = false;
        for (uint32_t i = 0; i < w->source_object_count && i < VESKAR_MAX_SOURCE_OBJECTS && !found; ++i) {
            const VeskarV1SourceObject &o = w->source_objects[i];
            found = o.thing_id == s->thing_id && o.next_thing == s->next_thing && o.thing_index == s->thing_index &&
                    o.thing_type == s->thing_type && o.cell == s->cell &&
                    (!s->from_track02 || (o.dungeon == s->source_dungeon && o.level == s->source_level &&
                                          o.x == s->source_x && o.y == s->source_y)) &&
                    o.data_length == s->data_length && std::memcmp(o.data, s->data, s->data_length) == 0;
        }
        if (!found) return 0;
    }
    // Attribute n is inventory-source byte n + 2, attributes[n - 1] here;
    // a1-a6 are the decoded fields in the decoder's order.
    const uint8_t *at = s->attributes;
    const uint16_t *a = item.fields;
    switch (s->thing_type) {
    case 5:
        return s->name_index == a[0] && at[0] == a[1] && at[1] == a[2] && at[3] == a[3] && at[7] == a[4] &&
                       at[2] == a[5]
                   ? 1
                   : 0;
    case 6:
        return s->name_index == a[0] && at[0] == a[1] && at[1] == a[2] && at[5] == a[3] && at[2] == a[4] ? 1 : 0;
    case 7:
        // The 10-bit attribute word takes the first two decoded bytes.
        return s->name_index == a[2] && at[4] == a[1] && static_cast<uint16_t>(s->value16) == a[0] ? 1 : 0;
    case 8:
        return s->name_index == a[1] && at[6] == a[0] && at[0] == a[3] ? 1 : 0;
    case 10:
        return s->name_index == a[0] && at[0] == a[1] ? 1 : 0;
    default:
        return 0;
    }
}

// Returns the object's id, or -1 with the slot unchanged, since the slot is emptied only after the
// object is in the table.
int veskar_v1_drop_inventory_source_item(VeskarV1World *w, int champion, int slot, int x, int y) {
    if (!w || !inventory_slot_ok(champion, slot)) return -1;
    uint8_t &byte = w->party.champions[champion].inventory[slot];
    VeskarV1InventorySource &src = w->inventory_sources[champion][slot];
    if (!byte || !src.present || !src.thing_id) return -1;
    if (veskar_v1_world_source_level_verified(w)) {
        const VeskarV1LevelState &level = w->levels[w->current_dungeon - 1][w->current_level];
        if (!src.confirmed || !veskar_v1_inventory_source_record_matches(w, &src) || !level.item_authority ||
            byte != inventory_byte_for(src.name_index)) {
            return -1;
        }
    }
    const int kind = kind_for_thing_type(src.thing_type);
    if (kind < 0) return -1;
    VeskarV1Object n{};
    n.kind = static_cast<uint8_t>(kind);
    n.x = x;
    n.y = y;
    n.level = w->current_level;
    n.dungeon = w->current_dungeon;
    // Inventory-source bytes 2-9 are the name index and attributes 1-7;
    // byte 10, attribute 8, becomes the object's first value.
    n.value_a = src.attributes[7];
    n.value_b = src.name_index;
    // The cell goes into bits 28 and 29 of the flags; cell 2 gives 0x20000000.
    n.flags = static_cast<uint32_t>(src.cell) << 28;
    n.thing_id = src.thing_id;
    n.next_thing = src.next_thing;
    n.thing_index = src.thing_index;
    n.thing_type = src.thing_type;
    n.cell = src.cell;
    n.from_track02 = src.from_track02;
    n.source_dungeon = src.source_dungeon;
    n.source_level = src.source_level;
    n.source_x = src.source_x;
    n.source_y = src.source_y;
    n.data_length = src.data_length;
    std::memcpy(n.data, src.data, sizeof n.data);
    n.attributes[0] = src.name_index;
    std::memcpy(n.attributes + 1, src.attributes, 7);
    n.value16 = src.value16;
    std::memcpy(n.value32, src.value32, sizeof n.value32);
    n.class_marker = src.class_marker;
    n.confirmed = src.confirmed;
    n.property_a = src.property_a;
    n.property_b = src.property_b;

    int32_t id = -1;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        // If the dungeon still holds an object for this record, it is overwritten in place and
        // keeps its id, so no second copy appears.
        if ((o.flags & VESKAR_OBJECT_IN_DUNGEON) && !(o.flags & VESKAR_OBJECT_REMOVED) && same_identity(o, n)) {
            n.id = o.id;
            o = n;
            id = n.id;
            break;
        }
    }
    if (id < 0) {
        if (veskar_v1_object_place(w, &n) != 0) return -1;
        id = n.id;
    }
    byte = 0;
    src = VeskarV1InventorySource{};
    veskar_v1_party_recalculate_loads(&w->party);
    return id;
}

int veskar_v1_swap_inventory_source_slots(VeskarV1World *w, int champion, int a, int b) {
    if (!w || a == b || !inventory_slot_ok(champion, a) || !inventory_slot_ok(champion, b)) return -1;
    uint8_t *inv = w->party.champions[champion].inventory;
    VeskarV1InventorySource *src = w->inventory_sources[champion];
    if (veskar_v1_world_source_level_verified(w)) {
        if (!w->levels[w->current_dungeon - 1][w->current_level].item_authority) return -1;
        // Both slots are checked before either changes. An empty slot must have no source entry,
        // or byte and source would no longer tell the same story after the swap.
        for (int s : {a, b}) {
            if (inv[s]) {
                if (!veskar_v1_inventory_source_record_matches(w, &src[s]) ||
                    inv[s] != inventory_byte_for(src[s].name_index)) {
                    return -1;
                }
            } else if (src[s].present) {
                return -1;
            }
        }
    }
    const uint8_t t = inv[a];
    inv[a] = inv[b];
    inv[b] = t;
    const VeskarV1InventorySource ts = src[a];
    src[a] = src[b];
    src[b] = ts;
    veskar_v1_party_recalculate_loads(&w->party);
    return 0;
}

// Returns 0 on success, not the new id. A countdown of zero or less is due at the first tick.
int veskar_v1_timer_add(VeskarV1World *w, int kind, int level, int countdown, int period, uint64_t payload) {
    if (!w || w->timer_count >= VESKAR_MAX_TIMERS || veskar_v1_world_source_level_verified(w)) return -1;
    VeskarV1Timer &t = w->timers[w->timer_count++];
    t = VeskarV1Timer{};
    t.id = g_next_timer_id++;
    t.kind = kind;
    t.level = level;
    t.countdown = countdown;
    t.period = period;
    t.flags = VESKAR_TIMER_ACTIVE;
    t.payload = payload;
    return 0;
}

int veskar_v1_timer_remove(VeskarV1World *w, int32_t id) {
    if (!w || id <= 0) return -1;
    for (uint32_t i = 0; i < w->timer_count; ++i) {
        if (w->timers[i].id == id) {
            remove_at(w->timers, w->timer_count, i);
            return 0;
        }
    }
    return -1;
}

static int timer_flag(VeskarV1World *w, int32_t id, bool set) {
    if (!w || id <= 0) return -1;
    for (uint32_t i = 0; i < w->timer_count; ++i) {
        if (w->timers[i].id == id) {
            if (set) {
                w->timers[i].flags |= VESKAR_TIMER_PAUSED;
            } else {
                w->timers[i].flags &= ~VESKAR_TIMER_PAUSED;
            }
            return 0;
        }
    }
    return -1;
}

int veskar_v1_timer_pause(VeskarV1World *w, int32_t id) { return timer_flag(w, id, true); }
int veskar_v1_timer_resume(VeskarV1World *w, int32_t id) { return timer_flag(w, id, false); }

void veskar_v1_timers_clear_level(VeskarV1World *w, int level) {
    if (!w) return;
    // A negative level clears all timers. The index stays put after a removal because the last
    // timer has moved into that slot.
    for (uint32_t i = 0; i < w->timer_count;) {
        if (level < 0 || w->timers[i].level == level) {
            remove_at(w->timers, w->timer_count, i);
        } else {
            ++i;
        }
    }
}

// Counts each running timer down by one. A countdown of 3 goes to 2, then 1, and is due on the
// third call.
void veskar_v1_tick_timers(VeskarV1World *w) {
    if (!w || veskar_v1_world_source_level_verified(w)) return;
    for (uint32_t i = 0; i < w->timer_count && i < VESKAR_MAX_TIMERS;) {
        VeskarV1Timer &t = w->timers[i];
        // A timer is skipped, its countdown frozen, unless the two low flag bits equal the active
        // value exactly.
        if ((t.flags & 3u) != VESKAR_TIMER_ACTIVE) {
            ++i;
            continue;
        }
        if (t.countdown > 0) --t.countdown;
        if (t.countdown > 0) {
            ++i;
            continue;
        }
        // Kind 1 repeats: it reloads its period and stays in the table.
        if (t.kind == 1) {
            t.countdown = t.period;
            ++i;
            continue;
        }
        // The one-shot fires and goes; the last timer moves into its slot
        // and is counted in this same call.
        t.flags |= VESKAR_TIMER_FIRED;
        remove_at(w->timers, w->timer_count, i);
    }
}
