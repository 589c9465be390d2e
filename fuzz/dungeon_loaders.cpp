// Fuzzes the dungeon loaders of titles A and B and everything that reads the
// loaded records, the game view's texts and names included. The first input byte picks the road:
//   0  the in-memory loaders on the bytes as they are
//   1  the checksummed in-memory loaders, with the right sum appended so the
//      body parser is reached
//   2  the compressed-dungeon expander alone (first two bytes: output size)
//   3  the path loaders on a file holding the bytes (plain or compressed)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gameview/game_view_status_m11.h"
#include "shared/formats/hmx_dungeon.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "tk1/rules/tk1_chest.h"
#include "tk1/rules/tk1_current_map.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/rules/tk1_movement.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_thing_pools.h"

namespace {

// A decoded text read as a mirror candidate: the letter decoder at every
// offset and the materialiser over the text's own pieces.
void exercise_mirror_letters(const char *text) {
    // The caller's buffer holds 256 bytes and has its last byte zeroed, so the cap of 255 still
    // covers the whole text.
    const int n = (int)strnlen(text, 255);
    for (int i = 0; i < n; ++i)
        for (int count = 1; count <= 5 && i + count <= n; ++count) {
            // Tries windows of one to five letters that end within the text. A decode may fail,
            // but a successful one must report exactly the count it was given.
            const Tk1V1DecodedValue d = F0869_RESURRECTION_DecodeChampionValue_Compat(text + i, count);
            if (d.ok && d.count != count) __builtin_trap();
        }
    // With at least 26 characters, the furthest pointer passed below, text + 12, still has 14
    // characters behind it.
    if (n < 26) return;
    char name[8], title[20];
    uint16_t vitals[3];
    uint8_t stats[7];
    // Runs up to 8, the full size of the name buffer, where a name of that length leaves no room
    // for a terminator.
    for (int name_length = 0; name_length <= 8; ++name_length)
        tk1_v1_resurrection_materialize_candidate_text_stats_pc34(text, name_length, text + 1, n % 21, text,
                                                                 text + 4, text + 8, text + 12, 14, 1, name,
                                                                 sizeof name, title, sizeof title, vitals, stats);
}

// Decodes the same strings into a 5-byte and a 256-byte buffer, so that both cut-off and roomy
// output are covered. Text that came out of the larger buffer goes on to the mirror letter pass.
void exercise_texts(const Tk1DungeonThings *t) {
    char small[5];
    char big[256];
    for (int i = 0; i < t->text_string_count; ++i) {
        for (int flags : {0, 1, 2, 0x8000, 0x8001}) {
            F0508_DUNGEON_DecodeTextStringThing_Compat(t, i, flags, small, sizeof small);
            if (F0508_DUNGEON_DecodeTextStringThing_Compat(t, i, flags, big, sizeof big) > 0) {
                big[sizeof big - 1] = 0;
                exercise_mirror_letters(big);
            }
        }
    }
    for (int i = 0; i < t->scroll_count; ++i) F0509_DUNGEON_DecodeScrollText_Compat(t, i, big, sizeof big);
    // Starts at any word, not just where a string begins, so decoding also sets out from the
    // middle of a string. The cap of 64 offsets bounds the work on large tables.
    for (int offset = 0; offset < t->text_word_count && offset < 64; ++offset)
        F0507_DUNGEON_DecodeTextAtOffset_Compat(t->text_words, t->text_word_count, offset, small, sizeof small);
    Tk1TextTable table{};
    // The table is freed only when decoding reported success.
    if (F0506_DUNGEON_DecodeTextTable_Compat(t->text_words, t->text_word_count, &table))
        F0506_DUNGEON_FreeTextTable_Compat(&table);
}

// The floor-sensor passes at every square: enumeration, the party arriving
// and leaving (with a party carrying one thing of each object type, so the
// possession search walks the fuzzed chains and chests), the audible count,
// and the first object of the square put down and taken away.
void exercise_sensors(const Tk1DungeonHeader *h, const Tk1DungeonThings *t) {
    // Static storage outlives a single input, so the champions are emptied again on each call
    // before two of them are set up.
    static Tk1Party party;
    for (Tk1Champion &c : party.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    party.champion_count = 2;
    for (int i = 0; i < 2; ++i) {
        party.champions[i].present = 1;
        party.champions[i].health[0] = 10;
        // The thing type doubles as the slot index. The things are made from type and number
        // alone, so they may name records that this dungeon does not hold.
        for (int type = TK1_THING_WEAPON; type <= TK1_THING_JUNK; ++type)
            party.champions[i].slots[type] = tk1_thing_make(type, i);
    }
    const uint16_t carried = tk1_thing_make(TK1_THING_CONTAINER, 1);
    Tk1SensorEnumeration en;
    Tk1SensorEffectList list;
    for (int m = 0; m < h->map_count; ++m) {
        // Goes one square past the map on both sides: a width of 3 gives x from -1 to 3, of which
        // 0 to 2 are inside.
        for (int x = -1; x <= h->maps[m].width; ++x) {
            for (int y = -1; y <= h->maps[m].height; ++y) {
                const int n = F0717_SENSOR_EnumerateOnSquare_Compat(h, t, m, x, y, &en);
                // This limit also guards the loop further down that reads en.entries up to n.
                if (n < 0 || n > 8) __builtin_trap();
                // The same value fills two arguments, so the pairs tried are 0,0 and 1,1.
                for (int mode = 0; mode < 2; ++mode) {
                    sensor_process_party_enter_leave(h, t, m, x, y, mode, mode, &party, carried, &list);
                    if (list.count < 0 || list.count > 8) __builtin_trap();
                    int32_t clicks = 0;
                    F0720_SENSOR_CountAudiblePartyPass_Compat(h, t, m, x, y, mode, 0, &party, carried, &clicks);
                    if (clicks < 0 || clicks > 8) __builtin_trap();
                }
                F0718_SENSOR_ProcessPartyEnterLeave_Compat(h, t, m, x, y, 0, &list);
                const uint16_t object = F0513_DUNGEON_GetSquareFirstObject_Compat(h, t, m, x, y);
                // The same object is reported both ways, with added 0 first and then 1, and the
                // list must stay within its bound after each.
                for (int added = 0; added < 2; ++added) {
                    F0276_SENSOR_ProcessObjectFloorChange_Compat(h, t, m, x, y, object, added, &list);
                    if (list.count < 0 || list.count > 8) __builtin_trap();
                }
                // Runs what the enumeration found on this square; on a square with no sensors n is
                // 0 and nothing is executed.
                for (int i = 0; i < n; ++i) F0710_SENSOR_Execute_Compat(t, &en.entries[i], 0, &list);
            }
        }
    }
}

// Declared ahead because exercise_movement calls it before the definition below.
void check(bool ok);

// Every party move, the post-move chain of pits and teleporters, stairs, the
// sensors on the square and the door rules, from every square: the chain
// must end within its bound and leave the party on a square of a map.
void exercise_movement(Tk1DungeonHeader *h, const Tk1DungeonThings *t) {
    Tk1Party party{};
    for (Tk1Champion &c : party.champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    party.champion_count = 2;
    for (int i = 0; i < 2; ++i) {
        party.champions[i].present = 1;
        party.champions[i].health[0] = 30;
    }
    for (int m = 0; m < h->map_count && m < 8; ++m) {
        for (int x = -1; x <= h->maps[m].width; ++x) {
            for (int y = -1; y <= h->maps[m].height; ++y) {
                for (int move = 0; move < 6; ++move) {
                    // Position and direction are set again for each move, so one attempt does not
                    // start from wherever the previous calls left the party.
                    party.map = m;
                    party.x = x;
                    party.y = y;
                    // Directions follow the move number, so moves 0 to 5 face 0, 1, 2, 3, 0, 1 and
                    // not every pairing of move and direction is tried.
                    party.direction = move & 3;
                    Tk1MoveResult r;
                    F0702_MOVEMENT_TryMove_Compat(h, &party, move, &r);
                    F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(h, t, &party, move);
                    Tk1DoorFrontClickRoute route;
                    F0716_DOOR_RouteFrontCellClick_Compat(h, t, &party, &route);
                }
                Tk1PostMoveEnvironment env;
                if (F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(h, t, &party, 0, &env)) {
                    check(env.transitions <= TK1_MOVEMENT_MAX_TRANSITIONS);
                    // The landing square is checked only if the chain moved the party. A party
                    // that stayed put may legitimately stand outside the map, because the starting
                    // squares include the border.
                    check(env.moved == 0 || (party.map >= 0 && party.map < h->map_count &&
                                             tk1_movement_square_byte(h, party.map, party.x,
                                                                      party.y) >= 0));
                }
                // The chain may have carried the party to another map, so it is put back before
                // the stairs are resolved for this square.
                party.map = m;
                party.x = x;
                party.y = y;
                Tk1StairsTransition st;
                F0705_MOVEMENT_ResolveStairsTransition_Compat(h, &party, &st);
                Tk1SquareSensorSummary sum;
                F0703_MOVEMENT_IdentifySensorsOnSquare_Compat(h, t, m, x, y, &sum);
                check(sum.count <= TK1_MOVEMENT_MAX_LIST_WALK);
                Tk1DoorToggleAction toggle;
                F0715_DOOR_ResolveToggleAction_Compat(h, m, x, y, &toggle);
                Tk1DoorStepReport report;
                F0712_DOOR_StepAnimation_Compat(h, m, x, y, 1, 0, &report);
            }
        }
    }
}

// Picks the thing to give up when a pool has no free record: number 0 of the requested type, or
// 0xFFFF when the dungeon has none of that type. The data pointer must be the Tk1DungeonThings
// being exercised, and the mask keeps the index within 0 to 15.
uint16_t fuzz_discard_hook(void *data, int type) {
    const Tk1DungeonThings *t = static_cast<const Tk1DungeonThings *>(data);
    return t->thing_counts[type & 15] > 0 ? tk1_thing_make(type & 15, 0) : 0xFFFF;
}

// Traps instead of using assert, so the test stays active in builds that define NDEBUG.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Opens and closes every chest of the dungeon: a close of what was opened
// must be admitted, and the relinked chest must open to the same things.
void exercise_chests(Tk1DungeonThings *t) {
    // Containers beyond the first 64 are left out to bound the work.
    for (int i = 0; i < t->container_count && i < 64; ++i) {
        const uint16_t chest = tk1_thing_make(TK1_THING_CONTAINER, i);
        Tk1V1ChestContents opened{}, closed{}, again{};
        tk1_v1_chest_open_admit_f0333_pc34(t, chest, &opened);
        check(opened.count <= 8);
        // A damaged chain may be refused; there is then nothing to close again.
        if (!opened.admitted) continue;
        tk1_v1_chest_close_admit_f0334_pc34(t, chest, opened.things, &closed);
        // A digest of exactly 0 refuses by rule, whatever the things.
        check((closed.admitted || closed.chain_digest == 0) && closed.count == opened.count);
        // The commit takes the receipt that the close admission just filled in, so the two calls
        // must stay in this order. A refused commit skips the comparison.
        if (!tk1_v1_chest_close_commit_f0334_pc34(t, chest, opened.things, &closed)) continue;
        tk1_v1_chest_open_admit_f0333_pc34(t, chest, &again);
        check((again.admitted || again.chain_digest == 0) && again.count == opened.count);
        // Compares the whole array, unused entries included. Both structures start zeroed, so
        // entries that neither open writes compare equal.
        check(std::memcmp(again.things, opened.things, sizeof again.things) == 0);
    }
}

// Stairs from every square, and the torch light of the first weapons held.
void exercise_stairs_and_light(const Tk1DungeonHeader *h, const Tk1DungeonThings *t) {
    for (int m = 0; m < h->map_count && m < 8; ++m) {
        for (int x = -1; x <= h->maps[m].width; ++x) {
            for (int y = -1; y <= h->maps[m].height; ++y) {
                Tk1V1StairsTransition st{};
                // The result is inspected only when the resolver reports stairs; most squares have
                // none, and that is no failure.
                if (tk1_v1_dungeon_resolve_stairs_transition_pc34(h, m, x, y, &st))
                    check(st.facing >= 0 && st.facing <= 3 && st.new_map >= 0 && st.new_map < h->map_count);
            }
        }
    }
    uint16_t hands[TK1_HAND_THING_COUNT];
    // Hands without a weapon record get 0xFFFF: with one weapon in the dungeon, the first hand
    // holds weapon 0 and the rest are empty.
    for (int i = 0; i < TK1_HAND_THING_COUNT; ++i)
        hands[i] = i < t->weapon_count ? tk1_thing_make(TK1_THING_WEAPON, i) : 0xFFFF;
    Tk1V1HandLight light{};
    tk1_v1_dungeon_light_admit_f0337_pc34(t, hands, &light);
}

// The game view's readers of a dungeon: the texts printed when the party
// enters a square (a walk along the fuzzed chains) and the names of objects,
// from title A's name table and from the built-in tables.
void exercise_game_view(Tk1DungeonHeader *h, Tk1DungeonThings *t) {
    static M11GameView view;
    // The view is static, so this clears what the previous input left behind, including pointers
    // to a dungeon that has since been freed.
    std::memset(&view, 0, sizeof view);
    tk1_v1_text_init(&view.text_area);
    // The view borrows the header and things; they still belong to the caller, which frees them
    // after the passes.
    view.world.dungeon_header = h;
    view.world.dungeon_things = t;
    view.object_names_loaded = 1;
    // Gives each row its own short name, N0, N1 and so on, within an 8-byte limit.
    for (int i = 0; i < M11_OBJECT_NAME_ROWS; ++i) std::snprintf(view.object_names[i], 8, "N%d", i);
    for (int m = -1; m <= h->map_count && m < 8; ++m) {
        // Map numbers -1 and map_count have no record to read a size from, so they are walked as
        // if they were one square wide and high, border included.
        const int w = m >= 0 && m < h->map_count ? h->maps[m].width : 1;
        const int hh = m >= 0 && m < h->map_count ? h->maps[m].height : 1;
        for (int x = -1; x <= w; ++x)
            for (int y = -1; y <= hh; ++y) m11_print_tk1_party_entry_textstrings(&view, m, x, y);
    }
    char name[12];
    for (int type = TK1_THING_DOOR; type < TK1_THING_TYPE_COUNT; ++type) {
        // Includes the number one past the last record: with 3 things of a type, i runs from 0 to
        // 3 and the last one does not exist.
        for (int i = 0; i <= t->thing_counts[type] && i < 16; ++i) {
            const uint16_t thing = tk1_thing_make(type, i);
            for (int32_t kind : {M11_GAME_KIND_TK1, M11_GAME_KIND_ZORVA}) {
                view.kind = kind;
                view.world.party.direction = i & 3;
                m11_get_source_item_name(&view, t, thing, name, sizeof name);
                if (std::strlen(name) >= sizeof name) __builtin_trap();
            }
        }
    }
}

// Projectile and explosion things reserved, linked and rolled back on a
// damaged dungeon; the fluxcage tests and the weight walk over every square.
void exercise_thing_pools(Tk1DungeonHeader *h, Tk1DungeonThings *t) {
    for (int m = 0; m < h->map_count && m < 4; ++m) {
        for (int x = 0; x < h->maps[m].width; ++x) {
            for (int y = 0; y < h->maps[m].height; ++y) {
                int32_t flag = 0;
                tk1_v1_f0221_fluxcage_on_square_pc34(h, t, m, x, y, &flag);
                F0221_GROUP_IsFluxcageOnSquare_Compat(h, t, m, x, y, &flag);
                // The first thing goes to the weight walk unfiltered, so squares without one pass
                // their marker value along too.
                uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, m, x, y);
                int32_t weight = 0;
                tk1_v1_dungeon_get_object_weight_f0140_pc34(t, thing, &weight);
            }
        }
    }
    // The pool steps need a map to link into, so a dungeon without maps ends here.
    if (h->map_count == 0) return;
    Tk1V1ThingPoolReservation r;
    // Reserve, link and rollback share the reservation r. Once linking succeeded, the rollback
    // must report 1; a refusal earlier on is accepted.
    if (tk1_v1_c14_pool_reserve_pc34(t, &r)) {
        if (tk1_v1_c14_pool_initialize_and_link_pc34(&r, h, 0xFFFF, 10, 10, 0, 1, 0, 0, 0))
            check(tk1_v1_c14_pool_rollback_pc34(&r) == 1);
    }
    if (tk1_v1_c15_pool_reserve_pc34(t, &r)) {
        const Tk1V1ExplosionValues fluxcage{50, 0, 1, 0};
        Tk1V1ExplosionReceipt receipt;
        if (tk1_v1_c15_c25_publish_pc34(&r, h, &fluxcage, 0, 0, 0, 5, 1, &receipt)) {
            // Asked while the explosion is still linked, since the rollback on the next line takes
            // it away.
            tk1_v1_c15_c25_receipt_is_live_pc34(&receipt, h, t);
            tk1_v1_c15_pool_rollback_pc34(&r);
        }
    }
}

// Runs the passes over one loaded dungeon in a fixed order. They share h and t, so what the
// relinking and pool steps change is what the later stairs, movement, chest and pool passes see.
// Moving a pass changes the states it is tested on.
void exercise(Tk1DungeonHeader *h, Tk1DungeonThings *t) {
    F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(h, t);
    exercise_game_view(h, t);
    exercise_texts(t);
    exercise_sensors(h, t);
    for (int m = 0; m < h->map_count; ++m) {
        for (int x = -1; x <= h->maps[m].width; ++x) {
            for (int y = -1; y <= h->maps[m].height; ++y) {
                F0510_DUNGEON_GetSquareFirstThingIndex_Compat(h, m, x, y);
                F0513_DUNGEON_GetSquareFirstObject_Compat(h, t, m, x, y);
                uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, m, x, y);
                // Fuzzed chains can loop back on themselves, so the walk gives up after 64 steps.
                // Values from 0xFFFE up are markers and not things, and end it at once.
                for (int steps = 0; steps < 64 && thing < 0xFFFE; ++steps)
                    thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
            }
        }
    }
    // Move the first thing of each thing-bearing square to the square below.
    for (int m = 0; m < h->map_count && m < 4; ++m) {
        for (int x = 0; x < h->maps[m].width; ++x) {
            // Stops one row early so that y + 1 stays on the map. A thing moved onto an empty
            // square is that square's first thing on the next pass, and so can travel on down the
            // column.
            for (int y = 0; y + 1 < h->maps[m].height; ++y) {
                uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, m, x, y);
                if (thing >= 0xFFFE) continue;
                // Links only after a successful unlink; otherwise the thing would hang in two
                // lists at once.
                if (F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, thing, 0xFFFE, m, x, y))
                    F0514_DUNGEON_LinkThingToList_Compat(h, t, thing, 0xFFFE, m, x, y + 1);
            }
        }
    }
    for (int i = 0; i < t->group_count && i < 8; ++i) {
        // Kept in a local so that link and unlink name the same chain. The chain is given by its
        // first thing with an x of -1, where the loop above gave a square and 0xFFFE.
        uint16_t head = t->groups[i].possessions;
        F0514_DUNGEON_LinkThingToList_Compat(h, t, tk1_thing_make(TK1_THING_WEAPON, 0), head, 0, -1, 0);
        F0515_DUNGEON_UnlinkThingFromList_Compat(h, t, tk1_thing_make(TK1_THING_WEAPON, 0), head, 0, -1, 0);
    }
    F0506_DUNGEON_ReserveFreshPc34Pools_Compat(h, t);
    // Covers all sixteen type values, including any the dungeon has no records for. The final t
    // reaches the hook as its data pointer.
    for (int type = 0; type < 16; ++type) F0516_DUNGEON_GetUnusedThing_Compat(t, type, fuzz_discard_hook, t);
    // Repeats the request without a hook, so the allocator has nobody to ask for a thing to
    // discard.
    F0516_DUNGEON_GetUnusedThing_Compat(t, 0x800A, nullptr, nullptr);
    for (int code : {4, 32, 53, 128}) {
        F0517_DUNGEON_GetObjectForProjectileLauncherOrObjectGenerator_Compat(t, code, fuzz_discard_hook, t);
    }
    exercise_stairs_and_light(h, t);
    exercise_movement(h, t);
    exercise_chests(t);
    exercise_thing_pools(h, t);
}

