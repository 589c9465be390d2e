/*
 * Checks a chest's chain of contained things when it opens, and builds a new chain from the slots
 * when it closes. Both checks fill a contents record with the things, a count and a running
 * digest; their return value is 1 whatever happens, so the admitted flag carries the verdict. The
 * commit runs the closing check itself and writes links only after it passes. The expanded
 * container and its stored bytes must agree at the start and are updated together at the end.
 */
#include "tk1/rules/tk1_chest.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr const char *kChestSource =
    "chest open (F0333) walks the container chain; close (F0334) relinks it from the chest slots";

void reset(Tk1V1ChestContents *c) {
    std::memset(c, 0, sizeof *c);
    // Empty places need this marker because take skips it when looking for repeats; a plain zero
    // would be compared as a thing.
    for (uint16_t &t : c->things) t = TK1_THING_NONE;
    c->source = kChestSource;
}

// The top two bits are ignored, so 0x4005 and 0x0005 name the same record.
bool same_record(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

// Gives the longest chain that is possible without a repeat. Types with no record size or no
// positive count add nothing.
int32_t thing_total(const Tk1DungeonThings *t) {
    int32_t total = 0;
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type)
        if (tk1_thing_record_size(type) > 0 && t->thing_counts[type] > 0) total += t->thing_counts[type];
    return total;
}

// The container must resolve in both forms, and they must agree on its link
// and its first contained thing. Then its thing and digest go into the
// contents.
bool container_ok(const Tk1DungeonThings *t, uint16_t container, Tk1V1ChestContents *c) {
    if (!t || !t->loaded || !t->containers) return false;
    // 0xFFFE and 0xFFFF are refused before the type is read from the bits.
    if (container > 0xFFFD || tk1_thing_type(container) != TK1_THING_CONTAINER) return false;
    const int index = tk1_thing_index(container);
    if (index >= t->container_count || index >= t->thing_counts[TK1_THING_CONTAINER]) return false;
    int size = 0;
    const uint8_t *stored = tk1_thing_stored_record(t, container, &size);
    if (!stored || size != 8) return false;
    const Tk1ThingContainer &expanded = t->containers[index];
    // The stored record holds the link in its first two bytes and the first contained thing in the
    // next two, low byte first.
    if (expanded.link != gk_le16(stored) || expanded.contents != gk_le16(stored + 2)) return false;
    c->container = container;
    c->container_digest = tk1_thing_digest(t, container);
    return true;
}

// Records a thing unless it repeats an earlier one or has no stored record.
// The container itself is refused too: inside its own chain it would make
// the chain a loop.
bool take(const Tk1DungeonThings *t, uint16_t thing, int position, Tk1V1ChestContents *c,
          const uint16_t *seen, int seen_count) {
    if (same_record(thing, c->container)) return false;
    for (int i = 0; i < seen_count; ++i)
        if (seen[i] != TK1_THING_NONE && same_record(seen[i], thing)) return false;
    if (!tk1_thing_stored_record(t, thing, nullptr)) return false;
    // A thing past the last slot gets no place in the array but still enters the digest.
    if (position >= 0 && position < TK1_CHEST_SLOT_COUNT) c->things[position] = thing;
    // Each digest is folded into the previous result, so the order of the things counts.
    c->chain_digest = gk_fnv1a32_word(c->chain_digest, tk1_thing_digest(t, thing));
    return true;
}

}  // namespace

int tk1_v1_chest_open_admit_f0333_pc34(const Tk1DungeonThings *things, uint16_t container,
                                       Tk1V1ChestContents *contents) {
    if (!contents) return 1;
    reset(contents);
    if (!container_ok(things, container, contents)) return 1;
    const int32_t total = thing_total(things);
    if (total <= 0) return 1;
    contents->chain_digest = GK_FNV32_BASIS;
    uint16_t thing = things->containers[tk1_thing_index(container)].contents;
    // A chain longer than the dungeon has things must loop.
    int32_t steps = 0;
    while (thing < TK1_THING_END_OF_LIST) {
        // With 5 things in the dungeon, a sixth turn is refused.
        if (steps++ >= total) return 1;
        // The count stops at the number of slots, so later things are compared only with those
        // recorded; the step limit ends a loop among them.
        const int recorded = static_cast<int>(contents->count);
        if (!take(things, thing, recorded, contents, contents->things, recorded)) return 1;
        if (recorded < TK1_CHEST_SLOT_COUNT) ++contents->count;
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    // An empty chest keeps the starting basis, which is not 0, and is admitted.
    contents->admitted = contents->chain_digest != 0;
    return 1;
}

int tk1_v1_chest_close_admit_f0334_pc34(const Tk1DungeonThings *things, uint16_t container,
                                        const uint16_t slots[TK1_CHEST_SLOT_COUNT],
                                        Tk1V1ChestContents *contents) {
    if (!contents) return 1;
    reset(contents);
    if (!slots || !container_ok(things, container, contents)) return 1;
    contents->chain_digest = GK_FNV32_BASIS;
    for (int i = 0; i < TK1_CHEST_SLOT_COUNT; ++i) {
        // An empty slot is skipped but keeps its position, so the contents array mirrors the
        // slots, gaps included.
        if (slots[i] > 0xFFFD) continue;
        if (!take(things, slots[i], i, contents, contents->things, i)) {
            contents->admitted = 0;
            return 1;
        }
        ++contents->count;
    }
    contents->admitted = contents->chain_digest != 0;
    return 1;
}

int tk1_v1_chest_close_commit_f0334_pc34(Tk1DungeonThings *things, uint16_t container,
                                         const uint16_t slots[TK1_CHEST_SLOT_COUNT],
                                         Tk1V1ChestContents *contents) {
    Tk1V1ChestContents local;
    Tk1V1ChestContents *c = contents ? contents : &local;
    // The caller may pass no contents record, so the verdict is then read from the local one.
    tk1_v1_chest_close_admit_f0334_pc34(things, container, slots, c);
    if (!c->admitted) return 0;
    // The admission checked every slot thing's record, so no write below can
    // fail half-way.
    uint16_t order[TK1_CHEST_SLOT_COUNT];
    int n = 0;
    // Closes the gaps: slots holding A, nothing and B become the order A, B, with A linked to B
    // and B to the end marker.
    for (int i = 0; i < TK1_CHEST_SLOT_COUNT; ++i)
        if (slots[i] <= 0xFFFD) order[n++] = slots[i];
    for (int i = 0; i < n; ++i) {
        const uint16_t next = i + 1 < n ? order[i + 1] : uint16_t{TK1_THING_END_OF_LIST};
        if (!tk1_dungeon_set_thing_next(things, order[i], next)) return 0;
    }
    const uint16_t first = n ? order[0] : uint16_t{TK1_THING_END_OF_LIST};
    const int index = tk1_thing_index(container);
    // Both forms must get the new first thing; otherwise container_ok would refuse this chest the
    // next time.
    things->containers[index].contents = first;
    uint8_t *stored = things->raw[TK1_THING_CONTAINER] + 8 * index;
    gk_put_le16(stored + 2, first);
    return 1;
}
