// Feeds arbitrary bytes to title C's pointer routing: as the FM Towns mouse
// table (with a digest that checks, so every entry is walked) and points
// through its router and accessors; as a Macintosh resource fork, and as
// the data and zero runs of its inventory table, through the inventory
// lookup; and as points and button masks through every view's hit test
// and the PC router. A route must answer within its own flags and a slot
// within 4-29.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/ui/tk2_v1_mac_inventory_slots.h"
#include "tk2/ui/tk2_v1_pointer_router.h"
#include "tk2/ui/tk2_v1_touchclick_zones.h"

namespace {

int16_t word(const uint8_t *p) { return (int16_t)gk_le16(p); }

void check_route(int rc, const Tk2PointerRoute &r) {
    if (rc != r.routed || r.routed + r.refused + r.missed != 1) std::abort();
}

int everywhere(void *, int rect, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    *x = (rect & 7) * 40;
    *y = 0;
    *w = 40 + (rect & 31);
    *h = 200;
    return rect != 0;
}

void check_slot(int rc, int slot) {
    if (rc ? (slot < 4 || slot > 29) : slot != -1) std::abort();
}

void mouse_table(const uint8_t *data, size_t size) {
    static Tk2BootProfile *profile = new Tk2BootProfile{};
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *fm = d->tk2_pairs[3][0], *wendm = d->tk2_fmtowns_wendm_md5;
    if (!fm || !wendm) return;
    std::memset(profile->mouse_table, 0, sizeof profile->mouse_table);
    std::memcpy(profile->mouse_table, data, size < sizeof profile->mouse_table ? size : sizeof profile->mouse_table);
    std::snprintf(profile->graphics_md5, 33, "%s", fm);
    std::snprintf(profile->game_program_md5, 33, "%s", wendm);
    profile->mouse_table_anchor = 1;
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : profile->mouse_table) h = gk_fnv1a32_byte(h, b);
    profile->mouse_table_digest = h ? h : 1;
    // No graphics owner here: the owner is made by hand so the walk runs;
    // every rect lookup fails and nothing may be routed.
    Tk2DungeonInputOwner owner{1, 1, {}, 0x1234, profile};
    std::snprintf(owner.graphics_md5, 33, "%s", fm);
    const uint8_t *p = size >= 1600 ? data + 1584 : data;
    for (int i = 0; i + 5 < 16 && size >= 1600; i += 5) {
        const int x = word(p + i), y = word(p + i + 2), mask = p[i + 4];
        Tk2PointerRoute r{};
        const int rc = tk2_v1_dungeon_input_owner_route(&owner, x, y, mask, nullptr, nullptr, &r);
        check_route(rc, r);
        if (rc) std::abort();
        Tk2FmtownsRouteContext c{};
        if (tk2_v1_dungeon_input_owner_fmtowns_route_context(&owner, 1 + (mask & 3), x, y, mask, &c))
            std::abort();
    }
    const int count = tk2_v1_dungeon_input_owner_fmtowns_candidate_count(&owner);
    for (int i = 0; i < count; ++i) {
        Tk2TouchClickZone z{};
        const int n = tk2_v1_dungeon_input_owner_fmtowns_candidate_context_count(&owner, i);
        for (int k = 0; k <= n; ++k)
            if (tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(&owner, i, k, &z) != (k < n))
                std::abort();
    }
}

void mac_inventory(const uint8_t *data, size_t size) {
    int slot = 0;
    check_slot(tk2_v1_mac_inventory_slot_in_fork(data, size, 60, 100, everywhere, nullptr, &slot), slot);
    // Halves as the data and the zero runs; then the bytes as an expansion.
    std::vector<uint8_t> out(TK2_MAC_DATA_EXPANDED_SIZE);
    const size_t half = size / 4 * 2;
    if (tk2_v1_mac_expand_data(data, half, data + half, (size - half) & ~(size_t)1, out.data()))
        check_slot(tk2_v1_mac_inventory_slot_in_expansion(out.data(), 60, 100, everywhere, nullptr, &slot),
                   slot);
    std::fill(out.begin(), out.end(), 0);
    const size_t at = 19960;
    std::memcpy(out.data() + at, data, size < out.size() - at ? size : out.size() - at);
    const uint8_t mark[4] = {0x80, 0x00, 0x00, 0x17};
    std::memcpy(out.data() + at + 2538, mark, 4);
    out[at + 2156] = 0;
    out[at + 2157] = 55;
    check_slot(tk2_v1_mac_inventory_slot_in_expansion(out.data(), data[0], 100, everywhere, nullptr, &slot), slot);
}

void zones(const uint8_t *data, size_t size) {
    Tk2DungeonInputOwner pc{};
    const char *md5 = M12_Catalogue_Digests()->tk2_pairs[0][0];
    tk2_v1_dungeon_input_owner_init(&pc, md5);
    for (size_t i = 0; i + 6 <= size && i < 600; i += 6) {
        const int view = (int8_t)data[i], mask = data[i + 1];
        const int x = word(data + i + 2), y = word(data + i + 4);
        Tk2TouchClickZone z{};
        if (TK2_TOUCHCLICK_Compat_HitTestInView(view, x, y, mask, &z)) {
            if (z.view != view || !(z.button_mask & mask) || x < z.x || x >= z.x + z.width || y < z.y ||
                y >= z.y + z.height)
                std::abort();
        }
        Tk2PointerRoute r{};
        check_route(tk2_v1_dungeon_input_owner_route_pc_view(&pc, view, x, y, mask, nullptr, nullptr, &r), r);
        Tk2AnchorRect a{};
        tk2_v1_boot_blit_anchor(view, x, y, (int8_t)data[i + 1], (int8_t)data[i + 5], &a);
        if (TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(x, y, mask, view, &z) &&
            TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(x, y, mask) <= view)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    switch (data[0] % 3) {
    case 0: mouse_table(data + 1, size - 1); break;
    case 1: mac_inventory(data + 1, size - 1); break;
    default: zones(data + 1, size - 1); break;
    }
    return 0;
}
