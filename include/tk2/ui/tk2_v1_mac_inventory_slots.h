// The Macintosh edition's inventory slot table, read from its resource fork
// on every press: two code words that say the program is the one whose
// table this is, the initialised data expanded from "DATA" 0 with the zero
// runs of "ZERO" 0, and the slot table inside the expansion whose entries
// name an interface rect and the slot it stands for.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t { TK2_MAC_DATA_EXPANDED_SIZE = 26654 };

// Expands `data` into `out` (TK2_MAC_DATA_EXPANDED_SIZE bytes): after each
// copied pair of zero bytes the next big-endian count of `zero` gives that
// many zero bytes. 1 only when every data and zero byte was used and the
// buffer is exactly full; a count that would overflow it, or counts used up
// early, give 0.
int tk2_v1_mac_expand_data(const uint8_t *data, size_t data_size, const uint8_t *zero,
                           size_t zero_size, uint8_t *out);

// Where an interface rect lies on screen; 1 when it is valid and not empty.
typedef int (*Tk2MacRectLookup)(void *data, int rect, int32_t *x, int32_t *y, int32_t *width,
                                int32_t *height);

// The slot table's checks and entry walk over an expansion of
// TK2_MAC_DATA_EXPANDED_SIZE bytes.
int tk2_v1_mac_inventory_slot_in_expansion(const uint8_t *expanded, int x, int y,
                                           Tk2MacRectLookup lookup, void *lookup_data, int *slot);
// 1 with the inventory slot (4-29) whose table entry's rect holds the
// point; 0 with slot -1 when any resource, check or entry says otherwise.
int tk2_v1_mac_inventory_slot_in_fork(const uint8_t *fork, size_t size, int x, int y,
                                      Tk2MacRectLookup lookup, void *lookup_data, int *slot);
