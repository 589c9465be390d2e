/*
 * Places and draws ornaments on doors and walls, scaling each picture to the size its distance
 * asks for. m11_tk1_pc_ornament_layout reads the ornament zones from the graphics file once and
 * keeps them in the view. The zone, width, height and blit callbacks share one
 * M11PcOrnamentCallback record: the zone callback turns a zone into a rectangle and a source
 * offset, and the blit draws the picture with such values. Rectangles are relative to the dungeon
 * view, and the framebuffer row offset is added only while drawing.
 */
#include "gameview/tk1/ornament_layout_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "tk1/view/tk1_coord_tables.h"
#include "shared/formats/tk1_graphics_dat.h"

namespace {

constexpr int32_t kViewWidth = 224;
constexpr int32_t kViewHeight = 136;
// Framebuffer row at which the dungeon view begins; drawing code adds it, zone rectangles do not
// contain it.
constexpr int32_t kViewTop = 33;
// Size of a buffer on the stack, so a larger layout item is refused instead of being read in part.
constexpr size_t kLayoutBufferSize = 16384;

}  // namespace

// Answers for two graphic numbers only, -1 for the floor and -2 for the ceiling, as set in the
// context. The pixels stay with the asset loader's picture and are not the caller's to free.
int m11_tk1_f0098_graphic_provider(void *context, int16_t graphic, const uint8_t **pixels,
                                   int32_t *width, int32_t *height) {
    auto *ctx = static_cast<M11FloorCeilingProvider *>(context);
    if (!ctx || !ctx->view || !pixels || !width || !height) return 0;
    if (!ctx->view->asset_loader_bound) return 0;
    int32_t number;
    if (graphic == -1) number = ctx->floor_graphic;
    else if (graphic == -2) number = ctx->ceiling_graphic;
    else return 0;
    const M11Picture *p = M11_AssetLoader_Load(&ctx->view->asset_loader, number);
    if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

// Draws into the door's own bitmap, which must hold door_width * door_height bytes, and returns 1
// only when all rows were drawn. Depth index 2 is the nearest door and 0 the farthest.
int m11_tk1_media009_door_ornament(M11GameView *view, uint8_t *door, int32_t door_width,
                                   int32_t door_height, int32_t ornament, int32_t depth_index) {
    if (!view || !door || door_width <= 0 || door_height <= 0) return 0;
    if (!view->asset_loader_bound || depth_index < 0 || depth_index > 2) return 0;
    // The coordinate set of door ornaments 0-11 (15 and 16 take set 1).
    static constexpr uint8_t coordinateSet[12] = {0, 1, 1, 1, 0, 2, 3, 1, 2, 2, 1, 1};
    int32_t graphic, set;
    if (ornament >= 0 && ornament <= 11) {
        graphic = 303 + ornament;
        set = coordinateSet[ornament];
    } else if (ornament == 15 || ornament == 16) {
        // Ornaments 15 and 16 thus use graphics 301 and 302, just before the run that starts at
        // 303.
        graphic = 286 + ornament;
        set = 1;
    } else {
        return 0;
    }
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels) return 0;
    // The picture is drawn for the nearest door and scaled down for the others.
    if (p->width != 2 * tk1_v1_g0207_get_pc34(set, 2, 4) || p->height != tk1_v1_g0207_get_pc34(set, 2, 5))
        return 0;
    const int32_t x1 = tk1_v1_g0207_get_pc34(set, depth_index, 0);
    const int32_t x2 = tk1_v1_g0207_get_pc34(set, depth_index, 1);
    const int32_t y1 = tk1_v1_g0207_get_pc34(set, depth_index, 2);
    const int32_t rows = tk1_v1_g0207_get_pc34(set, depth_index, 5);
    // x2 is the last column drawn, so it must stay below the width, while y1 + rows is one past
    // the last row and may equal the height.
    if (x2 >= door_width || x2 - x1 < 0 || rows == 0 || y1 + rows > door_height) return 0;
    // The two farther depths recolour the picture through a table; the nearest keeps its own
    // colours.
    const uint8_t *change = depth_index == 0 ? tk1_v1_g0200_table_pc34()
                            : depth_index == 1 ? tk1_v1_g0201_table_pc34()
                                               : nullptr;
    const int32_t columns = x2 - x1 + 1;
    const int64_t cs = (int64_t)p->width * 1024 / columns;
    const int64_t rs = (int64_t)p->height * 1024 / rows;
    for (int32_t i = 0; i < rows; ++i) {
        // Samples the source at the middle of each target row, with rs in 1/1024 steps. Shrinking
        // 32 rows to 16 gives rs = 2048 and picks rows 1, 3, 5 and so on. Adding 32767 and not
        // 32768 matters at full size, where row 0 would otherwise read source row 1.
        const int64_t sy = ((64 * (int64_t)i + 32) * rs + 32767) >> 16;
        if (sy >= p->height) return 0;
        for (int32_t j = 0; j < columns; ++j) {
            const int64_t sx = ((64 * (int64_t)j + 32) * cs + 32767) >> 16;
            if (sx >= p->width) return 0;
            uint8_t v = p->pixels[sy * p->width + sx];
            if (change) v = change[v & 15];
            // Colour 9 is transparent, tested after the colour change, so a pixel recoloured to 9
            // is left out as well.
            if (v == 9) continue;
            door[(size_t)(y1 + i) * door_width + x1 + j] = v;
        }
    }
    return 1;
}

