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

}  // namespace

int veskar_v1_vdc_state_parse(const char *text, size_t size, VeskarV1VdcState *out) {
    if (!text || !out) return -1;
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
    const uint64_t *v = regs.value + 1;
    // Only the first VDC's state is taken.
    if (regs.value[0] != 0) return -1;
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
    static const uint16_t k_widths[4] = {32, 64, 128, 128};
    s.bat_width = k_widths[(s.mwr >> 4) & 3];
    s.bat_height = (s.mwr & 0x40) ? 64 : 32;
    s.screen_width = (uint16_t)((s.hdr & 0x7F) * 8 + 8);
    s.screen_height = (uint16_t)(s.vdr + 1);
    s.has_frame_end = frames ? 1 : 0;
    s.frame_end = frames ? (uint32_t)frame.value[0] : 0;
    *out = s;
    return 0;
}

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
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? 0 : h;
}

int veskar_v1_vdc_state_load_verified(VeskarVp *vp, const char *path, uint32_t expected) {
    if (!vp || !path || !path[0] || expected == 0) return -1;
    if (veskar_vram_trace_fnv1a_file(path) != expected) return -1;
    size_t size = 0;
    char *text = FSP_ReadUserFile(path, k_kind, k_state_limit, &size, nullptr);
    if (!text) return -1;
    VeskarV1VdcState s;
    const int parsed = veskar_v1_vdc_state_parse(text, size, &s);
    std::free(text);
    if (parsed != 0) return -1;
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
    vp->vdc_state_loaded = 1;
    return 0;
}
