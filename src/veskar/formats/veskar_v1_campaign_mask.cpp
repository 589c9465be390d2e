/*
 * Checks that a byte stream holds one of three known layouts and, when it does, fills a record
 * with the offsets, lengths, hashes and fixed values known for it. The decoder picks a table of
 * expected places and FNV hashes, then works through a header, seven save records, seven
 * 8,192-byte blocks and one large region. Each of these is bounds-checked before it is hashed, and
 * hashed before its bytes are compared. The first mismatch clears the record and returns 0, so a
 * caller sees either a complete record with valid set or zeros.
 */
#include "veskar/formats/veskar_v1_campaign_mask.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t fnv(const uint8_t *bytes, uint64_t n) { return gk_fnv1a32_update(kFnvBasis, bytes, n); }

// Written without offset + n, so a huge offset cannot wrap round and pass. With length 100, offset
// 90 and n 20 it compares 20 with 10 and refuses.
bool inside(uint64_t offset, uint64_t n, uint64_t length) { return offset <= length && n <= length - offset; }

// The game's campaign-save code, byte for byte.
constexpr uint8_t kMarkerAndBits[17] = {'T', 'K', 'S', '-', 'S', 'G', '.', '0', '0', '1',
                                        0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
constexpr uint8_t kCommonMaskSequence[16] = {0xAD, 0x7C, 0x26, 0x29, 0x80, 0x8D, 0x7C, 0x26,
                                             0x68, 0x0D, 0x7C, 0x26, 0x8D, 0x7C, 0x26, 0x29};
constexpr uint8_t kDescriptorRecordRead[39] = {0x44, 0xC6, 0x8A, 0x18, 0x65, 0x14, 0x85, 0xFE, 0x98, 0x65,
                                               0x15, 0x85, 0xFD, 0x64, 0xFC, 0xA0, 0x03, 0xB1, 0x01, 0x85,
                                               0xFF, 0xC8, 0xB1, 0x01, 0x85, 0xFA, 0xC8, 0xB1, 0x01, 0x85,
                                               0xFB, 0xC8, 0xB1, 0x01, 0x85, 0xF8, 0x20, 0x09, 0xE0};
constexpr uint8_t kOrdinalRecordArithmetic[10] = {0x0A, 0x0A, 0x18, 0x69, 0xC7, 0xA8, 0x62, 0x69, 0x03, 0xAA};
constexpr uint8_t kOrdinalRecordRead[30] = {0x00, 0x48, 0x64, 0xFC, 0x86, 0xFD, 0x84, 0xFE, 0xA9, 0x01,
                                            0x85, 0xFF, 0xA9, 0x00, 0x85, 0xFA, 0xA9, 0x40, 0x85, 0xFB,
                                            0xA9, 0x04, 0x85, 0xF8, 0x20, 0x09, 0xE0, 0x68, 0x4C, 0x00};
constexpr uint8_t kSharedProgramRead[4] = {0x00, 0xE7, 0x03, 0x11};
constexpr uint8_t kSupportProgramRead[4] = {0x00, 0xE3, 0x03, 0x02};
constexpr uint8_t kPostDungeonCdBase[16] = {0xA9, 0x80, 0x85, 0xFB, 0xA9, 0x19, 0x85, 0xF8,
                                            0xA9, 0x02, 0x85, 0xFC, 0x20, 0x06, 0xE0, 0x60};
constexpr uint8_t kParameterCopy[22] = {0xAD, 0x00, 0x27, 0x8D, 0x57, 0x82, 0xAD, 0x01, 0x27, 0x8D, 0x58,
                                        0x82, 0x73, 0x57, 0x82, 0x80, 0x27, 0x20, 0x00, 0x60, 0x00, 0x00};

constexpr uint64_t kRegionLength = 34816;
constexpr uint64_t kPartLengths[4] = {259, 33, 314, 35};

// One edition's expected places and hashes. r and saves are positions in the whole stream, while
// parts count from r. The save hashes cover 304 bytes each, the post hashes 8,192, and the part
// hashes the lengths in kPartLengths, so changing a length means recomputing its hashes.
struct Layout {
    uint64_t r;
    uint64_t saves[7];
    uint32_t save_hashes[7];
    uint32_t post_hashes[7];
    uint32_t region_hash;
    uint64_t parts[4];
    uint32_t part_hashes[4];
};

constexpr Layout kUs = {2506752,
                        {581121, 843265, 1105415, 1367553, 1629697, 1891841, 2153985},
                        {0xF79DB535u, 0xF79DB535u, 0x53D7A138u, 0xF79DB535u, 0xF79DB535u, 0xF79DB535u, 0xF79DB535u},
                        {0xFC4ED1DDu, 0x337DE858u, 0x52B4E49Eu, 0x72E8DB9Fu, 0xB2F52CDEu, 0x243F09B8u, 0x4ECB9C8Du},
                        0x113C8278u,
                        {10314, 1619, 5807, 4562},
                        {0x815CBCE4u, 0xCAFB5D7Fu, 0x46CD7F6Cu, 0x5813B731u}};
constexpr Layout kJp = {2504704,
                        {578639, 840783, 1102927, 1365071, 1627215, 1889359, 2151503},
                        {0x80020FC1u, 0x80020FC1u, 0x111937A2u, 0x80020FC1u, 0x111937A2u, 0x80020FC1u, 0x2CD93490u},
                        {0xE1C0915Eu, 0xC5A76147u, 0x5E7A1511u, 0xBF074800u, 0x9644CDD5u, 0xE88B231Bu, 0xE455A456u},
                        0x834BEDE1u,
                        {10314, 1619, 5929, 4617},
                        {0x7700654Cu, 0xF7F547CCu, 0xC8086D7Bu, 0x69E37389u}};
// 225 sectors of 2,048 bytes. Layout 3 uses the US table with this much taken off: the first save
// record moves from 581,121 to 120,321.
constexpr uint64_t kCloneCdShift = 460800;

bool at(const uint8_t *p, const uint8_t *pattern, size_t n) { return std::memcmp(p, pattern, n) == 0; }

// Reads bytes 0 to 299 of s, so the caller must first know they are there; its 304-byte bounds
// test does that. Besides fixed bytes, several 16-bit values must agree with the one at 38.
bool save_record_ok(const uint8_t *s) {
    static const uint8_t k32[6] = {0xAD, 0x7C, 0x26, 0x29, 0x7F, 0x8D};
    static const uint8_t k55[4] = {0xC9, 0x06, 0x90, 0x03};
    static const uint8_t k114[7] = {0x68, 0x0D, 0x7C, 0x26, 0x8D, 0x7C, 0x26};
    if (!at(s, kMarkerAndBits, 17) || !at(s + 32, k32, 6) || !at(s + 55, k55, 4)) return false;
    const uint16_t b = gk_le16(s + 38);
    // The subtraction is cut back to 16 bits: 0x8123 at byte 38 needs 0x8020 here, and a value
    // below 259 wraps round.
    if (s[62] != 0xAA || s[63] != 0xBD || gk_le16(s + 64) != (uint16_t)(b - 259)) return false;
    if (!at(s + 114, k114, 7)) return false;
    if (s[250] != 0xAD || gk_le16(s + 251) != b || !at(s + 253, kOrdinalRecordArithmetic, 10)) return false;
    if (s[263] != 0xAD || gk_le16(s + 264) != b) return false;
    // Only the low byte is raised by one, with no carry into the high byte: 0x8123 must appear
    // here as 24 81.
    if (s[266] != 0x4C || s[267] != (uint8_t)((b & 0xFF) + 1) || s[268] != (uint8_t)(b >> 8)) return false;
    return at(s + 269, kOrdinalRecordRead, 30) && s[299] == 0x40;
}

bool post_block_ok(const uint8_t *s, int m) {
    // Two of the ten opening bytes depend on the block: byte 6 is its number m, and byte 1 is 0x0F
    // for the last block and 0x09 for the other six.
    const uint8_t head[10] = {0xA9, (uint8_t)(m == 6 ? 0x0F : 0x09), 0x8D, 0x00, 0x27, 0xA9, (uint8_t)m,
                              0x8D, 0x01, 0x27};
    static const uint8_t k158[3] = {0x20, 0x0F, 0xE0};
    static const uint8_t k199[3] = {0x20, 0x09, 0xE0};
    return at(s, head, 10) && at(s + 158, k158, 3) && at(s + 199, k199, 3) && at(s + 207, kSharedProgramRead, 4) &&
           at(s + 214, kSupportProgramRead, 4);
}

bool region_ok(const uint8_t *r) {
    static const uint8_t k12[3] = {0x20, 0x43, 0x82};
    if (!at(r + 12, k12, 3) || !at(r + 468, kPostDungeonCdBase, 16) || !at(r + 579, kParameterCopy, 22)) return false;
    // The two reads overlap at byte 11,687, the top byte of the first word and the low byte of the
    // second (0x8F in both), so together they fix seven bytes.
    if (gk_le32(r + 11684) != 0x8F278173u || gk_le32(r + 11687) != 486799u) return false;
    // Steps through part 0: seven 5-byte records, then seven 32-byte records, 35 + 224 = 259 bytes
    // from 10,314. Both tables put that part at the same place, which is why the offsets can be
    // literal here.
    for (unsigned k = 0; k < 7; ++k) {
        const uint8_t *a = r + 10314 + 5 * k;
        if (a[0] != 1 || a[1] != 1 || a[2] != k) return false;
        const uint8_t *b = r + 10349 + 32 * k;
        if (b[0] != 26 || b[1] != k) return false;
        const uint8_t *c = r + 10365 + 32 * k;
        if (c[0] != 43 || c[1] != 2 || c[2] != k) return false;
    }
    return true;
}

}  // namespace

