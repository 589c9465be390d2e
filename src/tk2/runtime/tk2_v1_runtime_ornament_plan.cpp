/*
 * Works out where each wall ornament in view is drawn and which part of its picture shows, and
 * hands the finished plan to the viewport. For each wall square the builder picks a picture field,
 * decides on mirroring, scales and clips the picture, and adds an inset or, for a shop's glass, a
 * display with item, name and coin prices. Scaling and clipping go through one shared helper, so
 * layers of one ornament line up. A running hash follows what is placed. Hard failures empty the
 * plan, while a missing picture or a failed shop display only leaves a status code.
 */
#include "tk2/runtime/tk2_v1_runtime_ornament_plan.h"

#include <cstdint>
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_runtime_shop_currency.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_shop.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Sizes in 64ths, indexed by distance class: 96 enlarges the party's own row by half, 64 leaves
// the next row at its natural size, and the two farther rows shrink.
constexpr int kStretchByClass[4] = {96, 64, 43, 28};
constexpr uint32_t kFnvBasis = 0x811C9DC5u;

// Squares 0-2 are the farthest row (class 3), 9-11 the party's (class 0);
// in each row the centre comes first, then the left, then the right side.
int distance_class(int square) { return 3 - square / 3; }
int row_place(int square) { return square % 3; }  // 0 centre, 1 left, 2 right

// The range test lets callers pass a neighbouring field number without checking it first. An
// absent picture and an unreadable one look the same here.
bool has_image(const Tk2GdatLoader *l, int image, int field) {
    Tk2ImageMetadata m{};
    return field >= 0 && field <= 255 && tk2_v1_asset_load_image_metadata(l, 9, image, field, &m) == 1;
}

// Rounds up, for a dividend that is not negative and a positive divisor.
int ceil_div(int64_t a, int64_t b) { return (int)((a + b - 1) / b); }

struct Placed {
    int32_t dst[4], src[4];
};

// Scales a picture of W x H for the square, places it at the rect and
// keeps the part left visible: 0 placed, else the code of what failed
// (`small` below a pixel or no blit rect, `outside` nothing of the image
// visible).
int place_picture(const uint8_t *table, uint64_t table_size, int big_endian, int rect, int anchor,
                  int hs, int vs, int W, int H, int x_offset, int y_offset, bool mirrored,
                  int small, int outside, Placed *out) {
    // A size that scales to nothing must be caught before the divisions below, which use SW and SH
    // as divisors.
    const int SW = tk2_runtime_ornament_scaled_size(W, hs), SH = tk2_runtime_ornament_scaled_size(H, vs);
    if (W <= 0 || H <= 0 || !SW || !SH) return small;
    const int xo = tk2_v1_viewport_calc_stretched_size(x_offset, hs);
    const int yo = tk2_v1_viewport_calc_stretched_size(y_offset, vs);
    Tk2OrnamentBlitRect b{};
    // The offset across changes sign for a mirrored picture, so that its shift from the anchor is
    // turned round as well.
    if (!table || tk2_v1_wall_ornament_query_blit_rect_with_offset(table, table_size, (uint16_t)rect, big_endian,
                                                                   anchor, SW, SH, mirrored ? -xo : xo, yo,
                                                                   &b) != 1 ||
        b.width <= 0 || b.height <= 0)
        return small;
    // The visible part comes back in scaled pixels and is mapped to the stored picture, with the
    // start rounded down and the end up so that partly covered pixels are kept. With W 32 and SW
    // 21, a visible run of 10 from 5 gives x0 = 7 and x1 = 23; mirrored, the source starts at 32 -
    // 23 = 9 instead.
    const int x0 = (int)((int64_t)b.src_x * W / SW), y0 = (int)((int64_t)b.src_y * H / SH);
    const int x1 = ceil_div((int64_t)(b.src_x + b.width) * W, SW);
    const int y1 = ceil_div((int64_t)(b.src_y + b.height) * H, SH);
    if (x1 > W || y1 > H || x0 >= x1 || y0 >= y1) return outside;
    *out = Placed{{b.x, b.y, b.width, b.height}, {mirrored ? W - x1 : x0, y0, x1 - x0, y1 - y0}};
    return 0;
}

