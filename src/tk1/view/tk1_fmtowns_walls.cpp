/*
 * Composes first-person wall scenery into a 224 by 136 view with one byte per pixel. A wall
 * graphic number is first turned into a route, which names a picture, a placement zone and a range
 * of columns. The route and the picture's size then give a clipped source and target rectangle,
 * and the blitter copies it, mirrored if the route says so. The entrance renderer runs this chain
 * from far to near on a private buffer and copies the result out only once the whole scene has
 * succeeded. Wall ornament placement is a separate table lookup that draws nothing.
 */
#include "tk1/view/tk1_fmtowns_walls.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;

// One placement rule: kind picks which point of the view and which point of the picture are
// brought together, and x and y shift that point. A record whose second is neither 3 nor 4 is
// refused.
struct ZoneRecord {
    uint8_t kind;
    uint8_t second;
    int16_t x;
    int16_t y;
};

// Indexed by zone - 700, so a row's position is its zone number and a row cannot be inserted
// without renumbering fm_zone in kRoutes. Zone 715 is {12, 4, 0, 0}: top-right corner of the
// picture on the top-right corner of the view.
const ZoneRecord g_zone_records_700_717[18] = {
    {11, 4, 0, 0},  {14, 4, 0, 0},  {11, 4, 0, 25}, {12, 4, 0, 25}, {15, 4, 0, 25},
    {11, 4, 0, 25}, {12, 4, 0, 25}, {15, 4, 0, 20}, {11, 4, 0, 20}, {12, 4, 0, 20},
    {15, 4, 0, 9},  {11, 4, 0, 9},  {12, 4, 0, 9},  {1, 3, 0, 0},   {11, 4, 0, 0},
    {12, 4, 0, 0},  {11, 4, 12, 28}, {12, 4, -12, 28},
};

// Several walls share one picture, and crop_x with crop_width selects the columns for each. A
// crop_width of 0 means everything from crop_x to the right edge. Placement uses fm_zone; pc_zone
// is just handed on to the caller.
struct RouteRow {
    int32_t graphic, pc_zone, fm_zone, asset, crop_x, crop_width;
};

// The column ranges must fit the widths in kNativeSizes, or the crop is refused later: graphic 96
// takes columns 188 to 247 of asset 86, which is 248 wide.
const RouteRow kRoutes[] = {
    {93, 717, 715, 84, 0, 0},    {94, 716, 714, 85, 0, 0},    {95, 714, 712, 86, 0, 60},
    {96, 713, 711, 86, 188, 60}, {97, 712, 710, 86, 44, 160}, {100, 711, 709, 87, 0, 75},
    {101, 710, 708, 87, 61, 75}, {102, 709, 707, 87, 16, 104}, {103, 703, 703, 89, 0, 0},
    {104, 702, 702, 89, 0, 0},   {105, 706, 706, 88, 0, 85},  {106, 705, 705, 88, 32, 84},
    {107, 704, 704, 88, 18, 76},
};

struct NativeSize {
    int32_t asset, width, height;
};
const NativeSize kNativeSizes[] = {{75, 224, 70},  {76, 224, 29},  {84, 32, 136}, {85, 32, 136},
                                   {86, 248, 111}, {87, 136, 71},  {88, 117, 51}, {89, 16, 49}};

struct WallCall {
    int32_t graphic, depth, lateral;
};
// Drawing order, from depth 3 down to depth 0. Nearer walls cover farther ones purely because they
// are drawn later, so reordering the rows changes the picture.
const WallCall kEntranceWallCalls[13] = {
    {104, 3, 2}, {103, 3, -2}, {106, 3, 1}, {105, 3, -1}, {107, 3, 0}, {101, 2, 1}, {100, 2, -1},
    {102, 2, 0}, {96, 1, 1},   {95, 1, -1}, {97, 1, 0},   {94, 0, 1},  {93, 0, -1},
};

// Indexed by ornament, 0 to 59. The value is a coordinate set from 0 to 7, which feeds both the
// layout row and the zone number.
const uint8_t s_coordinate_set[60] = {
    7, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 2, 2, 1, 1, 1, 1, 1, 4, 4, 4, 5, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 2, 6, 6, 6, 6,
};

