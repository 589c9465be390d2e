// rqzwin saves written back out: the core save built from a running game
// (little-endian, key at word 29, every section key 0), a verified copy of
// save bytes in memory, and a copy of the very file a game was resumed
// from, checked to be unchanged since the resume and written through a
// flushed temporary file with the destination's previous file kept as its
// ".BAK".
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/saves/rqz_v1_rqzwin_save.h"

struct RqzV1Runtime;

enum : int {
    // The largest core save: first block, game block 2, 64 item16 records,
    // the party, 512 timers of 16 bytes and their queue, a 64 KiB remainder.
    RQZWIN_CORE_SAVE_MAX = 512 + 128 + 16 * 64 + RQZWIN_PARTY_SIZE + 16 * 512 + 2 * 512 + RQZWIN_REMAINDER_MAX,
};

// The plain sections as the writer lays them out, with the key (0) and
// checksum of each.
struct RqzV1RqzwinWritableSections {
    uint8_t game_block2[128];
    uint8_t party[RQZWIN_PARTY_SIZE];
    uint8_t item16[16 * RQZWIN_ITEM16_KEPT];
    uint32_t item16_length;
    uint8_t timers[16 * RQZWIN_TIMERS_KEPT];
    uint32_t timers_length;
    uint8_t queue[2 * RQZWIN_TIMERS_KEPT];
    uint32_t queue_length;
    uint16_t keys[RQZWIN_SECTION_COUNT];
    uint16_t checksums[RQZWIN_SECTION_COUNT];
};

// Sections 0 and 2 from a body record: 0, or -1 for a missing argument, a
// champion count above 4 or a direction above 3.
int rqz_v1_rqzwin_512_build_writable_champion_sections(const RqzV1RqzwinBody *body,
                                                       RqzV1RqzwinWritableSections *out);
// Sections 1, 3 and 4: 0, or -1 for a timer size other than 10, 12 or 16,
// kept and total counts that differ, or more than 64 item16 records or 512
// timers or queue entries.
int rqz_v1_rqzwin_512_build_writable_runtime_sections(const RqzV1RqzwinBody *body,
                                                      RqzV1RqzwinWritableSections *out);
// The 512-byte first block from the words a first block record carries
// (22, 25, 26-27, 33-34, 60, 61, 62-127) and its section checksums, with
// all noise and keys 0: 0, or -1 when the key word is neither 29 nor 10.
int rqz_v1_rqzwin_512_build_writable_header(const RqzV1RqzwinFirstBlock *facts, uint8_t *out);
// The whole save: 0 with its length; -1 for inconsistent counts (item16
// capacity against the records, T against the timers and queue, a
// remainder above 64 KiB or not wholly copied); -2 for a capacity too small.
int rqz_v1_rqzwin_512_build_writable_core_save(const RqzV1RqzwinBody *body, uint8_t *out, size_t capacity,
                                               size_t *out_length);
// The core save of a running game: 0 with its length; -1 without an
// installed party, for a timeline the save cannot describe, or a kept
// resume whose timers the game no longer matches; -2 for a capacity too
// small.
int rqz_v1_runtime_export_rqzwin_core_save_to_memory(const RqzV1Runtime *runtime, uint8_t *out, size_t capacity,
                                                     size_t *out_length);
// The same written to a path through a flushed temporary file: 0, or -1
// with an existing file at the path untouched and no temporary file left.
int rqz_v1_runtime_export_rqzwin_core_save_to_path(const RqzV1Runtime *runtime, const char *path);

// Verifies the bytes (a timer record size of 10, 12 or 16), requires the
// key at word 29 and a remainder that is not too long (-3), copies them and
// checks the copy reads the same (-4); -2 for a capacity below the size;
// -1 for a missing argument. 0 with the length.
int rqz_v1_rqzwin_512_export_verified_rqz_save(const uint8_t *bytes, size_t size, int timer_size, uint8_t *out,
                                               size_t capacity, size_t *out_length);
// 0, or -1 when the runtime was not resumed from an rqzwin file, the file
// changed since (size, hashes, where its body starts) or cannot be
// written; the destination and its ".BAK" are then as they were.
int rqz_v1_runtime_export_rqzwin_source_save_to_path(const RqzV1Runtime *runtime, const char *destination);
