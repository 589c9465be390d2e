/*
 * Classifies a 2,048-byte Backup RAM image, decodes the save body it holds and writes a changed
 * body back into a copy of the image. Classification comes first in each image decode and in the
 * record encoder: it fills an info struct step by step, and the body stages take their offset from
 * it. parse_body and the body encoder mirror each other and have to change together, since the
 * record encoder checks one against the other. The functions that take a path read the file into a
 * stack buffer and pass it to their in-memory counterparts; no state outlives a call.
 */
#include "veskar/saves/veskar_v1_pce_bram.h"

#include <cstdio>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
// The search compares ten bytes from i + 16, so the last start is 2048 - 16 - 10 = 2022.
constexpr size_t kNameSearchEnd = 2022;  // last start i whose name ends inside the image
// The entry starts at 16 and its name six bytes later, which the search below reaches at i = 6.
constexpr size_t kCanonicalNameOffset = 22;
constexpr uint16_t kEntryLength = 425;
constexpr uint8_t kEntryByte21 = 11;

uint32_t fnv1a32(const uint8_t *p, size_t n) { return gk_fnv1a32_update(kFnvBasis, p, n); }

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The body's tables are stored byte-planar: one twenty-byte plane per byte
// position of the values.
void parse_body(const uint8_t *b, VeskarV1PceBramBody *body) {
    std::memcpy(body->raw, b, VESKAR_BRAM_BODY_SIZE);
    // The words sit at offsets 1, 3 and 5, between the campaign byte at 0 and the seven single
    // bytes at 7 to 13.
    for (int k = 0; k < 3; ++k) body->words[k] = gk_le16(b + 1 + 2 * k);
    std::memcpy(body->bytes, b + 7, 7);
    for (int j = 0; j < VESKAR_BRAM_TABLE_VALUES; ++j) {
        // Low bytes lie at 14 to 33 and high bytes at 34 to 53: b[14] = 0x34 and b[34] = 0x12 give
        // values16[0] = 0x1234.
        body->values16[j] = (uint16_t)(b[14 + j] | b[34 + j] << 8);
        // Each byte is widened before its shift, because a byte of 0x80 or more moved up by 24
        // would not fit a signed int. The last plane ends at offset 114 + 19 = 133.
        body->values32[j] = (uint32_t)b[54 + j] | (uint32_t)b[74 + j] << 8 |
                            (uint32_t)b[94 + j] << 16 | (uint32_t)b[114 + j] << 24;
    }
    body->body_digest = fnv1a32(b, VESKAR_BRAM_BODY_SIZE);
    // The body encoder refuses a body without both flags, so one that was merely zeroed cannot be
    // written out.
    body->ok = body->body_present = 1;
}

// Of raw only the campaign byte is compared. A body built from a hero rather than decoded fills
// just raw[0] and the value fields, so comparing all of raw or the digest would reject it.
bool same_values(const VeskarV1PceBramBody &a, const VeskarV1PceBramBody &b) {
    return a.raw[0] == b.raw[0] && std::memcmp(a.words, b.words, sizeof a.words) == 0 &&
           std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0 &&
           std::memcmp(a.values16, b.values16, sizeof a.values16) == 0 &&
           std::memcmp(a.values32, b.values32, sizeof a.values32) == 0;
}

