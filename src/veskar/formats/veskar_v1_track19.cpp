/*
 * Identifies a Track 19 image by MD5 and exact size, then reads names, labels, type codes, item
 * properties and a level block from fixed offsets in its 2048-byte-per-sector user data. Raw
 * 2352-byte sectors are first reduced to that same stream, so one set of offsets per edition
 * serves both layouts. The region readers take a stream in memory and hash a whole region before
 * handing out any of it. The file functions join the steps: digest, identity, stream, then each
 * region in turn. The name bank reuses the stream that its inventory run proved.
 */
#include "veskar/formats/veskar_v1_track19.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5_m12.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

// The starting value of 32-bit FNV-1a. The stored region hashes were taken from it, so another
// value would make all of them fail.
constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kUser = 2048;
// Bounds what is read into memory and keeps the seek offsets within a 32-bit long.
constexpr uint64_t kMaxFile = 64ull * 1024 * 1024;

// Both are whole numbers of sectors: 5984256 / 2048 = 2922 and 6291456 / 2048 = 3072, the same
// counts that the raw layouts give for their data part.
constexpr uint64_t kUsIsoSize = 5984256, kJpIsoSize = 6291456;
// Raw files hold more than the data: 7752192 / 2352 = 3296 sectors for JP and 7754544 / 2352 =
// 3297 for US, of which 3072 and 2922 are kept.
constexpr uint64_t kJpRawSize = 7752192, kUsRawSize = 7754544;

// The envelope has one offset, length and hash for both editions, unlike the regions below.
constexpr uint64_t kEnvelopeOffset = 5935380;
constexpr uint64_t kEnvelopeLength = 876;
constexpr uint32_t kEnvelopeHash = 0x54FCE0A0u;
constexpr uint8_t kEnvelopeHead[12] = {0x00, 0x20, 0x00, 0x1B, 0x01, 0x08, 0xE9, 0x38, 0x00, 0x26, 0x01, 0x03};

// Offsets count from the start of the user-data stream, not of a raw file. Properties and opaque
// carry no hash here because their bytes must hash alike in both editions; only their place
// differs.
struct Regions {
    uint64_t types;
    uint32_t types_hash;
    uint64_t names;
    uint32_t names_hash;
    uint64_t properties;
    uint64_t opaque;
    uint64_t labels, labels_length;
    uint32_t labels_hash;
};
// Includes the final NUL: the walk over the names insists that the last one ends on the block's
// last byte.
constexpr uint64_t kNamesLength = 685;
constexpr uint32_t kPropertyHash = 0xB97787EFu;
constexpr uint64_t kOpaqueLength = 502;
constexpr uint32_t kOpaqueHash = 0xC48424F2u;
// The regions touch and overlap. Names at 955057 plus 685 bytes end at 955742, where the opaque
// window starts, while the property table starts at 955741, on the final NUL of the names. The US
// offsets are related in the same way.
constexpr Regions kJp = {954982, 0xF9C3EABBu, 955057, 0x1020AC88u, 955741, 955742, 2112126, 270, 0xFA2F5B6Fu};
constexpr Regions kUs = {954918, 0x21533BB5u, 954993, 0x5BE5602Du, 955677, 955678, 2112059, 135, 0x7F7D9F67u};

uint32_t fnv(const uint8_t *bytes, uint64_t n) { return gk_fnv1a32_update(kFnvBasis, bytes, n); }

// A null or empty first text matches nothing, so a catalogue entry without a digest cannot
// identify a file. The comparison is case-sensitive.
bool same(const char *a, const char *b) { return a && b && a[0] && std::strcmp(a, b) == 0; }

// The callers fix the index order: 0 US ISO, 1 JP ISO, 2 US raw, 3 JP raw. Without a catalogue the
// answer is null, which same() treats as no match.
const char *known_md5(int which) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    return d ? d->veskar_track19_md5[which] : nullptr;
}

// The region [start, start + n) lies in the stream and hashes to its value.
bool proven(const uint8_t *stream, uint64_t length, uint64_t start, uint64_t n, uint32_t hash) {
    // The length is tested before the hash, so a short stream is refused without reading past its
    // end.
    return stream && start + n <= length && fnv(stream + start, n) == hash;
}

