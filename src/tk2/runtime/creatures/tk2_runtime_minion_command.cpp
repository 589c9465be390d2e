/*
 * Resolves a minion map link to its minion record, then creates the minion, changes its mode, asks
 * it to leave, or rewrites the destination held in the map item. The commands first turn the map
 * link into a record link through the shared lookup; the mode change and the release then scan the
 * dungeon for the creature carrying that record, since its position comes from the carrier.
 * Setting a destination touches just the map item and needs no minion. Record edits go to two
 * copies, the runtime pool and the dungeon image, and both must stay equal.
 */
#include "tk2/runtime/creatures/tk2_runtime_minion_command.h"

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"
#include "tk2/runtime/tk2_v1_hand_records.h"
#include "tk2/runtime/tk2_v1_item_missile.h"
#include "tk2/rules/tk2_v1_plans.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kMinionCreatureType = 50;
constexpr int kModeOffset = 4;
constexpr uint32_t kMinionRecordBytes = 8;

// The shift binds tighter than the mask, so this takes bits 10-13: 0x3801 >> 10 is 14, database
// 14. The top two bits are dropped and do not affect the result.
int database_of(uint16_t link) { return link >> 10 & 15; }

// The lookup's creature question: the creature itself, whose word at bytes
// 2-3 the record question then reads as the head of its possessions.
uint16_t creature_reader(void *holder, uint16_t link, int) {
    uint16_t v = 0;
    if (database_of(link) != 4 || !tk2_runtime_hand_record_word(holder, link, 2, &v)) return 0xFFFF;
    return link;
}
// An unreadable word becomes 0xFFFF, so the lookup sees a failed read as an end-of-list link.
uint16_t record_reader(void *holder, uint16_t link, int position) {
    uint16_t v = 0;
    return tk2_runtime_hand_record_word(holder, link, position, &v) ? v : 0xFFFF;
}
uint16_t next_reader(void *holder, uint16_t link) {
    uint16_t next = 0xFFFF;
    return tk2_runtime_hand_next_link(holder, link, &next) ? next : 0xFFFF;
}

// Whether the creature carries the minion record among its possessions
// (bounded by the possession database's size, so a looped list ends).
bool carries(const Tk2Runtime &rt, uint16_t creature, uint16_t minion) {
    const uint8_t *r = tk2_v1_record_pool_address(&rt.pools, creature);
    if (!r) return false;
    // The word at bytes 2-3 heads the possession list, and the first word of each possession links
    // to the next. Values from 0xFFFE up end the walk.
    uint16_t link = tk2_v1_record_pool_read_word(&rt.pools, r + 2);
    for (uint32_t n = 0; n <= rt.pools.pools[14].count && link < 0xFFFE; ++n) {
        if (link == minion) return true;
        const uint8_t *p = tk2_v1_record_pool_address(&rt.pools, link);
        if (!p) return false;
        link = tk2_v1_record_pool_read_word(&rt.pools, p);
    }
    return false;
}

// Writes square only on a hit; the x-then-y order decides which carrier is found first.
bool search_map(const Tk2Runtime &rt, const Tk2Dungeon *d, int map, uint16_t minion, uint16_t *square) {
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) {
            const int creature = tk2_v1_get_creature_at(d, map, x, y);
            if (creature >= 0 && carries(rt, (uint16_t)creature, minion)) {
                *square = (uint16_t)(x | y << 5 | map << 10);
                return true;
            }
        }
    return false;
}

// The square of the creature that carries the minion record, as x | y << 5 |
// map << 10: the current map is searched first, then every other map in
// index order. The record's own byte 4 is the minion's mode, not a square.
bool minion_square(const Tk2Runtime &rt, const Tk2Dungeon *d, uint16_t minion, uint16_t *square) {
    const int current = rt.current_map;
    if (current >= 0 && current < d->map_count && search_map(rt, d, current, minion, square)) return true;
    for (int map = 0; map < d->map_count; ++map)
        if (map != current && search_map(rt, d, map, minion, square)) return true;
    return false;
}

}  // namespace

// Returns -1 when the lookup fails and 0xFFFF when there is no minion. The wider return type keeps
// the two apart, so callers must test for a negative value before narrowing to uint16_t.
int32_t tk2_runtime_minion_record_of(Tk2Runtime *rt, uint16_t minion_map) {
    uint16_t content = 0;
    if (!rt || !tk2_runtime_hand_record_word(rt, minion_map, 2, &content)) return -1;
    if (content >= 0xFFFE) return 0xFFFF;  // an empty item: no minion yet
    const int64_t total = rt->pools.valid ? tk2_v1_record_pool_total_records(&rt->pools) : 0;
    Tk2MinionMissileCallbacks cb{rt, creature_reader, record_reader, next_reader,
                                 (int32_t)(total > 0 && total < 0x10000 ? total : 0x10000)};
    Tk2ItemMissileReceipt receipt{};
    const uint16_t found = tk2_v1_GET_MISSILE_REF_OF_MINION(&cb, content, minion_map, &receipt);
    if (receipt.error) return -1;
    return found;
}

