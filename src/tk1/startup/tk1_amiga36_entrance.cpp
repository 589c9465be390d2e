#include "tk1_amiga36_entrance.h"

#include <cstring>

#include "asset_catalogue_m12.h"
#include "asset_md5.h"
#include "glimmerak_hmx_container.h"
#include "glimmerak_hmx_hunk_data_zero_run.h"

namespace {

constexpr uint32_t k_header_bytes = 4;
constexpr uint32_t k_group_bytes = 4;
constexpr uint32_t k_record_bytes = 8;
constexpr uint16_t k_kind_frame = 1;
constexpr uint16_t k_kind_screen = 9;
constexpr uint16_t k_kind_left = 11;
constexpr uint16_t k_kind_right = 12;
constexpr uint16_t k_kind_bottom = 14;
constexpr uint16_t k_kind_centre = 15;
constexpr uint32_t k_max_links = 16;
constexpr uint32_t k_view_parent = 4;
constexpr uint8_t k_wall_transparent = 10;

uint16_t be16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }

struct Piece {
    int32_t graphic;
    uint32_t record;
    bool opaque;
};

// Floor and ceiling, then the walls far to near; the open squares of the
// little corridor (straight ahead at every depth, and the square to the
// right two squares away) have no wall to draw.
constexpr Piece k_pieces[] = {
    {79, 700, true},  {78, 701, true},  {104, 702, false}, {103, 703, false}, {106, 705, false},
    {105, 706, false}, {99, 707, false}, {98, 708, false},  {101, 710, false}, {96, 713, false},
    {95, 714, false},  {94, 716, false}, {93, 717, false},
};

}  // namespace

int tk1_v1_amiga36_layout_parse(const uint8_t *bytes, size_t size, Tk1V1Amiga36Layout *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < k_header_bytes || be16(bytes) != TK1_AMIGA36_LAYOUT_MAGIC) return 0;
    const uint32_t groups = be16(bytes + 2);
    if (groups < 1 || groups > TK1_AMIGA36_LAYOUT_MAX_GROUPS) return 0;
    uint64_t offset = k_header_bytes + (uint64_t)groups * k_group_bytes;
    if (offset > size) return 0;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint8_t *p = bytes + k_header_bytes + g * k_group_bytes;
        const uint16_t first = be16(p), last = be16(p + 2);
        if (last < first) return 0;
        out->groups[g] = Tk1V1Amiga36LayoutGroup{first, last, (uint32_t)offset};
        offset += (uint64_t)(last - first + 1) * k_record_bytes;
        if (offset > size) return 0;
    }
    if (offset != size) return 0;
    out->bytes = bytes;
    out->size = size;
    out->group_count = groups;
    return 1;
}

int tk1_v1_amiga36_layout_record(const Tk1V1Amiga36Layout *layout, uint32_t id, Tk1V1Amiga36LayoutRecord *out) {
    if (!layout || !layout->bytes || !out) return 0;
    const uint8_t *found = nullptr;
    for (uint32_t g = 0; g < layout->group_count; ++g) {
        const Tk1V1Amiga36LayoutGroup &group = layout->groups[g];
        if (id < group.first || id > group.last) continue;
        if (found) return 0;  // an id claimed twice has no one meaning
        found = layout->bytes + group.offset + (size_t)(id - group.first) * k_record_bytes;
    }
    if (!found) return 0;
    *out = Tk1V1Amiga36LayoutRecord{be16(found), be16(found + 2), (int16_t)be16(found + 4),
                                    (int16_t)be16(found + 6)};
    return 1;
}

int tk1_v1_amiga36_layout_rect(const Tk1V1Amiga36Layout *layout, uint32_t id, int32_t width, int32_t height,
                               Tk1V1Amiga36Rect *out) {
    if (!out) return 0;
    *out = Tk1V1Amiga36Rect{};
    Tk1V1Amiga36LayoutRecord r;
    if (width < 1 || height < 1 || !tk1_v1_amiga36_layout_record(layout, id, &r)) return 0;
    if (r.kind != k_kind_frame && r.kind != k_kind_left && r.kind != k_kind_right) return 0;
    const bool right = r.kind == k_kind_right;
    int32_t x = r.x, y = r.y;
    uint32_t parent = r.parent;
    for (uint32_t link = 0; link < k_max_links; ++link) {
        Tk1V1Amiga36LayoutRecord p;
        if (!tk1_v1_amiga36_layout_record(layout, parent, &p)) return 0;
        if (p.kind == k_kind_frame) {
            x += p.x;
            y += p.y;
            parent = p.parent;
            continue;
        }
        if (p.kind != k_kind_screen) return 0;
        const int32_t screen_w = p.x, screen_h = p.y;
        if (screen_w < 1 || screen_w > 320 || screen_h < 1 || screen_h > 200) return 0;
        if (right) x = screen_w + x - width;
        if (x < 0 || y < 0 || x + width > screen_w || y + height > screen_h) return 0;
        *out = Tk1V1Amiga36Rect{x, y, width, height};
        return 1;
    }
    return 0;  // a chain that never reaches the screen
}

