#include "tk2/runtime/tk2_v1_hand_records.h"

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

const Tk2Dungeon *dungeon_of(void *holder) {
    const Tk2Runtime *rt = (const Tk2Runtime *)holder;
    return rt && rt->profile ? rt->profile->dungeon : nullptr;
}

}  // namespace

int tk2_runtime_hand_record_word(void *holder, uint16_t link, int position, uint16_t *out) {
    if (out) *out = 0;
    const Tk2Dungeon *d = dungeon_of(holder);
    if (!out || !d || position < 0 || position > 126 || (position & 1)) return 0;
    int size = 0;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
    // Positions come from command tables in the media: the word must lie
    // inside this record, never in its neighbour.
    if (!r || size < position + 2) return 0;
    *out = tk2_v1_dungeon_read_record_u16(d, r + position);
    return 1;
}

int tk2_runtime_hand_next_link(void *holder, uint16_t link, uint16_t *out) {
    if (out) *out = 0xFFFF;
    // The record's own link word: the square-level next-thing query of some
    // layouts ends every square's chain at its first record, which would cut
    // a container's or a minion's list short.
    uint16_t next = 0;
    if (!out || !tk2_runtime_hand_record_word(holder, link, 0, &next)) return 0;
    *out = next;
    return 1;
}
