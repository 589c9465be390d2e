// The file-select screen's texts, RAM copy search and frame composition.
#include "veskar_v1_file_select.h"

#include <cstring>

#include <cstdio>

#include "gk_bytes.h"
#include "gk_fnv.h"
#include "veskar_track02_media.h"
#include "veskar_v1_trace_grammar.h"
#include "veskar_v1_track02.h"
#include "veskar_v1_vram_trace_replay.h"

namespace {

constexpr const char *kSourceWrite =
    "file_select_source_write sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "writer_pc=%x "
    "writer_physical_pc=%x%n";
constexpr const char *kRead =
    "file_select_read sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "reader_pc=%x "
    "reader_physical_pc=%x%n";

constexpr size_t kVramWords = VKR_FILE_SELECT_VRAM_BYTES / 2;
constexpr int kMaxColumns = 16;

// One 16-pixel sprite column collected for a row.
struct Column {
    int x;
    uint32_t pattern;
    uint16_t attribute;
    uint16_t palette;
    uint32_t row;  // 0 to 15 inside the pattern
};

uint16_t word(const uint8_t *bytes, size_t index) { return gk_le16(bytes + 2 * index); }

void background(const uint8_t *vram, uint32_t scroll, uint16_t *cells) {
    const int w = VKR_FILE_SELECT_FRAME_WIDTH;
    for (int y = 0; y < VKR_FILE_SELECT_FRAME_HEIGHT; ++y) {
        const uint32_t v = (uint32_t)y + scroll;
        const uint32_t map_row = (v / 8) % 32, tile_row = v % 8;
        for (int tx = 0; tx < w / 8; ++tx) {
            const uint16_t map = word(vram, map_row * 64 + (uint32_t)tx);
            const uint32_t tile = map & 0xFFF, palette = map >> 12;
            const size_t at = (size_t)tile * 32 + tile_row * 2;
            // A tile past the 64 KiB of VRAM shows nothing rather than
            // reading beyond the snapshot.
            if (at + 17 >= VKR_FILE_SELECT_VRAM_BYTES) continue;
            const uint8_t planes[4] = {vram[at], vram[at + 1], vram[at + 16], vram[at + 17]};
            uint8_t colours[8];
            vkr_decode_tile_row(colours, planes, 4);
            for (int i = 0; i < 8; ++i) {
                if (colours[i]) cells[y * w + tx * 8 + i] = (uint16_t)(palette * 16 + colours[i]);
            }
        }
    }
}

// The sprite columns on row y, at most 16, in sprite table order.
int collect(const uint8_t *sat, int y, Column *columns) {
    static constexpr int kHeight[4] = {16, 32, 64, 64};
    static constexpr uint32_t kMask[4] = {0x3FF, 0x3FD, 0x3F9, 0x3F9};
    int n = 0;
    for (size_t e = 0; e < VKR_FILE_SELECT_SAT_BYTES / 8 && n < kMaxColumns; ++e) {
        const uint16_t w0 = word(sat, 4 * e), w1 = word(sat, 4 * e + 1), w2 = word(sat, 4 * e + 2),
                       attribute = word(sat, 4 * e + 3);
        const int cgy = (attribute >> 12) & 3, height = kHeight[cgy];
        const int top = (int)(w0 & 0x3FF) - 64;
        if (y < top || y >= top + height) continue;
        const uint32_t r =
            (attribute & 0x8000) ? (uint32_t)(height - 1 - (y - top)) : (uint32_t)(y - top);
        uint32_t pattern = ((uint32_t)(w2 >> 1) & kMask[cgy] & 0x3FF) | ((r >> 3) & 6);
        const bool wide = attribute & 0x100;
        if (wide) pattern &= ~1u;
        const uint32_t h = wide && (attribute & 0x800) ? 1 : 0;
        const Column c{(int)(w1 & 0x3FF) - 32, pattern ^ h, attribute,
                       (uint16_t)((attribute & 0xF) * 16), r & 0xF};
        columns[n++] = c;
        if (wide && n < kMaxColumns)
            columns[n++] = Column{c.x + 16, (pattern | 1) ^ h, c.attribute, c.palette, c.row};
    }
    return n;
}

void sprites(const uint8_t *vram, const uint8_t *sat, uint16_t *cells) {
    Column columns[kMaxColumns];
    for (int y = 0; y < VKR_FILE_SELECT_FRAME_HEIGHT; ++y) {
        // From the last collected to the first, so that lower entries are
        // drawn last.
        for (int k = collect(sat, y, columns) - 1; k >= 0; --k) {
            const Column &c = columns[k];
            const size_t base = (size_t)c.pattern * 64 + c.row;
            if (base + 48 >= kVramWords) continue;
            // A word's high byte holds pixels 0 to 7, its low byte 8 to 15.
            uint8_t colours[16];
            for (int half = 0; half < 2; ++half) {
                uint8_t planes[4];
                for (int p = 0; p < 4; ++p)
                    planes[p] = vram[2 * (base + 16 * (size_t)p) + (half ? 0 : 1)];
                vkr_decode_tile_row(colours + 8 * half, planes, 4);
            }
            const bool flip = c.attribute & 0x800, priority = c.attribute & 0x80;
            for (int u = 0; u < 16; ++u) {
                const int x = c.x + u;
                if (x < 0 || x >= VKR_FILE_SELECT_FRAME_WIDTH) continue;
                const uint8_t colour = colours[flip ? 15 - u : u];
                uint16_t &cell = cells[y * VKR_FILE_SELECT_FRAME_WIDTH + x];
                // The sprite shows over a cell whose colour is 0, or over
                // any cell with priority. A sprite cell drawn before counts
                // as the background does, so without priority a lower entry
                // stays behind a higher one's pixels: kept as the captured
                // frames are composed.
                if (colour && ((cell & 0xF) == 0 || priority))
                    cell = (uint16_t)(0x100 + c.palette + colour);
            }
        }
    }
}

}  // namespace

