/*
 * Reads a table of brightness ramps and uses it to darken a colour map. The parser checks the
 * layout and records offsets into the caller's bytes; the boot function feeds it the entry from a
 * profile's graphics. The remap then sends each colour through the index to its ramp position and
 * picks the ramp's colour nearest to the dimmed level.
 */
#include "tk2/view/tk2_v1_interface_action_table.h"

#include <cstring>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

constexpr uint32_t k_action_seed = 0x49374154u;

}  // namespace

int tk2_v1_interface_action_table_from_bytes(const uint8_t *bytes, uint64_t size,
                                             Tk2InterfaceActionTable *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    if (!bytes || size < 1 || size > 0xFFFFFFFFull) return 0;
    const uint32_t ramps = bytes[0];
    if (ramps == 0 || size < (uint64_t)ramps + 1) return 0;
    uint64_t total = 0;
    for (uint32_t k = 0; k < ramps; ++k) {
        // An empty ramp is refused, so length - 1 in the remap cannot wrap.
        if (bytes[1 + k] == 0) return 0;
        total += bytes[1 + k];
    }
    // The layout is a count, one length per ramp, each ramp's levels followed by its colours, then
    // the colour index. Lengths 3 and 4 give ramps at 3 and 9, and the index at 1 + 2 + 2 * 7 =
    // 17.
    const uint64_t index_offset = 1 + (uint64_t)ramps + 2 * total;
    if (size < index_offset) return 0;
    uint32_t offset = 1 + ramps;
    for (uint32_t k = 0; k < ramps; ++k) {
        const uint8_t length = bytes[1 + k];
        out->ramps[k].length = length;
        out->ramps[k].level_offset = offset;
        out->ramps[k].colour_offset = offset + length;
        offset += 2u * length;
    }
    // The table borrows these bytes, so they must outlive it.
    out->data = bytes;
    out->size = (uint32_t)size;
    out->check = tk2_v1_plan_mix_bytes(k_action_seed, bytes, (size_t)size);
    out->ramp_count = ramps;
    out->level_total = (uint32_t)total;
    out->colour_index_offset = (uint32_t)index_offset;
    out->colour_index_size = (uint32_t)(size - index_offset);
    out->valid = 1;
    return 1;
}

int tk2_v1_boot_interface_action_table(const Tk2BootProfile *profile,
                                       Tk2InterfaceActionTable *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    if (!profile || !profile->graphics_owner) return 0;
    uint64_t size = 0;
    const uint8_t *bytes =
        tk2_v1_query_gdat_entry_data_ptr(&profile->graphics_owner->loader, 1, 0, 7, 2, &size);
    return tk2_v1_interface_action_table_from_bytes(bytes, size, out);
}

// Works in place, with darkness held to 0-64. If an entry fails its checks, those before it stay
// remapped.
int tk2_v1_interface_action_table_remap_palette(const Tk2InterfaceActionTable *t, uint8_t *map,
                                                int count, int darkness, int skip_index,
                                                int second_skip_index) {
    if (!t || !t->valid || !t->data || !map || count < 1 || count > 256) return 0;
    // The index needs a ramp and position pair for each of 256 colours. This also makes the size
    // at least 512, so subtracting a ramp length below cannot wrap.
    if (t->colour_index_size < 512 ||
        (uint64_t)t->colour_index_offset + t->colour_index_size > t->size)
        return 0;
    if (darkness > 64) darkness = 64;
    if (darkness < 0) darkness = 0;
    const uint8_t *index = t->data + t->colour_index_offset;
    for (int i = 0; i < count; ++i) {
        if (i == skip_index || i == second_skip_index) continue;
        const uint8_t c = map[i];
        const uint32_t r = index[2 * c], p = index[2 * c + 1];
        if (r >= t->ramp_count) return 0;
        const Tk2ActionRamp &ramp = t->ramps[r];
        const uint32_t length = ramp.length;
        if (p >= length) return 0;
        if (ramp.level_offset > t->size - length || ramp.colour_offset > t->size - length) return 0;
        const uint8_t *level = t->data + ramp.level_offset;
        const uint8_t *colour = t->data + ramp.colour_offset;
        // Level 40 at darkness 32 gives 32 * 40 >> 6 = 20. Between levels 18 and 30 that picks 18;
        // a tie keeps the lower position.
        const int target = ((64 - darkness) * level[p]) >> 6;
        // Without a bracketing pair (a target below the first level) the
        // last position is taken, as the original does.
        uint32_t chosen = length - 1;
        for (uint32_t k = 0; k + 1 < length; ++k) {
            if (level[k] <= target && target <= level[k + 1]) {
                chosen = (level[k + 1] - target < target - level[k]) ? k + 1 : k;
                break;
            }
        }
        map[i] = colour[chosen];
    }
    return 1;
}
