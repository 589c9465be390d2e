/*
 * Keeps the table of active creature groups: start-up clearing, filling from a save, cell and
 * facing writes, and stopping an attack. Live slots sit in the world's creature_ai array, with
 * byte tables and records in group_state indexed by the same slot, and creature_ai_count says how
 * many slots are filled. Functions given a receipt clear it first and fill it on success, so a
 * refused call leaves a name and done at 0. Around these stand rules that work on a caller's view
 * or event instead of the world, and queries for distance, objects and line of sight. Checks come
 * before writes, and the order of random draws is part of the result.
 */
#include "tk1/world/tk1_group_state.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_random.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/world/tk1_world.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr int kReactionEventKind = 19;
constexpr int kMaxObjectWalk = 1023;

int rnd(uint32_t *g, int n) { return F0732_COMBAT_RngRandom_Compat(g, n); }

// Marks success with done set to 1 and copies the first ten values in order; further values are
// dropped and unused entries stay 0. Each caller's value order is therefore the layout that
// receipt readers depend on.
void fill(Tk1V1GroupStateReceipt *r, const char *name, std::initializer_list<int32_t> values) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->done = 1;
    int i = 0;
    for (int32_t v : values)
        if (i < 10) r->values[i++] = v;
    r->name = name;
}

// Leaves done at 0 but keeps the name, so a caller can still tell which rule refused.
void clear(Tk1V1GroupStateReceipt *r, const char *name) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->name = name;
}

// Each word is written out as four little-endian bytes before hashing, so the result does not
// depend on the host's byte order. The hash is chained: passing in the previous result continues
// it.
uint32_t hash_words(uint32_t hash, const int32_t *words, int count) {
    for (int i = 0; i < count; ++i) {
        uint8_t b[4];
        gk_put_le32(b, (uint32_t)words[i]);
        hash = gk_fnv1a32_update(hash, b, 4);
    }
    return hash;
}

// The order of the eleven fields is part of the hash; moving one changes the value for the same
// event.
uint32_t hash_event(const Tk1TimelineEvent &e) {
    const int32_t words[11] = {e.kind, (int32_t)e.fire_tick, e.map, e.x, e.y, e.w5,
                               e.w6,   e.w7,                 e.w8,  e.w9, e.w10};
    return hash_words(GK_FNV32_BASIS, words, 11);
}

// Stored group records are 16 bytes each, so index 3 starts at byte 48. The bound is the stored
// count, which is separate from the decoded group_count.
const uint8_t *raw_group(const Tk1DungeonThings *t, int index) {
    if (!t || !t->raw[TK1_THING_GROUP] || index < 0 || index >= t->thing_counts[TK1_THING_GROUP])
        return nullptr;
    return t->raw[TK1_THING_GROUP] + (size_t)index * 16;
}

// A group index valid in both the decoded and the stored arrays.
bool group_in_both(const Tk1DungeonThings *t, int index) {
    return t && t->loaded && t->groups && index >= 0 && index < t->group_count &&
           raw_group(t, index) != nullptr;
}

// Reads w without a null test, so callers check the world first.
bool tile_data(const Tk1World *w) {
    return w->dungeon_header && w->dungeon_header->squares_loaded;
}

constexpr const char *kInitName = "F0196_GROUP_InitializeActiveGroups";
constexpr const char *kHandoffName =
    "F0435_STARTEND_LoadGame -> F0145/F0146/F0147_DUNGEON_GroupCellsDirections, "
    "F0196_GROUP_InitializeActiveGroups";
constexpr const char *kWriteName = "F0146_DUNGEON_SetGroupCells/F0148_DUNGEON_SetGroupDirections";
constexpr const char *kWanderName = "F0180_GROUP_StartWandering";
constexpr const char *kAddName = "F0183_GROUP_AddActiveGroup";
constexpr const char *kRemoveName = "F0184_GROUP_RemoveActiveGroup";
constexpr const char *kStopName = "F0182_GROUP_StopAttacking/F0181_GROUP_DeleteEvents";
constexpr const char *kDistanceName = "F0226_GROUP_GetDistanceBetweenSquares";
constexpr const char *kObjectName = "F0273_SENSOR_GetObjectOfTypeInCell";
constexpr const char *kAdmitText =
    "F0227_GROUP_IsDestinationVisibleFromSource lines 2003-2037, "
    "F0228_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource lines 2040-2079";

}  // namespace

