/*
 * A program image is searched for a run of seven compressed pictures and the palette command
 * before them, and their places are recorded. Parsing has to succeed first, because composing a
 * page and routing a click both refuse a record that is not marked parsed. Composing reads the
 * pictures again from the program by the recorded offsets, so it needs the same bytes that were
 * parsed. Drawing and clicking choose the same four buttons for a page, which keeps the hit areas
 * on the pictures shown.
 */
#include "rqz/media/rqz_v1_fmtowns_switch.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// Pictures in file order: A, B, C, D, E, page 0, page 1 (sizes include the
// picture's 4-byte size header).
const uint16_t k_switch_widths[7] = {51, 42, 62, 55, 55, 320, 320};
const uint16_t k_switch_heights[7] = {38, 40, 39, 31, 31, 200, 200};
const uint32_t k_switch_resource_bytes[7] = {499, 315, 698, 304, 108, 7314, 6541};
const uint16_t k_x[5] = {52, 57, 47, 50, 50};
// Positions of pictures A to E on the page. D and E share place and size, since each is the fourth
// button of its own page.
const uint16_t k_y[5] = {15, 59, 105, 150, 150};

// The program's palette command: 16 entries {index, red, green, blue}
// (6-bit colours), then its end mark.
const uint8_t k_switch_c26_signature[68] = {
    0,  0,  0,  0,  1,  0,  0,  20, 2,  0,  0,  28, 3,  0,  0,  36, 4,  0,  0,  52, 5,  0,  24,
    44, 6,  0,  36, 40, 7,  28, 20, 12, 8,  63, 63, 0,  9,  20, 20, 20, 10, 32, 32, 32, 11, 40,
    40, 40, 12, 40, 28, 20, 13, 63, 0,  0,  14, 40, 8,  8,  15, 63, 48, 40, 0xFF, 0, 0, 0};

constexpr int k_width = 320, k_height = 200;

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// Picture i decodes at `at` from exactly its compressed size.
bool picture_at(const uint8_t *p, size_t length, size_t at, int i, std::vector<uint8_t> *pixels,
                RqzV1Img2Receipt *receipt) {
    // The offset is tested first so that the subtraction cannot wrap.
    if (at > length || length - at < k_switch_resource_bytes[i]) return false;
    pixels->assign((size_t)k_switch_widths[i] * k_switch_heights[i], 0);
    // Decoding must also use up exactly the listed byte count, so matching dimensions alone do not
    // pass.
    return rqz_v1_fmtowns_img2_decode(p + at, k_switch_resource_bytes[i], k_switch_widths[i], k_switch_heights[i], pixels->data(), pixels->size(),
                                      receipt) == 1 &&
           receipt->consumed_bytes == k_switch_resource_bytes[i];
}

// The next picture's header after 0-3 zero bytes: its offset, or 0.
size_t next_header(const uint8_t *p, size_t length, size_t at, int i) {
    for (size_t gap = 0; gap <= 3; ++gap) {
        // Each further step requires the byte just passed over to be zero. If A starts at 1000 it
        // ends before 1499, and a header at 1500 counts only if byte 1499 is zero.
        if (gap > 0 && (at + gap - 1 >= length || p[at + gap - 1] != 0)) return 0;
        const size_t h = at + gap;
        if (h + 4 <= length && gk_le16(p + h) == k_switch_widths[i] && gk_le16(p + h + 2) == k_switch_heights[i]) return h;
    }
    // Zero can stand for "not found" because a following picture lies behind at least one other.
    return 0;
}

// The caller must make sure that 68 bytes can be read at p.
bool palette_command_at(const uint8_t *p) {
    return std::memcmp(p, k_switch_c26_signature, sizeof k_switch_c26_signature) == 0;
}

// Tries `a` as the start of picture A. The record is written only after all seven pictures and the
// palette command were found.
bool parse_at(const uint8_t *p, size_t length, size_t a, RqzV1FmtownsSwitch *sw) {
    std::vector<uint8_t> pixels;
    size_t at = a;
    size_t offsets[7];
    RqzV1Img2Receipt receipts[7];
    for (int i = 0; i < 7; ++i) {
        offsets[i] = at;
        if (!picture_at(p, length, at, i, &pixels, &receipts[i])) return false;
        // The last picture has no successor, and looking for one would read past the size tables.
        if (i == 6) break;
        at = next_header(p, length, at + k_switch_resource_bytes[i], i + 1);
        if (!at) return false;
    }
    // Without room for the command before picture A, the subtraction below would wrap.
    if (a < 68) return false;
    size_t palette = 0;
    bool found = false;
    // Tests offsets from a - 68 down to 0, so the command nearest to the pictures wins. Offset 0
    // is a valid place, hence the separate found flag.
    for (size_t q = a - 68 + 1; q-- > 0;) {
        if (palette_command_at(p + q)) {
            palette = q;
            found = true;
            break;
        }
    }
    if (!found) return false;
    sw->file_fnv1a = fnv1a(p, length);
    sw->palette_offset = (uint32_t)palette;
    sw->palette_size = 68;
    // Skips the index byte of each entry; the colours of entry 5 come from bytes 21 to 23.
    for (int k = 0; k < 16; ++k) std::memcpy(sw->palette[k], k_switch_c26_signature + 4 * k + 1, 3);
    for (int page = 0; page < 2; ++page) {
        sw->page_offset[page] = (uint32_t)offsets[5 + page];
        sw->page_size[page] = k_switch_resource_bytes[5 + page];
    }
    // The fourth slot repeats D for page 0; the sixth holds E for page 1.
    const int picture_of[RQZ_V1_FMTOWNS_SWITCH_BUTTONS] = {0, 1, 2, 3, 3, 4};
    for (int b = 0; b < (int)RQZ_V1_FMTOWNS_SWITCH_BUTTONS; ++b) {
        const int i = picture_of[b];
        sw->buttons[b] = {receipts[i], k_x[i], k_y[i], k_switch_widths[i], k_switch_heights[i], (uint32_t)offsets[i], k_switch_resource_bytes[i]};
    }
    sw->parsed = 1;
    return true;
}

}  // namespace