// Coordinate set 0, views 0-12: anchor kind, the stored 4, x, y. Both layout
// sets hold the same rows for this set.
const int16_t kLayoutSet0[13][4] = {
    {0, 4, 82, 43},  {0, 4, 142, 43}, {0, 4, 23, 45},  {0, 4, 112, 45}, {0, 4, 194, 45},
    {0, 4, 72, 45},  {0, 4, 151, 45}, {0, 4, 6, 46},   {0, 4, 112, 46}, {0, 4, 217, 46},
    {0, 4, 56, 46},  {0, 4, 168, 46}, {0, 4, 112, 50},
};

// The rows of the other coordinate sets that are known whole: those of set
// 7 in layout set 1 at views 5, 6, 10 and 11 (top-centre, the stored 4, x,
// y). Every other row of sets 1-7 is unknown, and a placement there is
// refused rather than guessed.
struct KnownRow {
    int32_t layout_set, coordinate_set, view;
    int16_t entry[4];
};
const KnownRow kKnownRows[] = {
    {1, 7, 5, {5, 4, 67, 36}},
    {1, 7, 6, {5, 4, 157, 36}},
    {1, 7, 10, {5, 4, 49, 34}},
    {1, 7, 11, {5, 4, 176, 34}},
};

// The caller must have checked that view is 0 to 12, because set 0 indexes its table directly. The
// returned pointer refers to constant data and stays valid; null means that the position is not
// known.
const int16_t *layout_entry(int32_t layout_set, int32_t coordinate_set, int32_t view) {
    if (coordinate_set == 0) return kLayoutSet0[view];
    for (const KnownRow &r : kKnownRows)
        if (r.layout_set == layout_set && r.coordinate_set == coordinate_set && r.view == view) return r.entry;
    return nullptr;
}

const uint8_t kViewGraphicOffset[13] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1};

// Anchors run 1 top left, 2 top right, 3 bottom right, 4 bottom left, 5 top centre, 6 right
// middle, 7 bottom centre, 8 left middle. 0 marks a kind that cannot be placed.
int32_t anchor_of_kind(int32_t kind) {
    if (kind == 1) return 1;
    if (kind >= 11 && kind <= 18) return kind - 10;
    return 0;
}

bool checked_blit_args(const uint8_t *target, size_t target_bytes, int32_t pitch,
                       const uint8_t *source, size_t source_bytes, int32_t stride, int32_t width,
                       int32_t height, int32_t transparent) {
    if (!target || !source || pitch < kViewWidth || width <= 0 || height <= 0) return false;
    if (stride < width || transparent < -1 || transparent > 255) return false;
    // The last row needs its 224 visible bytes but no padding: at pitch 320 the minimum is 320 *
    // 135 + 224 = 43424 bytes. The cast comes before the multiplication so that the product is not
    // formed in 32 bits.
    if (target_bytes < (size_t)pitch * (kViewHeight - 1) + kViewWidth) return false;
    if (source_bytes < (size_t)(height - 1) * (size_t)stride + (size_t)width) return false;
    return true;
}

const NativeSize *native_size_of(int32_t asset) {
    for (const NativeSize &n : kNativeSizes)
        if (n.asset == asset) return &n;
    return nullptr;
}

}  // namespace

// Returns 0 with a cleared route when the graphic is not in kRoutes, so a caller that ignores the
// result does not see values from an earlier lookup.
int tk1_v1_fmtowns_wall_panel_route(int32_t graphic, int32_t mirrored, Tk1V1FmtownsWallRoute *out) {
    if (!out) return 0;
    *out = Tk1V1FmtownsWallRoute{};
    for (const RouteRow &r : kRoutes) {
        if (r.graphic != graphic) continue;
        out->layout_asset = r.asset;
        out->fm_zone = r.fm_zone;
        out->pc_zone = r.pc_zone;
        out->crop_x = r.crop_x;
        out->crop_width = r.crop_width;
        out->mirrored = mirrored ? 1 : 0;
        // Graphics 103 and 104 share picture 89 with the same columns, so the graphic number alone
        // settles the mirroring, whatever the caller passed.
        if (graphic == 103) out->mirrored = 1;
        if (graphic == 104) out->mirrored = 0;
        // The two nearest side walls are one picture per side; a mirrored
        // wall takes the other side's picture.
        if ((graphic == 93 || graphic == 94) && mirrored) out->layout_asset = r.asset == 84 ? 85 : 84;
        return 1;
    }
    return 0;
}

