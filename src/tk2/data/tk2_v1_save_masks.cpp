/*
 * Supplies the bit masks and record sizes for saved games and rebuilds the timer queue from a
 * save. The mask getters return pointers into constant tables, so callers must not free them.
 * Timers are 12-byte little-endian slots that stay where they were loaded; their order lives in a
 * separate heap of slot indexes, and free slots form a list inside the timer array. Loading reads
 * the slots, builds the heap and then links the free ones, in that order.
 */
#include "tk2/data/tk2_v1_save_masks.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

// clang-format off
const uint8_t g_record_sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// The original's one table of record masks; the offsets below index it.
const uint8_t g_vsgame[TK2_SAVE_VSGAME_BYTES] = {
    // 0: the saved timer
    0xFF, 0xFF, 0xFF, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    // 12: doors
    0x00, 0x00, 0x00, 0x3E,
    // 16: texts
    0x00, 0x00, 0x01, 0x00,
    // 20: actuators
    0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
    // 28: creatures
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x07,
    // 44: a creature with an AI spec
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0xFF, 0x07, 0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x07,
    // 60: weapons, 64: clothing, 68: scrolls, 72: potions
    0x00, 0x00, 0xFF, 0x3D, 0x00, 0x00, 0xFF, 0x1F, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
    // 76: containers
    0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x04,
    // 84: a container of kind 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xFF, 0xFF,
    // 92: miscellaneous items, 96: one inside a money box
    0x00, 0x00, 0xFF, 0xC0, 0x00, 0x00, 0x7F, 0xFF,
    // 100: missiles
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x03,
    // 108: clouds
    0x00, 0x00, 0xFF, 0xFF,
    // 112: a missile held by a creature
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00,
};

// Start of each database's mask in g_vsgame, with -1 for a database that has none. A mask is as
// long as the record size in g_record_sizes: actuators start at 20 and take 8 bytes, so the
// creature mask starts at 28. Inserting bytes in g_vsgame shifts these offsets and the ones
// written into the getters below.
const int8_t g_mask_offsets[16] = {12, -1, 16, 20, 28, 60, 64, 68, 72, 76, 92, -1, -1, -1, 100, 108};

// With a fixed array length, a dropped byte does not stop the build: the rest moves up and the
// tail is filled with zero. Check positions after an edit; this holds for the other masks as well.
const uint8_t g_savegame_buffer_mask[TK2_SAVE_SAVEGAME_BUFFER_BYTES] = {
    0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x03, 0x00,
    0x3F, 0x00, 0x03, 0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x07, 0x00,
    0x07, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x03,
    0xFF, 0xFF, 0xFF, 0x03, 0xFF, 0x00, 0x1F, 0x03, 0xFF, 0xFF, 0xFF, 0x00,
};

// Four mask bytes that repeat nineteen times in the champion mask, 76 bytes in all, which fills 95
// to 170.
#define TK2_E0FFFF1F 0xE0, 0xFF, 0xFF, 0x1F
// The champion record; bytes 195-254 are the possession slots, which store
// nothing because the possessions are saved as direct roots.
const uint8_t g_hero_mask[TK2_SAVE_HERO_BYTES] = {
    0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
    0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x03, 0x03, 0x07, 0x00,
    0x3F, 0x3F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x12, 0x00, 0x3F, 0x00, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x03,
    0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    // 80-94
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    // 95-170: nineteen times E0 FF FF 1F
    TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F,
    TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F,
    TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F, TK2_E0FFFF1F,
    // 171-256: nothing stored
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 257-262
    0x3F, 0x0F, 0x00, 0x00, 0x00, 0x00,
};
#undef TK2_E0FFFF1F

const uint8_t g_save_state_mask[TK2_SAVE_STATE_BYTES] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00};

// Holds the same bytes as the start of g_vsgame. Loading uses this copy while
// tk2_v1_save_mask_timer returns the other, so both must change together. The zero bytes at the
// end leave bytes 10 and 11 of a timer unstored.
const uint8_t tk2_v1_save_timer_mask[TK2_SAVE_TIMER_BYTES] = {0xFF, 0xFF, 0xFF, 0x3F, 0x7F, 0xFF,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};