// The state is 1 once the zones are loaded and -1 after a failure; both are answered without
// reading again.
int m11_tk1_pc_ornament_layout(M11GameView *view) {
    if (!view) return 0;
    if (view->pc_ornament_zones_state == 1) return 1;
    if (view->pc_ornament_zones_state == -1) return 0;
    // Marked failed before anything is read: a bad item is read only once.
    view->pc_ornament_zones_state = -1;
    const M11AssetLoader &loader = view->asset_loader;
    if (!view->asset_loader_bound || !loader.index || !loader.stream || !loader.index->initialised) return 0;
    // The header borrows the loader's tables for the lookup and owns none of them.
    Tk1GraphicsDatHeader header{};
    header.form = loader.index->form;
    header.item_count = loader.index->item_count;
    header.stored_sizes = loader.index->stored_sizes;
    header.expanded_sizes = loader.index->expanded_sizes;
    header.dimensions = loader.index->dimensions;
    header.data_end = loader.index->data_end;
    Tk1GraphicsDatSelection sel{};
    if (!F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, M11_PC_ORNAMENT_LAYOUT_ITEM, &sel)) return 0;
    // Equal sizes mean the item is stored uncompressed, the only form accepted here; four bytes
    // are the signature and the range count.
    if (sel.stored_size != sel.expanded_size || sel.stored_size < 4 || sel.stored_size > kLayoutBufferSize)
        return 0;
    uint8_t item[kLayoutBufferSize];
    if (!F0474_MEMORY_LoadGraphic_CPSDF_Compat(sel.offset, sel.stored_size, loader.stream, item)) return 0;

    GkByteCursor c = gk_cursor(item, sel.stored_size);
    const int16_t signature = (int16_t)gk_read_le16(&c);
    const uint16_t range_count = gk_read_le16(&c);
    if (c.failed || signature != -1011 || range_count < 1 || range_count > 256) return 0;
    // The item holds the ranges first and then four words for each id in them. Ranges 3-4 and
    // 10-12 make five records, so the item is 4 + 2 * 4 + 5 * 8 = 52 bytes long.
    uint16_t ranges[256][2];
    for (int i = 0; i < range_count; ++i) {
        ranges[i][0] = gk_read_le16(&c);
        ranges[i][1] = gk_read_le16(&c);
        if (c.failed || ranges[i][1] < ranges[i][0]) return 0;
    }
    int16_t zones[M11_PC_ORNAMENT_ZONE_COUNT][4];
    bool seen[M11_PC_ORNAMENT_ZONE_COUNT] = {};
    int32_t stored = 0;
    bool zone3 = false, zone4 = false;
    for (int i = 0; i < range_count; ++i) {
        // The id is wider than the 16-bit bounds, so a range ending at 65535 still comes to an
        // end.
        for (int32_t id = ranges[i][0]; id <= ranges[i][1]; ++id) {
            const uint16_t type = gk_read_le16(&c);
            const int16_t parent = (int16_t)gk_read_le16(&c);
            const int16_t x = (int16_t)gk_read_le16(&c);
            const int16_t y = (int16_t)gk_read_le16(&c);
            if (c.failed) return 0;
            // Zones 3 and 4 must describe the 224 by 136 view and an unshifted child of it. Only
            // then can the ornament zones, whose parent must be 4, be used as plain view
            // coordinates.
            if (id == 3) {
                if (zone3 || type != 9 || parent != 0 || x != 224 || y != 136) return 0;
                zone3 = true;
            } else if (id == 4) {
                if (zone4 || type != 1 || parent != 3 || x != 0 || y != 0) return 0;
                zone4 = true;
            } else if (id >= M11_PC_ORNAMENT_ZONE_FIRST && id <= M11_PC_ORNAMENT_ZONE_LAST) {
                const int32_t k = id - M11_PC_ORNAMENT_ZONE_FIRST;
                // Types 0 to 8 are the ones m11_pc_ornament_zone can place. Refusing a repeated id
                // also lets the final count prove that each zone was filled.
                if (seen[k] || type > 8 || parent != 4) return 0;
                seen[k] = true;
                zones[k][0] = (int16_t)type;
                zones[k][1] = 4;
                zones[k][2] = x;
                zones[k][3] = y;
                ++stored;
            }
        }
    }
    // Left-over bytes count as an error too, and the view receives the zones only after all
    // checks, so it never holds half a layout.
    if (c.pos != c.size || !zone3 || !zone4 || stored != M11_PC_ORNAMENT_ZONE_COUNT) return 0;
    std::memcpy(view->pc_ornament_zones, zones, sizeof zones);
    view->pc_ornament_zones_state = 1;
    return 1;
}