// A signed byte pair of an image offset word: high byte across, low down.
int offset_x(int16_t word) { return (int8_t)((uint16_t)word >> 8); }
// Both halves are signed: the word 0xFE05 means 2 to the left and 5 down.
int offset_y(int16_t word) { return (int8_t)((uint16_t)word & 0xFF); }

const uint8_t *rect_table(const Tk2GdatLoader *l, uint64_t *size) {
    return tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 4, 0, size);
}

// The graphics category of the item a stock spec names, and its type.
bool stock_picture(int spec, int *category, int *type) {
    // Only the low 9 bits name the item. The database number is shifted into link position to ask
    // for the category, and 255 means there is none. The outputs are written only on success.
    Tk2ItemSpecResult r{};
    const int db = tk2_v1_wmproject_get_itemdb_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
    const int t = tk2_v1_wmproject_get_itemtype_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
    uint8_t c = 255;
    if (db < 0 || db > 255 || t < 0 || t > 255 ||
        !tk2_v1_wmproject_query_cls1_from_record((uint16_t)(db << 10), &c) || c == 255)
        return false;
    *category = c;
    *type = t;
    return true;
}

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// The square's geometry and map position, worked out by the plan builder and passed on so that the
// shop's pictures are scaled and anchored like the glass itself.
struct ShopCell {
    const Tk2GdatLoader *l;
    int image, square, rect, anchor, hs, vs, map, x, y;
};