// Walks all K NUL-terminated texts of [start, end): every one non-empty,
// the last NUL at end - 1. Gives text w's start and length.
bool walk_texts(const uint8_t *stream, uint64_t start, uint64_t end, int k, int w, uint64_t *at, uint64_t *len) {
    uint64_t p = start;
    for (int i = 0; i < k; ++i) {
        uint64_t q = p;
        while (q < end && stream[q] != 0) ++q;
        // Either no NUL came before the end or the text is empty. Both fail the whole walk, even
        // if text w was already found, so the outputs count only after a true result.
        if (q >= end || q == p) return false;
        if (i == w) {
            *at = p;
            *len = q - p;
        }
        // Ties the count to the length: with k = 3 the bytes A B NUL C NUL D NUL pass, but one
        // more byte after the third NUL is refused.
        if (i == k - 1 && q != end - 1) return false;
        p = q + 1;
    }
    return true;
}

void fill_identity(VeskarV1Track19Inventory *out, bool raw, uint64_t size, const char *region) {
    out->valid = 1;
    out->identified = 1;
    out->raw = raw ? 1 : 0;
    out->raw_copy = out->raw;
    out->iso = raw ? 0 : 1;
    // Counts the sectors of the whole file, so a raw JP image reports 3296 although its stream
    // holds 3072.
    out->sector_count = size / (raw ? kRaw : kUser);
    out->file_size = size;
    out->layout_label = raw ? "MODE1/2352-RAW" : "MODE1/2048-ISO";
    out->region_label = region;
}

// Reads the user-data stream of an identified file: malloc'd, or null.
uint8_t *read_stream(const char *path, const char *md5, uint64_t *stream_length, VeskarV1Track19Inventory *identify) {
    FILE *f = asset_open_regular_file(path);
    if (!f) return nullptr;
    uint8_t *buffer = nullptr;
    long size = -1;
    // ftell gives -1 on failure and size keeps its -1 if the seek fails; the lower bound in the
    // next check catches both, and an empty file too.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    bool ok = size >= 1 && (uint64_t)size <= kMaxFile && std::fseek(f, 0, SEEK_SET) == 0;
    VeskarV1Track19Inventory scratch{};
    VeskarV1Track19Inventory *id = identify ? identify : &scratch;
    // Fills the identity before any data is read, so a later read failure returns null with the
    // identity still in place. The raw flag it sets picks the way of reading below.
    if (ok) ok = veskar_v1_track19_inventory(md5, (uint64_t)size, id) == 1;
    uint64_t first = 0, count = 0;
    if (ok) {
        if (id->raw) {
            // The data range must lie in the file: for JP 224 + 3072 = 3296, exactly its end, and
            // for US 225 + 2922 = 3147 of 3297 sectors.
            ok = veskar_v1_track19_raw_layout(md5, (uint64_t)size, &first, &count) == 1 &&
                 first + count <= (uint64_t)size / kRaw;
        } else {
            count = (uint64_t)size / kUser;
        }
    }
    if (ok) {
        // Owned here until the function succeeds; after that the caller has to free it.
        buffer = static_cast<uint8_t *>(std::malloc(count * kUser));
        ok = buffer != nullptr;
    }
    if (ok && !id->raw) ok = std::fread(buffer, 1, count * kUser, f) == count * kUser;
    // The sectors follow one another: one seek, then each whole sector read
    // in turn and its user data kept (a seek for each one would drop the
    // file's read buffer thousands of times).
    if (ok && id->raw) ok = std::fseek(f, (long)(first * kRaw), SEEK_SET) == 0;
    uint8_t sector[kRaw];
    for (uint64_t i = 0; ok && id->raw && i < count; ++i) {
        ok = std::fread(sector, 1, kRaw, f) == kRaw;
        // A MODE1 raw sector opens with 12 sync bytes and a 4-byte header, so user data fills
        // bytes 16 to 2063. What follows is error detection and correction data.
        if (ok) std::memcpy(buffer + i * kUser, sector + 16, kUser);
    }
    std::fclose(f);
    if (!ok) {
        // free accepts null, so this also covers failures that came before the allocation.
        std::free(buffer);
        return nullptr;
    }
    *stream_length = count * kUser;
    return buffer;
}

}  // namespace

