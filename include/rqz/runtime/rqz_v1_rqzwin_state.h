// What a resumed rqzwin save leaves in title B's runtime beside the rules'
// own state: the game-block-2 words the rules do not use (kept for the
// writer), the first block's carried words, the appended pool of keyed
// records and a legacy saved dungeon as the file held them, the body's
// summaries with the slot map of the rebuilt timeline, the creature groups
// the save named (item16), the DSA tracing set, the extended prefix's
// metadata with its text and saved skins, and where the save came from.
//
// Plain data inside RqzV1Runtime (member `rqzwin`), except the tail text,
// which the runtime owns (freed by rqz_v1_runtime_cleanup_rqzwin_extended_state).
#pragma once
#include <cstdint>

#include "rqz/saves/rqz_v1_rqzwin_save.h"

enum : int {
    RQZ_RQZWIN_ITEM16_GROUPS = 64,
    RQZ_RQZWIN_PROVENANCE_PATH = 256,
};

struct RqzV1RqzwinFacts {
    int16_t leader_hand_object;  // word 4
    uint16_t timers_in_use;      // word 12
    uint16_t word13;
    uint16_t timer_capacity;     // word 14
    uint16_t timer_record_size;  // R
    uint16_t word15;
    uint16_t item16_capacity;    // word 23
    uint16_t word24;
    uint32_t words16_17, words18_19;
    uint16_t word20, word21, word22;
    uint16_t byte_order;  // 1 little-endian, 2 big-endian
};

struct RqzV1RqzwinFirstBlockWords {
    uint32_t present;
    uint8_t words62_125[128];
    uint32_t words126_127;
};

struct RqzV1RqzwinExpoolBlock {
    uint32_t present;  // the remainder was not empty
    uint64_t length;
    uint64_t copied;   // at most 65,536
    uint32_t hash;     // FNV-1a 32 of the copied bytes
    uint32_t too_long;
    uint8_t bytes[RQZWIN_REMAINDER_MAX];
};

struct RqzV1RqzwinSavedTailBlock {
    uint32_t present;
    uint64_t length;
    uint32_t hash;
    uint8_t bytes[RQZWIN_REMAINDER_MAX];
};

struct RqzV1RqzwinBodySummaries {
    uint32_t present;
    RqzV1RqzwinPartyTail party_tail;
    int32_t item16_kept, item16_total;
    RqzV1RqzwinItem16Summary item16[RQZWIN_ITEM16_KEPT];
    int32_t timers_kept, timers_total;
    RqzV1RqzwinTimerSummary timers[RQZWIN_TIMERS_KEPT];
    int32_t queue_kept, queue_total;
    uint16_t queue[RQZWIN_TIMERS_KEPT];
    uint16_t slot_map[RQZWIN_TIMERS_KEPT];  // timeline slot -> queue position, 0xFFFF unused
    int32_t timer_record_size;
};

struct RqzV1Item16Group {
    uint32_t present;
    uint16_t word;  // the group's thing as the save named it
    uint32_t claimed;
    uint16_t thing;  // with type 4
    int32_t map, x, y;  // -1 unknown
    uint32_t movement_event;
    uint8_t bytes2_9[8];
    uint16_t bytes10_11;
    uint32_t bytes12_15;
};

struct RqzV1Item16GroupTable {
    int32_t count;
    int32_t total;
    RqzV1Item16Group groups[RQZ_RQZWIN_ITEM16_GROUPS];
};

struct RqzV1RqzwinExtendedMetadata {
    uint32_t present;
    uint16_t parameters;  // features bytes 36 (A) and 37 (flags)
    uint32_t flag_word;
    uint8_t carried40_43[4];
    uint8_t carried48_63[16];
    uint8_t carried68_83[16];
    uint8_t carried84_91[8];
    uint32_t carried92;
    uint8_t carried96_103[8];
    char *tail_text;  // owned, NUL-terminated
    uint32_t tail_text_length;
    uint32_t tail_text_hash;
    uint32_t skin_records;
    uint16_t skins[RQZWIN_SKIN_LEVELS][RQZWIN_SKIN_COLUMNS];  // 0xFFFF none
    // The prefix's DSA section as the save held it (records and check
    // word), owned like the text: where mode-1 DSA states are kept.
    uint8_t *dsa_section;
    uint32_t dsa_section_length;
};

struct RqzV1RqzwinProvenance {
    uint32_t present;
    uint64_t file_size;
    uint64_t body_offset;
    uint32_t file_hash;
    uint32_t body_hash;
    uint32_t remainder_hash;
    uint32_t words26_27;
    uint8_t key_kind;  // the first block's verdict
    uint8_t byte257;
    char path[RQZ_RQZWIN_PROVENANCE_PATH];
};

// Restored from the appended pool's records.
struct RqzV1RqzwinGlobalVariables {
    uint32_t present;
    uint32_t count;  // 0-96, sixteen a record
    uint32_t words[100];
};

struct RqzV1RqzwinOverlayPalette {
    uint32_t present;
    uint32_t pool_hash;  // the pool's hash it was read or written under
    uint8_t bytes[1536];
};

struct RqzV1RqzwinSavePolicy {
    uint32_t saves_disabled;
    uint32_t delete_duplicate_timers;  // 1 by default
    uint32_t debugging_data;
    uint32_t file_signatures[3];
};

struct RqzV1RqzwinState {
    RqzV1RqzwinFacts facts;
    RqzV1RqzwinFirstBlockWords first_block_words;
    RqzV1RqzwinExpoolBlock expool;
    RqzV1RqzwinSavedTailBlock saved_tail;
    RqzV1RqzwinBodySummaries summaries;
    RqzV1Item16GroupTable item16_groups;
    RqzV1RqzwinDsaTracing dsa_tracing;
    RqzV1RqzwinExtendedMetadata metadata;
    RqzV1RqzwinProvenance provenance;
    RqzV1RqzwinGlobalVariables globals;
    RqzV1RqzwinOverlayPalette palette;
    RqzV1RqzwinSavePolicy policy;
};