// Returns the table to its empty state. The receipt carries the same values as a save handoff of
// zero groups at full capacity: count 0, the capacity and the hash's starting value.
int tk1_v1_group_state_initialize_f0196_pc34(Tk1World *world, Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kInitName);
    if (!world) return 0;
    for (int i = 0; i < TK1_ACTIVE_GROUP_CAPACITY; ++i) {
        std::memset(&world->creature_ai[i], 0, sizeof world->creature_ai[i]);
        // Index 0 is a real group, so a slot that was merely zeroed would match group 0 in the
        // slot searches; -1 matches none.
        world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] = -1;
    }
    Tk1GroupStateBlock &b = world->group_state;
    std::memset(b.directions, 0, TK1_ACTIVE_GROUP_CAPACITY);
    std::memset(b.second, 0, TK1_ACTIVE_GROUP_CAPACITY);
    std::memset(b.third, 0, TK1_ACTIVE_GROUP_CAPACITY);
    std::memset(b.records, 0, sizeof b.records);
    world->creature_ai_count = 0;
    b.active_count = 0;
    fill(receipt, kInitName, {0, TK1_ACTIVE_GROUP_CAPACITY, (int32_t)GK_FNV32_BASIS});
    return 1;
}

// Rebuilds the active table from a save in two passes. The first checks each group and builds
// local tables; the second copies them into the world. A bad group anywhere returns 0 with the
// world unchanged, so new checks belong in the first pass.
int tk1_v1_group_state_apply_save_handoff_pc34(Tk1World *world, const Tk1SavedActiveGroup *groups,
                                               int32_t count, int32_t capacity,
                                               Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kHandoffName);
    // The capacity bound protects the fixed-size local tables below. An empty save is accepted
    // even with null groups or no dungeon things, and leaves an empty table.
    if (!world || count < 0 || count > capacity || capacity > TK1_ACTIVE_GROUP_CAPACITY) return 0;
    if (count > 0 && !groups) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (count > 0 && (!t || !t->groups)) return 0;

    Tk1CreatureAiState table[TK1_ACTIVE_GROUP_CAPACITY];
    uint8_t directions[TK1_ACTIVE_GROUP_CAPACITY] = {};
    uint8_t second[TK1_ACTIVE_GROUP_CAPACITY] = {};
    uint8_t third[TK1_ACTIVE_GROUP_CAPACITY] = {};
    int32_t indexes[TK1_ACTIVE_GROUP_CAPACITY] = {};
    std::memset(table, 0, sizeof table);
    for (Tk1CreatureAiState &s : table) s.words[TK1_AI_WORD_GROUP_INDEX] = -1;
    uint32_t hash = GK_FNV32_BASIS;
    for (int i = 0; i < count; ++i) {
        const Tk1SavedActiveGroup &g = groups[i];
        const int32_t thing = g.group_thing;
        // The saved value may be a thing reference or a plain group index. A 16-bit value whose
        // type is group is reduced to its index; any other value is taken as the index itself and
        // must pass the range check that follows.
        const bool group_thing = thing >= 0 && thing <= 0xFFFF &&
                                 tk1_thing_type((uint16_t)thing) == TK1_THING_GROUP;
        const int32_t index = group_thing ? tk1_thing_index((uint16_t)thing) : thing;
        if (index < 0 || index >= t->group_count) return 0;
        const Tk1ThingGroup &decoded = t->groups[index];
        // A link equal to TK1_THING_NONE marks a record that is not in use, so a save pointing at
        // one is refused.
        if (decoded.link == TK1_THING_NONE) return 0;
        // Negative words are refused with those above 255: each becomes a
        // byte, a square or a table value.
        if (!tk1_saved_active_group_words_in_range(&g)) return 0;
        Tk1CreatureAiState &s = table[i];
        const int behaviour = decoded.behaviour;
        // Behaviours 5, 6 and 7 become states 2, 3 and 4; all others become 1.
        s.words[0] = behaviour == 5 ? 2 : behaviour == 6 ? 3 : behaviour == 7 ? 4 : 1;
        s.words[1] = decoded.creature_type;
        s.words[2] = (int32_t)world->current_map;
        s.words[3] = g.position[0];
        s.words[4] = g.position[1];
        s.words[5] = g.cells;
        // Takes the facing in the lowest two bits, while the directions table below keeps the
        // whole byte. A saved 0xE4 gives 0 here and 0xE4 there.
        s.words[6] = g.directions & 3;
        s.words[7] = -1;
        // The saved words change order here: 2 and 3 go to slots 8 and 9, then 0 and 1 to slots 10
        // and 11.
        s.words[8] = g.words[2];
        s.words[9] = g.words[3];
        s.words[10] = g.words[0];
        s.words[11] = g.words[1];
        s.words[TK1_AI_WORD_GROUP_INDEX] = index;
        // The aspect word is split into four bytes, lowest first. Their top bits are the attack
        // marks that the stop-attacking rule clears later.
        gk_put_le32(s.bytes, (uint32_t)g.aspect);
        directions[i] = (uint8_t)g.directions;
        second[i] = (uint8_t)g.byte_tables[0];
        third[i] = (uint8_t)g.byte_tables[1];
        indexes[i] = index;
        // Hashes the words as saved, before masking or reordering, so the receipt identifies the
        // input and not the table built from it.
        const int32_t words[12] = {g.group_thing,  g.cells,       g.directions,    g.words[0],
                                   g.words[1],     g.words[2],    g.words[3],      g.position[0],
                                   g.position[1],  g.byte_tables[0], g.byte_tables[1], g.aspect};
        hash = hash_words(hash, words, 12);
    }
    // Nothing from here on can fail. The whole table is copied, so slots past count get index -1
    // and no earlier group survives in them.
    std::memcpy(world->creature_ai, table, sizeof table);
    Tk1GroupStateBlock &b = world->group_state;
    std::memcpy(b.directions, directions, sizeof directions);
    std::memcpy(b.second, second, sizeof second);
    std::memcpy(b.third, third, sizeof third);
    world->creature_ai_count = (uint32_t)count;
    std::memset(b.records, 0, sizeof b.records);
    // Records were zeroed just above, so those past count stay with in_use at 0.
    for (int i = 0; i < count; ++i) {
        b.records[i].in_use = 1;
        b.records[i].group_index = indexes[i];
        b.records[i].bytes[0] = (uint8_t)groups[i].position[0];
        b.records[i].bytes[1] = (uint8_t)groups[i].position[1];
        b.records[i].bytes[2] = (uint8_t)groups[i].words[0];
    }
    b.active_count = (uint32_t)capacity;
    fill(receipt, kHandoffName, {count, capacity, (int32_t)hash});
    return 1;
}