// On entry width and height give the wanted size, with 0 meaning the scaled size of the picture.
// On success they return how many columns and rows are cut off at the left and top; on failure
// they keep their values.
int m11_pc_ornament_zone(void *record, int32_t zone, int32_t rect[4], int32_t *width,
                         int32_t *height) {
    auto *cb = static_cast<M11PcOrnamentCallback *>(record);
    if (!cb || !rect || !width || !height || !cb->zones) return 0;
    if (zone < cb->first_zone || zone > cb->last_zone) return 0;
    const int32_t w = *width ? *width : cb->scaled_width;
    const int32_t h = *height ? *height : cb->scaled_height;
    if (w < 1 || h < 1 || w > cb->scaled_width || h > cb->scaled_height) return 0;
    const int16_t *z = cb->zones[zone - cb->first_zone];
    const int32_t type = z[0];
    int32_t x = z[2], y = z[3];
    // The type says which point of the picture lies on the zone's x, y: for x the right edge, the
    // middle or else the left edge, and for y the bottom, the middle or else the top. Type 7 at
    // 112,100 with a 31 by 20 picture starts at 112 - 16 = 96 and 100 - 19 = 81.
    if (type == 2 || type == 3 || type == 6) x = x - w + 1;
    else if (type == 0 || type == 5 || type == 7) x = x - (w + 1) / 2;
    if (type == 3 || type == 4 || type == 7) y = y - h + 1;
    else if (type == 0 || type == 6 || type == 8) y = y - (h + 1) / 2;
    // Cuts the picture to the view. At x = -5 and 20 wide, the first 5 columns are skipped and 15
    // are drawn from column 0; a picture wholly outside is refused.
    const int32_t cx = x < 0 ? -x : 0;
    const int32_t cy = y < 0 ? -y : 0;
    const int32_t rx = x < 0 ? 0 : x;
    const int32_t ry = y < 0 ? 0 : y;
    const int32_t rw = w - cx < kViewWidth - rx ? w - cx : kViewWidth - rx;
    const int32_t rh = h - cy < kViewHeight - ry ? h - cy : kViewHeight - ry;
    if (rw < 1 || rh < 1) return 0;
    rect[0] = (int16_t)rx;
    rect[1] = (int16_t)ry;
    rect[2] = (int16_t)rw;
    rect[3] = (int16_t)rh;
    *width = cx;
    *height = cy;
    return 1;
}

int32_t m11_pc_ornament_width(void *record, const uint8_t *bitmap) {
    auto *cb = static_cast<M11PcOrnamentCallback *>(record);
    // The record's own address, passed as a bitmap, stands for the scaled ornament; another
    // pointer gets the size of the view.
    if (cb && bitmap == reinterpret_cast<const uint8_t *>(cb)) return (int16_t)cb->scaled_width;
    return kViewWidth;
}

int32_t m11_pc_ornament_height(void *record, const uint8_t *bitmap) {
    auto *cb = static_cast<M11PcOrnamentCallback *>(record);
    if (cb && bitmap == reinterpret_cast<const uint8_t *>(cb)) return (int16_t)cb->scaled_height;
    return kViewHeight;
}