// Returns 1 when the command is settled, even if nothing changed, and 0 when it is refused.
// out_created becomes 1 only when a new minion was made.
int tk2_runtime_minion_missile(Tk2HandCommandContext *c, int32_t *out_created, int command,
                               uint16_t minion_map, const Tk2MinionCreation *creation) {
    if (out_created) *out_created = 0;
    if (!c || !c->runtime || (command != 44 && command != 45) || database_of(minion_map) != 9) return 0;
    Tk2Runtime &rt = *c->runtime;
    Tk2Dungeon *d = rt.profile ? rt.profile->dungeon : nullptr;
    if (!d || !rt.pools.valid || !rt.profile->position || c->map != rt.profile->position->map) return 0;
    const int32_t minion = tk2_runtime_minion_record_of(&rt, minion_map);
    if (minion < 0) return 0;
    if (minion == 0xFFFF) {
        if (!creation) return 0;
        // Works on a copy because the caller's request is const; the creature type and map link
        // are always overridden here, whatever the caller put in them.
        Tk2MinionCreation made = *creation;
        made.creature_type = kMinionCreatureType;
        made.minion_map = minion_map;
        int32_t link = -1;
        if (!tk2_runtime_create_minion(c, &made, &link)) return 0;
        if (out_created) *out_created = 1;
        return 1;
    }
    // The record must be a database 14 entry of at least 8 bytes, because the mode is at byte 4
    // and the word read below fills bytes 6-7.
    if (database_of((uint16_t)minion) != 14 || rt.pools.pools[14].record_size < kMinionRecordBytes) return 0;
    uint8_t *record = tk2_v1_record_pool_address_mut(&rt.pools, minion);
    int size = 0;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(d, (uint16_t)minion, nullptr, nullptr, &size);
    if (!record || !image || size < (int)kMinionRecordBytes) return 0;
    const uint8_t mode = command == 44 ? 0x33 : 0x32;
    // Both copies must already hold the mode to skip the work; if just one does, the command runs
    // on and brings them back into step.
    if (record[kModeOffset] == mode && image[kModeOffset] == mode) return 1;
    uint16_t square = 0;
    // A minion that walks nowhere in the dungeon has nothing to command.
    if (!minion_square(rt, d, (uint16_t)minion, &square)) return 1;
    const uint16_t further = tk2_v1_record_pool_read_word(&rt.pools, record + 6);
    // The empty lookups find nothing to release, so the routine only agrees;
    // it is still asked, as the game does, before the mode changes.
    if (!tk2_v1_wmproject_1c9a_0247(square, further, tk2_runtime_dballoc_lookup_empty,
                                    tk2_runtime_dballoc_free_empty, nullptr, nullptr))
        return 0;
    record[kModeOffset] = mode;
    image[kModeOffset] = mode;
    return 1;
}

// Returns 1 if the minion is absent, not found on a map, newly told to leave or already leaving; 0
// means the request was refused or the input was unusable.
int tk2_runtime_release_minion(Tk2Runtime *rt, uint16_t minion_map) {
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !rt->pools.valid || database_of(minion_map) != 9) return 0;
    const int32_t minion = tk2_runtime_minion_record_of(rt, minion_map);
    if (minion < 0) return 0;
    if (minion == 0xFFFF) return 1;
    if (database_of((uint16_t)minion) != 14) return 0;
    uint16_t square = 0;
    if (!minion_square(*rt, d, (uint16_t)minion, &square)) return 1;
    const int map = square >> 10, x = square & 31, y = (square >> 5) & 31;
    if (tk2_v1_caii_ai_13e4_0360(d, &rt->caii, &rt->timers, map, rt->tick_count, -1, x, y, 19, 1)) return 1;
    // A minion already on its way out has been released.
    const int creature = tk2_v1_get_creature_at(d, map, x, y);
    // Byte 5 of the creature record is its slot index, and 255 means it has none. Command 19 may
    // be current or still queued as the next one, so both are checked.
    const uint8_t *r =
        creature >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)creature, nullptr, nullptr, nullptr) : nullptr;
    const Tk2CaiiSlot *slot = r && r[5] != 255 && rt->caii.valid ? tk2_v1_caii_slot(&rt->caii, r[5]) : nullptr;
    return slot && (slot->command == 19 || slot->next_command == 19) ? 1 : 0;
}

int tk2_runtime_set_minion_destination(Tk2Runtime *rt, uint16_t minion_map, int x, int y, int map) {
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    // The map range is checked here because map indexes the width and height arrays below.
    if (!d || !rt->pools.valid || database_of(minion_map) != 9 || map < 0 || map >= d->map_count) return 0;
    uint8_t *record = tk2_v1_record_pool_address_mut(&rt->pools, minion_map);
    int size = 0;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(d, minion_map, nullptr, nullptr, &size);
    if (!record || !image || rt->pools.pools[9].record_size < kMinionRecordBytes || size < (int)kMinionRecordBytes)
        return 0;
    Tk2MinionDestination result{};
    const uint16_t old_word = tk2_v1_record_pool_read_word(&rt->pools, record + 6);
    // x and y are not checked in this function; they go to the helper with the target map's size.
    // Both copies are written only after it succeeds, so a refusal leaves the old destination word
    // in place.
    if (!tk2_v1_wmproject_set_destination_of_minion_map(old_word, rt->current_map, x, y, map, d->width[map],
                                                        d->height[map], &result))
        return 0;
    tk2_v1_record_pool_write_word(&rt->pools, record + 6, result.new_word);
    tk2_v1_dungeon_write_record_u16(d, image + 6, result.new_word);
    return 1;
}