// Places a picture of the given size by its zone's anchor and clips it to the view. It returns 0
// with a cleared crop when the zone or size is out of range or nothing remains visible.
int tk1_v1_fmtowns_layout_resolve_crop(int32_t zone, int32_t width, int32_t height,
                                       Tk1V1FmtownsCrop *out) {
    if (!out) return 0;
    *out = Tk1V1FmtownsCrop{};
    if (zone < 700 || zone > 717) return 0;
    if (width <= 0 || height <= 0 || width >= 65536 || height >= 65536) return 0;
    const ZoneRecord &z = g_zone_records_700_717[zone - 700];
    const int32_t anchor = anchor_of_kind(z.kind);
    if (anchor == 0 || (z.second != 3 && z.second != 4)) return 0;
    int32_t px = z.x, py = z.y;
    // Finds the anchor point on the view. 223 and 135 are the last column and row, 112 and 68 the
    // middle ones, and the record's x and y are already in the sum.
    if (anchor == 2 || anchor == 3 || anchor == 6) px += 223;
    else if (anchor == 5 || anchor == 7) px += 112;
    if (anchor == 3 || anchor == 4 || anchor == 7) py += 135;
    else if (anchor == 6 || anchor == 8) py += 68;
    int32_t left = px, top = py;
    // Steps back from the anchor point to the picture's top-left corner. The + 1 is there because
    // a right or bottom anchor names the last covered pixel: width 32 at px 223 starts at 192.
    // Centring rounds half an odd width up, so width 75 at 112 starts at 74.
    if (anchor == 2 || anchor == 3 || anchor == 6) left = px - width + 1;
    else if (anchor == 5 || anchor == 7) left = px - (width + 1) / 2;
    if (anchor == 3 || anchor == 4 || anchor == 7) top = py + 1 - height;
    else if (anchor == 6 || anchor == 8) top = py - (height + 1) / 2;
    int32_t sx = 0, sy = 0, w = width, h = height;
    // What hangs over the left edge is skipped in the source as well. A picture 248 wide in zone
    // 710 gets left = 112 - 124 = -12, so sx becomes 12 and w 236, which the limit below cuts to
    // 224.
    if (left < 0) {
        sx = -left;
        w -= sx;
        left = 0;
    }
    if (top < 0) {
        sy = -top;
        h -= sy;
        top = 0;
    }
    if (w > kViewWidth - left) w = kViewWidth - left;
    if (h > kViewHeight - top) h = kViewHeight - top;
    if (w <= 0 || h <= 0) return 0;
    *out = Tk1V1FmtownsCrop{sx, sy, left, top, w, h};
    return 1;
}

// Places the cropped strip as if it were a picture of its own width, so the zone anchors the strip
// and not the full asset. A strip reaching past the asset's right edge is refused.
int tk1_v1_fmtowns_wall_resolve_crop(const Tk1V1FmtownsWallRoute *route, int32_t asset_width,
                                     int32_t asset_height, Tk1V1FmtownsCrop *out) {
    if (!out) return 0;
    *out = Tk1V1FmtownsCrop{};
    if (!route || route->crop_x < 0 || route->crop_width < 0) return 0;
    if (route->crop_x >= asset_width) return 0;
    const int32_t width = route->crop_width ? route->crop_width : asset_width - route->crop_x;
    if (width > asset_width - route->crop_x) return 0;
    Tk1V1FmtownsCrop crop{};
    if (!tk1_v1_fmtowns_layout_resolve_crop(route->fm_zone, width, asset_height, &crop)) return 0;
    // Moves the source column from strip to asset coordinates. For graphic 96 the strip starts at
    // its own column 0, which is column 188 of the asset.
    crop.src_x += route->crop_x;
    *out = crop;
    return 1;
}