// Writes a group's cells and facings where they live at the moment: in its active slot on the
// current map, in its own record on any other. Writing to the wrong place would leave the value in
// use unchanged.
int tk1_v1_group_state_write_f0146_f0148_pc34(Tk1World *world, int32_t map, int32_t group_index,
                                              int32_t cells, int32_t directions,
                                              Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kWriteName);
    if (!world || !group_in_both(world->dungeon_things, group_index)) return 0;
    if (cells < 0 || cells > 255 || map < 0) return 0;
    if ((uint32_t)map == world->current_map) {
        if (directions < 0 || directions > 255) return 0;
        // Caps the count at the table size so the search below cannot run past the array.
        const int n = world->creature_ai_count < TK1_ACTIVE_GROUP_CAPACITY
                          ? (int)world->creature_ai_count
                          : TK1_ACTIVE_GROUP_CAPACITY;
        int slot = -1;
        for (int i = 0; i < n && slot < 0; ++i)
            if (world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index) slot = i;
        // A group on the current map with no active slot is refused; there is no falling back to
        // its stored record.
        if (slot < 0) return 0;
        world->creature_ai[slot].words[TK1_AI_WORD_CELLS] = cells;
        // The whole byte is kept here, unlike the masked value from the save handoff. Readers in
        // this code take the facing with & 3, so both forms give the same first facing.
        world->creature_ai[slot].words[TK1_AI_WORD_DIRECTIONS] = directions;
        world->group_state.directions[slot] = (uint8_t)directions;
    } else {
        // Away from the current map the group's own records hold both.
        const int other = map == 0 ? 1 : 0;
        // The setters get no active table and a current map chosen to differ from map (1 for map
        // 0, otherwise 0), so the group counts as being away and its record is used.
        if (!tk1_v1_dungeon_set_group_cells_f0146_pc34(world->dungeon_things, nullptr, 0, other,
                                                       map, group_index, cells) ||
            !tk1_v1_dungeon_set_group_directions_f0148_pc34(world->dungeon_things, nullptr, 0,
                                                            other, map, group_index, directions))
            return 0;
    }
    fill(receipt, kWriteName,
         {(int32_t)world->creature_ai_count, 0, group_index, map, cells, directions});
    return 1;
}