// The shop display of a glass ornament's entry: the item on show with its
// pictures and, straight ahead, its name and the coin rows of its buying
// and selling prices. 0 with the entry made a display; else the code why
// it stays a plain ornament (12 no glass and stock pair, 13 its display
// could not be brought up to date, 14 a picture could not be placed, 15 the
// prices ahead cannot be shown in coins).
int bind_shop_display(const Tk2BootProfile *p, const ShopCell &c, Tk2WallOrnamentEntry *e,
                      uint32_t *h) {
    // Works on copies of the entry and the hash and stores them at the very end, so any error code
    // leaves the caller's plain ornament and hash as they were.
    Tk2Runtime &r = g_tk2_runtime;
    Tk2ShopPair pair{};
    if (tk2_runtime_shop_glass_actuator_pair_at(p->dungeon, c.map, c.x, c.y, &pair) != 1) return 12;
    const Tk2ShopContext context{&r.pools, p->dungeon, c.l, &r.party, r.hands.leader_hand_link,
                                 c.map,    c.x,        c.y};
    // The stock item and the glass words are read only after this call, which receives the pair by
    // address.
    if (tk2_runtime_shop_glass_transition(&context, c.image, &pair) != 1) return 13;
    const int spec = pair.stock_item & 0x1FF;
    // Square 6 is the centre of the row just in front of the party, the only place where the name
    // and prices are shown.
    const bool ahead = c.square == 6;
    Tk2WallOrnamentEntry shop = *e;
    uint32_t fold_h = fold(*h, pair.check);
    if (ahead) {
        int category = 0, type = 0;
        Tk2CmdstrNameReceipt name{};
        int16_t offset = 0;
        uint64_t size = 0;
        const uint8_t *rects = rect_table(c.l, &size);
        Tk2WallRectRow row{};
        // The name is optional: if any part of it cannot be found, the display goes on without
        // text.
        if (stock_picture(spec, &category, &type) &&
            tk2_v1_query_gdat_item_name_receipt(c.l, category, type, &name) &&
            name.name_length > 0 && tk2_v1_asset_load_image_offset(c.l, 9, c.image, 242, &offset) &&
            rects && tk2_v1_wall_ornament_rect_table_query(rects, size, 3, &row)) {
            // The offset across is read as 0 to 255, the one down as a signed byte. The sums are
            // range-checked because they are stored in 16 bits.
            const int x = row.x + ((uint16_t)offset >> 8),
                      y = row.y + (int8_t)((uint16_t)offset & 0xFF);
            if (x >= INT16_MIN && x <= INT16_MAX && y >= INT16_MIN && y <= INT16_MAX) {
                shop.text_present = 1;
                shop.text_x = (int16_t)x;
                shop.text_y = (int16_t)y;
                // Copies a fixed length, so the source buffer must be at least that long. A longer
                // name is cut and then closed with a zero.
                std::memcpy(shop.text, name.name, sizeof shop.text - 1);
                shop.text[sizeof shop.text - 1] = 0;
                fold_h = fold(fold(fold(fold_h, name.check), (uint32_t)x), (uint32_t)y);
            }
        }
        // Buying first, then selling, each at the markup's two variants.
        const int shop_index = (pair.glass_word2 >> 7) & 0xFF,
                  row_number = (pair.glass_word4 >> 7) & 0xF;
        uint16_t prices[2][2] = {};
        bool shown[2] = {};
        for (int sell = 0; sell < 2; ++sell) {
            shown[sell] = true;
            // Both variants must have a price, or that side of the trade is left out altogether.
            // Variant 0 asks the price routine for 1 and variant 1 for 0.
            for (int variant = 0; variant < 2; ++variant)
                shown[sell] = shown[sell] && tk2_v1_shop_price_spx_variant(
                                                 c.l, spec, shop_index, row_number, sell ? 5 : 4,
                                                 1 - variant, !sell, &prices[sell][variant]) == 1;
            if (shown[sell])
                fold_h = fold(fold_h, (uint32_t)prices[sell][0] << 16 | prices[sell][1]);
        }
        if (shown[0] || shown[1]) {
            uint16_t table[TK2_SHOP_CURRENCIES] = {};
            int count = 0;
            // The currency table is needed only when there is a price to show, so a shop without
            // prices does not fail for lack of it.
            if (!tk2_runtime_shop_currency_values(c.l, table, &count)) return 15;
            for (int sell = 0; sell < 2; ++sell)
                for (int variant = 0; variant < 2; ++variant) {
                    if (!shown[sell]) continue;
                    // Rows 0 and 1 hold the buying prices, 2 and 3 the selling prices. The offset
                    // entry depends on the variant alone, so rows 0 and 2 share one.
                    Tk2ShopCoinRow &coins = shop.coin_rows[2 * sell + variant];
                    if (!tk2_runtime_bind_shop_coin_row(c.l, c.image, c.rect, c.anchor,
                                                        240 + variant, prices[sell][variant], table,
                                                        count, &coins))
                        return 15;
                    // A row may succeed without being present, as when there is nothing to pay,
                    // and then adds nothing to the hash.
                    if (!coins.present) continue;
                    fold_h = fold(fold(fold_h, coins.glyph_count),
                                  (uint32_t)coins.dst[0] << 16 | (uint16_t)coins.dst[1]);
                    for (int k = 0; k < coins.glyph_count; ++k)
                        fold_h = fold(fold_h, coins.glyphs[k]);
                }
        }
    }
    // The second layer is there when the graphics hold the shop's picture 17.
    shop.second_shop_image = has_image(c.l, c.image, 17) ? 1 : 0;
    // Item first, then the second layer, then the glass front. The second layer's place stays
    // empty when the shop has no picture for it.
    const int kinds[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
        if (k == 1 && !shop.second_shop_image) continue;
        Tk2ShopImage &picture = shop.shop_images[k];
        if (!tk2_runtime_bind_shop_image_render(c.l, c.image, c.rect, c.anchor, spec, kinds[k],
                                                c.hs, c.vs, &picture))
            return 14;
        fold_h = fold(fold(fold_h, (uint32_t)picture.dst[0] << 16 | (uint16_t)picture.dst[1]),
                      (uint32_t)picture.src[0] << 16 | (uint16_t)picture.src[1]);
    }
    shop.shop_flags[0] = shop.shop_flags[1] = 1;
    *e = shop;
    *h = fold_h;
    return 0;
}
}  // namespace

