#include "tk2_v1_runtime_ornament_plan.h"

#include <cstring>

#include "tk2_v1_boot_profile.h"
#include "tk2_v1_gdat.h"
#include "tk2_v1_gdat_image.h"
#include "tk2_v1_image_metadata.h"
#include "tk2_v1_interface_rects.h"
#include "tk2_v1_view_cells.h"
#include "tk2_v1_viewport.h"

namespace {

constexpr int kStretchByClass[4] = {96, 64, 43, 28};
constexpr uint32_t kFnvBasis = 0x811C9DC5u, kFnvPrime = 16777619u;

// Squares 0-2 are the farthest row (class 3), 9-11 the party's (class 0);
// in each row the centre comes first, then the left, then the right side.
int distance_class(int square) { return 3 - square / 3; }
int row_place(int square) { return square % 3; }  // 0 centre, 1 left, 2 right

bool has_image(const Tk2GdatLoader *l, int image, int field) {
    Tk2ImageMetadata m{};
    return field >= 0 && field <= 255 && tk2_v1_asset_load_image_metadata(l, 9, image, field, &m) == 1;
}

int ceil_div(int64_t a, int64_t b) { return (int)((a + b - 1) / b); }

struct Placed {
    int32_t dst[4], src[4];
};

// Scales a picture of W x H for the square, places it at the rect and
// keeps the part left visible: 0 placed, else the code of what failed
// (`small` below a pixel or no blit rect, `outside` nothing of the image
// visible).
int place_picture(const uint8_t *table, uint64_t table_size, int big_endian, int rect, int anchor, int square,
                  int W, int H, int x_offset, int y_offset, bool mirrored, int small, int outside, Placed *out) {
    const int hs = tk2_runtime_ornament_stretch(square, 1), vs = tk2_runtime_ornament_stretch(square, 0);
    const int SW = tk2_runtime_ornament_scaled_size(W, hs), SH = tk2_runtime_ornament_scaled_size(H, vs);
    if (W <= 0 || H <= 0 || !SW || !SH) return small;
    const int xo = tk2_v1_viewport_calc_stretched_size(x_offset, hs);
    const int yo = tk2_v1_viewport_calc_stretched_size(y_offset, vs);
    Tk2OrnamentBlitRect b{};
    if (!table || tk2_v1_wall_ornament_query_blit_rect_with_offset(table, table_size, (uint16_t)rect, big_endian,
                                                                   anchor, SW, SH, mirrored ? -xo : xo, yo,
                                                                   &b) != 1 ||
        b.width <= 0 || b.height <= 0)
        return small;
    const int x0 = (int)((int64_t)b.src_x * W / SW), y0 = (int)((int64_t)b.src_y * H / SH);
    const int x1 = ceil_div((int64_t)(b.src_x + b.width) * W, SW);
    const int y1 = ceil_div((int64_t)(b.src_y + b.height) * H, SH);
    if (x1 > W || y1 > H || x0 >= x1 || y0 >= y1) return outside;
    *out = Placed{{b.x, b.y, b.width, b.height}, {mirrored ? W - x1 : x0, y0, x1 - x0, y1 - y0}};
    return 0;
}

}  // namespace

int tk2_runtime_ornament_stretch(int square, int horizontal) {
    if (square < 0 || square > 11) return 0;
    if (horizontal && (square == 4 || square == 5)) return 114;
    if (horizontal && (square == 1 || square == 2)) return 76;
    return kStretchByClass[distance_class(square)];
}

int tk2_runtime_ornament_scaled_size(int size, int stretch) {
    const int64_t raw = (int64_t)(stretch >> 1) + (int64_t)stretch * size;
    return raw < 64 ? 0 : (int)(raw >> 6);
}