// Rolls new aspects for one creature, or for the whole group when creature_index is -1, and works
// out the next update tick. In an aspect, bits 0-2 hold the x offset, bits 3-5 the y offset, 0x40
// the flip and 0x80 the attack mark. The generator is stepped in a fixed order, so adding,
// removing or moving a roll changes all later results.
int F0179_TK1_GROUP_GetCreatureAspectUpdateTime_Compat(Tk1V1ActiveGroupView *view,
                                                       const Tk1ThingGroup *group,
                                                       const Tk1CreatureInfo *info,
                                                       int creature_index, int attacking,
                                                       uint32_t tick, uint32_t *generator,
                                                       Tk1V1AspectUpdatePlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->line_first = 187;
    out->line_last = 308;
    out->name = "F0179_GROUP_GetCreatureAspectUpdateTime";
    if (!view || !group || !info || view->group_index < 0) return 0;
    // count_field is the highest creature index, one less than the number of creatures: 3 means
    // four creatures, which is as many as a group may have here.
    const int highest = group->count_field;
    const int type = group->creature_type;
    if (highest > 3 || type >= TK1_CREATURE_TYPE_COUNT) return 0;
    if (creature_index < -1 || creature_index > highest) return 0;
    const uint32_t gi = info->graphic_info;
    // Two bits each, so ranges run from 0 to 3. With graphic_info 0x6000 the x range is 2 and the
    // y range 1.
    const int x_range = (gi >> 12) & 3, y_range = (gi >> 14) & 3;
    const int first = creature_index < 0 ? highest : creature_index;
    const int lowest = creature_index < 0 ? 0 : creature_index;
    // At most one sound is added per creature and a group has at most four, so the limit of 4
    // loses none.
    auto sound = [out](int number) {
        if (out->sound_count < 4) out->sounds[out->sound_count++] = number;
    };
    // Runs from the highest index down, which decides which creature gets which random number.
    for (int i = first; i >= lowest; --i) {
        const int32_t old = view->aspects[i];
        // Keeps flip and attack mark and drops the old offsets, so a range of 0 yields offset 0
        // and uses no random number.
        int32_t a = old & 0xC0;
        if (x_range) {
            // The first roll gives the size, the second the sign. Negatives are stored as
            // three-bit two's complement: size 2 becomes 2 or 6, where 6 stands for -2.
            const int v = rnd(generator, x_range);
            a |= rnd(generator, 2) == 0 ? v : (-v) & 7;
        }
        if (y_range) {
            const int v = rnd(generator, y_range);
            a |= (rnd(generator, 2) == 0 ? v : (-v) & 7) << 3;
        }
        if (!attacking) {
            if (gi & 0x04) {
                // Rolled before the type is looked at, so both branches use exactly one number.
                const int r = rnd(generator, 2);
                // Type 13 turns its flip over and sounds when it does; other types get a fresh
                // flip whatever the old one was.
                if (type == 13) {
                    if (r == 1) {
                        a ^= 0x40;
                        sound(29);
                    }
                } else {
                    a = r == 1 ? a | 0x40 : a & ~0x40;
                }
            } else {
                a &= ~0x40;
            }
            a &= ~0x80;
        } else {
            // The order of these cases matters. Without 0x200 the flip is cleared and nothing is
            // rolled; the two cases after it need the old attack mark, so they apply to a creature
            // that was already attacking. A creature just starting its attack falls through to a
            // random flip.
            if (!(gi & 0x200)) {
                a &= ~0x40;
            } else if ((old & 0x80) && type == 18) {
                if (rnd(generator, 2) == 1) {
                    a ^= 0x40;
                    sound(13);
                }
            } else if ((old & 0x80) && (gi & 0x400)) {
                // an attacking creature keeps its flip
            } else {
                a = rnd(generator, 2) == 1 ? a | 0x40 : a & ~0x40;
            }
            a |= 0x80;
        }
        view->aspects[i] = a;
    }
    const uint32_t anim = info->animation_ticks;
    // The attack delay is in bits 8-11 and the ordinary one in bits 4-7. For animation_ticks 0x352
    // that is 3 attacking and 5 otherwise.
    const uint32_t wait = attacking ? (anim >> 8) & 15 : (anim >> 4) & 15;
    out->found = 1;
    out->group_index = view->group_index;
    out->asked_index = creature_index;
    out->first_index = first;
    out->lowest_index = lowest;
    out->updated = first - lowest + 1;
    out->creature_type = type;
    out->graphic_info = gi;
    out->animation_ticks = anim;
    out->attacking = attacking ? 1 : 0;
    // The last roll adds 0 or 1 tick so that groups do not change in step. At tick 100 with a wait
    // of 5 the next update falls at 105 or 106.
    out->next_update_tick = tick + wait + (uint32_t)rnd(generator, 2);
    return 1;
}