// Gives 1 when digest and size belong to the same image. A known MD5 with another size gives 0 and
// leaves the record zeroed.
int veskar_v1_track19_inventory(const char *md5_text, uint64_t file_size, VeskarV1Track19Inventory *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!md5_text || file_size == 0) return 0;
    const bool us_iso = same(known_md5(0), md5_text), jp_iso = same(known_md5(1), md5_text);
    const bool us_raw = same(known_md5(2), md5_text), jp_raw = same(known_md5(3), md5_text);
    if (!us_iso && !jp_iso && !us_raw && !jp_raw) return 0;
    const char *region = us_iso || us_raw ? "us" : "jp";
    if (file_size % kUser == 0 && ((file_size == kUsIsoSize && us_iso) || (file_size == kJpIsoSize && jp_iso))) {
        fill_identity(out, false, file_size, region);
        return 1;
    }
    if (file_size % kRaw == 0 && ((file_size == kJpRawSize && jp_raw) || (file_size == kUsRawSize && us_raw))) {
        fill_identity(out, true, file_size, region);
        return 1;
    }
    return 0;
}

// Tells which sectors of a raw file make up the stream. Both outputs are optional and stay zero on
// refusal. The digest of an ISO is refused too, as its sectors need no selection.
int veskar_v1_track19_raw_layout(const char *md5_text, uint64_t file_size, uint64_t *first_sector,
                                 uint64_t *sector_count) {
    if (first_sector) *first_sector = 0;
    if (sector_count) *sector_count = 0;
    uint64_t first = 0, count = 0;
    if (same(known_md5(3), md5_text) && file_size == kJpRawSize) {
        // The stream then starts at byte 224 * 2352 = 526848 of the JP file, against 225 * 2352 =
        // 529200 in the US one.
        first = 224, count = 3072;
    } else if (same(known_md5(2), md5_text) && file_size == kUsRawSize) {
        first = 225, count = 2922;
    } else {
        return 0;
    }
    if (first_sector) *first_sector = first;
    if (sector_count) *sector_count = count;
    return 1;
}

// ------------------------------------------------------------ region readers

int veskar_v1_track19_us_item_name_from_iso(const uint8_t *stream, uint64_t length, int index, char *out,
                                            size_t out_length) {
    // Each call proves the whole name block and walks all of its names, so a wrong stream is
    // refused whichever index is asked for. The caller's buffer is untouched on failure.
    if (!stream || !out || out_length == 0 || index < 0 || index >= VESKAR_TRACK19_NAMES) return 0;
    if (!proven(stream, length, kUs.names, kNamesLength, kUs.names_hash)) return 0;
    uint64_t at = 0, len = 0;
    if (!walk_texts(stream, kUs.names, kUs.names + kNamesLength, VESKAR_TRACK19_NAMES, index, &at, &len)) return 0;
    // A name is never shortened: one of 10 bytes needs a buffer of 11, otherwise the answer is 0.
    if (len + 1 > out_length) return 0;
    std::memcpy(out, stream + at, len);
    out[len] = '\0';
    return 1;
}

// Gives bare bytes without a NUL, so name_length is required and a name that fills the buffer
// exactly is accepted.
int veskar_v1_track19_jp_item_name_from_iso(const uint8_t *stream, uint64_t length, int index, uint8_t *out,
                                            size_t out_length, size_t *name_length) {
    if (name_length) *name_length = 0;
    if (!stream || !out || !name_length || index < 0 || index >= VESKAR_TRACK19_NAMES) return 0;
    if (!proven(stream, length, kJp.names, kNamesLength, kJp.names_hash)) return 0;
    uint64_t at = 0, len = 0;
    if (!walk_texts(stream, kJp.names, kJp.names + kNamesLength, VESKAR_TRACK19_NAMES, index, &at, &len)) return 0;
    if (len > out_length) return 0;
    std::memcpy(out, stream + at, len);
    *name_length = len;
    return 1;
}

