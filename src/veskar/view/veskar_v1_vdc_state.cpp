/*
 * Turns the text of a VDC state capture into nine register values and the map and screen sizes
 * that follow from them. The capture parser takes a fixed two-line layout, while the general
 * parser goes line by line and also knows an optional frame-end line; both fill the result only on
 * success. The verified load first hashes the file, then uses the capture parser, and marks the
 * viewport as loaded only for one exact screen setup.
 */
#include "veskar/view/veskar_v1_vdc_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_fnv.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

const char k_magic[] = "GLIMMERAK_VESKAR_VDC_STATE_V1";
const char k_kind[] = "capture file";
// A state file is a few short lines; anything far beyond is not one.
constexpr uint64_t k_state_limit = 64u << 10;

// An mwr of 0x50 gives index 1, so width 64, and its bit 6 gives height 64. An hdr of 39 gives 39
// * 8 + 8 = 320, and a vdr of 199 gives 200.
void derive_sizes(VeskarV1VdcState *s) {
    static const uint16_t k_widths[4] = {32, 64, 128, 128};
    s->bat_width = k_widths[(s->mwr >> 4) & 3];
    s->bat_height = (s->mwr & 0x40) ? 64 : 32;
    s->screen_width = (uint16_t)((s->hdr & 0x7F) * 8 + 8);
    s->screen_height = (uint16_t)(s->vdr + 1);
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int veskar_v1_vdc_state_parse_capture(const char *text, size_t size, VeskarV1VdcState *out) {
    if (!text || !out) return -1;
    // Line 1: the magic, read as at most 63 characters up to its line end.
    const char *end = text + size;
    const char *eol = static_cast<const char *>(std::memchr(text, '\n', size));
    size_t first = (size_t)((eol ? eol : end) - text);
    if (first > 63) return -1;
    while (first && (text[first - 1] == '\r')) --first;
    // The length is compared first, which keeps memcmp inside both buffers. A magic without a line
    // end is refused, so eol + 1 below is valid.
    if (first != sizeof k_magic - 1 || std::memcmp(text, k_magic, first) != 0 || !eol) return -1;
    // Line 2: the nine registers, each at most four hexadecimal digits.
    const char *line = eol + 1;
    const char *line_end = static_cast<const char *>(std::memchr(line, '\n', (size_t)(end - line)));
    if (!line_end) line_end = end;
    const size_t length = (size_t)(line_end - line);
    if (length > 511) return -1;
    char copy[512];
    std::memcpy(copy, line, length);
    copy[length] = '\0';
    unsigned v[9] = {};
    // Stays -1 unless the whole pattern matched. A fifth digit is not skipped by %4x: after
    // cr=12345 the 5 is left over and fails the blank test.
    int used = -1;
    if (std::sscanf(copy, "vdc=0 bxr=%4x byr=%4x mwr=%4x hsr=%4x hdr=%4x vsr=%4x vdr=%4x vcr=%4x cr=%4x%n", &v[0],
                    &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &used) != 9 ||
        used < 0)
        return -1;
    // After the registers only blanks and line ends, to the end of the file
    // (a zero byte in the line is not one).
    for (const char *c = line + used; c < end; ++c)
        if (!blank(*c)) return -1;
    if (v[0] > 1023 || v[1] > 511 || v[6] > 511) return -1;
    VeskarV1VdcState s = {};
    s.bxr = (uint16_t)v[0];
    s.byr = (uint16_t)v[1];
    s.mwr = (uint16_t)v[2];
    s.hsr = (uint16_t)v[3];
    s.hdr = (uint16_t)v[4];
    s.vsr = (uint16_t)v[5];
    s.vdr = (uint16_t)v[6];
    s.vcr = (uint16_t)v[7];
    s.cr = (uint16_t)v[8];
    derive_sizes(&s);
    *out = s;
    return 0;
}

int veskar_v1_vdc_state_parse(const char *text, size_t size, VeskarV1VdcState *out) {
    if (!text || !out) return -1;
    // A zero byte would end the terminated copy early and hide the text behind it.
    if (std::memchr(text, '\0', size)) return -1;
    // A terminated copy, so the line reader stops at the text's end.
    char *copy = static_cast<char *>(std::malloc(size + 1));
    if (!copy) return -1;
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    const char *cursor = copy, *line = nullptr;
    size_t n = 0;
    int headers = 0, states = 0, frames = 0, others = 0;
    VkrTraceFields regs = {}, frame = {};
    // Lines may come in any order; the counts decide afterwards, so a repeated or unknown line
    // refuses the text.
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (vkr_trace_line_is(line, n, k_magic)) {
            ++headers;
        } else if (vkr_trace_match_line(line, n,
                                        "vdc=%u bxr=%x byr=%x mwr=%x hsr=%x hdr=%x vsr=%x vdr=%x "
                                        "vcr=%x cr=%x%n",
                                        &f)) {
            ++states;
            regs = f;
        } else if (vkr_trace_match_line(line, n, "snapshot_frame_end=%u%n", &f)) {
            ++frames;
            frame = f;
        } else {
            ++others;
        }
    }
    std::free(copy);
    if (headers != 1 || states != 1 || frames > 1 || others) return -1;
    // Value 0 is the VDC number, so the nine registers start at 1.
    const uint64_t *v = regs.value + 1;
    // Only the first VDC's state is taken.
    if (regs.value[0] != 0) return -1;
    // %x has no width limit here, so each value is checked before the casts to 16 bits would cut
    // it.
    for (int i = 0; i < 9; ++i) {
        if (v[i] > 0xFFFF) return -1;
    }
    if (v[0] > 1023 || v[1] > 511 || v[6] > 511) return -1;
    VeskarV1VdcState s = {};
    s.bxr = (uint16_t)v[0];
    s.byr = (uint16_t)v[1];
    s.mwr = (uint16_t)v[2];
    s.hsr = (uint16_t)v[3];
    s.hdr = (uint16_t)v[4];
    s.vsr = (uint16_t)v[5];
    s.vdr = (uint16_t)v[6];
    s.vcr = (uint16_t)v[7];
    s.cr = (uint16_t)v[8];
    derive_sizes(&s);
    s.has_frame_end = frames ? 1 : 0;
    s.frame_end = frames ? (uint32_t)frame.value[0] : 0;
    *out = s;
    return 0;
}

