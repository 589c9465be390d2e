/*
 * Keeps the decoded entries of one loaded cache so that a repeated request for the same entry and
 * size reuses the first decode. A get ties the memo to the cache's address, size and generation,
 * then searches the slots and decodes on a miss. The memo owns the buffers, so a returned pointer
 * lasts until the memo is freed or meets another load.
 */
#include "rqz/media/rqz_v1_rqzgraphics_entry_memo.h"

#include <cstring>
#include <new>

void rqz_v1_rqzgraphics_entry_memo_init(RqzV1RqzgraphicsEntryMemo *memo) {
    if (memo) std::memset(memo, 0, sizeof *memo);
}

void rqz_v1_rqzgraphics_entry_memo_free(RqzV1RqzgraphicsEntryMemo *memo) {
    if (!memo) return;
    for (uint32_t i = 0; i < memo->count && i < RQZGRAPHICS_ENTRY_MEMO_SLOTS; ++i) delete[] memo->slots[i].words;
    // The count is carried across the reset, so it runs on over successive loads.
    const uint32_t decodes = memo->decodes;
    rqz_v1_rqzgraphics_entry_memo_init(memo);
    memo->decodes = decodes;
}

const uint8_t *rqz_v1_rqzgraphics_entry_memo_get(RqzV1RqzgraphicsEntryMemo *memo,
                                                 const RqzV1RqzgraphicsCache *cache, uint32_t entry,
                                                 uint32_t size) {
    if (!memo || !cache || !cache->loaded || !cache->bytes || size == 0) return nullptr;
    // The address and size alone would serve a freed file's entries to
    // another loaded where it was; the load generation tells them apart.
    if (memo->source != cache->bytes || memo->source_size != cache->size ||
        memo->source_generation != cache->generation) {
        rqz_v1_rqzgraphics_entry_memo_free(memo);
        memo->source = cache->bytes;
        memo->source_size = cache->size;
        memo->source_generation = cache->generation;
    }
    for (uint32_t i = 0; i < memo->count; ++i)
        if (memo->slots[i].entry == entry && memo->slots[i].size == size)
            return reinterpret_cast<const uint8_t *>(memo->slots[i].words);
    // A full memo evicts nothing, which keeps pointers already handed out valid.
    if (memo->count >= RQZGRAPHICS_ENTRY_MEMO_SLOTS) return nullptr;
    // Rounds up to whole words: a size of 5 takes (5 + 3) / 4 = 2.
    uint32_t *words = new (std::nothrow) uint32_t[(size + 3) / 4];
    if (!words) return nullptr;
    size_t got = 0;
    ++memo->decodes;
    if (rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, cache->size, entry, reinterpret_cast<uint8_t *>(words),
                                            size, &got) != RQZGRAPHICS_OK ||
        got != size) {
        delete[] words;
        return nullptr;
    }
    memo->slots[memo->count++] = {entry, size, words};
    return reinterpret_cast<const uint8_t *>(words);
}