// Builds the event that sets a group wandering one tick later; the caller has to put it on the
// timeline. Its w8 of 37 lies in the range 29 to 41 that the stop-attacking rule removes, so
// stopping an attack on that square also cancels it.
int F0180_TK1_GROUP_StartWandering_Compat(int32_t group_index, int32_t word, int32_t map,
                                          int32_t x, int32_t y, uint32_t tick,
                                          int32_t movement_ticks, Tk1TimelineEvent *out_event,
                                          Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kWanderName);
    if (out_event) std::memset(out_event, 0, sizeof *out_event);
    // The limit of 255 keeps 255 - movement_ticks within the low byte, so joining it with 0x500
    // leaves the higher bits alone. A movement_ticks of 10 gives 0xF5 and a final word of 0x5F5.
    if (!out_event || group_index < 0 || word < 0 || map < 0 || x < 0 || y < 0 ||
        movement_ticks < 0 || movement_ticks > 255)
        return 0;
    // 0x400 is the tie-break flag; the low byte orders faster creatures first.
    *out_event = {kReactionEventKind, tick + 1, map, x, y, 0, group_index, word, 37, 0,
                  (255 - movement_ticks) | 0x500};
    fill(receipt, kWanderName,
         {group_index, word, map, x, y, (int32_t)(tick + 1), kReactionEventKind, 37, 311, 340});
    return 1;
}

// Appends a group to the caller's views at slot *count and raises the count. A full table is
// refused, and so is a group with more than four creatures, since the facings are packed as four
// two-bit fields.
int F0183_TK1_GROUP_AddActiveGroup_Compat(Tk1V1ActiveGroupView *views, int32_t capacity,
                                          int32_t *count, const Tk1ThingGroup *group,
                                          int32_t group_index, int32_t x, int32_t y,
                                          uint32_t tick, Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kAddName);
    if (!views || !count || !group || *count < 0 || *count >= capacity || group_index < 0 ||
        group->count_field > 3)
        return 0;
    const int slot = *count;
    Tk1V1ActiveGroupView &v = views[slot];
    std::memset(&v, 0, sizeof v);
    v.group_index = group_index;
    // Gives each creature the group's single facing, two bits apiece. Facing 2 with four creatures
    // gives 0xAA; with two creatures it gives 0x0A.
    for (int i = 0; i <= group->count_field; ++i) v.directions |= (group->direction & 3) << (2 * i);
    v.cells = group->cells;
    // The move time is kept modulo 256 and set 127 ticks back. At tick 100 the subtraction wraps
    // and the result is 229.
    v.last_move_tick = (int32_t)((tick - 127) & 255);
    v.target_x = v.prior_x = v.home_x = x;
    v.target_y = v.prior_y = v.home_y = y;
    ++*count;
    fill(receipt, kAddName,
         {slot, group_index, x, y, v.cells, v.directions, v.last_move_tick, 414, 447});
    return 1;
}

// Counterpart of adding: writes the view's cells and facing back to the group and frees the view.
// It takes no count and moves no other view, so the freed slot stays in place with index -1.
int F0184_TK1_GROUP_RemoveActiveGroup_Compat(Tk1V1ActiveGroupView *view, Tk1ThingGroup *groups,
                                             int32_t group_count,
                                             Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kRemoveName);
    if (!view || !groups || view->group_index < 0 || view->group_index >= group_count) return 0;
    const int index = view->group_index;
    Tk1ThingGroup &g = groups[index];
    g.cells = (uint8_t)view->cells;
    // The group record has room for one facing, so creature 0's is kept and the others are lost.
    g.direction = (uint8_t)(view->directions & 3);
    // Behaviours above 3 do not outlast the active state; they return to 0, and the receipt says
    // whether that happened.
    const int reset = g.behaviour > 3 ? 1 : 0;
    if (reset) g.behaviour = 0;
    view->group_index = -1;
    fill(receipt, kRemoveName, {index, g.cells, g.direction, reset, 1, 447, 479});
    return 1;
}

