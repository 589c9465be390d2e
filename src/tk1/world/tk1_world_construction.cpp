/*
 * Builds a playable world from a dungeon file or from a dungeon held in memory. Each path loads
 * header and things into a temporary pair, hands the pair to the world, resets the play state,
 * then places the party, activates the creature groups of map 0 and captures the baseline copy.
 * Until the handover a failure frees the temporary pair; after it the world's pointers must be
 * cleared as well. An edition may supply creature records, which are installed between the reset
 * and the placing of the party.
 */
#include "tk1/world/tk1_world_construction.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/world/tk1_group_vision.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"

namespace {

// Bounds the walk along one square's thing list, so a list that loops back on itself ends in
// failure instead of running forever.
constexpr int kGroupWalkLimit = 1024;
constexpr int32_t kConstructionCapacity = 110;
constexpr size_t kCreatureRecordSize = TK1_WORLD_EDITION_CREATURE_RECORD_SIZE;
constexpr uint32_t kIigsRulesEdition = 3;

// A plain pair of pointers with no destructor: each exit must either release it or hand it to a
// world.
struct Dungeon {
    Tk1DungeonHeader *header = nullptr;
    Tk1DungeonThings *things = nullptr;
};

// May fail with one half allocated; the caller passes the pair to release either way.
bool allocate(Dungeon *d) {
    d->header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof *d->header));
    d->things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof *d->things));
    return d->header && d->things;
}

void release(Dungeon *d) {
    if (d->header) F0500_DUNGEON_FreeDatHeader_Compat(d->header);
    if (d->things) F0504_DUNGEON_FreeThingData_Compat(d->things);
    std::free(d->header);
    std::free(d->things);
    *d = Dungeon{};
}

// A world that owned a dungeon gives it back before it is cleared, so a
// second construction on one record leaks nothing.
void take_dungeon(Tk1World *world, const Dungeon &d, uint32_t fingerprint) {
    // The ownership flags are read here, so the world must be a zeroed or previously built record.
    if (world->owns_dungeon || world->owns_dungeon_baseline) F0883_WORLD_Free_Compat(world);
    std::memset(world, 0, sizeof *world);
    world->dungeon_header = d.header;
    world->dungeon_things = d.things;
    world->owns_dungeon = 1;
    world->dungeon_fingerprint = fingerprint;
}

// The pair and the world hold the same pointers at this stage. The dungeon is freed once, through
// the pair, and the world's pointers and flag are cleared so that a later free does not touch it
// again.
void drop_dungeon(Tk1World *world, Dungeon *d) {
    release(d);
    if (world->owns_dungeon_baseline) tk1_world_free_dungeon_baseline(world->dungeon_baseline);
    world->dungeon_baseline = nullptr;
    world->owns_dungeon_baseline = 0;
    world->dungeon_header = nullptr;
    world->dungeon_things = nullptr;
    world->owns_dungeon = 0;
}

bool place_party_and_groups(Tk1World *world) {
    int direction = 0, y = 0, x = 0;
    F0501_DUNGEON_DecodePartyLocation_Compat(world->dungeon_header->party_location, &direction, &y,
                                             &x);
    world->party.map = 0;
    world->party.x = x;
    world->party.y = y;
    F0284_CHAMPION_SetPartyDirection_Compat(&world->party, direction);
    // Must be set before the groups are added, since that call takes its map from current_map.
    world->current_map = 0;
    if (F0195_TK1_GROUP_AddAllActiveGroups_Compat(world) < 0) return false;
    // Snapshots carry what play changes in the dungeon as differences from
    // this copy, so a world that cannot keep it cannot be saved: refuse it.
    return tk1_world_capture_dungeon_baseline(world) == 1;
}

// The edition's creature tables replace the built-in ones: records as
// they stand, profiles from the built-in ones with the record's values.
bool install_creature_records(Tk1World *world, const uint8_t *records) {
    // A missing built-in profile or a first byte above 26 stops the loop with earlier types
    // already written; the caller then wipes the whole world.
    for (int i = 0; i < TK1_WORLD_CREATURE_TYPES; ++i) {
        const Tk1CreatureProfile *builtin = CREATURE_GetProfile_Compat(i);
        const uint8_t *r = records + static_cast<size_t>(i) * kCreatureRecordSize;
        if (!builtin || r[0] > 26) return false;
        std::memcpy(world->edition_creature_records[i], r, kCreatureRecordSize);
        uint32_t *p = world->edition_creature_profiles[i];
        static_assert(sizeof(Tk1CreatureProfile) == sizeof world->edition_creature_profiles[i]);
        // The built-in profile is copied first so that words not assigned below, such as 13 and
        // 14, keep their built-in values.
        std::memcpy(p, builtin, sizeof *builtin);
        // Two four-bit values share this word: 0x0304 gives 4 for p[1] and 3 for p[2].
        const uint16_t ranges = gk_le16(r + 14);
        p[0] = static_cast<uint32_t>(i);
        p[1] = ranges & 15;
        p[2] = (ranges >> 8) & 15;
        p[3] = r[6];
        p[4] = r[7];
        p[5] = r[10];
        p[6] = r[8];
        p[7] = r[9];
        p[8] = r[12];
        p[9] = r[11];
        p[10] = r[24];
        p[11] = gk_le16(r + 22);
        p[12] = gk_le16(r + 2);
        p[15] = gk_le16(r + 16);
    }
    // Set only after every record has been accepted.
    world->rules_edition_code = kIigsRulesEdition;
    world->skill_level_policy = 0;
    world->own_creature_profiles = 1;
    world->atari_st_rules = 0;
    world->later_version_rules = 0;
    return true;
}

}  // namespace