using MemoryLoader = int (*)(const uint8_t *, size_t, Tk1DungeonHeader *, Tk1DungeonThings *);

// Takes any of the in-memory loaders and gives it a fresh header and thing record. Both start
// uninitialised, so they are used and freed only after the loader reports success; a loader that
// fails has to release its own allocations.
void run_memory_loader(MemoryLoader loader, const uint8_t *data, size_t size) {
    Tk1DungeonHeader h;
    Tk1DungeonThings t;
    if (loader(data, size, &h, &t)) {
        exercise(&h, &t);
        F0500_DUNGEON_FreeDatHeader_Compat(&h);
        F0504_DUNGEON_FreeThingData_Compat(&t);
    }
}

// Returns a copy of the bytes followed by the low 16 bits of their sum, in the byte order asked
// for. The bytes FF 03 add up to 258, or 0x0102, so big-endian appends 01 02 and little-endian 02
// 01.
std::vector<uint8_t> with_sum(const uint8_t *data, size_t size, bool big_endian) {
    std::vector<uint8_t> out(data, data + size);
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    uint8_t hi = (uint8_t)(sum >> 8), lo = (uint8_t)sum;
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
    return out;
}

std::string s_dir;

// Runs at exit. Since rmdir removes only empty directories, the files made by each run must
// already be gone.
void remove_fuzz_dir() {
    if (!s_dir.empty()) ::rmdir(s_dir.c_str());
}

