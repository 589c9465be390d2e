/*
 * Edits the linked lists of things that lie on dungeon squares, and keeps the timeline receipts
 * that hold back a champion's next action. A square's list starts in a shared first-thing table
 * and runs through the link field of each unpacked record; a link change that must persist is also
 * copied into the raw record bytes. Unlinking and sensor rotation both find the table slot through
 * the square's bytes, then walk and relink the chain. The receipt functions share one event
 * pattern in the world's timeline: scheduling replaces a champion's receipt, marking flags it, and
 * clearing drops those of champions no longer in the party.
 */
#include "tk1/world/tk1_thing_chains.h"

#include "shared/core/gk_bytes.h"

namespace {

// Bounds each walk, so a chain that loops back on itself still ends. Things beyond the 64th are
// not seen.
constexpr int kChainWalkLimit = 64;
constexpr int32_t kActionReceiptKind = 22;
constexpr int32_t kActionReceiptMark = 11;
constexpr int32_t kPendingThrowMark = 2;

template <typename T>
uint16_t *link_at(T *array, int32_t count, int index) {
    return array && index < count ? &array[index].link : nullptr;
}

// The next field of the thing's unpacked record, or null.
uint16_t *unpacked_link(const Tk1DungeonThings *things, uint16_t thing) {
    // Values above 0xFFFD are list markers, not things, so they must not be split into a type and
    // an index.
    if (!things || thing > 0xFFFD) return nullptr;
    const int index = tk1_thing_index(thing);
    switch (tk1_thing_type(thing)) {
    case TK1_THING_DOOR: return link_at(things->doors, things->door_count, index);
    case TK1_THING_TELEPORTER: return link_at(things->teleporters, things->teleporter_count, index);
    case TK1_THING_TEXTSTRING: return link_at(things->text_strings, things->text_string_count, index);
    case TK1_THING_SENSOR: return link_at(things->sensors, things->sensor_count, index);
    case TK1_THING_GROUP: return link_at(things->groups, things->group_count, index);
    case TK1_THING_WEAPON: return link_at(things->weapons, things->weapon_count, index);
    case TK1_THING_ARMOUR: return link_at(things->armour, things->armour_count, index);
    case TK1_THING_SCROLL: return link_at(things->scrolls, things->scroll_count, index);
    case TK1_THING_POTION: return link_at(things->potions, things->potion_count, index);
    case TK1_THING_CONTAINER: return link_at(things->containers, things->container_count, index);
    case TK1_THING_JUNK: return link_at(things->junk, things->junk_count, index);
    case TK1_THING_PROJECTILE: return link_at(things->projectiles, things->projectile_count, index);
    case TK1_THING_EXPLOSION: return link_at(things->explosions, things->explosion_count, index);
    default: return nullptr;  // 11-13 have no records
    }
}

// Squares are one byte each, stored column by column. The map index is not checked here, so
// callers must have checked it. A byte block shorter than width times height counts as absent,
// which lets callers index any square within the map.
const uint8_t *square_bytes_of(const Tk1DungeonHeader *header, int map) {
    const Tk1MapSquares &sq = header->map_squares[map];
    const Tk1MapDescriptor &m = header->maps[map];
    if (!sq.bytes || sq.size < static_cast<int32_t>(m.width) * m.height) return nullptr;
    return sq.bytes;
}

// The order of the tests matters: the map index is proved in range before the descriptor and the
// square bytes are looked up with it.
bool square_valid(const Tk1DungeonHeader *header, int map, int x, int y) {
    if (!header || !header->header_loaded || !header->squares_loaded || !header->maps ||
        !header->map_squares || map < 0 || map >= header->map_count)
        return false;
    const Tk1MapDescriptor &m = header->maps[map];
    return x >= 0 && y >= 0 && x < m.width && y < m.height && square_bytes_of(header, map);
}

bool square_has_list(const Tk1DungeonHeader *header, int map, int x, int y) {
    uint8_t byte = 0;
    return orch_read_square_byte_compat(header, map, x, y, &byte) == 1 &&
           (byte & TK1_SQUARE_THING_BIT) != 0;
}

// The square's slot in the first-thing table, or null. Only squares with a
// list have one of their own: the bare index of a square without a list
// names the next square's entry, and writing there would corrupt it.
uint16_t *square_entry(const Tk1DungeonHeader *header, Tk1DungeonThings *things, int map, int x,
                       int y) {
    if (!things || !things->first_things || !square_has_list(header, map, x, y)) return nullptr;
    const int index = orch_square_first_thing_list_index_compat(header, map, x, y);
    if (index < 0 || index >= things->first_thing_count) return nullptr;
    return &things->first_things[index];
}

// The kind alone does not identify a receipt; both mark fields must match too, so other events of
// the same kind are left alone.
bool is_action_receipt(const Tk1TimelineEvent &e) {
    return e.kind == kActionReceiptKind && e.w6 == kActionReceiptMark &&
           e.w8 == kActionReceiptMark;
}

int clamped_champion_count(const Tk1World &w) {
    const int n = w.party.champion_count;
    return n < 0 ? 0 : n > TK1_PARTY_SIZE ? TK1_PARTY_SIZE : n;
}

}  // namespace