// clang-format on

const uint8_t *tk2_v1_save_record_sizes() { return g_record_sizes; }

// Null covers both a number out of range and a database without a mask. The variants for
// particular creatures, containers, miscellaneous items and missiles have getters of their own, so
// the caller has to choose those itself.
const uint8_t *tk2_v1_save_record_mask_for_type(int database) {
    if (database < 0 || database > 15 || g_mask_offsets[database] < 0) return nullptr;
    return g_vsgame + g_mask_offsets[database];
}

const uint8_t *tk2_v1_save_record_mask_creature_ai_spec() { return g_vsgame + 44; }
const uint8_t *tk2_v1_save_record_mask_container_map() { return g_vsgame + 84; }
const uint8_t *tk2_v1_save_record_mask_misc_default() { return g_vsgame + 92; }
const uint8_t *tk2_v1_save_record_mask_misc_moneybox() { return g_vsgame + 96; }
const uint8_t *tk2_v1_save_record_mask_type_0e_nested() { return g_vsgame + 112; }

const uint8_t *tk2_v1_save_vsgame_raw(size_t *out_length) {
    if (out_length) *out_length = TK2_SAVE_VSGAME_BYTES;
    return g_vsgame;
}

const uint8_t *tk2_v1_save_mask_savegame_buffer() { return g_savegame_buffer_mask; }
const uint8_t *tk2_v1_save_mask_hero() { return g_hero_mask; }
const uint8_t *tk2_v1_save_mask_save_state() { return g_save_state_mask; }
const uint8_t *tk2_v1_save_mask_timer() { return g_vsgame; }
const uint8_t *tk2_v1_save_timers_suppress_mask() { return tk2_v1_save_timer_mask; }

// Reads the same two bytes as the low part of the tick. In a free slot they hold the index of the
// next free slot, or -1.
int16_t tk2_v1_save_timer_get_dataw(const uint8_t *timer) {
    return timer ? (int16_t)gk_le16(timer) : 0;
}
uint8_t tk2_v1_save_timer_get_map(const uint8_t *timer) { return timer ? timer[3] : 0; }
// The tick takes three bytes, low byte first, and leaves out byte 3, the map: 0x34, 0x12, 0x01
// give 0x11234.
uint32_t tk2_v1_save_timer_get_ticks(const uint8_t *timer) {
    return timer ? gk_le16(timer) | (uint32_t)timer[2] << 16 : 0;
}
uint8_t tk2_v1_save_timer_get_type(const uint8_t *timer) { return timer ? timer[4] : 0; }
uint8_t tk2_v1_save_timer_get_actor(const uint8_t *timer) { return timer ? timer[5] : 0; }
int16_t tk2_v1_save_timer_get_a(const uint8_t *timer) {
    return timer ? (int16_t)gk_le16(timer + 6) : 0;
}
int16_t tk2_v1_save_timer_get_b(const uint8_t *timer) {
    return timer ? (int16_t)gk_le16(timer + 8) : 0;
}
// Type 0 marks a free slot, and a null timer counts as free too.
int tk2_v1_save_timer_is_no_type(const uint8_t *timer) { return !timer || timer[4] == 0 ? 1 : 0; }

// Clears the type and nothing more. The slot joins the free list when tk2_v1_save_timer_rearrange
// runs again, and the heap is not updated here.
void tk2_v1_save_timer_clr_type(uint8_t *timer) {
    if (timer) timer[4] = 0;
}

void tk2_v1_save_timer_set_dataw(uint8_t *timer, int16_t value) {
    if (timer) gk_put_le16(timer, (uint16_t)value);
}

void tk2_v1_save_timer_set_b(uint8_t *timer, int16_t value) {
    if (timer) gk_put_le16(timer + 8, (uint16_t)value);
}

