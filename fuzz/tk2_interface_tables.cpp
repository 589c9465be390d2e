// Feeds arbitrary bytes to title C's interface rect table and action table
// readers: every placement walk, the row readers of both byte orders, the
// HUD expansion, and the darkening of a colour map. The input starts with
// the query parameters, then the split point between the two tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gk_bytes.h"
#include "tk2_v1_interface_action_table.h"
#include "tk2_v1_interface_rects.h"

namespace {

void check_rect(int ok, const Tk2BlitRect &r) {
    if (ok && (r.width <= 0 || r.height <= 0)) std::abort();
    if (!ok && (r.x || r.y || r.width || r.height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 12) return 0;
    const int rect = gk_le16(data);
    const int w = (int8_t)data[2], h = (int8_t)data[3];
    const int xo = (int8_t)data[4], yo = (int8_t)data[5];
    const int override_type = (int8_t)data[6];
    const int darkness = data[7];
    const int skip = (int8_t)data[8];
    const size_t split = 12 + (gk_le16(data + 9) % (size - 11));
    const uint8_t *table = data + 12;
    const size_t table_size = split - 12;
    const uint8_t *action = data + split;
    const size_t action_size = size - split;

    // Copies of exactly the given sizes, so a read past either shows.
    uint8_t *t = static_cast<uint8_t *>(std::malloc(table_size ? table_size : 1));
    uint8_t *a = static_cast<uint8_t *>(std::malloc(action_size ? action_size : 1));
    if (!t || !a) {
        std::free(t);
        std::free(a);
        return 0;
    }
    std::memcpy(t, table, table_size);
    std::memcpy(a, action, action_size);

    for (int big = 0; big < 2; ++big) {
        Tk2RectRow row;
        tk2_v1_decode_raw4_rect(t, table_size, rect, big, &row);
        tk2_v1_door_decode_raw4_rect(t, table_size, rect, big, &row);
        const uint8_t *found = tk2_v1_find_raw4_row(t, table_size, rect, big);
        if (found && (found < t || found + 8 > t + table_size)) std::abort();
        Tk2BlitRect r;
        int sx = 0, sy = 0;
        check_rect(tk2_v1_query_raw4_blit_rect(t, table_size, rect, w, h, xo, yo, data[11] & 1,
                                               override_type, big, &r, &sx, &sy),
                   r);
        const int wall = tk2_v1_query_raw4_wall_blit_rect(t, table_size, rect, big, w, h, xo, yo,
                                                          &r, &sx, &sy);
        check_rect(wall, r);
        if (wall && (sx + r.width > w || sy + r.height > h)) std::abort();
    }
    Tk2RectRow row;
    tk2_v1_boot_query_compressed_rect(t, table_size, rect, &row);
    int x, y, ew, eh;
    if (tk2_v1_boot_expand_hud_rect(t, table_size, rect, &x, &y, &ew, &eh) && (ew < 1 || eh < 1))
        std::abort();
    Tk2BlitRect r;
    check_rect(tk2_v1_boot_query_blit_text_rect(t, table_size, rect, w, h, &r), r);

    Tk2InterfaceActionTable at;
    if (tk2_v1_interface_action_table_from_bytes(a, action_size, &at)) {
        uint8_t map[256];
        for (int i = 0; i < 256; ++i) map[i] = (uint8_t)(i * 7 + data[11]);
        tk2_v1_interface_action_table_remap_palette(&at, map, 1 + data[10], darkness, skip, -1);
    }
    std::free(t);
    std::free(a);
    return 0;
}