// A thing without a record yields TK1_THING_NONE, which is above 0xFFFD and therefore ends the
// walks below just as an end marker does.
uint16_t orch_next_thing_compat(const Tk1DungeonThings *things, uint16_t thing) {
    const uint16_t *link = unpacked_link(things, thing);
    return link ? *link : static_cast<uint16_t>(TK1_THING_NONE);
}

// Changes the unpacked record only. The caller must follow with orch_write_raw_next_compat once
// the links are final, or the raw record keeps the old link.
void orch_set_thing_next_compat(Tk1DungeonThings *things, uint16_t thing, uint16_t value) {
    if (uint16_t *link = unpacked_link(things, thing)) *link = value;
}

// Copies the current unpacked link into the first two bytes of the raw record, low byte first. Set
// the unpacked link before calling this. It does nothing if the type has no raw table or the index
// lies beyond it.
void orch_write_raw_next_compat(Tk1DungeonThings *things, uint16_t thing) {
    const uint16_t *link = unpacked_link(things, thing);
    if (!link) return;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    const int size = tk1_thing_record_size(type);
    if (size <= 0 || !things->raw[type] || index >= things->thing_counts[type]) return;
    gk_put_le16(things->raw[type] + static_cast<size_t>(index) * size, *link);
}

// Returns 1 once the unpacked link is set, even if there was no raw record to update.
int orch_set_next_thing_compat(Tk1DungeonThings *things, uint16_t thing, uint16_t value) {
    uint16_t *link = unpacked_link(things, thing);
    if (!link) return 0;
    *link = value;
    orch_write_raw_next_compat(things, thing);
    return 1;
}

// The slot number is the count of squares with the thing bit that come before this one, over all
// earlier maps and then this map in column order. If earlier maps hold 5 such squares, the height
// is 4 and the square is (2, 1), the 9 squares before it are checked; with 3 bits set among them
// the result is 8. Setting or clearing a thing bit therefore shifts the slot of every later
// square.
int orch_square_first_thing_list_index_compat(const Tk1DungeonHeader *header, int map, int x,
                                              int y) {
    if (!square_valid(header, map, x, y)) return -1;
    int index = 0;
    for (int m = 0; m < map; ++m) {
        const uint8_t *bytes = square_bytes_of(header, m);
        // Without this map's bytes the count would come out too low and name another square's
        // slot, so the lookup fails instead.
        if (!bytes) return -1;
        const int n = header->maps[m].width * header->maps[m].height;
        for (int i = 0; i < n; ++i) index += (bytes[i] & TK1_SQUARE_THING_BIT) ? 1 : 0;
    }
    const uint8_t *bytes = square_bytes_of(header, map);
    const int before = x * header->maps[map].height + y;
    for (int i = 0; i < before; ++i) index += (bytes[i] & TK1_SQUARE_THING_BIT) ? 1 : 0;
    return index;
}

// The output is zeroed before validation, so a failed read looks like a square with no bits set.
// The pointer may be null when only the validity of the square matters.
int orch_read_square_byte_compat(const Tk1DungeonHeader *header, int map, int x, int y,
                                 uint8_t *byte) {
    if (byte) *byte = 0;
    if (!square_valid(header, map, x, y)) return 0;
    if (byte) *byte = square_bytes_of(header, map)[x * header->maps[map].height + y];
    return 1;
}