// Returns 0 for unusable arguments and 1 otherwise, including when the zone places nothing and the
// target stays untouched. The result therefore does not prove that pixels were written.
int tk1_v1_fmtowns_layout_blit(uint8_t *target, size_t target_bytes, int32_t target_pitch,
                               const uint8_t *source, size_t source_bytes, int32_t source_stride,
                               int32_t width, int32_t height, int32_t zone_and_transparent) {
    // The low half is the zone and the high half a signed transparent colour. A high half of
    // 0xFFFF becomes -1, which draws each pixel; a colour from 0 to 255 skips the matching ones.
    const int32_t zone = (int32_t)(uint16_t)(zone_and_transparent & 0xFFFF);
    const int32_t transparent = (int16_t)(uint16_t)((uint32_t)zone_and_transparent >> 16);
    if (!checked_blit_args(target, target_bytes, target_pitch, source, source_bytes, source_stride,
                           width, height, transparent))
        return 0;
    if ((int64_t)width * height > INT32_MAX) return 0;
    Tk1V1FmtownsCrop crop{};
    if (!tk1_v1_fmtowns_layout_resolve_crop(zone, width, height, &crop)) return 1;
    for (int32_t r = 0; r < crop.height; ++r) {
        const uint8_t *src = source + (size_t)(crop.src_y + r) * source_stride + crop.src_x;
        uint8_t *dst = target + (size_t)(crop.dst_y + r) * target_pitch + crop.dst_x;
        for (int32_t c = 0; c < crop.width; ++c)
            if (transparent < 0 || src[c] != transparent) dst[c] = src[c];
    }
    return 1;
}

// Has the same return rule as the layout blit: a route that resolves to no visible area still
// gives 1.
int tk1_v1_fmtowns_wall_blit(uint8_t *target, size_t target_bytes, int32_t target_pitch,
                             const uint8_t *source, size_t source_bytes, int32_t source_stride,
                             int32_t asset_width, int32_t asset_height,
                             const Tk1V1FmtownsWallRoute *route, int32_t transparent) {
    if (!route || !checked_blit_args(target, target_bytes, target_pitch, source, source_bytes,
                                     source_stride, asset_width, asset_height, transparent))
        return 0;
    Tk1V1FmtownsCrop crop{};
    if (!tk1_v1_fmtowns_wall_resolve_crop(route, asset_width, asset_height, &crop)) return 1;
    for (int32_t r = 0; r < crop.height; ++r) {
        const uint8_t *src = source + (size_t)(crop.src_y + r) * source_stride;
        uint8_t *dst = target + (size_t)(crop.dst_y + r) * target_pitch + crop.dst_x;
        // Mirroring runs over the whole asset and not over the strip. With asset 86 and source
        // column 188, a mirrored wall reads columns 59 down to 0, the strip at the opposite end.
        // The crop check keeps both directions inside the asset.
        for (int32_t j = 0; j < crop.width; ++j) {
            // crop.src_x already holds the route's crop x.
            const int32_t col = route->mirrored ? asset_width - 1 - crop.src_x - j : crop.src_x + j;
            const uint8_t v = src[col];
            if (transparent < 0 || v != transparent) dst[j] = v;
        }
    }
    return 1;
}

// Gives 0 and a cleared placement for numbers out of range and for positions that are not known.
int tk1_v1_fmtowns_wall_ornament_resolve(int32_t ornament, int32_t view, int32_t layout_set,
                                         Tk1V1FmtownsOrnamentPlacement *out) {
    if (!out) return 0;
    *out = Tk1V1FmtownsOrnamentPlacement{};
    if (ornament < 0 || ornament > 59 || view < 0 || view > 12 || layout_set < 0 || layout_set > 1)
        return 0;
    const int32_t set = s_coordinate_set[ornament];
    const int16_t *e = layout_entry(layout_set, set, view);
    if (!e) return 0;
    out->ornament = ornament;
    out->view = view;
    out->coordinate_set = set;
    // Thirteen zones per set, one per view: set 7 at view 5 is 1004 + 91 + 5 = 1100.
    out->zone = 1004 + 13 * set + view;
    // Each ornament owns two consecutive pictures and the view selects one: ornament 3 at view 2
    // is 121 + 6 + 1 = 128.
    out->graphic = 121 + 2 * ornament + kViewGraphicOffset[view];
    out->size_value = view < 5 ? 16 : 20;
    out->mirrored = (view == 1 || view == 6 || view == 11) ? 1 : 0;
    out->depth_value = view < 5 ? 3 : 2;
    out->anchor_kind = e[0];
    out->layout_byte = e[1];
    out->x = e[2];
    out->y = e[3];
    return 1;
}