// The CRC is carried from block to block, so the result does not depend on the block size. A
// missing or empty file gives 0, the same value used for a dungeon that came from memory.
uint32_t dungeon_file_fingerprint(const char *path) {
    if (!path) return 0;
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return 0;
    uint8_t block[4096];
    uint32_t crc = 0;
    size_t total = 0, n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        crc = deps_crc32(crc, block, n);
        total += n;
    }
    std::fclose(f);
    return total ? crc : 0;
}

// The world is untouched until both header and things have loaded, so a load failure leaves its
// earlier contents in place.
int F0882_WORLD_InitFromDungeonDat_Compat(const char *path, uint32_t seed, Tk1World *world) {
    if (!path || !world) return 0;
    Dungeon d;
    if (!allocate(&d) || !F0500_DUNGEON_LoadDatHeader_Compat(path, d.header)) {
        release(&d);
        return 0;
    }
    // A compressed file was expanded once; its squares and things are read
    // from the expanded copy.
    const char *body = d.header->expanded_path[0] ? d.header->expanded_path : path;
    if (!F0502_DUNGEON_LoadTileData_Compat(body, d.header) ||
        !F0504_DUNGEON_LoadThingData_Compat(body, d.header, d.things)) {
        release(&d);
        return 0;
    }
    F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(d.header, d.things);
    // The fingerprint covers the file as given, not the expanded copy. The handover comes before
    // the reset, which carries the dungeon pointers and fingerprint across its clear.
    take_dungeon(world, d, dungeon_file_fingerprint(path));
    if (!F0881_WORLD_InitDefault_Compat(world, seed) || !place_party_and_groups(world)) {
        drop_dungeon(world, &d);
        return 0;
    }
    return 1;
}

int world_init_from_dungeon_dat_buffer_compat(const uint8_t *bytes, size_t size, uint32_t seed,
                                              Tk1World *world, int layout,
                                              const uint8_t *records) {
    if (!bytes || size < 1 || !world) return 0;
    // With the edition's creature records any failure leaves the world all
    // zero, whatever it held before.
    bool taken = false;
    // Before the handover the pair belongs to this function alone; afterwards the world's pointers
    // must go too, which is what taken decides.
    auto fail = [&](Dungeon *d) {
        if (taken)
            drop_dungeon(world, d);
        else
            release(d);
        if (records) {
            // Still true only when the failure came before the handover and the world holds an
            // earlier dungeon; after drop_dungeon the flag is 0.
            if (world->owns_dungeon) F0883_WORLD_Free_Compat(world);
            std::memset(world, 0, sizeof *world);
        }
        return 0;
    };
    Dungeon d;
    if (!allocate(&d)) return fail(&d);
    int loaded = 0;
    // An unknown layout leaves loaded at 0 and fails like a bad buffer.
    switch (layout) {
    case TK1_WORLD_LAYOUT_STANDARD:
        loaded = F0504_DUNGEON_LoadTailBuffer_Compat(bytes, size, d.header, d.things);
        break;
    case TK1_WORLD_LAYOUT_FMTOWNS_JAPANESE:
        loaded = F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(bytes, size, d.header, d.things);
        break;
    case TK1_WORLD_LAYOUT_PC_MULTILANGUAGE:
        loaded = F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat(bytes, size, d.header, d.things);
        break;
    default: break;
    }
    if (!loaded) return fail(&d);
    F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(d.header, d.things);
    // A dungeon held in memory has no file to fingerprint.
    take_dungeon(world, d, 0);
    taken = true;
    if (!F0881_WORLD_InitDefault_Compat(world, seed)) return fail(&d);
    // Has to follow the reset, which would clear the installed tables and edition settings, and
    // comes before any group is activated.
    if (records && !install_creature_records(world, records)) return fail(&d);
    if (!place_party_and_groups(world)) return fail(&d);
    return 1;
}

int F0882_WORLD_InitFromDungeonDatBuffer_Compat(const uint8_t *bytes, size_t size, uint32_t seed,
                                                Tk1World *world) {
    return world_init_from_dungeon_dat_buffer_compat(bytes, size, seed, world,
                                                     TK1_WORLD_LAYOUT_STANDARD, nullptr);
}