// Returns 1 when the first timer goes ahead of the second. The lower tick wins, then the higher
// type, then the higher actor, then the lower slot: at tick 50, type 9 precedes type 3. The slot
// index settles full ties, so the order does not depend on how the heap was built.
int tk2_v1_save_timer_cmp(const uint8_t *timer_a, int index_a, const uint8_t *timer_b,
                          int index_b) {
    const uint32_t ta = tk2_v1_save_timer_get_ticks(timer_a),
                   tb = tk2_v1_save_timer_get_ticks(timer_b);
    if (ta != tb) return ta < tb ? 1 : 0;
    const uint8_t ya = tk2_v1_save_timer_get_type(timer_a),
                  yb = tk2_v1_save_timer_get_type(timer_b);
    if (ya != yb) return ya > yb ? 1 : 0;
    const uint8_t aa = tk2_v1_save_timer_get_actor(timer_a),
                  ab = tk2_v1_save_timer_get_actor(timer_b);
    if (aa != ab) return aa > ab ? 1 : 0;
    return index_a <= index_b ? 1 : 0;
}

namespace {

// Takes slot indexes, not heap positions; they locate the timers and also serve as the
// tie-breaker.
bool before(const uint8_t *timers, uint16_t a, uint16_t b) {
    return tk2_v1_save_timer_cmp(timers + (size_t)a * TK2_SAVE_TIMER_BYTES, a,
                                 timers + (size_t)b * TK2_SAVE_TIMER_BYTES, b) == 1;
}

uint32_t fnv1a(const uint8_t *bytes, size_t n) {
    uint32_t h = gk_fnv1a32(bytes, n);
    // The result is kept away from 0: a hash of 0 is returned as 1.
    return h == 0 ? 1 : h;
}

}  // namespace

// Fills heap with slot indexes and arranges them so that heap[0] is the timer due first. Just the
// parent-before-child rule holds afterwards, not a full sort, and the timers do not move.
void tk2_v1_save_timer_sort(const uint8_t *timers, int count, uint16_t *heap) {
    if (!timers || !heap || count <= 0) return;
    for (int i = 0; i < count; ++i) heap[i] = (uint16_t)i;
    // Leaves need no sifting, so work starts at the last parent: with 7 timers that is position 2.
    // Going backwards ensures that both subtrees are in order before their parent is sifted.
    for (int j = (count - 2) / 2; j >= 0; --j) {
        int at = j;
        for (;;) {
            const int c1 = 2 * at + 1, c2 = 2 * at + 2;
            if (c1 >= count) break;
            int pick = c1;
            if (c2 < count && before(timers, heap[c2], heap[c1])) pick = c2;
            if (!before(timers, heap[pick], heap[at]) || heap[pick] == heap[at]) break;
            const uint16_t t = heap[at];
            heap[at] = heap[pick];
            heap[pick] = t;
            at = pick;
        }
    }
}

// Links the free slots in ascending order through their first two bytes and reports where the used
// part ends. With 5 slots of which 0 and 2 are used, the list is 1, 3, 4, the head is 1 and
// used_end is 3. A full array gives head -1.
void tk2_v1_save_timer_rearrange(uint8_t *timers, int capacity, int *out_used_end,
                                 int *out_free_head) {
    int used_end = 0, head = -1, previous = -1;
    for (int i = 0; timers && i < capacity; ++i) {
        uint8_t *t = timers + (size_t)i * TK2_SAVE_TIMER_BYTES;
        if (t[4] != 0) {
            used_end = i + 1;
            continue;
        }
        if (previous < 0)
            head = i;
        else
            tk2_v1_save_timer_set_dataw(timers + (size_t)previous * TK2_SAVE_TIMER_BYTES,
                                        (int16_t)i);
        // Each free slot is first written as the end of the list; the next free slot found
        // replaces the -1 with its own index.
        tk2_v1_save_timer_set_dataw(t, -1);
        previous = i;
    }
    if (out_used_end) *out_used_end = used_end;
    if (out_free_head) *out_free_head = head;
}

