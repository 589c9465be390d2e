// Decoded entries of the rqzwin graphics file kept while their holder needs
// them (the view keeps one for a frame), so a frame that paints the same
// layers in many rooms decodes each entry once. Entries decode through the
// file's one decoder; the memo only keeps the results.
#pragma once
#include <cstdint>

#include "rqz/media/rqz_v1_rqzgraphics.h"

// Three layers of two entries in each of the 16 rooms.
#define RQZGRAPHICS_ENTRY_MEMO_SLOTS 96

struct RqzV1RqzgraphicsMemoSlot {
    uint32_t entry;
    uint32_t size;
    uint32_t *words;  // owned; `size` bytes, 4-byte aligned
};

struct RqzV1RqzgraphicsEntryMemo {
    // The file the slots were decoded from; another file drops them.
    const uint8_t *source;
    uint64_t source_size;
    uint64_t source_generation;
    uint32_t count;
    uint32_t decodes;  // decodes done since init (a full memo decodes again)
    RqzV1RqzgraphicsMemoSlot slots[RQZGRAPHICS_ENTRY_MEMO_SLOTS];
};

void rqz_v1_rqzgraphics_entry_memo_init(RqzV1RqzgraphicsEntryMemo *memo);
void rqz_v1_rqzgraphics_entry_memo_free(RqzV1RqzgraphicsEntryMemo *memo);
// The entry decoded to exactly `size` bytes (4-byte aligned), valid until
// the memo is freed or asked about another file; null when the entry does
// not decode to that size, on a bad argument, or when the memo is full (the
// caller decodes on its own then).
const uint8_t *rqz_v1_rqzgraphics_entry_memo_get(RqzV1RqzgraphicsEntryMemo *memo,
                                                 const RqzV1RqzgraphicsCache *cache, uint32_t entry,
                                                 uint32_t size);
