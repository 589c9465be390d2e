/*
 * Finds which inventory slot lies under a point, using a click table stored in a Macintosh
 * resource fork. The fork entry point fetches four resources by exact size, compares marks in the
 * two code resources, unpacks DATA and ZERO into a heap buffer and hands that to the search, which
 * walks six-byte entries at a fixed offset. Rectangles come from the caller's lookup, so the
 * entries supply just their numbers.
 */
#include "tk2/ui/tk2_v1_mac_inventory_slots.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/tk2_mac_resource.h"

namespace {

constexpr uint32_t k_code8_size = 14578, k_code10_size = 22454;
constexpr uint32_t k_data_size = 19300, k_zero_size = 2100;
constexpr uint32_t k_table = 19960, k_entry_limit = 64;
constexpr uint8_t k_code8_word[4] = {0x0C, 0x47, 0x00, 0x14};
constexpr uint8_t k_code10_word[4] = {0x70, 0xF8, 0xD0, 0x47};
constexpr uint8_t k_table_mark[4] = {0x80, 0x00, 0x00, 0x17};

bool resource(const uint8_t *fork, size_t size, const char *type, uint16_t id, uint32_t want,
              const uint8_t **out) {
    uint32_t got = 0;
    return tk2_v1_mac_resource_find(fork, size, type, id, out, &got, nullptr) == 0 && got == want;
}

}  // namespace

int tk2_v1_mac_expand_data(const uint8_t *data, size_t data_size, const uint8_t *zero,
                           size_t zero_size, uint8_t *out) {
    if (!data || !zero || !out || data_size % 2 || zero_size % 2) return 0;
    size_t d = 0, z = 0, o = 0;
    while (d < data_size) {
        if (TK2_MAC_DATA_EXPANDED_SIZE - o < 2) return 0;
        out[o++] = data[d++];
        out[o++] = data[d++];
        // The zero pair is kept and a run is added after it: data 00 05 00 00 with a run word of 4
        // gives 00 05 and then six zero bytes.
        if (out[o - 2] != 0 || out[o - 1] != 0) continue;
        if (zero_size - z < 2) return 0;  // the zero runs ran out early
        const uint16_t count = gk_be16(zero + z);
        z += 2;
        if (count > TK2_MAC_DATA_EXPANDED_SIZE - o) return 0;
        std::memset(out + o, 0, count);
        o += count;
    }
    // Both inputs must end exactly when the buffer is full; a leftover run means the two do not
    // belong together.
    return o == TK2_MAC_DATA_EXPANDED_SIZE && z == zero_size;
}

int tk2_v1_mac_inventory_slot_in_expansion(const uint8_t *e, int x, int y, Tk2MacRectLookup lookup,
                                           void *lookup_data, int *slot) {
    if (slot) *slot = -1;
    if (!e || !lookup || std::memcmp(e + k_table + 2538, k_table_mark, 4) != 0 ||
        gk_be16(e + k_table + 2156) != 55)
        return 0;
    for (uint32_t i = 0; i < k_entry_limit; ++i) {
        const uint8_t *b = e + k_table + 6 * i;
        if (b[5] & 2) {
            int32_t rx, ry, rw, rh;
            const int rect = (b[2] & 0x3F) * 256 + b[3];
            if (lookup(lookup_data, rect, &rx, &ry, &rw, &rh) && rw > 0 && rh > 0 && x >= rx &&
                x - rx < rw && y >= ry && y - ry < rh) {
                // The first entry under the point decides, slot or not.
                const int v = (b[0] & 7) * 256 + b[1];
                if (v < 32 || v > 57) return 0;
                // Values 32 to 57 become slots 4 to 29.
                if (slot) *slot = v - 28;
                return 1;
            }
        }
        // The entry with this end bit is itself tested before the walk stops.
        if (b[0] & 0x80) break;
    }
    return 0;
}

int tk2_v1_mac_inventory_slot_in_fork(const uint8_t *fork, size_t size, int x, int y,
                                      Tk2MacRectLookup lookup, void *lookup_data, int *slot) {
    if (slot) *slot = -1;
    if (!fork || !lookup) return 0;
    const uint8_t *code8, *code10, *data, *zero;
    if (!resource(fork, size, "CODE", 8, k_code8_size, &code8) ||
        !resource(fork, size, "CODE", 10, k_code10_size, &code10) ||
        !resource(fork, size, "DATA", 0, k_data_size, &data) ||
        !resource(fork, size, "ZERO", 0, k_zero_size, &zero))
        return 0;
    if (std::memcmp(code8 + 6872, k_code8_word, 4) != 0 ||
        std::memcmp(code10 + 7822, k_code10_word, 4) != 0)
        return 0;
    uint8_t *e = (uint8_t *)std::malloc(TK2_MAC_DATA_EXPANDED_SIZE);
    if (!e) return 0;
    // When expansion fails, && skips the search and slot is still -1; the buffer is freed on
    // either result.
    const int found = tk2_v1_mac_expand_data(data, k_data_size, zero, k_zero_size, e) &&
                      tk2_v1_mac_inventory_slot_in_expansion(e, x, y, lookup, lookup_data, slot);
    std::free(e);
    return found;
}