int tk2_v1_save_timer_materialize(Tk2SuppressReader *reader, int count, int capacity,
                                  uint8_t *timers, uint16_t *heap,
                                  Tk2SaveTimerMaterializeReceipt *receipt) {
    Tk2SaveTimerMaterializeReceipt r{};
    // The slots pass through a stack buffer of TK2_SAVE_TIMER_CAPACITY entries, so a larger
    // capacity has to be refused before anything is copied.
    if (!reader || !timers || !heap || count < 0 || capacity > TK2_SAVE_TIMER_CAPACITY ||
        capacity < count) {
        r.bad_arguments = 1;
        if (receipt) *receipt = r;
        return 0;
    }
    uint8_t slots[TK2_SAVE_TIMER_CAPACITY * TK2_SAVE_TIMER_BYTES] = {};
    for (int i = 0; i < count; ++i) {
        // Reading into the buffer keeps timers and heap unchanged if the save ends early; the
        // receipt then tells how many timers were read. The reader itself has moved on by then.
        if (tk2_suppress_reader_read(reader, tk2_v1_save_timer_mask, TK2_SAVE_TIMER_BYTES,
                                     slots + (size_t)i * TK2_SAVE_TIMER_BYTES, 0) != 0) {
            r.read_failed = 1;
            r.count = i;
            if (receipt) *receipt = r;
            return 0;
        }
    }
    for (int i = count; i < capacity; ++i) slots[(size_t)i * TK2_SAVE_TIMER_BYTES + 4] = 0;
    // Copies the full capacity, not just the loaded part, so leftovers in the caller's array are
    // cleared and the slots past count become free.
    std::memcpy(timers, slots, (size_t)capacity * TK2_SAVE_TIMER_BYTES);
    // Must run before the rearrange step, which overwrites the low tick bytes of slots with type 0
    // and would change their place in the heap.
    tk2_v1_save_timer_sort(timers, count, heap);
    tk2_v1_save_timer_rearrange(timers, capacity, &r.used_end, &r.free_head);
    r.ok = 1;
    r.count = count;
    r.free_slots = capacity - count;
    // Taken from the buffer, so the free-list links written into timers do not affect the hash.
    r.hash = fnv1a(slots, (size_t)count * TK2_SAVE_TIMER_BYTES);
    r.done = 1;
    if (receipt) *receipt = r;
    return 1;
}

// Accepts a timer of type 84 with actor 0 and map 0 and records how far away it is. The receipt is
// cleared first, so a refused timer leaves no old values in it.
int tk2_v1_save_timer_weather_owner_receipt(const uint8_t *timer, uint32_t now,
                                            Tk2SaveTimerWeatherReceipt *receipt) {
    if (receipt) *receipt = Tk2SaveTimerWeatherReceipt{};
    if (!timer || !receipt || timer[4] != 84 || timer[5] != 0 || timer[3] != 0) return 0;
    const uint32_t due = tk2_v1_save_timer_get_ticks(timer);
    const int64_t d = (int64_t)due - (int64_t)now;
    if (d >= (int64_t)1 << 31) return 0;
    // Our own seed ("TK2W"): the check only tells receipts apart.
    uint32_t check = 0x544B3257u;
    check = gk_fnv1a32_word(check, due);
    check = gk_fnv1a32_word(check, now);
    if (check == (uint32_t)d) return 0;
    receipt->ok = 1;
    receipt->type = 84;
    receipt->due = due;
    receipt->now = now;
    receipt->difference = (int32_t)d;
    // Due now or overdue: a timer for tick 100 seen at tick 120 has difference -20 and gets the
    // flag.
    receipt->due_flag = d <= 0 ? 1 : 0;
    receipt->check = gk_fnv1a32_word(check, (uint32_t)d);
    return 1;
}

const char *tk2_v1_save_timers_source_evidence() {
    return "tk2 saved timers: the 12-byte timer of the original's timer queue (tick 24 bits, map, "
           "type, actor, "
           "two words); its order (tick, then higher type, higher actor, lower slot); the heap "
           "built by sifting "
           "down from the last parent; timers loaded in slot order after the save state, with the "
           "timer mask";
}