// Gives the stretch in 64ths for one direction, or 0 for a square outside the view. Side squares
// of the two farthest rows are stretched more across than down: square 4 takes 114 across but 43
// down.
int tk2_runtime_ornament_stretch(int square, int horizontal) {
    if (square < 0 || square > 11) return 0;
    if (horizontal && (square == 4 || square == 5)) return 114;
    if (horizontal && (square == 1 || square == 2)) return 76;
    return kStretchByClass[distance_class(square)];
}

// Adds half the stretch before dividing by 64. A size of 32 at stretch 43 gives (21 + 1376) >> 6 =
// 21. Anything below one whole pixel becomes 0, which the placing code treats as too small.
int tk2_runtime_ornament_scaled_size(int size, int stretch) {
    const int64_t raw = (int64_t)(stretch >> 1) + (int64_t)stretch * size;
    return raw < 64 ? 0 : (int)(raw >> 6);
}

// Returns 1 with the plan filled and handed to the viewport, or 0 with both emptied. The status
// may carry a code even on success, because a skipped ornament or a plain shop glass is recorded
// without stopping; the last one recorded wins.
int tk2_runtime_build_wall_ornament_plan(Tk2Viewport *v, const Tk2BootProfile *p, Tk2WallOrnamentPlan *plan,
                                         Tk2OrnamentPlanStatus *status) {
    Tk2OrnamentPlanStatus st{};
    st.square = 255;
    Tk2WallOrnamentPlan built{};
    // Common exit for hard failures. It copes with null arguments because it also reports them,
    // and it takes any earlier plan away from the viewport so that no stale ornaments stay in
    // view.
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
        // Only squares of kind 1 with an ornament take part. Past this point a missing rect or
        // picture number is an error, not an empty wall.
        if (q.kind != 1 || !image) continue;
        if (!q.ornament_rect_number || !set || built.count >= 12) return stop(1, i, image, 0, 0);
        const int place = row_place(i);
        int field = set;
        bool mirrored = false;
        // The set number is the centre picture, with its neighbours for the sides. Set 8 uses
        // field 8 in the centre, 7 on the left and 9 on the right, or 7 mirrored when there is no
        // 9.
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
            // A picture that exists but cannot be read ends the whole plan. One that does not
            // exist only marks the square and lets the others go on.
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
            // Mirrored when the image number and the sum are both even or both odd. Image 6 with a
            // sum of 10 is mirrored; one step or quarter turn makes the sum odd and turns it back.
            mirrored = ((~image ^ parity) & 1) != 0;
        }
        // The high byte of the ornament's placement word, when it has one,
        // anchors it in place of its rect's own type.
        const int anchor = q.ornament_frame ? q.ornament_frame : -1;
        const int rect = (uint16_t)q.ornament_rect_number;
        const int hs = tk2_runtime_ornament_stretch(i, 1), vs = tk2_runtime_ornament_stretch(i, 0);
        // Alcove type 2 is a shop's glass: its item pictures take the place
        // of an inset.
        const bool shop = rc.alcove_type == 2;
        Placed at{};
        if (const int code = place_picture(table, table_size, l->big_endian, rect, anchor, hs, vs,
                                           rc.width, rc.height, rc.metadata.x_offset,
                                           rc.metadata.y_offset, mirrored, 4, 5, &at))
            return stop(code, i, image, field, 0);
        // An inset (image field 15) goes over the ornament, placed the same way.
        Tk2WallOrnamentReceipt inset{};
        Tk2GdatImageSummary inset_summary{};
        bool has_inset = false;
        Placed inset_at{};
        // The inset shares the rect, anchor, stretch and mirroring of its ornament. Its codes 7
        // and 8 stand where the ornament's own are 4 and 5.
        if (!shop && has_image(l, image, 15)) {
            if (tk2_v1_wall_ornament_material_receipt(l, image, 15, &inset) != 1 ||
                tk2_v1_query_gdat_summary_image_receipt(l, 9, image, 15, &inset_summary) != 1 || !inset_summary.found)
                return stop(6, i, image, 15, inset.failure);
            if (const int code =
                    place_picture(table, table_size, l->big_endian, rect, anchor, hs, vs,
                                  inset.width, inset.height, inset.metadata.x_offset,
                                  inset.metadata.y_offset, mirrored, 7, 8, &inset_at))
                return stop(code, i, image, 15, 0);
            has_inset = true;
        }
        // The entry is claimed only after every placement has succeeded, so the plan never holds a
        // half-filled one.
        Tk2WallOrnamentEntry &e = built.entries[built.count++];
        e = Tk2WallOrnamentEntry{};
        e.square = (uint32_t)i;
        e.graphic = -(0x1300000 + image);
        e.image = (uint8_t)field;
        e.colour_key = 0;
        std::memcpy(e.dst, at.dst, sizeof e.dst);
        std::memcpy(e.src, at.src, sizeof e.src);
        e.flip = mirrored ? 1 : 0;
        h = gk_fnv1a32_word(h, (rc.check + ((uint32_t)i << 24) + summary.check + (uint32_t)rect));
        if (has_inset) {
            e.second_present = 1;
            e.second_image = 15;
            e.second_colour_key = 0;
            std::memcpy(e.second_dst, inset_at.dst, sizeof e.second_dst);
            std::memcpy(e.second_src, inset_at.src, sizeof e.second_src);
            e.second_flip = e.flip;
            h = gk_fnv1a32_word(
                h, inset.check + ((uint32_t)i << 24) + inset_summary.check + (uint32_t)rect);
        }
        if (shop) {
            const ShopCell cell{l, image, i, rect, anchor, hs, vs, v->level, q.map_x, q.map_y};
            // A failed shop display is not fatal: the entry stays as the plain ornament and only
            // the status records why.
            if (const int code = bind_shop_display(p, cell, &e, &h))
                st = {code, (uint8_t)i, (uint8_t)image, (uint8_t)field, 0};
        }
    }
    if (built.count == 0) {
        // Keeps the code of an ornament that was skipped; 9 is used only when no square offered
        // anything to report.
        if (!st.code) st = {9, 255, 0, 0, 0};
        *plan = Tk2WallOrnamentPlan{};
        if (status) *status = st;
        tk2_v1_viewport_set_wall_ornament_material_plan(v, nullptr);
        return 0;
    }
    built.valid = h != 0;
    *plan = built;
    if (status) *status = st;
    // The viewport gets the caller's plan, which has just been filled, because the local one ends
    // with this function.
    tk2_v1_viewport_set_wall_ornament_material_plan(v, plan);
    return 1;
}

