// Feeds arbitrary bytes to title C's interface rect table and action table
// readers: every placement walk, the row readers of both byte orders, the
// HUD expansion, and the darkening of a colour map. The input starts with
// the query parameters, then the split point between the two tables. The
// same bytes, cut at 0xFF 0xFF pairs, also make a small graphics file (rect
// table, action table, a graphics set's words, floor, ceiling, wall images
// and translation tables) over which the scene and wall plans are built,
// lit and freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_interface_action_table.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

// Keys of the graphics file, entry i + 1 holding piece i; type 11 records
// take their value from the piece's first two bytes.
const uint8_t kKeys[][4] = {{1, 0, 4, 0},   {1, 0, 7, 2},   {8, 3, 11, 100}, {8, 3, 11, 101},
                            {8, 3, 11, 109}, {8, 3, 11, 112}, {8, 3, 1, 0},   {8, 3, 1, 1},
                            {8, 3, 7, 0},    {8, 3, 7, 10},  {8, 3, 1, 35},  {8, 3, 1, 50},
                            {8, 3, 1, 187}};
constexpr int kPieces = sizeof kKeys / sizeof kKeys[0];

void plans_from(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> file(1048576, 0);  // big-endian version 5 from 1 MiB
    std::vector<std::vector<uint8_t>> pieces(kPieces);
    int piece = 0;
    for (size_t i = 0; i < size && piece < kPieces; i++) {
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
            piece++;
            i++;
            continue;
        }
        if (pieces[piece].size() < 4000) pieces[piece].push_back(data[i]);
    }
    std::vector<uint8_t> index = {0x80, 0x01, 0, kPieces, 0, 5, 'T', 1, 'I', 1, 'D', 1, 'S', 1, 'P', 2};
    for (int i = 0; i < kPieces; i++) {
        index.insert(index.end(), kKeys[i], kKeys[i] + 4);
        const bool inline_word = kKeys[i][2] == 11;
        const uint16_t word =
            inline_word ? (uint16_t)(pieces[i].size() >= 2 ? pieces[i][0] << 8 | pieces[i][1] : 0)
                        : (uint16_t)(i + 1);
        index.push_back((uint8_t)(word >> 8));
        index.push_back((uint8_t)word);
    }
    std::vector<uint8_t> out;
    auto put16 = [&](uint16_t v) {
        out.push_back((uint8_t)(v >> 8));
        out.push_back((uint8_t)v);
    };
    put16(0x8005);
    put16((uint16_t)(kPieces + 2));  // the last entry takes the rest of the file
    out.push_back(0), out.push_back(0), put16((uint16_t)index.size());
    for (int i = 0; i < kPieces; i++) put16((uint16_t)pieces[i].size());
    put16(0);
    out.insert(out.end(), index.begin(), index.end());
    for (const auto &p : pieces) out.insert(out.end(), p.begin(), p.end());
    if (out.size() > file.size()) return;
    std::memcpy(file.data(), out.data(), out.size());
    Tk2Graphics owner{};
    if (tk2_v1_asset_loader_init(&owner.loader, file.data(), file.size()) == 0) {
        Tk2BootProfile profile{};
        profile.graphics_owner = &owner;
        profile.edition = data[0] & 7;
        Tk2ScenePlan scene;
        if (tk2_v1_boot_gdat_scene_m11_command_plan(&profile, 3, &scene)) {
            if (!scene.plan_hash || !tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(&scene))
                std::abort();
            tk2_v1_boot_gdat_scene_m11_apply_light_palette(&profile, data[0] & 8, data[0] >> 2,
                                                           0x1234, &scene);
            Tk2SceneLightReceipt light;
            tk2_v1_gdat_scene_light_m11_receipt(&scene, &light);
        }
        tk2_v1_gdat_scene_m11_command_plan_free(&scene);
        for (int flip = 0; flip < 2; ++flip) {
            Tk2WallPlan wall;
            if (tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(&profile, 3, data[0] & 16, flip,
                                                                 &wall) &&
                (wall.command_count < 1 || wall.command_count > TK2_WALL_PLAN_COMMANDS))
                std::abort();
            tk2_v1_gdat_wall_m11_command_plan_free(&wall);
        }
    }
    tk2_v1_asset_loader_free(&owner.loader);
    std::memset(file.data(), 0, out.size());
}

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
    plans_from(data, size);
    return 0;
}
