#include "veskar_v1_vdc_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fsp_user_file.h"
#include "gk_fnv.h"

namespace {

const char k_magic[] = "GLIMMERAK_VESKAR_VDC_STATE_V1";
const char k_kind[] = "capture file";
// A state file is two short lines; anything far beyond is not one.
constexpr uint64_t k_state_limit = 64u << 10;

bool only_blank(const char *p) {
    for (; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    }
    return true;
}

}  // namespace

int veskar_v1_vdc_state_parse(const char *text, size_t size, VeskarV1VdcState *out) {
    if (!text || !out) return -1;
    if (std::memchr(text, '\0', size)) return -1;
    // Line 1: the magic, at most 63 characters.
    const char *nl = static_cast<const char *>(std::memchr(text, '\n', size));
    if (!nl) return -1;
    size_t len = (size_t)(nl - text);
    if (len > 0 && text[len - 1] == '\r') --len;
    if (len != sizeof k_magic - 1 || std::memcmp(text, k_magic, len) != 0) return -1;
    // The rest as a terminated copy, so the scan cannot run past the bytes.
    const size_t rest = size - (size_t)(nl + 1 - text);
    char *line = static_cast<char *>(std::malloc(rest + 1));
    if (!line) return -1;
    std::memcpy(line, nl + 1, rest);
    line[rest] = '\0';
    unsigned v[9] = {};
    int end = -1;
    const int got = std::sscanf(line,
                                "vdc=0 bxr=%4x byr=%4x mwr=%4x hsr=%4x hdr=%4x vsr=%4x vdr=%4x "
                                "vcr=%4x cr=%4x%n",
                                &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                &end);
    const bool ok = got == 9 && end > 0 && only_blank(line + end);
    std::free(line);
    if (!ok) return -1;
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