// Lays out a price as a row of coin glyphs, each 8 wide and 7 high. Returning 1 does not mean
// there is a row, so callers must look at the present field too.
int tk2_runtime_bind_shop_coin_row(const Tk2GdatLoader *l, int index, int rect, int anchor,
                                   int offset_entry, uint32_t amount, const uint16_t *table,
                                   int count, Tk2ShopCoinRow *out) {
    if (!out) return 0;
    *out = Tk2ShopCoinRow{};
    // The rect must fit in 15 bits because 0x8000 is added to it below.
    if (!l || index < 0 || index > 255 || rect <= 0 || rect > 0x7FFF) return 0;
    uint8_t coins[TK2_SHOP_COIN_ROW];
    int n = 0;
    if (!tk2_runtime_shop_coin_row_pick(amount, table, count, coins, &n)) return 0;
    if (n == 0) return 1;  // nothing to pay, or no coin that fits: no row
    constexpr int k_sheet = 16;
    Tk2ImageMetadata sheet{};
    uint8_t map[16];
    uint32_t check = 0;
    if (tk2_v1_asset_load_image_metadata(l, 9, index, k_sheet, &sheet) != 1 ||
        sheet.width < 8 * n || sheet.height <= 6 ||
        !tk2_v1_asset_load_image_local_palette(l, 9, index, k_sheet, map, &check) || !check)
        return 0;
    for (int j = 0; j < n; ++j)
        if (8 * coins[j] + 8 > sheet.width) return 0;
    int16_t offset = 0;
    // A missing offset is no failure; the row then sits at the rect itself.
    if (!tk2_v1_asset_load_image_offset(l, 9, index, offset_entry, &offset)) offset = 0;
    Tk2OrnamentBlitRect b{};
    if (tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(l, rect | 0x8000, anchor, 8 * n, 7, offset_x(offset),
                                                                offset_y(offset), &b) != 1 ||
        b.width <= 0 || b.height <= 0)
        return 0;
    out->present = 1;
    out->glyph_count = (uint8_t)n;
    for (int j = 0; j < n; ++j) out->glyphs[j] = coins[j];
    out->category = 9;
    out->index = (uint8_t)index;
    out->entry = k_sheet;
    out->sheet_width = sheet.width;
    out->sheet_height = sheet.height;
    out->palette_check = check;
    // The source part is measured within the assembled row of glyphs, not on the sheet, since the
    // blit was asked for a picture 8 * n wide.
    const int32_t dst[4] = {b.x, b.y, b.width, b.height},
                  src[4] = {b.src_x, b.src_y, b.width, b.height};
    std::memcpy(out->dst, dst, sizeof dst);
    std::memcpy(out->src, src, sizeof src);
    return 1;
}