int veskar_v1_track19_us_level_label_from_iso(const uint8_t *stream, uint64_t length, int index, char *out,
                                              size_t out_length) {
    // Works as the US name reader does, over the label block: its 135 bytes must hold exactly
    // VESKAR_TRACK19_LABELS non-empty texts.
    if (!stream || !out || out_length == 0 || index < 0 || index >= VESKAR_TRACK19_LABELS) return 0;
    if (!proven(stream, length, kUs.labels, kUs.labels_length, kUs.labels_hash)) return 0;
    uint64_t at = 0, len = 0;
    if (!walk_texts(stream, kUs.labels, kUs.labels + kUs.labels_length, VESKAR_TRACK19_LABELS, index, &at, &len))
        return 0;
    if (len + 1 > out_length) return 0;
    std::memcpy(out, stream + at, len);
    out[len] = '\0';
    return 1;
}

// JP labels are not NUL-terminated texts but records of 18 bytes, 16 of text and 2 closing bytes.
// The index therefore turns straight into an offset: label 3 starts 54 bytes into the block. The
// result has no NUL.
int veskar_v1_track19_jp_level_label_from_iso(const uint8_t *stream, uint64_t length, int index, uint8_t *out,
                                              size_t out_length, size_t *label_length) {
    if (label_length) *label_length = 0;
    if (!stream || !out || !label_length || out_length < 16 || index < 0 || index >= VESKAR_TRACK19_LABELS) return 0;
    if (!proven(stream, length, kJp.labels, kJp.labels_length, kJp.labels_hash)) return 0;
    // Checks the closing bytes of all records and not just the wanted one, which confirms the
    // 18-byte spacing across the block.
    for (int k = 0; k < VESKAR_TRACK19_LABELS; ++k) {
        const uint8_t *record = stream + kJp.labels + 18 * (uint64_t)k;
        if (record[16] != 0x81 || record[17] != 0x97) return 0;
    }
    std::memcpy(out, stream + kJp.labels + 18 * (uint64_t)index, 16);
    *label_length = 16;
    return 1;
}

int veskar_v1_track19_item_type_codes_from_iso(const uint8_t *stream, uint64_t length, int japanese,
                                               uint8_t out[VESKAR_TRACK19_NAMES], uint64_t *offset, uint32_t *hash) {
    if (offset) *offset = 0;
    if (hash) *hash = 0;
    if (!stream || !out) return 0;
    const Regions &r = japanese ? kJp : kUs;
    // There is one code byte for each item name. The hash reported below is the stored one, which
    // this test has just found equal to that of the bytes.
    if (!proven(stream, length, r.types, VESKAR_TRACK19_NAMES, r.types_hash)) return 0;
    std::memcpy(out, stream + r.types, VESKAR_TRACK19_NAMES);
    if (offset) *offset = r.types;
    if (hash) *hash = r.types_hash;
    return 1;
}

int veskar_v1_track19_item_property_table_validate(const uint8_t *stream, uint64_t length, int japanese,
                                                   uint64_t *offset, uint64_t *table_length) {
    if (offset) *offset = 0;
    if (table_length) *table_length = 0;
    const Regions &r = japanese ? kJp : kUs;
    // Also refuses a null stream. The outputs are still zero at that point, so an offset of 0
    // means that no table was proved.
    if (!proven(stream, length, r.properties, VESKAR_TRACK19_PROPERTY_BYTES, kPropertyHash)) return 0;
    if (offset) *offset = r.properties;
    if (table_length) *table_length = VESKAR_TRACK19_PROPERTY_BYTES;
    return 1;
}