int vkr_trace_find_file_select_ram_span(const char *trace, const char *line_kind,
                                        uint32_t code_address, uint32_t physical_base,
                                        const uint8_t *block, uint32_t *out_frame,
                                        uint32_t *out_physical_pc) {
    if (out_frame) *out_frame = 0;
    if (out_physical_pc) *out_physical_pc = 0;
    if (!trace || !line_kind || !block || !out_frame || !out_physical_pc) return 0;
    const char *pattern =
        std::strcmp(line_kind, "file_select_source_write") == 0 ? kSourceWrite : kRead;
    const char *cursor = trace, *line = nullptr;
    size_t n = 0, p = 0;
    uint64_t frame = 0, code = 0;
    int copies = 0;
    uint32_t found_frame = 0, found_code = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, pattern, &f) || f.value[5] != code_address) continue;
        const uint64_t at = f.value[3], value = f.value[4];
        if (at == (uint64_t)physical_base + p && value == block[p]) {
            if (p == 0) {
                frame = f.value[1];
                code = f.value[6];
                p = 1;
            } else if (f.value[1] == frame && f.value[6] == code &&
                       ++p == VKR_FILE_SELECT_BLOCK_BYTES) {
                ++copies;
                found_frame = (uint32_t)frame;
                found_code = (uint32_t)code;
                p = 0;
            }
        } else if (at == physical_base) {
            frame = f.value[1];
            code = f.value[6];
            p = value == block[0] ? 1 : 0;
        }
    }
    if (copies != 1) return 0;
    *out_frame = found_frame;
    *out_physical_pc = found_code;
    return 1;
}

int vkr_trace_compose_file_select_source_frame(const uint8_t *vram, uint64_t vram_length,
                                               const uint8_t *sat, uint64_t sat_length,
                                               uint32_t scroll, uint16_t *out_cells) {
    if (!vram || !sat || !out_cells || vram_length != VKR_FILE_SELECT_VRAM_BYTES ||
        sat_length != VKR_FILE_SELECT_SAT_BYTES)
        return 0;
    std::memset(out_cells, 0, VKR_FILE_SELECT_FRAME_CELLS * sizeof *out_cells);
    background(vram, scroll, out_cells);
    sprites(vram, sat, out_cells);
    return 1;
}

int veskar_v1_raw_loader_trace_bind_file_select_text_source(const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5,
                                                            VeskarV1FileSelectTextSource *out) {
    static constexpr uint64_t kPlay[3] = {2959246, 2963770, 2968474},
                              kLoad[3] = {2959274, 2963795, 2968499};
    static constexpr uint64_t kText = 23, kRaw = 2352;
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!track02 || !track02_md5 || veskar_v1_track02_variant_for_md5(track02_md5) != 2) return 0;
    VeskarV1FileSelectTextSource r{};
    for (int i = 0; i < 3; ++i) {
        uint64_t user = 0;
        if (kPlay[i] + kText > length || kLoad[i] + kText > length ||
            veskar_v1_track02_raw_offset_to_user_offset(kPlay[i], length, track02_md5, &user) !=
                1 ||
            user + 16 != kPlay[i] / kRaw * 2048 + kPlay[i] % kRaw ||
            gk_fnv1a32(track02 + kPlay[i], kText) != 0xEF1550ADu ||
            gk_fnv1a32(track02 + kLoad[i], kText) != 0xAA654403u)
            return 0;
        r.sectors[i] = (uint32_t)(kPlay[i] / kRaw);
        r.raw_offsets[i] = (uint16_t)(kPlay[i] % kRaw);
        r.user_offsets[i] = user;
    }
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", track02_md5);
    r.entries = 3;
    r.play_hash = 0xEF1550ADu;
    r.load_hash = 0xAA654403u;
    r.flags[0] = r.flags[1] = 1;
    *out = r;
    return 1;
}
