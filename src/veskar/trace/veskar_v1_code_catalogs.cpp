// Title D's data track scanned for the HuC6280 instruction patterns of its
// hardware and system card use.
#include "veskar/trace/veskar_v1_code_catalogs.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

namespace {

constexpr uint64_t kRaw = 2352;
constexpr uint64_t kUserFirst = 16;
constexpr uint64_t kUserLast = 2063;
// The VDC and joypad scans stop two bytes earlier in each sector.
constexpr uint64_t kShortLast = 2061;

// The loader must be found on the image before any scan; the variant it
// names goes into the record.
template <typename T>
int begin(const uint8_t *image, uint64_t length, const char *md5, T *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5 || !out) return -1;
    VeskarV1Track02IplLoader loader;
    const int found = veskar_v1_track02_find_ipl_loader(image, length, md5, &loader);
    if (found != 1) return found;
    out->variant = loader.variant;
    return 1;
}

bool in_user(uint64_t p, uint64_t last) {
    const uint64_t r = p % kRaw;
    return r >= kUserFirst && r <= last;
}

// The next position at or after `from` whose byte is `value` and that leaves
// `after` more bytes in the image; `length` when none. Most of a track is
// not the opcode looked for, so the scans skip to it rather than test
// every byte.
uint64_t next(const uint8_t *image, uint64_t length, uint64_t from, uint8_t value, uint64_t after) {
    if (length <= after) return length;
    const uint64_t end = length - after;
    if (from >= end) return length;
    const void *hit = std::memchr(image + from, value, (size_t)(end - from));
    return hit ? (uint64_t)(static_cast<const uint8_t *>(hit) - image) : length;
}

// TSB, TRB, BIT, STA, STA ,X and LDA with an absolute operand.
struct IoOpcodes {
    bool is[256] = {};
    IoOpcodes() {
        static const uint8_t opcodes[6] = {0x0C, 0x1C, 0x2C, 0x8D, 0x9D, 0xAD};
        for (uint8_t op : opcodes) is[op] = true;
    }
};

}  // namespace

int veskar_v1_track02_catalog_pce_io(const uint8_t *image, uint64_t length, const char *md5,
                                     VeskarV1Track02PceIoCatalog *out) {
    const int status = begin(image, length, md5, out);
    if (status != 1) return status;
    static const IoOpcodes k_io;
    // Found by the operand's high byte (the joypad, VCE, timer and
    // interrupt pages); the joypad page comes first, so its sequence is
    // found in image order.
    static const uint8_t pages[4] = {0x10, 0x04, 0x14, 0x0C};
    for (uint8_t page : pages) {
        for (uint64_t h = next(image, length, 2, page, 0); h < length; h = next(image, length, h + 1, page, 0)) {
            const uint64_t p = h - 2;
            const uint8_t op = image[p];
            if (!k_io.is[op] || !in_user(p, kUserLast)) continue;
            const uint16_t operand = gk_le16(image + p + 1);
            const bool store = op == 0x8D || op == 0x9D;
            if (operand == 0x1000) {
                ++out->joypad;
                // The joypad read: select, clear, select, set, select, two
                // bytes, read.
                const uint8_t *s = image + p;
                if (!out->joypad_read_found && op == 0x8D && length - p >= 31 && s[3] == 0xA9 && s[5] == 0x8D &&
                    gk_le16(s + 6) == 0x1000 && s[8] == 0xA9 && s[10] == 0x8D && gk_le16(s + 11) == 0x1000 &&
                    s[15] == 0xAD && gk_le16(s + 16) == 0x1000) {
                    out->joypad_read_found = 1;
                    out->joypad_read_sector = (uint16_t)(p / kRaw);
                    out->joypad_read_offset = (uint16_t)(p % kRaw - kUserFirst);
                }
            } else if (operand >= 0x0400 && operand <= 0x0405) {
                ++out->vce;
                if (store && operand >= 0x0404) out->vce_colour_write = 1;
            } else if (operand == 0x1402 || operand == 0x1403) {
                ++out->interrupt;
            } else if (operand == 0x0C00 || operand == 0x0C01) {
                ++out->timer;
            }
        }
    }
    out->found = out->joypad || out->vce ? 1 : 0;
    return 1;
}

int veskar_v1_track02_catalog_syscard_calls(const uint8_t *image, uint64_t length, const char *md5,
                                            VeskarV1Track02SyscardCallCatalog *out) {
    const int status = begin(image, length, md5, out);
    if (status != 1) return status;
    static const uint16_t named[6] = {0xE03F, 0xE030, 0xE033, 0xE012, 0xE01B, 0xE009};
    for (uint64_t p = next(image, length, 0, 0x20, 2); p < length; p = next(image, length, p + 1, 0x20, 2)) {
        const uint16_t target = gk_le16(image + p + 1);
        // The system card's jump table: 26 entries of three bytes.
        if (target < 0xE009 || target > 0xE009 + 3 * 25 || (target - 0xE009) % 3) continue;
        ++out->total;
        for (int i = 0; i < 6; ++i) {
            if (target == named[i]) ++out->per_entry[i];
        }
        if (out->listed >= VESKAR_SYSCARD_LISTED) {
            ++out->not_listed;
            continue;
        }
        VeskarV1Track02SyscardCall &call = out->calls[out->listed++];
        const bool user = in_user(p, kUserLast);
        call.target = target;
        call.position = p;
        call.sector = p / kRaw;
        call.user_offset = user ? p % kRaw - kUserFirst : 0;
        call.in_user_data = user ? 1 : 0;
    }
    out->found = out->total ? 1 : 0;
    return 1;
}