// On failure the target is unchanged and the receipt keeps its progress: last_bit names the piece
// being worked on, and requested_bits without drawn_bits shows that it was not finished. The mode
// affects view_row but no pixels.
int tk1_v1_fmtowns_entrance_render_c255(uint8_t *target, size_t target_bytes, int32_t pitch,
                                        Tk1Viewport3DGraphicFn provider, void *provider_data,
                                        int32_t mode, Tk1V1FmtownsEntranceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1FmtownsEntranceReceipt{};
    if (pitch <= 223 || !target || !provider || (mode != 1 && mode != 2)) return 0;
    if (target_bytes < (size_t)pitch * (kViewHeight - 1) + kViewWidth) return 0;
    out->view_row = mode == 1 ? 33 : 31;

    std::vector<uint8_t> work((size_t)kViewWidth * kViewHeight, 0);
    const size_t work_bytes = work.size();
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;

    // The ceiling picture is stored mirrored left to right.
    out->requested_bits |= 2u;
    out->last_bit = 2u;
    if (!provider(provider_data, 76, &pixels, &w, &h) || !pixels || w != 224 || h != 29) return 0;
    for (int32_t r = 0; r < 29; ++r)
        for (int32_t c = 0; c < 224; ++c) work[(size_t)r * kViewWidth + c] = pixels[r * 224 + 223 - c];
    out->drawn_bits |= 2u;
    out->asset_bits |= 2u;

    out->requested_bits |= 1u;
    out->last_bit = 1u;
    // Cleared before the request so that a provider reporting success without setting the pointer
    // is caught, instead of the previous picture being used again.
    pixels = nullptr;
    if (!provider(provider_data, 75, &pixels, &w, &h) || !pixels || w != 224 || h != 70) return 0;
    // The packed argument means zone 701 without a transparent colour. That zone is anchored
    // bottom left, so the 70 rows land on view rows 66 to 135.
    if (!tk1_v1_fmtowns_layout_blit(work.data(), work_bytes, kViewWidth, pixels, (size_t)w * h, w,
                                    w, h, (int32_t)(0xFFFF0000u | 701u)))
        return 0;
    out->drawn_bits |= 1u;
    out->asset_bits |= 1u;

    for (const WallCall &call : kEntranceWallCalls) {
        // The entrance corridor has no centre walls and the near-left wall at
        // depth 2 is left open, as the original composes it.
        if (call.lateral == 0 || (call.depth == 2 && call.lateral == -1)) continue;
        // Graphics 93 to 107 take bits 2 to 16, above the two bits used by the ceiling and floor
        // pictures. asset_bits is numbered differently, by asset - 75.
        const uint32_t bit = 1u << (2 + call.graphic - 93);
        out->requested_bits |= bit;
        out->last_bit = bit;
        Tk1V1FmtownsWallRoute route{};
        if (!tk1_v1_fmtowns_wall_panel_route(call.graphic, 0, &route)) return 0;
        const NativeSize *native = native_size_of(route.layout_asset);
        if (!native) return 0;
        pixels = nullptr;
        if (!provider(provider_data, (int16_t)route.layout_asset, &pixels, &w, &h) || !pixels ||
            w != native->width || h != native->height)
            return 0;
        if (!tk1_v1_fmtowns_wall_blit(work.data(), work_bytes, kViewWidth, pixels, (size_t)w * h, w,
                                      w, h, &route, 10))
            return 0;
        out->drawn_bits |= bit;
        out->asset_bits |= 1u << (route.layout_asset - 75);
    }

    // Hashes the packed 224 by 136 buffer, so the value does not depend on the target's pitch. The
    // copy below leaves the bytes past column 223 of each target row alone.
    out->hash = gk_fnv1a32(work.data(), work.size());
    for (int32_t r = 0; r < kViewHeight; ++r)
        std::memcpy(target + (size_t)r * pitch, work.data() + (size_t)r * kViewWidth, kViewWidth);
    out->result = 1;
    return 1;
}