int veskar_v1_track19_item_property_from_iso(const uint8_t *stream, uint64_t length, int japanese, int index,
                                             uint32_t *value32, uint16_t *value16) {
    if (value32) *value32 = 0;
    if (value16) *value16 = 0;
    // With 6 bytes to an entry, the highest index, 65, covers bytes 390 to 395 of the table.
    if (!value32 || !value16 || index < 0 || index > 65) return 0;
    uint64_t offset = 0;
    if (!veskar_v1_track19_item_property_table_validate(stream, length, japanese, &offset, nullptr)) return 0;
    // Entry 10 starts 60 bytes into the table: a little-endian 32-bit value there, then a 16-bit
    // one at byte 64.
    const uint8_t *entry = stream + offset + 6 * (uint64_t)index;
    *value32 = gk_le32(entry);
    *value16 = gk_le16(entry + 4);
    return 1;
}

// Proves only the place and the bytes of the window; no meaning is read into them.
int veskar_v1_track19_opaque_record_window_validate(const uint8_t *stream, uint64_t length, int japanese,
                                                    uint64_t *offset, uint64_t *window_length) {
    if (offset) *offset = 0;
    if (window_length) *window_length = 0;
    const Regions &r = japanese ? kJp : kUs;
    if (!proven(stream, length, r.opaque, kOpaqueLength, kOpaqueHash)) return 0;
    if (offset) *offset = r.opaque;
    if (window_length) *window_length = kOpaqueLength;
    return 1;
}

// On success the payload points into the caller's stream and is no copy, so the record's payload
// is usable only as long as that stream is.
int veskar_v1_track19_startup_level_envelope_read(const uint8_t *stream, uint64_t length,
                                                  VeskarV1Track19StartupLevelEnvelope *out) {
    if (!out || !stream || length < kEnvelopeOffset + kEnvelopeLength) return 0;
    const uint8_t *e = stream + kEnvelopeOffset;
    // The 12 head bytes are compared first, which turns most wrong streams away before 876 bytes
    // are hashed.
    if (std::memcmp(e, kEnvelopeHead, sizeof kEnvelopeHead) != 0) return 0;
    if (fnv(e, kEnvelopeLength) != kEnvelopeHash) return 0;
    std::memset(out, 0, sizeof *out);
    out->offset = kEnvelopeOffset;
    out->length = kEnvelopeLength;
    out->hash = kEnvelopeHash;
    out->width = gk_be16(e);
    out->rows = gk_be16(e + 2);
    // The head is big-endian, unlike the item properties: 0x0020 is 32 and 0x001B is 27.
    if (out->width != 32 || out->rows != 27) return 0;
    // The six words span the whole 12-byte head, so the first two repeat width and rows.
    for (int i = 0; i < 6; ++i) out->words[i] = gk_be16(e + 2 * i);
    out->payload = e + 12;
    // e[3] is the low byte of the row count: 32 * 27 = 864 payload bytes, which with the 12 of the
    // head make up the 876 of the envelope.
    out->payload_length = 32ull * e[3];
    uint64_t nonzero = 0;
    for (uint64_t i = 0; i < out->payload_length; ++i) nonzero += out->payload[i] != 0;
    out->payload_nonzero = nonzero;
    out->payload_hash = fnv(out->payload, out->payload_length);
    return 1;
}

int veskar_v1_track19_startup_level_envelope_validate(const uint8_t *stream, uint64_t length, uint64_t *offset,
                                                      uint64_t *envelope_length, uint32_t *hash) {
    if (offset) *offset = 0;
    if (envelope_length) *envelope_length = 0;
    if (hash) *hash = 0;
    // Read into a local record, so the caller gets plain numbers and no pointer into the stream.
    VeskarV1Track19StartupLevelEnvelope e{};
    if (!veskar_v1_track19_startup_level_envelope_read(stream, length, &e)) return 0;
    if (offset) *offset = e.offset;
    if (envelope_length) *envelope_length = e.length;
    if (hash) *hash = e.hash;
    return 1;
}

// ------------------------------------------------------------ files