int orch_unlink_thing_from_square_compat(Tk1World *world, int map, int x, int y, uint16_t thing) {
    if (!world || !world->dungeon_header || !world->dungeon_things || thing > 0xFFFD) return 0;
    Tk1DungeonHeader *header = world->dungeon_header;
    Tk1DungeonThings *things = world->dungeon_things;
    // With the per-column table the dungeon's own list service keeps the
    // table, the columns and the square's thing bit in step.
    if (header->column_table && header->column_count > 0)
        return F0515_DUNGEON_UnlinkThingFromList_Compat(header, things, thing,
                                                        TK1_THING_END_OF_LIST, map, x, y) == 1
                   ? 1
                   : 0;
    // Without the column table only the chain is edited. The square keeps its thing bit and its
    // slot even when the list becomes empty, so the slots of other squares do not move.
    uint16_t *entry = square_entry(header, things, map, x, y);
    if (!entry) return 0;
    uint16_t previous = TK1_THING_NONE;
    uint16_t current = *entry;
    for (int n = 0; n < kChainWalkLimit && current <= 0xFFFD; ++n) {
        // The top two bits are ignored, so 0x4405 and 0xC405 name the same thing here: both reduce
        // to 0x0405.
        if ((current & 0x3FFF) == (thing & 0x3FFF)) {
            const uint16_t next = orch_next_thing_compat(things, current);
            if (previous == TK1_THING_NONE)
                *entry = next;
            else
                orch_set_next_thing_compat(things, previous, next);
            // The link was read into next beforehand, since this overwrites it. Ending the removed
            // thing's own chain keeps it from dragging the old tail along when it is put
            // elsewhere.
            orch_set_next_thing_compat(things, current, TK1_THING_END_OF_LIST);
            return 1;
        }
        previous = current;
        current = orch_next_thing_compat(things, current);
    }
    return 0;
}

// Moves the first matching sensor behind the last one in the same run of sensors. With A S1 S2 S3
// B and every sensor matching, the list becomes A S2 S3 S1 B. A negative side matches every cell.
// Returns 1 only if the order changed.
int F0271_SENSOR_ProcessRotation_Compat(Tk1World *world, int map, int x, int y, int side,
                                        int mode) {
    if (!world || (mode != 1 && mode != 2)) return 0;
    Tk1DungeonThings *things = world->dungeon_things;
    uint16_t *entry = square_entry(world->dungeon_header, things, map, x, y);
    if (!entry || *entry > 0xFFFD) return 0;

    uint16_t previous = TK1_THING_NONE, before_first = TK1_THING_NONE;
    uint16_t first = TK1_THING_NONE, last = TK1_THING_NONE;
    uint16_t current = *entry;
    for (int n = 0; n < kChainWalkLimit && current <= 0xFFFD; ++n) {
        const bool sensor = tk1_thing_type(current) == TK1_THING_SENSOR;
        const bool on_side = side < 0 || tk1_thing_cell(current) == side;
        if (first == TK1_THING_NONE) {
            if (sensor && on_side) {
                first = last = current;
                before_first = previous;
            }
        } else {
            // Once the first match is found, the run ends at the first thing that is not a sensor.
            // Sensors on other sides do not end it; they stay in the chain and are merely passed
            // over as candidates for last.
            if (!sensor) break;
            if (on_side) last = current;
        }
        previous = current;
        current = orch_next_thing_compat(things, current);
    }
    if (first == TK1_THING_NONE || last == first) return 0;

    // Both successors are read before any link changes, because the writes below overwrite them.
    // If first and last are neighbours, after_first is last itself and the same steps still swap
    // them.
    const uint16_t after_first = orch_next_thing_compat(things, first);
    const uint16_t after_last = orch_next_thing_compat(things, last);
    if (before_first == TK1_THING_NONE)
        *entry = after_first;
    else
        orch_set_thing_next_compat(things, before_first, after_first);
    orch_set_thing_next_compat(things, first, after_last);
    orch_set_thing_next_compat(things, last, first);
    // The raw copies are made after all unpacked links are final, as each call copies whatever the
    // unpacked record holds at that moment.
    if (before_first != TK1_THING_NONE) orch_write_raw_next_compat(things, before_first);
    orch_write_raw_next_compat(things, first);
    orch_write_raw_next_compat(things, last);
    return 1;
}