// Prepares one layer of a shop display. Kind 0 takes the stock item's own picture, while kinds 1
// and 2 take fields 15 and 17 of the shop's graphics. A failure leaves the output zeroed.
int tk2_runtime_bind_shop_image_render(const Tk2GdatLoader *l, int index, int rect, int anchor,
                                       int item_spec, int kind, int hstretch, int vstretch,
                                       Tk2ShopImage *out) {
    if (!out) return 0;
    *out = Tk2ShopImage{};
    if (!l || index < 0 || index > 255 || rect <= 0 || rect > 0x7FFF || kind < 0 || kind > 2)
        return 0;
    int category = 9, picture = index, entry = kind == 1 ? 15 : 17;
    if (kind == 0) {
        if (!stock_picture(item_spec, &category, &picture)) return 0;
        entry = 0;
    }
    Tk2ImageMetadata m{};
    uint8_t map[16];
    uint32_t check = 0;
    if (tk2_v1_asset_load_image_metadata(l, category, picture, entry, &m) != 1 ||
        !tk2_v1_asset_load_image_local_palette(l, category, picture, entry, map, &check) || !check)
        return 0;
    // The item and the second layer sit where the shop's own offset puts
    // them; the glass front at the rect itself.
    int16_t offset = 0;
    if (kind == 1 || !tk2_v1_asset_load_image_offset(l, 9, index, 253, &offset)) offset = 0;
    uint64_t size = 0;
    const uint8_t *rects = rect_table(l, &size);
    Placed at{};
    // Shop layers are never mirrored, even over a mirrored glass. Both failure codes are 1 because
    // only zero or not zero matters here.
    if (place_picture(rects, size, l->big_endian, rect | 0x8000, anchor, hstretch, vstretch,
                      m.width, m.height, offset_x(offset), offset_y(offset), false, 1, 1, &at) != 0)
        return 0;
    out->present = 1;
    out->category = (uint8_t)category;
    out->index = (uint8_t)picture;
    out->entry = (uint8_t)entry;
    out->width = m.width;
    out->height = m.height;
    out->palette_check = check;
    std::memcpy(out->dst, at.dst, sizeof at.dst);
    std::memcpy(out->src, at.src, sizeof at.src);
    return 1;
}