int veskar_v1_track02_scan_cd_play_candidates(const uint8_t *image, uint64_t length, const char *md5,
                                              VeskarV1Track02CdPlayCandidates *out) {
    const int status = begin(image, length, md5, out);
    if (status != 1) return status;
    for (uint64_t p = next(image, length, 0, 0x20, 2); p < length && out->count < VESKAR_CD_PLAY_LISTED;
         p = next(image, length, p + 1, 0x20, 2)) {
        if (image[p + 1] != 0x3F || image[p + 2] != 0xE0 || !in_user(p, kUserLast)) continue;
        VeskarV1Track02CdPlayCandidate &c = out->entries[out->count++];
        c.position = p;
        c.sector = p / kRaw;
        c.user_offset = p % kRaw - kUserFirst;
        // The bytes 3F E0 again right after it: an operand table, not a call.
        if (p + 4 < length && image[p + 3] == 0x3F && image[p + 4] == 0xE0) continue;
        c.is_call = 1;
        ++out->calls;
        // Its mode: the nearest LDA #n / STA $FF within the 29 bytes before.
        for (uint64_t back = 4; back <= 29 && back <= p && p - back >= 3; ++back) {
            const uint8_t *s = image + p - back;
            if (s[0] == 0xA9 && s[2] == 0x85 && s[3] == 0xFF) {
                c.mode = s[1];
                c.mode_found = 1;
                ++out->calls_with_mode;
                break;
            }
        }
    }
    out->found = out->count ? 1 : 0;
    return 1;
}

int veskar_v1_track02_extract_vdc_display_config(const uint8_t *image, uint64_t length, const char *md5,
                                                 VeskarV1Track02VdcDisplayConfig *out) {
    const int status = begin(image, length, md5, out);
    if (status != 1) return status;
    uint64_t counts[VESKAR_VDC_REGISTERS] = {};
    for (uint64_t p = next(image, length, 0, 0x03, 1); p < length; p = next(image, length, p + 1, 0x03, 1)) {
        if (image[p + 1] > 31 || !in_user(p, kShortLast)) continue;
        ++counts[image[p + 1]];
    }
    out->reg9 = counts[9] ? 1 : 0;
    out->reg5 = counts[5] ? 1 : 0;
    out->reg19 = counts[19] ? 1 : 0;
    out->reg10_11 = counts[10] && counts[11] ? 1 : 0;
    out->reg12_13 = counts[12] && counts[13] ? 1 : 0;
    out->found = out->reg5 || out->reg9 || out->reg19 ? 1 : 0;
    for (uint8_t r = 0; r < VESKAR_VDC_REGISTERS; ++r) {
        if (!counts[r]) continue;
        VeskarV1Track02VdcSelection &e = out->entries[out->entry_count++];
        e.reg = r;
        e.count = counts[r] > 0xFFFF ? 0xFFFF : (uint16_t)counts[r];
    }
    return 1;
}

int veskar_v1_track02_extract_joypad_actions(const uint8_t *image, uint64_t length, const char *md5,
                                             VeskarV1Track02JoypadActions *out) {
    const int status = begin(image, length, md5, out);
    if (status != 1) return status;
    for (uint64_t p = next(image, length, 0, 0x29, 1); p < length; p = next(image, length, p + 1, 0x29, 1)) {
        if (!in_user(p, kShortLast)) continue;
        const uint8_t m = image[p + 1];
        switch (m) {
            case 1: case 2: case 3: case 4: case 8: case 12: case 15: case 16: case 32: case 48: case 64:
            case 128: case 240:
                break;
            default:
                continue;
        }
        out->mask_or = (uint8_t)(out->mask_or | m);
        out->found = 1;
        if (out->count >= VESKAR_JOYPAD_LISTED) continue;
        VeskarV1Track02JoypadAction &a = out->entries[out->count++];
        a.position = p;
        a.sector = p / kRaw;
        a.mask = m;
        for (uint64_t k = p + 2; k < p + 6 && k < length; ++k) {
            if (image[k] == 0xF0 || image[k] == 0xD0) a.branch_follows = 1;
        }
    }
    out->direction_bits = out->mask_or > 15 ? 1 : 0;
    static const uint8_t order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) out->bits[i] = (out->mask_or >> order[i]) & 1;
    return 1;
}
