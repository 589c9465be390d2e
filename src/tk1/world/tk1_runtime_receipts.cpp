/*
 * Keeps a fixed ring of event receipts in the world and lets readers poll it with a cursor of
 * their own. Publishing numbers the receipts from 1 and, once the ring is full, writes over the
 * oldest; reading copies those newer than the cursor, reports how many were lost in between and
 * moves the cursor on.
 */
#include "tk1/world/tk1_runtime_receipts.h"

void TK1_RuntimeEventReceiptPublish_Compat(Tk1World *world, const Tk1RuntimeEventReceipt *receipt) {
    if (!world || !receipt) return;
    Tk1RuntimeEventReceiptRing &ring = world->receipts;
    const uint64_t s = ring.published;
    ring.published = s + 1;
    if (ring.held >= TK1_RUNTIME_RECEIPT_CAPACITY)
        ++ring.overwritten;
    else
        ++ring.held;
    Tk1RuntimeEventReceipt &slot = ring.slots[s % TK1_RUNTIME_RECEIPT_CAPACITY];
    slot = *receipt;
    slot.sequence = s + 1;
    slot.tick = world->tick;
}

size_t TK1_RuntimeEventReceiptsSince_Compat(const Tk1World *world, uint64_t *cursor,
                                            Tk1RuntimeEventReceipt *out, size_t capacity,
                                            uint64_t *missed) {
    if (missed) *missed = 0;
    if (!world || !cursor || (!out && capacity != 0)) return 0;
    const Tk1RuntimeEventReceiptRing &ring = world->receipts;
    const uint64_t newest = ring.published;
    // A corrupt held count above the ring's size cannot name more slots
    // than there are.
    const uint64_t capacity_held = TK1_RUNTIME_RECEIPT_CAPACITY;
    const uint64_t held = ring.held > capacity_held ? capacity_held : ring.held;
    // With 10 published and 4 held, oldest_held is 6: a cursor at 2 has lost receipts 3 to 6, so 4
    // are counted and reading resumes with 7.
    const uint64_t oldest_held = newest >= held ? newest - held : 0;
    uint64_t lost = 0;
    uint64_t last = *cursor;
    if (last < oldest_held) {
        lost = oldest_held - last;
        last = oldest_held;
    }
    size_t copied = 0;
    while (last < newest && copied < capacity) {
        const uint64_t s = last + 1;
        last = s;
        const Tk1RuntimeEventReceipt &slot = ring.slots[(s - 1) % TK1_RUNTIME_RECEIPT_CAPACITY];
        if (slot.sequence != s) {
            ++lost;
            continue;
        }
        out[copied++] = slot;
    }
    *cursor = last;
    if (missed) *missed = lost;
    return copied;
}
