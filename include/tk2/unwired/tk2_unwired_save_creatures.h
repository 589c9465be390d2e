// Saved-game load record tools that no live path calls yet: its readiness
// for a game-load candidate, the creature slot diagnostics, a creature's
// think timer, the recycler's commits and the flying missiles it may take.
// Every tool that changes the record works on copies and commits them
// together, or leaves the record byte for byte as it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_wmsave_restore.h"

struct Tk2SaveLoadAdmission {
    int32_t admitted;
    int32_t record_usable, champions_ok, map_ready, queue_ready, sound_ready, records_ready,
        state_copied, creatures_ready, identity_ok;
    int32_t champion_count, typed_timers, caii_capacity;
};
// Whether the record may become a game-load candidate; 1 when admitted.
int tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(const Tk2SaveLoadRecord *record,
                                                              Tk2SaveLoadAdmission *result);

struct Tk2SaveCaiiCensus {
    int32_t ok;
    uint16_t creatures;
    uint16_t static_with_slot, static_without_slot;
    uint16_t dynamic_one_think, dynamic_several_thinks, dynamic_no_think;
    uint16_t slot_bytes_set;  // the preview's: creatures whose slot byte is not none
    uint32_t check;           // the preview's
};
// The creatures on squares by kind: still ones with and without a slot
// byte, moving ones with one think timer (type 33 or 34 on their map, for
// their type and square), several or none. 1, or 0 for a record whose
// creatures cannot be listed.
int tk2_v1_wmsave_game_load_owner_caii_admission(const Tk2SaveLoadRecord *record,
                                                 Tk2SaveCaiiCensus *result);
// The same, counting also the slot bytes a reset would clear, with a check
// value over every creature.
int tk2_v1_wmsave_game_load_owner_caii_reset_fill_preview(const Tk2SaveLoadRecord *record,
                                                          Tk2SaveCaiiCensus *result);

struct Tk2ThinkTimerReceipt {
    int32_t ok;
    int16_t timer;  // the queue entry, -1 none
    uint8_t timer_type, creature_type;
    uint32_t due;
    char text[96];
};
// Queues the creature's think timer (34 when it carries something, else
// 33) for the tick after the queue's, on its square; the creature must
// stand on exactly that square. 1, or 0 with the record as it was.
int tk2_v1_wmsave_game_load_owner_schedule_think_timer(Tk2SaveLoadRecord *record,
                                                       uint16_t creature_link, int map, int x,
                                                       int y, Tk2ThinkTimerReceipt *result);

// Takes the record the recycler finds for a door, text, actuator,
// miscellaneous item or container database (0, 2, 3, 7 or 9): cut from
// its square, cleared to an end link, and the found map made the
// database's next start. 1 with the link, else 0 and 0xFFFE.
int tk2_v1_wmsave_game_load_owner_commit_direct_recycler(Tk2SaveLoadRecord *record, int database,
                                                         uint16_t *link);
int tk2_v1_wmsave_game_load_owner_commit_db0_recycler(Tk2SaveLoadRecord *record, uint16_t *link);

struct Tk2MissileCandidate {
    int32_t found;
    uint16_t link;
    int32_t map, x, y;
    int32_t timer;
    // Why a due timer is no candidate.
    int32_t nothing_due, other_type, off_the_map, not_a_missile, not_its_timer, not_on_square,
        beside_creature;
};
// A flying missile the recycler may take: on a square without a creature,
// its flight timer (type 30) naming it back. 1 with the candidate.
int tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(const Tk2SaveLoadRecord *record,
                                                                Tk2MissileCandidate *result);
// Deletes that missile: cut from its square, freed, its timer freed and the
// timers' free list rebuilt. 1 with the link, else 0 and 0xFFFE.
int tk2_v1_wmsave_game_load_owner_commit_db14_missile_delete(Tk2SaveLoadRecord *record,
                                                             uint16_t *link);
// Whether the queue's due timer is a missile's flight that may be taken;
// 1 with the candidate, else 0 with the reason.
int tk2_v1_wmsave_game_load_owner_missile_timer_candidate(const Tk2SaveLoadRecord *record,
                                                          Tk2MissileCandidate *result);
