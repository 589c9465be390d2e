/*
 * Checks a program image held in memory, reading its P3 header and a palette of 16 colours. Each
 * step takes a record, adds its findings and returns a whole record, so one step's output can be
 * the next one's input. The record's bytes pointer is passed along, so the image must stay in
 * place while the record is used.
 */
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

constexpr uint32_t kHeaderBytes = 120, kPaletteBytes = 68;

// A failed step leaves the record zeroed, so a partly opened program is
// never used. Each step works on a copy, so `out` may be its own input.
bool fail(RqzV1FmtownsUtility *out) {
    if (out) memset(out, 0, sizeof *out);
    return false;
}

}  // namespace

int rqz_v1_fmtowns_utility_p3_header_open(const RqzV1FmtownsUtility *utility, uint32_t program_size,
                                          RqzV1FmtownsUtility *out) {
    if (!out) return 0;
    if (!utility || !utility->bytes || utility->bytes_length < kHeaderBytes ||
        utility->bytes_length != program_size)
        return fail(out);
    RqzV1FmtownsUtility r = *utility;
    const uint8_t *p = r.bytes;
    const uint64_t file = program_size;
    const uint32_t header = gk_le16(p + 4);
    // Table and image may end exactly at the end of the file but must start after the header. In
    // 32 bits a table at 200 with size 0xFFFFFFFF would seem to end at 199.
    const uint64_t table = gk_le32(p + 12), table_size = gk_le32(p + 16);
    const uint64_t image = gk_le32(p + 38), image_size = gk_le32(p + 42);
    const uint32_t v104 = gk_le32(p + 104), v116 = gk_le32(p + 116);
    // Offsets and sizes are widened so that a sum never wraps past the file.
    if (p[0] != 'P' || p[1] != '3' || gk_le16(p + 2) != 1 || header < 128 || header > file ||
        gk_le32(p + 6) != program_size || table < header || table > file || table + table_size > file ||
        image < header || image > file || image + image_size > file || v116 < image_size || v104 >= v116)
        return fail(out);
    r.p3_checked = 1;
    r.header_size = header;
    // The cast loses nothing, as offset and size were both held to the 32-bit file size.
    r.image_offset = static_cast<uint32_t>(image);
    r.image_size = static_cast<uint32_t>(image_size);
    r.value_104 = v104;
    *out = r;
    return 1;
}

int rqz_v1_fmtowns_utility_icon_palette_open(const RqzV1FmtownsUtility *utility, uint32_t offset,
                                             RqzV1FmtownsUtility *out) {
    if (!out) return 0;
    // The offset is compared first, so the unsigned subtraction cannot wrap.
    if (!utility || !utility->bytes || offset > utility->bytes_length ||
        utility->bytes_length - offset < kPaletteBytes)
        return fail(out);
    RqzV1FmtownsUtility r = *utility;
    const uint8_t *p = r.bytes + offset;
    for (int i = 0; i < 16; ++i) {
        const uint8_t *e = p + 4 * i;
        // Each four-byte record is its own index and three values below 64. Sixteen of them take
        // 64 bytes, so the closing FF 00 00 00 is looked for at p[64].
        if (e[0] != i || e[1] >= 64 || e[2] >= 64 || e[3] >= 64) return fail(out);
        memcpy(r.palette[i], e + 1, 3);
    }
    if (p[64] != 0xFF || p[65] || p[66] || p[67]) return fail(out);
    r.palette_found = 1;
    r.palette_offset = offset;
    *out = r;
    return 1;
}