// Returns 1 for the first offset where the whole run fits, or 0 with the record zeroed.
int rqz_v1_fmtowns_switch_parse(const uint8_t *program, size_t length, RqzV1FmtownsSwitch *sw) {
    if (!sw) return 0;
    std::memset(sw, 0, sizeof *sw);
    if (!program || length < RQZ_V1_FMTOWNS_SWITCH_MIN_PROGRAM) return 0;
    for (size_t at = 0; at + 500 <= length; ++at) {
        // A cheap test for the size header of picture A, so that decoding is tried at few offsets.
        // Other bytes may match by chance, and then the scan moves on by one byte.
        if (gk_le16(program + at) != 51 || gk_le16(program + at + 2) != 38) continue;
        if (parse_at(program, length, at, sw)) return 1;
        std::memset(sw, 0, sizeof *sw);
    }
    return 0;
}

// Draws the page picture and then its four buttons into a 320 by 200 frame, one byte per pixel.
// The frame may already be partly drawn when 0 is returned.
int rqz_v1_fmtowns_switch_compose_page(const uint8_t *program, size_t length, const RqzV1FmtownsSwitch *sw, int page,
                                       uint8_t *frame, size_t capacity) {
    if (!program || !sw || !sw->parsed || page < 0 || page > 1 || !frame || capacity < (size_t)k_width * k_height) {
        return 0;
    }
    const uint32_t bg = sw->page_offset[page], bg_size = sw->page_size[page];
    if (bg > length || length - bg < bg_size ||
        !rqz_v1_fmtowns_img2_decode(program + bg, bg_size, k_width, k_height, frame, capacity, nullptr)) {
        return 0;
    }
    // Slots 0 to 2 are common to both pages; the fourth button is slot 3 on page 0 and slot 5 on
    // page 1.
    const int order[4] = {0, 1, 2, page == 0 ? 3 : 5};
    std::vector<uint8_t> pixels;
    for (int b : order) {
        const RqzV1FmtownsSwitchButton &button = sw->buttons[b];
        const size_t area = (size_t)button.width * button.height;
        // The largest button, 62 by 39, has 2418 pixels and stays below this limit.
        if (area > 2480 || button.offset > length || length - button.offset < button.compressed) return 0;
        pixels.assign(area, 0);
        if (!rqz_v1_fmtowns_img2_decode(program + button.offset, button.compressed, button.width, button.height,
                                        pixels.data(), pixels.size(), nullptr)) {
            return 0;
        }
        // Checked before copying, because a row past the right edge would run into the next line
        // and one past the bottom would leave the frame.
        if (button.x + button.width > k_width || button.y + button.height > k_height) return 0;
        for (int y = 0; y < button.height; ++y) {
            std::memcpy(frame + (size_t)(button.y + y) * k_width + button.x, pixels.data() + (size_t)y * button.width,
                        button.width);
        }
    }
    return 1;
}

int rqz_v1_fmtowns_switch_route_click(const RqzV1FmtownsSwitch *sw, int page, int x, int y, int pressed,
                                      RqzV1FmtownsSwitchHit *hit) {
    // Cleared before the other checks, so a miss or a refusal leaves no old hit behind.
    if (hit) *hit = RqzV1FmtownsSwitchHit{};
    if (!sw || !hit || !pressed || !sw->parsed || page < 0 || page > 1) return 0;
    const int order[4] = {0, 1, 2, page == 0 ? 3 : 5};
    for (int i = 0; i < 4; ++i) {
        const RqzV1FmtownsSwitchButton &b = sw->buttons[order[i]];
        // Left and top edges belong to the button, right and bottom do not: button A covers x 52
        // to 102 and y 15 to 52.
        if (x < b.x || y < b.y || x >= b.x + b.width || y >= b.y + b.height) continue;
        hit->hit = 1;
        hit->index = (uint8_t)i;
        // The first three buttons give actions 1 to 3 on page 0 and 4 to 6 on page 1. The fourth
        // gives 0 on both, so callers must test the hit flag, not the action, to see whether
        // something was clicked.
        hit->action = i == 3 ? 0 : (uint8_t)(i + (page == 0 ? 1 : 4));
        hit->button = i + 1;
        return 1;
    }
    return 0;
}
