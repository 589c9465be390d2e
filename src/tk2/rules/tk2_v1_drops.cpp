/*
 * Unpacks a creature's drop words into base count, random extra and item kind. The creature
 * routine reads the words from the graphics data and hands them to the slot resolver, which makes
 * the draws. Randomness runs on the caller's seed, so the number and order of draws affect
 * everything drawn later; a null seed means no draw.
 */
#include "tk2/rules/tk2_v1_drops.h"

#include <cstring>

#include "tk2/rules/tk2_v1_random.h"

void tk2_v1_drops_rng_init(uint32_t *seed) { tk2_v1_random_init(seed); }

uint16_t tk2_v1_drops_rand16(uint32_t *seed, uint16_t n) {
    // A zero n would divide by zero; it returns without advancing the seed.
    if (!seed || n == 0) return 0;
    return (uint16_t)(tk2_v1_rand(seed) % n);
}

int tk2_v1_drops_randbit(uint32_t *seed) { return seed ? (int)(tk2_v1_rand(seed) & 1) : 0; }

int tk2_v1_drops_randdir(uint32_t *seed) { return seed ? (int)(tk2_v1_rand(seed) & 3) : 0; }

uint32_t tk2_v1_drops_rand24(uint32_t *seed) { return seed ? tk2_v1_rand(seed) : 0; }

int tk2_v1_drops_resolve_source_slots(const uint16_t words[TK2_DROP_SLOTS], uint32_t *seed,
                                      Tk2DropSlot resolved[TK2_DROP_SLOTS], int32_t *out_total) {
    if (out_total) *out_total = 0;
    if (!seed || !words) return 0;
    int used = 0;
    int32_t total = 0;
    for (int i = 0; i < TK2_DROP_SLOTS; ++i) {
        Tk2DropSlot s{};
        s.slot_id = (uint8_t)(TK2_DROP_FIRST_SUB + i);
        s.word = words[i];
        // Stays -1 when the slot has no range, which tells it apart from a draw that gave 0.
        s.extra = -1;
        if (s.word != 0) {
            s.used = 1;
            // Word 0x0123 gives base 4, range 2 and kind 2, so its total is 4 to 6.
            s.base = (uint8_t)((s.word & 15) + 1);
            s.range = (uint8_t)((s.word >> 4) & 7);
            s.kind = (uint16_t)(s.word >> 7);
            // Slots draw in order, so one range more changes every later draw.
            if (s.range > 0) s.extra = (int16_t)(tk2_v1_rand(seed) % (uint32_t)(s.range + 1));
            s.total = (uint16_t)(s.base + (s.extra > 0 ? s.extra : 0));
            ++used;
            total += s.total;
        }
        if (resolved) resolved[i] = s;
    }
    if (out_total) *out_total = total;
    return used;
}

int tk2_v1_drops_resolve_gdat_creature_drops(const Tk2GdatLoader *l, int type, uint32_t *seed,
                                             Tk2DropSlot resolved[TK2_DROP_SLOTS],
                                             Tk2DropSummary *summary) {
    if (summary) std::memset(summary, 0, sizeof *summary);
    // The summary is required: without it nothing is drawn and the resolved slots are not written.
    if (!summary) return 0;
    summary->creature_type = type;
    if (type < 0 || type > 255) {
        summary->failure = 1;
        return 0;
    }
    // A missing loader leaves both valid and failure at 0, unlike a type outside 0 to 255, which
    // sets failure.
    if (!l) return 0;
    uint16_t words[TK2_DROP_SLOTS] = {};
    for (int i = 0; i < TK2_DROP_SLOTS; ++i) {
        uint16_t w = 0;
        // An entry that is not found leaves its word 0, which the resolver takes as an empty slot.
        if (tk2_v1_query_gdat_entry_data_index(l, 15, type, TK2_GDAT_TYPE_WORD,
                                               TK2_DROP_FIRST_SUB + i, &w)) {
            words[i] = w;
            ++summary->words_found;
        }
    }
    summary->valid = 1;
    if (seed) {
        Tk2DropSlot local[TK2_DROP_SLOTS];
        // The local array lets the first kind be found even when the caller does not want the
        // slots.
        Tk2DropSlot *slots = resolved ? resolved : local;
        summary->slots_used =
            tk2_v1_drops_resolve_source_slots(words, seed, slots, &summary->total_count);
        for (int i = 0; i < TK2_DROP_SLOTS; ++i)
            if (slots[i].used) {
                summary->first_kind = slots[i].kind;
                break;
            }
    } else if (resolved) {
        // No draw: the caller's earlier resolution names the first kind.
        for (int i = 0; i < TK2_DROP_SLOTS; ++i)
            if (resolved[i].used) {
                summary->first_kind = resolved[i].kind;
                break;
            }
    }
    // Without a seed this is 0, even if first_kind was taken from an earlier resolution.
    return summary->slots_used;
}

const char *tk2_v1_drops_source_evidence(void) {
    return "Title C creature drops: eleven drop slot words per creature type in\n"
           "graphics-data category 15, subs 10-20; base count in bits 0-3, random\n"
           "extra range in bits 4-6, item kind in bits 7-15; one draw per slot with a\n"
           "range, in slot order, on the caller's seed of the title's one generator.\n";
}