int tk2_runtime_build_wall_ornament_plan(Tk2Viewport *v, const Tk2BootProfile *p, Tk2WallOrnamentPlan *plan,
                                         Tk2OrnamentPlanStatus *status) {
    Tk2OrnamentPlanStatus st{};
    st.square = 255;
    Tk2WallOrnamentPlan built{};
    auto stop = [&](int code, int square, int image, int field, uint32_t detail) {
        st = {code, (uint8_t)square, (uint8_t)image, (uint8_t)field, detail};
        if (plan) *plan = Tk2WallOrnamentPlan{};
        if (status) *status = st;
        if (v) tk2_v1_viewport_set_wall_ornament_material_plan(v, nullptr);
        return 0;
    };
    if (!v || !plan || !p || !p->dungeon || !v->loader || v->outdoor) return stop(9, 255, 0, 0, 0);
    const Tk2GdatLoader *l = v->loader;
    uint64_t table_size = 0;
    const uint8_t *table = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, &table_size);
    uint32_t h = kFnvBasis;
    for (int i = 0; i < TK2_VIEW_SQUARES && i < 12; ++i) {
        Tk2ViewSquare &q = v->squares[i];
        const int image = q.ornament_class, set = q.ornament_number;
        if (q.kind != 1 || !image) continue;
        if (!q.ornament_rect_number || !set || built.count >= 12) return stop(1, i, image, 0, 0);
        const int place = row_place(i);
        int field = set;
        bool mirrored = false;
        if (place == 1) {
            field = set - 1;
        } else if (place == 2) {
            if (set < 255 && has_image(l, image, set + 1)) {
                field = set + 1;
            } else if (set == 255) {
                return stop(3, i, image, set, 0);
            } else {
                // The right side without its own picture is the left side's
                // picture turned round.
                field = set - 1;
                mirrored = true;
            }
        }
        Tk2WallOrnamentReceipt rc{};
        if (tk2_v1_wall_ornament_material_receipt(l, image, field, &rc) != 1) {
            if (has_image(l, image, field)) return stop(3, i, image, field, rc.failure);
            st = {11, (uint8_t)i, (uint8_t)image, (uint8_t)field, rc.failure};
            q.ornament_missing = 1;
            continue;
        }
        Tk2GdatImageSummary summary{};
        if (tk2_v1_query_gdat_summary_image_receipt(l, 9, image, field, &summary) != 1 || !summary.found)
            return stop(10, i, image, field, 0);
        if (place == 0) {
            // Walls seen straight ahead alternate their turn with the square
            // and the map's parity, as the original does.
            const int parity = v->facing + v->party_x + v->party_y + v->map_origin_x + v->map_origin_y + v->flip_seed;
            mirrored = ((~image ^ parity) & 1) != 0;
        }
        // The high byte of the ornament's placement word, when it has one,
        // anchors it in place of its rect's own type.
        const int anchor = q.ornament_frame ? q.ornament_frame : -1;
        const int rect = (uint16_t)q.ornament_rect_number;
        Placed at{};
        if (const int code = place_picture(table, table_size, l->big_endian, rect, anchor, i, rc.width, rc.height,
                                           rc.metadata.x_offset, rc.metadata.y_offset, mirrored, 4, 5, &at))
            return stop(code, i, image, field, 0);
        // An inset (image field 15) goes over the ornament, placed the same way.
        Tk2WallOrnamentReceipt inset{};
        Tk2GdatImageSummary inset_summary{};
        bool has_inset = false;
        Placed inset_at{};
        if (has_image(l, image, 15)) {
            if (tk2_v1_wall_ornament_material_receipt(l, image, 15, &inset) != 1 ||
                tk2_v1_query_gdat_summary_image_receipt(l, 9, image, 15, &inset_summary) != 1 || !inset_summary.found)
                return stop(6, i, image, 15, inset.failure);
            if (const int code = place_picture(table, table_size, l->big_endian, rect, anchor, i, inset.width,
                                               inset.height, inset.metadata.x_offset, inset.metadata.y_offset,
                                               mirrored, 7, 8, &inset_at))
                return stop(code, i, image, 15, 0);
            has_inset = true;
        }
        Tk2WallOrnamentEntry &e = built.entries[built.count++];
        e = Tk2WallOrnamentEntry{};
        e.square = (uint32_t)i;
        e.graphic = -(0x1300000 + image);
        e.image = (uint8_t)field;
        e.colour_key = 0;
        std::memcpy(e.dst, at.dst, sizeof e.dst);
        std::memcpy(e.src, at.src, sizeof e.src);
        e.flip = mirrored ? 1 : 0;
        h = (h ^ (rc.check + ((uint32_t)i << 24) + summary.check + (uint32_t)rect)) * kFnvPrime;
        if (has_inset) {
            e.second_present = 1;
            e.second_image = 15;
            e.second_colour_key = 0;
            std::memcpy(e.second_dst, inset_at.dst, sizeof e.second_dst);
            std::memcpy(e.second_src, inset_at.src, sizeof e.second_src);
            e.second_flip = e.flip;
            h = (h ^ (inset.check + ((uint32_t)i << 24) + inset_summary.check + (uint32_t)rect)) * kFnvPrime;
        }
    }
    if (built.count == 0) {
        if (!st.code) st = {9, 255, 0, 0, 0};
        *plan = Tk2WallOrnamentPlan{};
        if (status) *status = st;
        tk2_v1_viewport_set_wall_ornament_material_plan(v, nullptr);
        return 0;
    }
    built.valid = h != 0;
    *plan = built;
    if (status) *status = st;
    tk2_v1_viewport_set_wall_ornament_material_plan(v, plan);
    return 1;
}