int tk1_v1_amiga36_entrance_render_c255(const Tk1V1Amiga36Layout *layout, Tk1V1Amiga36PictureFn picture,
                                        void *user, uint8_t *out, size_t size) {
    if (!layout || !layout->bytes || !picture || !out || size < TK1_AMIGA36_VIEW_BYTES) return 0;
    std::memset(out, 0, TK1_AMIGA36_VIEW_BYTES);
    uint32_t mask = 0;
    for (const Piece &piece : k_pieces) {
        Tk1V1Amiga36LayoutRecord r;
        if (!tk1_v1_amiga36_layout_record(layout, piece.record, &r) || r.parent != k_view_parent) continue;
        const uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0;
        if (!picture(user, piece.graphic, &pixels, &w, &h) || !pixels || w < 1 || h < 1) continue;
        int32_t x = r.x, y = r.y;
        switch (r.kind) {
        case k_kind_left: break;
        case k_kind_right: x = r.x + (int32_t)TK1_AMIGA36_VIEW_WIDTH - w; break;
        case k_kind_bottom: y = r.y + (int32_t)TK1_AMIGA36_VIEW_HEIGHT - h; break;
        case k_kind_centre: x = r.x + (int32_t)TK1_AMIGA36_VIEW_WIDTH / 2 - (w + 1) / 2; break;
        default: continue;
        }
        for (int32_t row = 0; row < h; ++row) {
            const int32_t ty = y + row;
            if (ty < 0 || ty >= (int32_t)TK1_AMIGA36_VIEW_HEIGHT) continue;
            for (int32_t col = 0; col < w; ++col) {
                const int32_t tx = x + col;
                if (tx < 0 || tx >= (int32_t)TK1_AMIGA36_VIEW_WIDTH) continue;
                const uint8_t c = pixels[(size_t)row * (size_t)w + (size_t)col];
                if (!piece.opaque && c == k_wall_transparent) continue;
                out[(size_t)ty * TK1_AMIGA36_VIEW_WIDTH + (size_t)tx] = c;
            }
        }
        mask |= 1u << ((uint32_t)(piece.graphic - 14) % 32u);
    }
    return mask == TK1_AMIGA36_C255_MASK ? 1 : 0;
}

int tk1_v1_amiga36_fade_tables_valid(const Tk1V1Amiga36FadeTables *tables) {
    if (!tables) return 0;
    for (uint32_t d = 0; d < 16; ++d) {
        uint32_t sum = 0;
        for (uint32_t row = 0; row < TK1_AMIGA36_FADE_STEPS; ++row) {
            const uint8_t v = tables->rows[row][d];
            if (v > 1) return 0;
            sum += v;
        }
        if (sum != d) return 0;
    }
    return 1;
}

int tk1_v1_amiga36_entrance_fade_step(const Tk1V1Amiga36FadeTables *tables, const uint16_t start[16],
                                      const uint16_t target[16], uint32_t step, uint16_t out[16]) {
    if (!tables || !start || !target || !out || step < 1 || step > TK1_AMIGA36_FADE_STEPS) return 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (start[i] > 0x0FFF || target[i] > 0x0FFF) return 0;
        uint16_t word = 0;
        for (uint32_t shift = 0; shift <= 8; shift += 4) {
            const int32_t from = (start[i] >> shift) & 15, to = (target[i] >> shift) & 15;
            const uint32_t distance = (uint32_t)(to > from ? to - from : from - to);
            int32_t moved = 0;
            for (uint32_t row = 0; row < step; ++row) moved += tables->rows[row][distance];
            const int32_t c = to > from ? from + moved : from - moved;
            word = (uint16_t)(word | ((uint32_t)(c & 15) << shift));
        }
        out[i] = word;
    }
    return 1;
}

int tk1_v1_amiga36_driver_fade_tables(const uint8_t *bytes, size_t size, Tk1V1Amiga36FadeTables *out,
                                      char md5_text[33]) {
    if (md5_text) md5_text[0] = '\0';
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size != TK1_AMIGA36_DRIVER_SIZE) return 0;
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    char hex[33] = "";
    asset_memory_md5_hex(bytes, size, hex);
    if (!digests || !digests->tk1_amiga36_video_md5 || std::strcmp(hex, digests->tk1_amiga36_video_md5) != 0) {
        return 0;
    }
    GlimmerakHmxContainer container;
    if (GlimmerakHmxContainer_Parse(bytes, size, &container) != 0) return 0;
    for (uint32_t i = 0; i < container.hunk_count && i < GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS; ++i) {
        const GlimmerakHmxContainerEntry &e = container.entries[i];
        if (e.size != TK1_AMIGA36_DRIVER_ENTRY_SIZE || !e.bytes) continue;
        const uint8_t *p = e.bytes;
        if (p[0] != 0 || p[1] != 1 || p[2] != 0 || p[3] != 0 || be16(p + 4) != TK1_AMIGA36_DRIVER_PACKED_SIZE ||
            p[6] != 0 || p[7] != 0 || be16(p + 8) != 38) {
            continue;
        }
        uint8_t unpacked[TK1_AMIGA36_DRIVER_UNPACKED_SIZE];
        uint64_t produced = 0;
        if (GlimmerakHmxHunkData_DecompressZeroRun(p + 10, TK1_AMIGA36_DRIVER_PACKED_SIZE, sizeof unpacked, unpacked,
                                                   &produced) != GLIMMERAK_HMX_HUNK_DATA_OK ||
            produced != sizeof unpacked) {
            return 0;
        }
        Tk1V1Amiga36FadeTables tables;
        std::memcpy(tables.rows, unpacked + TK1_AMIGA36_DRIVER_FADE_OFFSET, sizeof tables.rows);
        if (!tk1_v1_amiga36_fade_tables_valid(&tables)) return 0;
        *out = tables;
        if (md5_text) std::memcpy(md5_text, hex, sizeof hex);
        return 1;
    }
    return 0;
}