void run_path_loaders(const uint8_t *data, size_t size) {
    // One private directory is made on first use and kept for later inputs; mkdtemp writes the
    // real name over the X characters in tmpl.
    if (s_dir.empty()) {
        char tmpl[] = "/tmp/gk-fuzz-dungeon.XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        s_dir = tmpl;
        std::atexit(remove_fuzz_dir);
    }
    std::string path = s_dir + "/DUNGEON.DAT";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (written) {
        Tk1DungeonHeader h;
        Tk1DungeonThings t;
        // Zeroed because the free at the end also runs when the squares failed to load and the
        // thing loader was never called.
        std::memset(&t, 0, sizeof t);
        if (F0500_DUNGEON_LoadDatHeader_Compat(path.c_str(), &h)) {
            // If the header loader expanded the input into a file of its own, the remaining
            // loaders must read that file, not the one written here.
            const char *from = h.expanded_path[0] ? h.expanded_path : path.c_str();
            if (F0502_DUNGEON_LoadTileData_Compat(from, &h) && F0504_DUNGEON_LoadThingData_Compat(from, &h, &t))
                exercise(&h, &t);
            // A second squares load is refused; the header stays usable.
            F0502_DUNGEON_LoadTileData_Compat(from, &h);
            // Deleted before the header is freed, while the path is still there to read, and so
            // that the directory can be removed at exit.
            if (h.expanded_path[0]) std::remove(h.expanded_path);
            F0500_DUNGEON_FreeDatHeader_Compat(&h);
            F0504_DUNGEON_FreeThingData_Compat(&t);
        }
    }
    std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // The remainder selects the road, so many byte values lead to the same one: 2, 6 and 10 all
    // reach the expander.
    uint8_t road = data[0] % 4;
    ++data;
    --size;
    switch (road) {
    case 0:
        // All four loaders get the same bytes, each with its own header and things, so what one
        // does to its dungeon cannot reach the next.
        run_memory_loader(F0504_DUNGEON_LoadTailBuffer_Compat, data, size);
        run_memory_loader(F0505_DUNGEON_LoadTailBufferAmigaBE_Compat, data, size);
        run_memory_loader(F0504M_DUNGEON_LoadPcMultilangBodyBuffer_Compat, data, size);
        run_memory_loader(F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat, data, size);
        break;
    case 1: {
        // Two copies are needed because the loaders expect the sum in opposite byte orders.
        std::vector<uint8_t> le = with_sum(data, size, false);
        std::vector<uint8_t> be = with_sum(data, size, true);
        run_memory_loader(F0504_DUNGEON_LoadTailBuffer_Compat, le.data(), le.size());
        run_memory_loader(F0505_DUNGEON_LoadTailBufferAmigaBE_Compat, be.data(), be.size());
        break;
    }
    case 2: {
        if (size < 2) return 0;
        // Low byte first: 34 12 asks for 0x1234, or 4660 bytes. Two bytes limit the request to
        // 65535.
        long out_size = (long)(data[0] | (data[1] << 8));
        // The extra byte keeps the vector non-empty when the requested size is 0, while the
        // expander is told the size without it.
        std::vector<uint8_t> out((size_t)out_size + 1);
        hmx_decompress_dungeon(data + 2, (long)size - 2, out.data(), out_size);
        break;
    }
    default:
        run_path_loaders(data, size);
        break;
    }
    return 0;
}