// Reads at most 2,049 bytes: enough to tell an image of the right size from
// a longer file without reading the longer file.
bool read_image(const char *path, uint8_t (&buf)[VESKAR_BRAM_IMAGE_SIZE + 1], size_t *got) {
    *got = 0;
    if (!path || !path[0]) return false;
    FILE *f = asset_open_regular_file(path);
    if (!f) return false;
    *got = std::fread(buf, 1, sizeof buf, f);
    // A short read is no failure here: a 100-byte file returns true with *got = 100, and the
    // classifier then reports the bad size. The error flag has to be taken before fclose ends the
    // stream.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

// Bit 7 is ignored in the range test but counts for the zero test: 0x06, 0x80 and 0x86 pass, while
// 0x00, 0x07 and 0x87 do not.
int veskar_v1_pce_bram_campaign_byte_restorable(uint8_t byte) {
    return byte != 0 && (byte & 0x7F) < 7 ? 1 : 0;
}

// Each check that passes fills in more of info, and the first that fails returns with the rest
// still zero. A caller can therefore tell from the fields how far an image got.
int veskar_v1_pce_bram_classify(const uint8_t *image, size_t size, VeskarV1PceBramInfo *info) {
    VeskarV1PceBramInfo local{};
    // With no info given the results go to a local, so the code below needs no null checks.
    VeskarV1PceBramInfo &r = info ? *info : local;
    r = VeskarV1PceBramInfo{};
    r.verdict = VESKAR_BRAM_NO_IMAGE;
    if (!image) return r.verdict;
    // The size is recorded before it is judged, so that a refusal message can quote it.
    r.size = size;
    if (size != (size_t)VESKAR_BRAM_IMAGE_SIZE) return r.verdict = VESKAR_BRAM_BAD_SIZE;
    r.image_digest = fnv1a32(image, size);
    if (std::memcmp(image, "HUBM", 4) != 0) return r.verdict = VESKAR_BRAM_NO_MAGIC;
    r.magic_found = 1;
    size_t name_at = 0;
    bool found = false;
    // The first match wins, and any three digits after the prefix are accepted; the stricter test
    // for 001 comes afterwards.
    for (size_t i = 0; i <= kNameSearchEnd && !found; ++i) {
        const uint8_t *p = image + i + 16;
        if (std::memcmp(p, "TKS-SG.", 7) == 0 && is_digit(p[7]) && is_digit(p[8]) &&
            is_digit(p[9])) {
            name_at = i + 16;
            found = true;
        }
    }
    if (!found) return r.verdict = VESKAR_BRAM_NO_ENTRY;
    r.entry_found = 1;
    r.entry_name_offset = name_at;
    // From here on the verdict stays SAVE_ENTRY even if the layout or slot turns out unusable.
    // Callers that need the body must also look at layout_known and campaign_byte_read.
    r.verdict = VESKAR_BRAM_SAVE_ENTRY;
    // A name such as TKS-SG.002, or the right name at another offset, ends here with the entry
    // found but no layout. The length 425 is stored as the bytes 0xA9 0x01.
    if (name_at != kCanonicalNameOffset || std::memcmp(image + name_at, "TKS-SG.001", 10) != 0 ||
        gk_le16(image + 16) != kEntryLength || image[21] != kEntryByte21)
        return r.verdict;
    r.entry_offset = 16;
    r.entry_length = kEntryLength;
    r.data_offset = VESKAR_BRAM_DATA_OFFSET;
    r.data_length = VESKAR_BRAM_DATA_SIZE;
    r.slot_stride = VESKAR_BRAM_SLOT_STRIDE;
    r.slot_count = VESKAR_BRAM_SLOTS;
    r.layout_id = 1;
    r.layout_known = 1;
    r.save_record_recognised = 1;
    r.slot = image[VESKAR_BRAM_SLOT_BYTE];
    // The slot number comes from the image, so it is bounded before it is used to form an offset.
    // A slot out of range leaves slot_valid and campaign_byte_read at 0.
    if (r.slot < VESKAR_BRAM_SLOTS) {
        // The campaign byte is the first byte of the body, and the body starts its slot, so one
        // offset serves for all three.
        const uint64_t at = VESKAR_BRAM_DATA_OFFSET + (uint64_t)VESKAR_BRAM_SLOT_STRIDE * r.slot;
        r.slot_offset = r.body_offset = r.campaign_byte_offset = at;
        r.slot_valid = 1;
        r.body_length = VESKAR_BRAM_BODY_SIZE;
        r.campaign_byte = image[at];
        r.campaign_byte_read = 1;
        r.restorable = veskar_v1_pce_bram_campaign_byte_restorable(r.campaign_byte);
    }
    return r.verdict;
}

int veskar_v1_pce_bram_classify_path(const char *path, VeskarV1PceBramInfo *info) {
    // The extra byte lets an overlong file arrive as 2,049 bytes and fail the size check.
    uint8_t buf[VESKAR_BRAM_IMAGE_SIZE + 1];
    size_t got = 0;
    if (!read_image(path, buf, &got)) {
        if (info) *info = VeskarV1PceBramInfo{};
        if (info) info->verdict = VESKAR_BRAM_NO_IMAGE;
        return VESKAR_BRAM_NO_IMAGE;
    }
    return veskar_v1_pce_bram_classify(buf, got, info);
}

// The texts are predicates meant to follow a file name, and a text longer than out_size is cut. A
// null or zero-sized buffer is returned untouched.
const char *veskar_v1_pce_bram_refusal_text(int verdict, uint64_t size, char *out, size_t out_size) {
    if (!out || !out_size) return out;
    switch (verdict) {
    case VESKAR_BRAM_SAVE_ENTRY: out[0] = '\0'; break;
    case VESKAR_BRAM_NO_IMAGE: std::snprintf(out, out_size, "cannot be read (missing or unreadable)"); break;
    // A longer file read through a path is reported as 2,049 bytes whatever its length, so that
    // branch names the limit and not the size.
    case VESKAR_BRAM_BAD_SIZE:
        if (size == 0)
            std::snprintf(out, out_size, "is empty, not a Backup RAM image");
        else if (size > VESKAR_BRAM_IMAGE_SIZE)
            std::snprintf(out, out_size, "is larger than a %d-byte Backup RAM image", (int)VESKAR_BRAM_IMAGE_SIZE);
        else
            std::snprintf(out, out_size, "is %llu bytes, not a %d-byte Backup RAM image", (unsigned long long)size,
                          (int)VESKAR_BRAM_IMAGE_SIZE);
        break;
    case VESKAR_BRAM_NO_MAGIC: std::snprintf(out, out_size, "is not a Backup RAM image (no Backup RAM header)"); break;
    case VESKAR_BRAM_NO_ENTRY: std::snprintf(out, out_size, "is a Backup RAM image without this game's save"); break;
    default: std::snprintf(out, out_size, "was refused (%d)", verdict); break;
    }
    return out;
}

int veskar_v1_pce_bram_decode_original_body(const uint8_t *image, size_t size,
                                            VeskarV1PceBramBody *body) {
    if (!body) return 0;
    *body = VeskarV1PceBramBody{};
    VeskarV1PceBramInfo info;
    // campaign_byte_read implies the canonical layout and a slot in range. Restorability is not
    // asked for, so a body with campaign byte 0 decodes here but is refused by the encoder.
    if (veskar_v1_pce_bram_classify(image, size, &info) != VESKAR_BRAM_SAVE_ENTRY ||
        !info.campaign_byte_read || info.body_length != VESKAR_BRAM_BODY_SIZE ||
        info.body_offset + VESKAR_BRAM_BODY_SIZE > size)
        return 0;
    parse_body(image + info.body_offset, body);
    return 1;
}

int veskar_v1_pce_bram_decode_original_body_path(const char *path, VeskarV1PceBramBody *body) {
    if (body) *body = VeskarV1PceBramBody{};
    uint8_t buf[VESKAR_BRAM_IMAGE_SIZE + 1];
    size_t got = 0;
    if (!read_image(path, buf, &got)) return 0;
    return veskar_v1_pce_bram_decode_original_body(buf, got, body);
}

// All checks come before the first write, so a refusal leaves out unchanged. Apart from raw[0],
// the bytes come from the decoded fields, so editing another byte of raw has no effect.
int veskar_v1_pce_bram_encode_original_body(const VeskarV1PceBramBody *body, uint8_t *out,
                                            size_t out_size) {
    if (!body || !out || out_size < (size_t)VESKAR_BRAM_BODY_SIZE || !body->ok ||
        !body->body_present)
        return 0;
    const uint8_t campaign = body->raw[0];
    if (!veskar_v1_pce_bram_campaign_byte_restorable(campaign)) return 0;
    out[0] = campaign;
    for (int k = 0; k < 3; ++k) gk_put_le16(out + 1 + 2 * k, body->words[k]);
    std::memcpy(out + 7, body->bytes, 7);
    for (int j = 0; j < VESKAR_BRAM_TABLE_VALUES; ++j) {
        out[14 + j] = (uint8_t)body->values16[j];
        out[34 + j] = (uint8_t)(body->values16[j] >> 8);
        // The value 0x12345678 at j = 0 puts 0x78 at 54, 0x56 at 74, 0x34 at 94 and 0x12 at 114.
        out[54 + j] = (uint8_t)body->values32[j];
        out[74 + j] = (uint8_t)(body->values32[j] >> 8);
        out[94 + j] = (uint8_t)(body->values32[j] >> 16);
        out[114 + j] = (uint8_t)(body->values32[j] >> 24);
    }
    return 1;
}

// Replaces only the body of the active slot; the header, the entry and all other bytes come from
// the template.
int veskar_v1_pce_bram_encode_original_record(const uint8_t *template_image, size_t template_size,
                                              const VeskarV1PceBramBody *body, uint8_t *out,
                                              size_t out_size) {
    if (!template_image || !body || !out || out_size < (size_t)VESKAR_BRAM_IMAGE_SIZE ||
        template_size != (size_t)VESKAR_BRAM_IMAGE_SIZE)
        return 0;
    VeskarV1PceBramInfo info;
    if (veskar_v1_pce_bram_classify(template_image, template_size, &info) !=
            VESKAR_BRAM_SAVE_ENTRY ||
        !info.save_record_recognised || !info.slot_valid || !info.campaign_byte_read ||
        !info.layout_known || !info.restorable || info.body_length != VESKAR_BRAM_BODY_SIZE)
        return 0;
    VeskarV1PceBramBody old;
    if (!veskar_v1_pce_bram_decode_original_body(template_image, template_size, &old)) return 0;
    // A template whose body this encoder would not write back byte for byte
    // holds a form we do not understand: nothing is written from it.
    uint8_t again[VESKAR_BRAM_BODY_SIZE];
    if (!veskar_v1_pce_bram_encode_original_body(&old, again, sizeof again) ||
        std::memcmp(again, template_image + info.body_offset, sizeof again) != 0)
        return 0;
    uint8_t fresh[VESKAR_BRAM_BODY_SIZE];
    if (!veskar_v1_pce_bram_encode_original_body(body, fresh, sizeof fresh)) return 0;
    // The work is done in a local copy, so out receives either a complete checked image or
    // nothing.
    uint8_t copy[VESKAR_BRAM_IMAGE_SIZE];
    std::memcpy(copy, template_image, sizeof copy);
    std::memcpy(copy + info.body_offset, fresh, sizeof fresh);
    // The new body has to survive decoding and encoding again, and its values have to equal those
    // asked for.
    VeskarV1PceBramBody back;
    uint8_t rewritten[VESKAR_BRAM_BODY_SIZE];
    if (!veskar_v1_pce_bram_decode_original_body(copy, sizeof copy, &back) ||
        !veskar_v1_pce_bram_encode_original_body(&back, rewritten, sizeof rewritten) ||
        std::memcmp(rewritten, fresh, sizeof fresh) != 0 || !same_values(back, *body))
        return 0;
    std::memcpy(out, copy, sizeof copy);
    return 1;
}

int veskar_v1_pce_bram_decode_original_record(const uint8_t *image, size_t size,
                                              VeskarV1PceBramRecord *record) {
    if (!record) return 0;
    *record = VeskarV1PceBramRecord{};
    VeskarV1PceBramInfo info;
    // slot_valid is not required: the data area is copied as a whole, whichever slot the image
    // names as active.
    if (veskar_v1_pce_bram_classify(image, size, &info) != VESKAR_BRAM_SAVE_ENTRY ||
        !info.save_record_recognised || info.layout_id != 1 ||
        info.data_offset != VESKAR_BRAM_DATA_OFFSET || info.data_length != VESKAR_BRAM_DATA_SIZE ||
        info.slot_stride != VESKAR_BRAM_SLOT_STRIDE || info.slot_count != VESKAR_BRAM_SLOTS ||
        size <= (size_t)VESKAR_BRAM_SLOT_BYTE)
        return 0;
    std::memcpy(record->data, image + VESKAR_BRAM_DATA_OFFSET, VESKAR_BRAM_DATA_SIZE);
    record->digest = fnv1a32(record->data, VESKAR_BRAM_DATA_SIZE);
    record->ok = record->present = 1;
    return 1;
}

int veskar_v1_pce_bram_decode_original_record_path(const char *path,
                                                   VeskarV1PceBramRecord *record) {
    // Cleared here as well, because an unreadable file returns before the in-memory decoder can do
    // it.
    if (record) *record = VeskarV1PceBramRecord{};
    uint8_t buf[VESKAR_BRAM_IMAGE_SIZE + 1];
    size_t got = 0;
    if (!read_image(path, buf, &got)) return 0;
    return veskar_v1_pce_bram_decode_original_record(buf, got, record);
}