namespace {

// The inventory of a file; with `kept` the user-data stream it was taken
// from is handed over (malloc'd) when the answer is 1, so that a reader of
// the same file does not read its megabytes again.
int inventory_of_file(const char *path, VeskarV1Track19Inventory *out, uint8_t **kept, uint64_t *kept_length) {
    // The record is filled step by step. A result of 0 can still leave the identity, the MD5 and
    // some content flags set; only 1 means that all regions were proved.
    if (out) std::memset(out, 0, sizeof *out);
    if (!path || !out || !path[0]) return 0;
    char md5[33] = "";
    if (m12_file_md5_hex(path, md5) != 1) return 0;
    uint64_t length = 0;
    uint8_t *stream = read_stream(path, md5, &length, out);
    // Copied after read_stream, whose identity step clears the record, and before the null test,
    // so that an unrecognised file still reports its MD5.
    std::memcpy(out->md5, md5, sizeof md5);
    if (!stream) return 0;
    // A stream is returned only for an identified file, so the region label is set by now.
    const bool jp = std::strcmp(out->region_label, "jp") == 0;
    bool ok = true;
    if (!jp) {
        // The names are read only to prove them. The buffer also sets a limit: a US name or label
        // of more than 63 bytes fails the inventory.
        char buffer[64];
        for (int i = 0; ok && i < VESKAR_TRACK19_NAMES; ++i) {
            ok = veskar_v1_track19_us_item_name_from_iso(stream, length, i, buffer, sizeof buffer) == 1;
        }
        if (ok) out->names_valid = 1;
        for (int i = 0; ok && i < VESKAR_TRACK19_LABELS; ++i) {
            ok = veskar_v1_track19_us_level_label_from_iso(stream, length, i, buffer, sizeof buffer) == 1;
        }
        if (ok) out->labels_valid = 1;
    } else {
        uint8_t name[128], label[32];
        size_t n = 0;
        for (int i = 0; ok && i < VESKAR_TRACK19_NAMES; ++i) {
            ok = veskar_v1_track19_jp_item_name_from_iso(stream, length, i, name, sizeof name, &n) == 1 && n > 0;
        }
        if (ok) out->names_valid = 1;
        for (int i = 0; ok && i < VESKAR_TRACK19_LABELS; ++i) {
            ok = veskar_v1_track19_jp_level_label_from_iso(stream, length, i, label, sizeof label, &n) == 1 && n > 0;
        }
        if (ok) out->labels_valid = 1;
    }
    uint8_t types[VESKAR_TRACK19_NAMES];
    if (ok) {
        ok = veskar_v1_track19_item_type_codes_from_iso(stream, length, jp, types, &out->type_codes_offset,
                                                        &out->type_codes_hash) == 1;
        if (ok) out->type_codes_valid = 1;
    }
    VeskarV1Track19StartupLevelEnvelope envelope{};
    // The chain stops at the first failure. Offsets written by earlier links stay in the record,
    // but the matching valid flags are set only once all links have passed.
    ok = ok &&
         veskar_v1_track19_opaque_record_window_validate(stream, length, jp, &out->opaque_offset,
                                                         &out->opaque_length) == 1 &&
         veskar_v1_track19_item_property_table_validate(stream, length, jp, &out->property_offset,
                                                        &out->property_length) == 1 &&
         veskar_v1_track19_startup_level_envelope_read(stream, length, &envelope) == 1;
    // The stream has one owner: it is freed here, or handed over if everything passed and the
    // caller asked for it. After the free the envelope's payload pointer is dead, so only values
    // held in the envelope itself are copied below.
    if (!ok || !kept) {
        std::free(stream);
    } else {
        *kept = stream;
        *kept_length = length;
    }
    if (!ok) return 0;
    out->envelope_valid = 1;
    out->property_valid = 1;
    out->opaque_valid = 1;
    out->envelope_offset = envelope.offset;
    out->envelope_length = envelope.length;
    out->envelope_hash = envelope.hash;
    out->envelope_width = envelope.width;
    out->envelope_rows = envelope.rows;
    std::memcpy(out->envelope_words, envelope.words, sizeof envelope.words);
    out->envelope_payload_length = envelope.payload_length;
    out->envelope_payload_nonzero = envelope.payload_nonzero;
    out->envelope_payload_hash = (uint32_t)envelope.payload_hash;
    return 1;
}

}  // namespace

int veskar_v1_track19_inventory_file(const char *path, VeskarV1Track19Inventory *out) {
    return inventory_of_file(path, out, nullptr, nullptr);
}

