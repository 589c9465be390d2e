// Title B's Atari edition saves ("MINI.DAT" campaign starts and the
// player's "RQZGAME.DAT" and siblings): an optional two-byte magic, a
// 512-byte first block whose second half is scrambled, five keyed and
// checksummed sections (game block 2, active groups, the party, timers and
// the timer queue) and the whole dungeon as the running game left it. All
// words are big-endian.
//
// The decoder verifies a file; the party decode and the saved-dungeon
// loader turn it into a party record and a dungeon; the hand-off prepares
// both as a candidate and commits it to the runtime in one step; the
// write-back patches game block 2 (and, with a party, the champions) of a
// copy of the original bytes, leaving everything else as it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_character.h"

struct RqzV1Dungeon;
struct RqzV1Runtime;

enum : int {
    RQZ_ATARI_SAVE_OK = 0,
    RQZ_ATARI_SAVE_NULL = -1,
    RQZ_ATARI_SAVE_SHORT = -2,       // too short, or a span beyond the end
    RQZ_ATARI_SAVE_FIRST_BLOCK = -3,
    RQZ_ATARI_SAVE_SECTION0 = -4,    // sections 1-4 follow as -5 .. -8
    RQZ_ATARI_SAVE_LIMIT = -9,       // a count outside its limit
    RQZ_ATARI_SAVE_FIRST_BLOCK_SIZE = 512,
    RQZ_ATARI_SAVE_GAME_BLOCK_SIZE = 128,
    RQZ_ATARI_SAVE_MAX_GROUPS = 1024,
    RQZ_ATARI_SAVE_MAX_TIMERS = 4096,
};

struct RqzV1AtariSaveLayout {
    uint32_t game_clock;
    uint32_t random_seed;
    uint16_t leader_hand;
    uint16_t champion_count;
    uint16_t map_x;
    uint16_t map_y;
    uint16_t direction_word;
    uint16_t map_index;
    uint16_t timers_in_use;
    uint16_t groups_in_use;
    uint16_t timer_capacity;
    uint16_t group_capacity;
    uint64_t magic_length;  // 0 or 2
    uint16_t magic_word;    // 0x5223, 0xDEAD or 0
    uint64_t party_block_size;
    uint64_t champion_record_size;
    uint64_t dungeon_offset;
    uint64_t dungeon_length;
};

// What the write-back puts into game block 2; the champion count is never
// written.
struct RqzV1AtariSavePose {
    uint32_t game_clock;
    uint32_t random_seed;
    uint16_t leader_hand;
    int16_t map_x;
    int16_t map_y;
    uint16_t direction;  // 0-3
    int16_t map_index;
};

// A prepared candidate; it owns its dungeon until committed or discarded.
struct RqzV1AtariSaveHandoff {
    RqzV1Dungeon *dungeon;
    RqzV1PartyState party;
    RqzV1AtariSaveLayout layout;
};

// 0, or -1 .. -9 as the enum says (-5 .. -8 for sections 1 to 4). The
// layout is zeroed first and filled only on success.
int rqz_v1_atari_save_decode_pc34_compat(const uint8_t *bytes, size_t size, RqzV1AtariSaveLayout *out);
// The fold of the first block's clear half (its first 256 bytes).
uint16_t rqz_v1_atari_save_block1_checksum(const uint8_t *first_half);

// 0; -1 no party; -3 the decode fails; -9 a champion count outside 1-4;
// -2 the party block beyond the end.
int rqz_v1_atari_save_decode_party_pc34_compat(const uint8_t *bytes, size_t size, RqzV1PartyState *party,
                                               RqzV1AtariSaveLayout *layout);
// 0; -1 no dungeon; the decode's code; -9 a dungeon above 2 GiB; -2 out of
// memory; the dungeon loader's code otherwise.
int rqz_v1_atari_save_load_dungeon_pc34_compat(const uint8_t *bytes, size_t size, RqzV1Dungeon *dungeon,
                                               RqzV1AtariSaveLayout *layout);

// The write-back into `out` (at least `size` bytes): 0; -1 null source,
// pose, output (or party); -9 a short output, a pose out of range, a party
// whose champion count differs from the file's or a result that does not
// verify with the source's saved dungeon; the decode's codes. The source is
// never changed; on failure the output is not to be written anywhere.
int rqz_v1_atari_save_patch_gameblock2_pc34_compat(const uint8_t *bytes, size_t size, const RqzV1AtariSavePose *pose,
                                                   uint8_t *out, size_t capacity, RqzV1AtariSaveLayout *layout);
int rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(const uint8_t *bytes, size_t size,
                                                             const RqzV1AtariSavePose *pose,
                                                             const RqzV1PartyState *party, uint8_t *out,
                                                             size_t capacity, RqzV1AtariSaveLayout *layout);

// 0; -1 null argument; -2 the party decode failed; -3 out of memory or the
// saved dungeon did not load; -4 the party stands outside the dungeon.
int rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(const uint8_t *bytes, size_t size,
                                                          RqzV1AtariSaveHandoff *candidate);
// Frees what the candidate owns and zeroes it; null is ignored.
void rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(RqzV1AtariSaveHandoff *candidate);
// 0; -1 missing runtime, candidate or dungeon; -2 the party was refused
// (nothing changed). Once the party is in, the commit always completes.
int rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(RqzV1Runtime *runtime, RqzV1AtariSaveHandoff *candidate,
                                                         RqzV1AtariSaveLayout *admission);
// Prepare and commit; the first failure's code or the commit's.
int rqz_v1_atari_save_handoff_runtime_pc34_compat(RqzV1Runtime *runtime, const uint8_t *bytes, size_t size,
                                                  RqzV1AtariSaveLayout *admission);

const char *rqz_v1_atari_save_decode_source_evidence_pc34_compat();
const char *rqz_v1_atari_save_runtime_handoff_source_evidence_pc34_compat();