int F0882M_WORLD_InitFromPcMultilangBodyBuffer_Compat(const uint8_t *bytes, size_t size,
                                                      uint32_t seed, Tk1World *world) {
    return world_init_from_dungeon_dat_buffer_compat(bytes, size, seed, world,
                                                     TK1_WORLD_LAYOUT_PC_MULTILANGUAGE, nullptr);
}

int F0882J_WORLD_InitFromDungeonDatBufferFmTownsJp_Compat(const uint8_t *bytes, size_t size,
                                                          uint32_t seed, Tk1World *world) {
    return world_init_from_dungeon_dat_buffer_compat(bytes, size, seed, world,
                                                     TK1_WORLD_LAYOUT_FMTOWNS_JAPANESE, nullptr);
}

int F0882G_WORLD_InitFromIigsDungeonDatBuffer_Compat(const uint8_t *bytes, size_t size,
                                                     uint32_t seed, const uint8_t *records,
                                                     int32_t record_count, Tk1World *world) {
    // This refusal comes before any work, so unlike later failures it leaves the world as it was.
    if (!records || record_count != TK1_IIGS_CREATURE_RECORD_COUNT) return 0;
    return world_init_from_dungeon_dat_buffer_compat(bytes, size, seed, world,
                                                     TK1_WORLD_LAYOUT_STANDARD, records);
}

int F0196_TK1_GROUP_InitializeActiveGroups_Compat(Tk1World *world) {
    return tk1_v1_group_state_initialize_f0196_pc34(world, nullptr);
}

// Scans the current map and makes the first group on each square active, with a wandering event on
// the timeline. Returns how many groups were newly added, or -1 as soon as the dungeon data or an
// event proves inconsistent; groups handled before that point stay active.
int F0195_TK1_GROUP_AddAllActiveGroups_Compat(Tk1World *world) {
    if (!world || !world->dungeon_header || !world->dungeon_things) return -1;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    const int32_t map = static_cast<int32_t>(world->current_map);
    if (!t->loaded || !h->squares_loaded || !h->maps || !h->map_squares || map >= h->map_count)
        return -1;
    const Tk1MapDescriptor &m = h->maps[map];
    const Tk1MapSquares &sq = h->map_squares[map];
    if (m.width == 0 || m.height == 0 || !sq.bytes ||
        sq.size < static_cast<int32_t>(m.width) * m.height ||
        world->creature_ai_count > TK1_ACTIVE_GROUP_CAPACITY)
        return -1;

    // Tells whether an active slot already names the group, so that a group active beforehand is
    // not counted as added.
    auto named = [&](int32_t group) {
        for (uint32_t k = 0; k < world->creature_ai_count && k < TK1_WORLD_CREATURE_AI_SLOTS; ++k)
            if (world->creature_ai[k].words[TK1_AI_WORD_GROUP_INDEX] == group) return true;
        return false;
    };
    int added = 0;
    for (int x = 0; x < m.width; ++x) {
        for (int y = 0; y < m.height; ++y) {
            // Squares are stored column by column: with a height of 10, x = 2 and y = 3 is byte
            // 23. Squares without the thing bit have no list to walk.
            if (!(sq.bytes[x * m.height + y] & TK1_SQUARE_THING_BIT)) continue;
            const int entry = orch_square_first_thing_list_index_compat(h, map, x, y);
            if (entry < 0 || !t->first_things || entry >= t->first_thing_count) return -1;
            uint16_t thing = t->first_things[entry];
            bool done = false;
            for (int n = 0; n < kGroupWalkLimit && !done; ++n) {
                // An empty reference inside a list means broken data, while the end marker is the
                // normal way out for a square without a group.
                if (thing == TK1_THING_NONE) return -1;
                if (thing == TK1_THING_END_OF_LIST) {
                    done = true;
                    break;
                }
                if (tk1_thing_type(thing) != TK1_THING_GROUP) {
                    thing = orch_next_thing_compat(t, thing);
                    continue;
                }
                const int32_t group = tk1_thing_index(thing);
                if (!t->groups || group >= t->group_count) return -1;
                const bool had = named(group);
                // Old reaction events for the square are removed before the group gets its new
                // event.
                if (!orch_delete_group_reaction_events_f0181_compat(world, map, x, y)) return -1;
                // Once the active slots are full the group gets no active state, yet its wandering
                // event is still scheduled below.
                if (world->creature_ai_count < TK1_ACTIVE_GROUP_CAPACITY &&
                    !orch_add_generated_group_active_state_compat(world, group, &t->groups[group],
                                                                  map, x, y,
                                                                  kConstructionCapacity))
                    return -1;
                if (!had && named(group)) ++added;
                const uint32_t before = world->timeline.count;
                orch_schedule_generated_group_wandering_event_compat(world, group, &t->groups[group],
                                                                     map, x, y);
                // Scheduling is judged by its effect: the timeline must have grown by exactly one
                // event.
                if (world->timeline.count != before + 1) return -1;
                // The walk stops at the first group, so things after it in the list are not
                // examined.
                done = true;
            }
            if (!done) return -1;
        }
    }
    return added;
}