int veskar_v1_track02_decode_campaign_mask_source(const uint8_t *stream, uint64_t length, int layout,
                                                  VeskarV1Track02CampaignMaskSource *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!stream || layout < 1 || layout > 3) return 0;
    const Layout &l = layout == 1 ? kJp : kUs;
    const uint64_t shift = layout == 3 ? kCloneCdShift : 0;
    const uint64_t r = l.r - shift;
    const uint64_t h = r - 2041856;
    auto fail = [&] {
        std::memset(out, 0, sizeof *out);
        return 0;
    };
    if (!inside(h, 2048, length)) return fail();
    const uint8_t *header = stream + h;
    if (fnv(header, 2048) != 0x09CA5445u || fnv(header, 336) != 0x72AF456Fu) return fail();
    if (!at(header + 141, kCommonMaskSequence, 16) || header[157] != 0x7F || !at(header + 480, kDescriptorRecordRead, 39))
        return fail();
    for (int k = 0; k < 7; ++k) {
        const uint64_t s = l.saves[k] - shift;
        if (!inside(s, 304, length) || fnv(stream + s, 304) != l.save_hashes[k] || !save_record_ok(stream + s))
            return fail();
        out->save_offsets[k] = s;
        out->save_hashes[k] = l.save_hashes[k];
    }
    for (int m = 0; m < 7; ++m) {
        // Seven blocks back to back, from 65,536 bytes before the region to 8,192 before it.
        const uint64_t p = r - 65536 + 8192 * (uint64_t)m;
        if (!inside(p, 8192, length) || fnv(stream + p, 8192) != l.post_hashes[m] || !post_block_ok(stream + p, m))
            return fail();
        out->post_offsets[m] = p;
        out->post_hashes[m] = l.post_hashes[m];
    }
    if (!inside(r, kRegionLength, length) || fnv(stream + r, kRegionLength) != l.region_hash) return fail();
    for (int i = 0; i < 4; ++i) {
        if (fnv(stream + r + l.parts[i], kPartLengths[i]) != l.part_hashes[i]) return fail();
    }
    if (!region_ok(stream + r)) return fail();

    out->edition = layout == 1 ? 1 : 2;
    out->header_offset = h;
    out->header_lead_length = 336;
    out->header_lead_hash = 0x72AF456Fu;
    out->header_offset_again = h;
    out->header_length = 2048;
    out->header_hash = 0x09CA5445u;
    out->region_offset = r;
    out->region_length = kRegionLength;
    out->region_hash = l.region_hash;
    for (int i = 0; i < 4; ++i) {
        out->part_offsets[i] = r + l.parts[i];
        out->part_lengths[i] = kPartLengths[i];
        out->part_hashes[i] = l.part_hashes[i];
    }
    // From here on the values are constants, not reads, but they repeat bytes already matched: 999
    // and 17 are 0x03E7 and 0x11, the last three bytes of kSharedProgramRead, and 127 is the OR of
    // the seven bits in kMarkerAndBits. A change to a pattern must be carried over here.
    out->mask_address = 9852;
    out->mask_bits = 127;
    for (uint32_t &f : out->dungeon_flags) f = 1;
    out->ordinal_base = 967;
    out->record_size_a = 4;
    out->record_size_b = 4;
    out->support_address = 995;
    out->support_byte = 2;
    out->shared_address = 999;
    out->shared_byte = 17;
    out->flags_a[0] = out->flags_a[1] = 1;
    out->cd_base_last = 2;
    out->one = 1;
    out->cd_base_second = 25;
    out->flags_b[0] = out->flags_b[1] = 1;
    out->valid = 1;
    return 1;
}