// Ends a group's attack by removing its square's pending reaction events and clearing the attack
// marks in its slot. The checks all come first, so a refusal changes neither the timeline nor the
// slot.
int tk1_v1_group_stop_attacking_f0182_pc34(Tk1World *world, int32_t slot, int32_t map, int32_t x,
                                           int32_t y, Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kStopName);
    if (!world || slot < 0 || slot >= TK1_ACTIVE_GROUP_CAPACITY ||
        (uint32_t)slot >= world->creature_ai_count)
        return 0;
    Tk1CreatureAiState &s = world->creature_ai[slot];
    const int index = s.words[TK1_AI_WORD_GROUP_INDEX];
    const Tk1DungeonThings *t = world->dungeon_things;
    if (!group_in_both(t, index)) return 0;
    const uint16_t link = t->groups[index].link;
    // The decoded link must equal the first two bytes of the stored record; a difference means the
    // two copies no longer describe the same group.
    if (link != gk_le16(raw_group(t, index)) || link == TK1_THING_NONE) return 0;
    // A negative square byte means the map or position does not exist.
    if (!tile_data(world) || tk1_movement_square_byte(world->dungeon_header, map, x, y) < 0)
        return 0;
    Tk1Timeline &tl = world->timeline;
    // A count above the capacity would make the loop read past the event array.
    if (tl.count > kTk1TimelineCapacity) return 0;
    uint32_t kept = 0;
    int deleted = 0;
    // Closes the gaps in place. kept never passes i, so no unread event is overwritten and the
    // rest stay in order. With five events and the second and fourth removed, kept ends at 3 and
    // the last two entries are zeroed.
    for (uint32_t i = 0; i < tl.count; ++i) {
        const Tk1TimelineEvent e = tl.events[i];
        if (e.kind == kReactionEventKind && e.map == map && e.x == x && e.y == y && e.w8 >= 29 &&
            e.w8 <= 41) {
            ++deleted;
            continue;
        }
        tl.events[kept++] = e;
    }
    for (uint32_t i = kept; i < tl.count; ++i) std::memset(&tl.events[i], 0, sizeof tl.events[i]);
    tl.count = kept;
    // Clears the attack mark alone; flip and offsets stay until the next aspect update.
    for (uint8_t &aspect : s.bytes) aspect &= 0x7F;
    fill(receipt, kStopName, {map, x, y, slot, index, index | 0x1000, deleted});
    return 1;
}

// The return value is only success; the distance is the fourth receipt value. It counts steps
// along x and y, so (2,3) to (5,1) gives 3 + 2 = 5. Both squares must exist on the map.
int tk1_v1_group_square_distance_f0226_pc34(Tk1World *world, int32_t map, int32_t x1, int32_t y1,
                                            int32_t x2, int32_t y2,
                                            Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kDistanceName);
    if (!world || !tile_data(world)) return 0;
    if (tk1_movement_square_byte(world->dungeon_header, map, x1, y1) < 0 ||
        tk1_movement_square_byte(world->dungeon_header, map, x2, y2) < 0)
        return 0;
    fill(receipt, kDistanceName, {map, x1, y1, std::abs(y1 - y2) + std::abs(x1 - x2)});
    return 1;
}