// Matches one setup only: a 64 by 64 map, 320 pixels wide and 200 lines high.
int veskar_v1_vdc_state_is_game_screen(const VeskarV1VdcState *s) {
    return s && (s->mwr & 0x40) && ((s->mwr >> 4) & 3) == 1 && (s->hdr & 0x7F) == 39 &&
                   s->vdr == 199
               ? 1
               : 0;
}

uint32_t veskar_vram_trace_fnv1a_file(const char *path) {
    if (!path || !path[0]) return 0;
    FILE *f = nullptr;
    // Hashed in blocks, so any size of regular file will do.
    if (FSP_OpenUserFile(path, k_kind, UINT64_MAX, &f) != FSP_USER_FILE_OPENED) return 0;
    uint32_t h = 0x811C9DC5u;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        h = gk_fnv1a32_update(h, block, n);
    }
    // fread gives 0 at the end and on an error alike, so the stream is asked which it was. An
    // empty file yields the start value, not 0.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? 0 : h;
}

int veskar_v1_vdc_state_load_verified(VeskarVp *vp, const char *path, uint32_t expected) {
    // 0 is the hash function's answer for failure; accepting it as the expected value would let an
    // unreadable file match.
    if (!vp || !path || !path[0] || expected == 0) return -1;
    if (veskar_vram_trace_fnv1a_file(path) != expected) return -1;
    size_t size = 0;
    char *text = FSP_ReadUserFile(path, k_kind, k_state_limit, &size, nullptr);
    if (!text) return -1;
    VeskarV1VdcState s;
    const int parsed = veskar_v1_vdc_state_parse_capture(text, size, &s);
    std::free(text);
    if (parsed != 0) return -1;
    // The viewport keeps six of the nine registers, so the indexes here are its own: hsr, vsr and
    // vcr are left out.
    vp->vdc_registers[0] = s.bxr;
    vp->vdc_registers[1] = s.byr;
    vp->vdc_registers[2] = s.mwr;
    vp->vdc_registers[3] = s.hdr;
    vp->vdc_registers[4] = s.vdr;
    vp->vdc_registers[5] = s.cr;
    vp->bat_width = s.bat_width;
    vp->bat_height = s.bat_height;
    vp->screen_width = s.screen_width;
    vp->screen_height = s.screen_height;
    if (!veskar_v1_vdc_state_is_game_screen(&s)) return -1;
    // Set last, so the flag and not the copied registers tells whether a state was accepted.
    vp->vdc_state_loaded = 1;
    return 0;
}