// Turns off a once-only sensor by zeroing its type in both the unpacked and the raw record. The
// sensor stays in its square's list, so no links change. Returns 0 for a sensor that is not
// once-only.
int F0272_SENSOR_DisableOnceOnly_Compat(Tk1World *world, int sensor_index) {
    if (!world || !world->dungeon_things) return 0;
    Tk1DungeonThings *things = world->dungeon_things;
    if (sensor_index < 0 || !things->sensors || sensor_index >= things->sensor_count) return 0;
    Tk1ThingSensor &s = things->sensors[sensor_index];
    if (!s.once_only) return 0;
    s.sensor_type = 0;
    uint8_t *raw = things->raw[TK1_THING_SENSOR];
    if (raw && sensor_index < things->thing_counts[TK1_THING_SENSOR]) {
        uint8_t &type_byte = raw[static_cast<size_t>(sensor_index) *
                                     tk1_thing_record_size(TK1_THING_SENSOR) +
                                 2];
        // Only the low seven bits are cleared; the top bit of this byte is kept, so 0x85 becomes
        // 0x80.
        type_byte = static_cast<uint8_t>(type_byte & 0x80);
    }
    return 1;
}

// Leaves the champion with a receipt that fires after the wait, merged with one already pending. A
// tick count below 1 for a champion still in the party changes nothing, since the clearing call
// returns at once for such a champion.
int TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(Tk1World *world, int champion,
                                                        int32_t ticks) {
    if (!world || champion < 0) return 0;
    if (champion > 3 || ticks < 1 || champion >= world->party.champion_count) {
        TK1_V1_F0407_ClearRemovedChampionActionReceiptsPc34Compat(world, champion);
        return 0;
    }
    const uint32_t now = world->tick;
    const uint32_t wait = static_cast<uint32_t>(ticks);
    uint32_t t = now + wait;
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (!is_action_receipt(e) || e.w10 != champion) continue;
        // The tick is copied first because e refers into the event array, which the removal
        // changes.
        const uint32_t h = e.fire_tick;
        tk1_timeline_remove_at(&tl, i, nullptr);
        // A champion already waiting waits on: half of the new wait, or half
        // of what was left of the old one, is added. Unsigned as in the
        // original, so a receipt already overdue adds a wrapped half.
        if (t < h)
            t = h + (wait >> 1);
        else
            t = t + ((h - now) >> 1);
        break;
    }
    // The event starts zeroed, so w7 is 0 and any pending-throw mark on the replaced receipt is
    // gone. Marking has to come after scheduling.
    Tk1TimelineEvent e{};
    e.kind = kActionReceiptKind;
    e.fire_tick = t;
    e.map = world->party.map;
    e.x = world->party.x;
    e.y = world->party.y;
    e.w6 = kActionReceiptMark;
    e.w8 = kActionReceiptMark;
    e.w10 = champion;
    return F0721_TIMELINE_Schedule_Compat(&tl, &e);
}

// Acts only on a champion index at or beyond the clamped party count; for a current member it does
// nothing.
void TK1_V1_F0407_ClearRemovedChampionActionReceiptsPc34Compat(Tk1World *world, int champion) {
    if (!world || champion < 0 || champion < clamped_champion_count(*world)) return;
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return;
    // Walking from the end means a removal cannot make the loop skip an entry it has yet to check.
    // The post-decrement in the test also handles an empty timeline with an unsigned index.
    for (uint32_t i = tl.count; i-- > 0;) {
        const Tk1TimelineEvent &e = tl.events[i];
        if (is_action_receipt(e) && e.w10 == champion) tk1_timeline_remove_at(&tl, i, nullptr);
    }
}

// Flags the champion's waiting receipt by setting w7. A second call before the receipt is replaced
// returns 0, because the first one left w7 nonzero.
int TK1_V1_F0407_MarkPendingThrowActionHandPc34Compat(Tk1World *world, int champion) {
    if (!world || champion < 0) return 0;
    if (champion > 3 || champion >= world->party.champion_count) {
        TK1_V1_F0407_ClearRemovedChampionActionReceiptsPc34Compat(world, champion);
        return 0;
    }
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    Tk1TimelineEvent *found = nullptr;
    int matches = 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        Tk1TimelineEvent &e = tl.events[i];
        if (is_action_receipt(e) && e.w10 == champion && e.w7 == 0 && e.fire_tick >= world->tick) {
            found = &e;
            ++matches;
        }
    }
    // The events are changed only when exactly one receipt qualifies; with none or several, there
    // is no single one to mark.
    if (matches != 1) return 0;
    found->w7 = kPendingThrowMark;
    return 1;
}
