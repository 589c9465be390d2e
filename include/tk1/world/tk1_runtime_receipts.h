// The ring of runtime event receipts: what the combat rules record for the
// game view's event log. The ring keeps the last 128; a reader holds a
// cursor (the last sequence number it saw) and learns how many it missed
// when the ring moved past it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_world.h"

// Receipt types.
enum : uint32_t {
    TK1_RECEIPT_PLAYER_ATTACK = 1,
    TK1_RECEIPT_MONSTER_MOVED = 2,
    TK1_RECEIPT_MONSTER_ATTACK = 3,
    TK1_RECEIPT_CHAMPION_DAMAGED = 4,
    TK1_RECEIPT_MONSTER_PROJECTILE_LAUNCH = 5,
};

// Appends a copy of the receipt; its sequence number becomes the published
// count and its tick the world tick. When the ring is full the oldest
// receipt is overwritten and counted. Nothing for a missing argument.
void TK1_RuntimeEventReceiptPublish_Compat(Tk1World *world, const Tk1RuntimeEventReceipt *receipt);

// Copies the receipts published after *cursor, oldest first, at most
// `capacity` of them, and moves the cursor to the last sequence examined.
// *missed (when given) counts the sequences after the cursor that the ring
// no longer holds. Returns the number copied; 0 for a missing world or
// cursor, or a missing array with a non-zero capacity.
size_t TK1_RuntimeEventReceiptsSince_Compat(const Tk1World *world, uint64_t *cursor,
                                            Tk1RuntimeEventReceipt *out, size_t capacity,
                                            uint64_t *missed);
