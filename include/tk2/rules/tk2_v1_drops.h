// What a dying title C creature leaves: up to eleven drop slot words per
// creature type (graphics-data category 15, subs 10-20), each an item kind
// with a base count and a random extra, and the small random forms the drop
// placement and the creature routines draw with on their caller's seed.
//
// Drop slot word: bits 0-3 base count - 1, bits 4-6 the extra range m (0 to
// m more items; none for m = 0), bits 7-15 the item kind. 0 is an empty slot.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

inline constexpr int TK2_DROP_SLOTS = 11;
inline constexpr int TK2_DROP_FIRST_SUB = 10;

struct Tk2DropSlot {
    uint8_t slot_id;  // the sub-index, 10-20
    uint8_t used;
    uint16_t word;
    uint16_t kind;
    uint8_t base, range;
    int16_t extra;  // -1 when nothing was drawn (empty slot or range 0)
    uint16_t total;
};

struct Tk2DropSummary {
    int32_t valid;
    int32_t failure;  // 1: creature type above 255
    int32_t creature_type;
    int32_t words_found;
    int32_t slots_used;
    int32_t first_kind;
    int32_t total_count;
};

void tk2_v1_drops_rng_init(uint32_t *seed);
// (one step's value) mod n; n = 0 or no seed answers 0 without a step.
uint16_t tk2_v1_drops_rand16(uint32_t *seed, uint16_t n);
int tk2_v1_drops_randbit(uint32_t *seed);
int tk2_v1_drops_randdir(uint32_t *seed);
uint32_t tk2_v1_drops_rand24(uint32_t *seed);
// Resolves the eleven words in slot order, one draw per slot with a range;
// the number of used slots, with their total item count. Without a seed
// nothing is filled and the answer is 0.
int tk2_v1_drops_resolve_source_slots(const uint16_t words[TK2_DROP_SLOTS], uint32_t *seed,
                                      Tk2DropSlot resolved[TK2_DROP_SLOTS], int32_t *out_total);
// The creature type's words from the graphics data (absent words are 0),
// resolved when a seed is given; the number of used slots.
int tk2_v1_drops_resolve_gdat_creature_drops(const Tk2GdatLoader *loader, int creature_type,
                                             uint32_t *seed, Tk2DropSlot resolved[TK2_DROP_SLOTS],
                                             Tk2DropSummary *summary);
const char *tk2_v1_drops_source_evidence(void);