// The bitmap arguments are ignored, since picture and framebuffer come from the record. The source
// position counts pixels of the scaled picture, not of the stored one.
void m11_pc_ornament_blit(void *record, const uint8_t *, uint8_t *, const int32_t rect[4],
                          int32_t source_x, int32_t source_y, int32_t, int32_t, int32_t flags,
                          int32_t transparent) {
    auto *cb = static_cast<M11PcOrnamentCallback *>(record);
    if (!cb || !rect || !cb->picture || !cb->picture->pixels || !cb->framebuffer) return;
    const M11Picture &pic = *cb->picture;
    if (source_x < 0 || source_y < 0 || cb->scaled_width <= 0 || cb->scaled_height <= 0) return;
    if (rect[2] < 0 || rect[3] < 0 || source_x + rect[2] > cb->scaled_width ||
        source_y + rect[3] > cb->scaled_height)
        return;
    // Source pixels per scaled pixel, in 1/64 steps. A picture 64 wide shown at 32 gives 128, so
    // columns 0 and 1 read source columns 1 and 3, the middle of each step.
    const int64_t u = (int64_t)pic.height * 64 / cb->scaled_height;
    const int64_t v = (int64_t)pic.width * 64 / cb->scaled_width;
    const int16_t t = (int16_t)transparent;
    for (int32_t i = 0; i < rect[3]; ++i) {
        // Flag 2 turns the drawn part upside down and flag 1, below, mirrors it; both act within
        // the rectangle, so a cropped picture flips only its visible part.
        const int32_t row = (flags & 2) ? source_y + rect[3] - 1 - i : source_y + i;
        const int64_t py = (row * u + u / 2) >> 6;
        const int32_t fy = rect[1] + kViewTop + i;
        if (py < 0 || py >= pic.height || fy < 0 || fy >= cb->framebuffer_height) continue;
        for (int32_t j = 0; j < rect[2]; ++j) {
            const int32_t col = (flags & 1) ? source_x + rect[2] - 1 - j : source_x + j;
            const int64_t px = (col * v + v / 2) >> 6;
            const int32_t fx = rect[0] + j;
            if (px < 0 || px >= pic.width || fx < 0 || fx >= cb->pitch) continue;
            uint8_t value = pic.pixels[py * pic.width + px];
            if (cb->palette_change) value = cb->palette_change[value & 15];
            // Compared after the colour change. A negative transparent value equals no pixel, so
            // then the whole picture is drawn.
            if (value == t) continue;
            cb->framebuffer[(size_t)fy * cb->pitch + fx] = value;
        }
    }
    // Recorded even if all pixels were transparent or outside the framebuffer; a call refused by
    // the checks above leaves both fields alone.
    for (int i = 0; i < 4; ++i) cb->last_rect[i] = (int16_t)rect[i];
    cb->drawn = 1;
}

// Scales are in 1/32 steps, so 32 is full size, and the scaled size is rounded: 50 pixels at scale
// 20 become (1000 + 16) >> 5 = 31.
void m11_blit_tk1_wall_ornament_f0675_f0791(const M11Picture *picture, uint8_t *framebuffer,
                                            int32_t width, int32_t height, int32_t x, int32_t y,
                                            int32_t largest_width, int32_t row_limit,
                                            int32_t scale_x, int32_t scale_y, int32_t transparent,
                                            const uint8_t *palette_change, int32_t mirror) {
    if (!picture || !picture->valid || !picture->pixels || !framebuffer || width <= 0 || height <= 0)
        return;
    const int32_t pw = picture->width, ph = picture->height;
    if (pw == 0 || ph == 0 || scale_x < 1 || scale_y < 1 || row_limit < 1 || largest_width < 1) return;
    // A product below 16 would round to a size of 0, by which the sampling below divides.
    if ((int64_t)pw * scale_x < 16 || (int64_t)ph * scale_y < 16) return;
    if ((int64_t)pw * scale_x > INT32_MAX - 16 || (int64_t)ph * scale_y > INT32_MAX - 16) return;
    const int32_t W = (pw * scale_x + 16) >> 5;
    const int32_t H = (ph * scale_y + 16) >> 5;
    const int32_t rows = H > 1 ? H : 1;
    // The limit cuts columns off on the right and does not squeeze the picture, because sampling
    // still divides by the full width W.
    const int32_t columns = W < largest_width ? W : largest_width;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t fy = y + kViewTop + i;
        if (i >= row_limit || fy < 0 || fy >= height) continue;
        const int32_t sy = (int32_t)((int64_t)i * ph / H);
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t fx = x + j;
            if (fx < 0 || fx >= width) continue;
            // With 48 source columns drawn at 24, column 5 reads source column 10, or 36 when
            // mirrored.
            const int32_t sx = (int32_t)((int64_t)(mirror ? (W - 1 - j) : j) * pw / W);
            uint8_t value = picture->pixels[sy * pw + sx];
            // Here transparency is tested on the stored colour, before the colour change, and a
            // negative value turns it off.
            if (transparent >= 0 && value == (uint8_t)(transparent & 0xFF)) continue;
            if (palette_change) value = palette_change[value & 15];
            framebuffer[(size_t)fy * width + fx] = value;
        }
    }
}