// Looks for the first object of a kind on a square, in one cell or, with cell -1, in any. A
// completed search returns 1 even without a match and then reports thing 0xFFFF; 0 means the
// search could not be made.
int tk1_v1_sensor_get_object_of_type_f0273_pc34(Tk1World *world, int32_t map, int32_t x,
                                                int32_t y, int32_t cell, int32_t kind,
                                                Tk1V1GroupStateReceipt *receipt) {
    clear(receipt, kObjectName);
    if (!world || cell < -1 || cell > 3) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (!t || !t->loaded || !tile_data(world)) return 0;
    const int byte = tk1_movement_square_byte(world->dungeon_header, map, x, y);
    // A square without the thing bit has no list to walk and returns 0, unlike a list that holds
    // no match.
    if (byte < 0 || !(byte & TK1_SQUARE_THING_BIT)) return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    for (int n = 0; thing != TK1_THING_END_OF_LIST; ++n) {
        // Stops a list that loops back on itself, which would otherwise never reach the end
        // marker.
        if (n >= kMaxObjectWalk) return 0;
        int size = 0;
        const uint8_t *record = tk1_thing_stored_record(t, thing, &size);
        if (!record) return 0;
        const int type = tk1_thing_type(thing);
        // The type range limits the search to objects, and the size test must precede the read of
        // record[2]. The top bit of that byte is masked off, so 0x85 matches kind 5 and a kind
        // above 127 can never match.
        if (type >= TK1_THING_WEAPON && type <= TK1_THING_JUNK && size > 2 &&
            (record[2] & 0x7F) == kind && (cell < 0 || tk1_thing_cell(thing) == cell)) {
            fill(receipt, kObjectName,
                 {map, x, y, kind, cell, thing, type, tk1_thing_index(thing),
                  tk1_thing_cell(thing)});
            return 1;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    fill(receipt, kObjectName, {map, x, y, kind, cell, 0xFFFF, 255, -1, 255});
    return 1;
}

// Checks that event, active state, decoded group and stored record agree, then reports the
// directions in which the target is seen. It returns 1 even when it does not admit; callers must
// read the receipt's first field. Only a null out or input returns 0. The world and the caller's
// generator are left unchanged.
int tk1_v1_group_los_direction_admit_f0227_f0228_pc34(const Tk1V1LosAdmissionInput *input,
                                                      Tk1V1LosAdmissionReceipt *out) {
    if (!out) return 0;
    *out = {0, -1, -1, 0, 0, 0, 0, 0, kAdmitText};
    if (!input) return 0;
    const Tk1DungeonThings *t = input->things;
    const Tk1CreatureAiState *ai = input->ai_state;
    const Tk1TimelineEvent *e = input->event;
    const int index = input->group_index;
    if (!t || !t->loaded || !ai || !e || !input->generator_state) return 1;
    if (t->group_count != t->thing_counts[TK1_THING_GROUP] || !group_in_both(t, index)) return 1;
    // The event must be a reaction of this very group on the input's map, and the active state
    // must be on that map too.
    if (e->kind != kReactionEventKind || e->w6 != index || e->map != input->map ||
        e->map != ai->words[TK1_AI_WORD_MAP])
        return 1;
    if (ai->words[TK1_AI_WORD_GROUP_INDEX] != index || ai->words[TK1_AI_WORD_X] != e->x ||
        ai->words[TK1_AI_WORD_Y] != e->y)
        return 1;
    if (ai->words[TK1_AI_WORD_CELLS] >= 256 ||
        (ai->words[TK1_AI_WORD_DIRECTIONS] & 3) != input->direction)
        return 1;
    const uint8_t *raw = raw_group(t, index);
    const Tk1ThingGroup &g = t->groups[index];
    // Compares the decoded fields with their places in the 16-byte record: link at 0, possessions
    // at 2, type at 4, cells at 5, and the facing in bits 8-9 of the word at 14.
    if (g.link != gk_le16(raw) || g.possessions != gk_le16(raw + 2) || g.creature_type != raw[4] ||
        g.cells != raw[5] || g.direction != ((gk_le16(raw + 14) >> 8) & 3) ||
        g.direction != input->direction)
        return 1;
    // The direction rule is given a copy of the generator, so a trial run does not use up numbers
    // from the real sequence.
    uint32_t copy = *input->generator_state;
    int32_t primary = -1, secondary = -1;
    F0228_TK1_GROUP_GetDirectionsWhereDestinationIsVisibleFromSource_Compat(
        e->x, e->y, input->target_x, input->target_y, &copy, &primary, &secondary);
    if (primary < 0 || primary > 3 || secondary < 0 || secondary > 3) return 1;
    uint8_t state[4], after[4];
    // The generator is hashed before and after, which lets a reader see whether the direction rule
    // drew from it.
    gk_put_le32(state, *input->generator_state);
    gk_put_le32(after, copy);
    const uint32_t hashes[4] = {gk_fnv1a32(raw, 16), hash_event(*e), gk_fnv1a32(state, 4),
                                gk_fnv1a32(after, 4)};
    // A zero hash is what an unadmitted receipt holds, so a real hash of 0 is refused to keep the
    // two apart.
    for (uint32_t h : hashes)
        if (h == 0) return 1;
    *out = {1, primary, secondary, hashes[0], hashes[1], hashes[2], hashes[3], 0, kAdmitText};
    return 1;
}