// Fills the bank completely or leaves it zeroed. The full inventory runs first, so a file with one
// bad region gives no names either.
int veskar_v1_track19_item_name_bank_file(const char *path, VeskarV1Track19ItemNameBank *bank) {
    if (!bank) return 0;
    std::memset(bank, 0, sizeof *bank);
    VeskarV1Track19Inventory inventory{};
    uint64_t length = 0;
    uint8_t *stream = nullptr;
    // A result other than 1 hands over no stream, so there is nothing to free on this path.
    if (!path || inventory_of_file(path, &inventory, &stream, &length) != 1) return 0;
    if (!inventory.names_valid) {
        std::free(stream);
        return 0;
    }
    const bool jp = std::strcmp(inventory.region_label, "jp") == 0;
    const bool us = std::strcmp(inventory.region_label, "us") == 0;
    const Regions &r = jp ? kJp : kUs;
    bool ok = jp || us;
    for (int i = 0; ok && i < VESKAR_TRACK19_NAMES; ++i) {
        size_t n = 0;
        if (jp) {
            // JP bytes go straight into the slot without a NUL; the stored length tells where they
            // end.
            ok = veskar_v1_track19_jp_item_name_from_iso(stream, length, i, bank->names[i], VESKAR_TRACK19_NAME_SLOT,
                                                         &n) == 1;
        } else {
            char buffer[VESKAR_TRACK19_NAME_SLOT];
            ok = veskar_v1_track19_us_item_name_from_iso(stream, length, i, buffer, sizeof buffer) == 1;
            n = ok ? std::strlen(buffer) : 0;
            if (ok && n >= 1 && n <= 127) std::memcpy(bank->names[i], buffer, n);
        }
        // Both editions must keep to 1 to 127 bytes, which also fits the 8-bit length field.
        ok = ok && n >= 1 && n <= 127;
        if (ok) bank->name_lengths[i] = (uint8_t)n;
    }
    for (int i = 0; ok && i < VESKAR_TRACK19_LABELS; ++i) {
        size_t n = 0;
        if (jp) {
            ok = veskar_v1_track19_jp_level_label_from_iso(stream, length, i, bank->labels[i], VESKAR_TRACK19_LABEL_SLOT,
                                                           &n) == 1 &&
                 n == 16;
        } else {
            char buffer[VESKAR_TRACK19_LABEL_SLOT];
            ok = veskar_v1_track19_us_level_label_from_iso(stream, length, i, buffer, sizeof buffer) == 1;
            n = ok ? std::strlen(buffer) : 0;
            // US labels may have 1 to 15 bytes, while a JP label has exactly 16.
            ok = ok && n >= 1 && n <= 15;
            if (ok) std::memcpy(bank->labels[i], buffer, n);
        }
        if (ok) bank->label_lengths[i] = (uint8_t)n;
    }
    ok = ok && veskar_v1_track19_item_type_codes_from_iso(stream, length, jp, bank->type_codes, nullptr, nullptr) == 1;
    // The inventory proved the property table; it is copied as it stands.
    if (ok) std::memcpy(bank->properties, stream + r.properties, VESKAR_TRACK19_PROPERTY_BYTES);
    // The property copy was the last use of the stream; the rest comes from the constants and the
    // inventory.
    std::free(stream);
    if (!ok) {
        // Names copied before a failure are wiped, so no half-filled bank gets out.
        std::memset(bank, 0, sizeof *bank);
        return 0;
    }
    bank->valid = 1;
    bank->edition = jp ? 1 : 2;
    bank->name_count = VESKAR_TRACK19_NAMES;
    bank->names_hash = r.names_hash;
    bank->type_codes_offset = r.types;
    bank->type_codes_hash = r.types_hash;
    std::memcpy(bank->md5, inventory.md5, sizeof bank->md5);
    bank->label_count = VESKAR_TRACK19_LABELS;
    bank->labels_offset = r.labels;
    bank->labels_hash = r.labels_hash;
    bank->property_hash = kPropertyHash;
    return 1;
}
