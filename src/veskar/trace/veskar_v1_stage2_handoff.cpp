// Title D's stage-two and stage-three hand-off proven from a raw Track 02.
#include "veskar/trace/veskar_v1_stage2_handoff.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

namespace {

// Proves from a raw Track 02 image that the loader, stage two and the payload it reads fit
// together, and records the facts in result structures. The chain runs from the loader record to a
// 2048-byte payload, from there to the manifest it carries, on to the raw sectors its entries
// name, and finally to the hand-off. Each step takes the previous structure and clears its own
// output first. The last function runs the chain in order and checks the steps against one
// another. It sets ok only when all of them agree, and otherwise leaves a cleared result.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
// A 4-byte header and then six bytes per entry: 1312 - 4 = 1308 bytes, room for 218 entries. The
// entry count must not exceed that, since the loops below read by count.
constexpr uint64_t kManifestBytes = 1312;
constexpr uint64_t kEntries = VESKAR_STAGE3_MANIFEST_ENTRIES;
// The standard start value of 32-bit FNV-1a.
constexpr uint32_t kBasis = 0x811C9DC5u;
// Counted from the track's base, like the loader's other record numbers, so the raw sector is the
// base plus 995.
constexpr uint64_t kHeaderRecord = 995;

// Starts a new hash by default. Passing an earlier result continues it, which is how several
// fields are chained into one value.
uint32_t fnv(const uint8_t *bytes, uint64_t n, uint32_t hash = kBasis) {
    return gk_fnv1a32_update(hash, bytes, n);
}

// Hashes the number as four bytes in a fixed order, so the result does not depend on the host's
// byte order.
uint32_t fnv_le32(uint32_t hash, uint32_t value) {
    uint8_t b[4];
    gk_put_le32(b, value);
    return fnv(b, 4, hash);
}

uint32_t fnv_le16(uint32_t hash, uint16_t value) {
    uint8_t b[2];
    gk_put_le16(b, value);
    return fnv(b, 2, hash);
}

// Raw sector `sector` lies wholly inside the image; false also where its
// offset would leave 64 bits.
bool sector_inside(uint64_t length, uint64_t sector) {
    // The limit leaves room for both the product and the extra sector length. With a length of
    // 4704, sector 1 ends exactly at the end and is accepted, while sector 2 is refused.
    if (sector > (UINT64_MAX - kRaw) / kRaw) return false;
    return sector * kRaw + kRaw <= length;
}

// A null or empty text is turned away before the lookup. Variants other than 1 and 2 also become
// 0, which the hand-off treats as failure.
int raw_variant(const char *md5) {
    const int v = md5 && md5[0] ? veskar_v1_track02_variant_for_md5(md5) : 0;
    return v == 1 || v == 2 ? v : 0;
}

// The common gate for functions that take a payload. The inspection passes on whatever variant the
// loader reports, so the limit to 1 and 2 is enforced here.
bool payload_ok(const VeskarV1Stage2Payload *p) {
    return p && p->ok && (p->variant == 1 || p->variant == 2) && p->bytes == kUser;
}

// The IPL loader record holds the facts the boot relies on, field by field.
bool loader_facts_hold(const VeskarV1Track02IplLoader &l, int variant) {
    // Each fact has to hold exactly; one different address or count fails the whole hand-off. The
    // variant is compared with the one looked up from the digest, so the two sources must agree.
    return l.found && l.variant == (uint32_t)variant && l.pattern_offset == 193 && l.stage2_read_call_site == 0x40CD &&
           l.stage2_read_routine == 0xE009 && l.stage2_read_call_found == 1 && l.stage2_destination == 0x3000 &&
           l.stage2_record == 999 && l.stage2_sectors == 17 && l.stage2_read_found == 1 &&
           l.stage2_load_address == 0x4000 && l.stage2_exec_address == 0x4000 && l.dynamic_read_call_site == 0x4090 &&
           l.dynamic_read_sectors == 1 && l.dynamic_read_found == 1 && l.dynamic_read_destination == 0x3800 &&
           l.dynamic_read_flags[0] && l.dynamic_read_flags[1] && l.state == 7 && l.final_word == 0;
}

// Does no bounds check, so the caller must have proved that the range is inside the image. The
// length is passed explicitly because the compared strings contain zero bytes.
bool user_bytes_equal(const uint8_t *image, uint64_t sector, uint64_t offset, const char *bytes, size_t n) {
    return std::memcmp(image + sector * kRaw + kHeader + offset, bytes, n) == 0;
}

}  // namespace

// Tests the 12-byte sync pattern (00, ten times FF, 00) and mode 1 in byte 15. It reads 16 bytes,
// which the caller must be able to supply, and looks at neither the sector address nor any
// checksum.
int veskar_v1_mode1_sector_is_valid(const uint8_t *sector) {
    if (!sector) return 0;
    if (sector[0] != 0x00 || sector[11] != 0x00 || sector[15] != 1) return 0;
    for (int i = 1; i <= 10; ++i) {
        if (sector[i] != 0xFF) return 0;
    }
    return 1;
}

void veskar_v1_mode1_user_data_summary(const uint8_t *first, const uint8_t *second, uint64_t *first_nonzero,
                                       uint64_t *nonzero, uint32_t *hash) {
    // The start value 4096 is one past the last index and means that no nonzero byte was found.
    // Positions run on across both halves, so byte 5 of the second sector is 2053.
    uint64_t index = 2 * kUser, count = 0;
    uint32_t h = kBasis;
    const uint8_t *halves[2] = {first, second};
    for (int s = 0; s < 2; ++s) {
        for (uint64_t i = 0; i < kUser; ++i) {
            // A null half counts as 2048 zero bytes. These still enter the hash, so the hash
            // always covers 4096 values.
            const uint8_t b = halves[s] ? halves[s][kHeader + i] : 0;
            h = gk_fnv1a32_word(h, b);
            if (!b) continue;
            if (index == 2 * kUser) index = (uint64_t)s * kUser + i;
            ++count;
        }
    }
    if (first_nonzero) *first_nonzero = index;
    if (nonzero) *nonzero = count;
    if (hash) *hash = h;
}

// Unlike the other functions here that return a status, this one gives -1 for null arguments and
// passes on the loader search's own status. A found loader whose payload does not qualify gives 0.
int veskar_v1_track02_inspect_stage2_dynamic_payload(const uint8_t *image, uint64_t length, const char *md5_text,
                                                     VeskarV1Stage2Payload *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !image || !md5_text) return -1;
    VeskarV1Track02IplLoader loader;
    const int found = veskar_v1_track02_find_ipl_loader(image, length, md5_text, &loader);
    if (found != 1) return found;
    if (!loader.found || !loader.dynamic_read_found) return 0;
    const uint64_t s = loader.dynamic_read_sector;
    if (!sector_inside(length, s)) return 0;
    const uint8_t *user = image + s * kRaw + kHeader;
    if (user[0] != 0x00 || user[1] != 0xFF || user[2] != 0x03 || user[3] != 0x08) return 0;
    // Everything after the manifest must be zero, which is bytes 1312 to 2047 of the user data. A
    // single stray byte there rejects the payload.
    for (uint64_t i = kManifestBytes; i < kUser; ++i) {
        if (user[i]) return 0;
    }
    out->variant = loader.variant;
    out->record = (uint32_t)loader.dynamic_read_record;
    out->sector = s;
    out->raw_offset = s * kRaw;
    out->user_offset = s * kRaw + kHeader;
    out->bytes = kUser;
    out->header_word0 = gk_be16(user);
    out->header_word1 = gk_be16(user + 2);
    out->manifest_bytes = kManifestBytes;
    out->manifest_entries = kEntries;
    // Counts the whole sector's user data, header included. Since three of the four accepted
    // header bytes are nonzero, the count is at least 3 on success.
    for (uint64_t i = 0; i < kUser; ++i) out->nonzero_bytes += user[i] != 0;
    out->payload_hash = fnv(user, kUser);
    out->ok = 1;
    return 1;
}

int veskar_v1_stage3_manifest_evidence_from_payload(const uint8_t *image, uint64_t length,
                                                    const VeskarV1Stage2Payload *payload, VeskarV1Stage3Manifest *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // The offset is compared with the length before the subtraction, because an offset past the
    // end would wrap to a huge remainder and pass the size test.
    if (!image || !out || !payload_ok(payload) || payload->manifest_bytes != kManifestBytes ||
        payload->manifest_entries != kEntries || payload->user_offset > length ||
        length - payload->user_offset < kManifestBytes) {
        return 0;
    }
    const uint8_t *p = image + payload->user_offset;
    out->variant = payload->variant;
    out->record = payload->record;
    out->sector = payload->sector;
    out->raw_offset = payload->raw_offset;
    out->user_offset = payload->user_offset;
    out->header_word0 = gk_be16(p);
    out->header_word1 = gk_be16(p + 2);
    out->span = kManifestBytes - 4;
    out->entry_count = kEntries;
    // Covers the 1308 bytes after the header, whereas the payload hash covers all 2048, so the two
    // values are not interchangeable.
    out->manifest_hash = fnv(p + 4, kManifestBytes - 4);
    for (uint64_t i = 0; i < kEntries; ++i) {
        const uint8_t *e = p + 4 + 6 * i;
        // Words are stored high byte first. Entry 2 begins at 4 + 12 = 16, and its third word, the
        // record number, at byte 20.
        for (int k = 0; k < 3; ++k) out->entries[i][k] = gk_be16(e + 2 * k);
        const uint16_t record = out->entries[i][2];
        if (record == 0) ++out->zero_record_entries;
        // Repeats count as well as falls, and neither is rejected. Records 5, 5, 0, 7 give one
        // zero record and two non-increasing entries.
        if (i > 0 && record <= out->entries[i - 1][2]) ++out->non_increasing_entries;
    }
    out->first_words[0] = out->entries[0][0];
    out->first_words[1] = out->entries[0][1];
    out->first_record = out->entries[0][2];
    out->last_words[0] = out->entries[kEntries - 1][0];
    out->last_words[1] = out->entries[kEntries - 1][1];
    out->last_record = out->entries[kEntries - 1][2];
    out->ok = 1;
    return 1;
}

// Works out where the manifest's record numbers fall in the image. It can return 0 with ok set and
// the counts filled, when the loader's sector lies outside the image, so callers have to test the
// return value too.
int veskar_v1_later_record_correlation_from_manifest(const VeskarV1Stage3Manifest *manifest, uint64_t length,
                                                     VeskarV1LaterRecordCorrelation *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!manifest || !out || !manifest->ok || (manifest->variant != 1 && manifest->variant != 2) || length < kRaw ||
        manifest->entry_count != kEntries) {
        return 0;
    }
    const uint32_t first = manifest->entries[0][2], loader = manifest->record;
    // A first record of 0 gives no anchor, and a loader number below it would make the unsigned
    // subtraction wrap.
    if (first == 0 || loader < first) return 0;
    out->variant = manifest->variant;
    out->loader_sector = loader;
    out->first_record = (uint16_t)first;
    // Ties entry 0 to the sector the manifest itself came from. With loader sector 1247 and a
    // first record of 7 the base is 1240, so record 10 means raw sector 1250.
    out->base = loader - first;
    out->loader_sector_again = loader;
    out->sector_count = length / kRaw;
    out->bound = 1;
    out->loader_inside = loader < out->sector_count;
    uint32_t h = kBasis;
    for (uint64_t i = 0; i < kEntries; ++i) {
        const uint64_t r = manifest->entries[i][2];
        if (!r) continue;
        ++out->nonzero_entries;
        // Added in 64 bits so that a sum beyond 32 bits is counted as outside and does not wrap
        // back into the image.
        const uint64_t t = (uint64_t)out->base + r;
        if (t > UINT32_MAX || t >= out->sector_count) {
            ++out->outside_entries;
            continue;
        }
        ++out->inside_entries;
        // The entry index goes in with the sector, so the same sectors under other entries give
        // another hash. Zero records and sectors outside the image are left out.
        h = fnv_le32(h, (uint32_t)i);
        h = fnv_le32(h, (uint32_t)t);
    }
    out->correlation_hash = h;
    out->ok = 1;
    return (int)out->loader_inside;
}

int veskar_v1_stage3_descriptor_record_boundary_from_manifest(const uint8_t *image, uint64_t length,
                                                              const VeskarV1Stage3Manifest *manifest,
                                                              uint64_t entry, VeskarV1Stage3DescriptorBoundary *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // Accepts only an image made of whole raw sectors.
    if (!image || !manifest || !out || length % kRaw) return 0;
    VeskarV1LaterRecordCorrelation c;
    // The entry is bounded here, before it is used as an index, and the correlation has already
    // required the full entry count. The manifest's sector must equal its record, and its offsets
    // must follow from that sector.
    if (veskar_v1_later_record_correlation_from_manifest(manifest, length, &c) != 1 || !c.ok || !c.bound ||
        !c.loader_inside || entry >= manifest->entry_count || manifest->sector != manifest->record ||
        manifest->raw_offset != manifest->sector * kRaw || manifest->user_offset != manifest->raw_offset + kHeader) {
        return 0;
    }
    const uint16_t *e = manifest->entries[entry];
    const uint64_t r = e[2];
    const uint64_t t = (uint64_t)c.base + r;
    if (r == 0 || t > UINT32_MAX) return 0;
    const uint64_t position = manifest->user_offset + 4 + 6 * entry;
    if (position > length || length - position < 6) return 0;
    const uint8_t *stored = image + position;
    // Reads the six bytes again from the image, so a manifest that came from another image or was
    // changed since is refused.
    for (int k = 0; k < 3; ++k) {
        if (gk_be16(stored + 2 * k) != e[k]) return 0;
    }
    if (t >= c.sector_count || !sector_inside(length, t) || !veskar_v1_mode1_sector_is_valid(image + t * kRaw)) {
        return 0;
    }
    out->variant = manifest->variant;
    out->entry_index = entry;
    out->words[0] = e[0];
    out->words[1] = e[1];
    out->record = (uint16_t)r;
    out->base = c.base;
    out->raw_sector = (uint32_t)t;
    out->raw_sector_again = t;
    out->raw_offset = t * kRaw;
    out->user_offset = t * kRaw + kHeader;
    out->bytes = kUser;
    out->sector_hash = fnv(image + out->user_offset, kUser);
    out->entry_position = position;
    out->entry_bytes = 6;
    out->entry_hash = fnv(stored, 6);
    out->entry_hash_set = out->entry_hash != 0;
    uint32_t h = kBasis;
    bool any = false;
    // Gathers all entries that share this record number. Records 5, 7, 5 with entry 2 give first
    // 0, last 2 and a count of 2; index and all three words of each go into the hash.
    for (uint64_t j = 0; j < manifest->entry_count; ++j) {
        const uint16_t *o = manifest->entries[j];
        if (o[2] != r) continue;
        if (!any) out->first_same_record = j;
        any = true;
        out->last_same_record = j;
        ++out->same_record_entries;
        h = fnv_le32(h, (uint32_t)j);
        for (int k = 0; k < 3; ++k) h = fnv_le16(h, o[k]);
    }
    out->same_record_hash = h;
    // A hash of 0 is treated as not set, so even a real hash that came out as 0 fails here. The
    // output is already partly filled at this point and has to be cleared.
    if (!any || out->first_same_record > entry || entry > out->last_same_record || !out->sector_hash ||
        !out->entry_hash || !out->same_record_hash) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->same_record_hash_set = 1;
    out->sector_hash_set = 1;
    out->bound = 1;
    out->reserved = 0;
    out->ok = 1;
    return 1;
}

// Fills in fixed facts for the one header it accepts. The first word 0x00FF provides the opcode
// 0x00 and the selector 0xFF.
int veskar_v1_stage3_irq2_dispatch_from_dynamic_payload(const VeskarV1Stage2Payload *payload,
                                                        VeskarV1Stage3Irq2Dispatch *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !payload_ok(payload) || payload->header_word0 != 0x00FF || payload->header_word1 != 0x0308) return 0;
    out->variant = payload->variant;
    out->record = payload->record;
    out->entry_address = 0x3800;
    out->opcode = 0x00;
    out->selector = 0xFF;
    // Two bytes past the entry address: 0x3800 + 2, just behind the opcode and the selector.
    out->continuation = 0x3802;
    out->vector = 0xFFF6;
    out->flags[0] = out->flags[1] = 1;
    out->ok = 1;
    return 1;
}

int veskar_v1_stage3_irq2_dispatch_from_original_media(const uint8_t *image, uint64_t length,
                                                       const VeskarV1Stage2Payload *payload,
                                                       VeskarV1Stage3Irq2Dispatch *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // Since the sector lies inside the image and both offsets must follow from it, the reads below
    // stay within bounds even if the payload was filled in elsewhere.
    if (!image || !out || !payload_ok(payload) || !sector_inside(length, payload->sector) ||
        payload->raw_offset != payload->sector * kRaw || payload->user_offset != payload->raw_offset + kHeader) {
        return 0;
    }
    const uint8_t *raw = image + payload->raw_offset;
    if (raw[0] != 0x00 || raw[11] != 0x00 || raw[15] != 1 || raw[kHeader] != 0x00 || raw[kHeader + 1] != 0xFF) {
        return 0;
    }
    return veskar_v1_stage3_irq2_dispatch_from_dynamic_payload(payload, out);
}

int veskar_v1_stage3_mode1_header_from_original_media(const uint8_t *image, uint64_t length,
                                                      const VeskarV1Stage2Payload *payload,
                                                      VeskarV1Stage3Mode1Header *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !out || !payload_ok(payload) || !sector_inside(length, payload->sector) ||
        payload->raw_offset != payload->sector * kRaw || payload->user_offset != payload->raw_offset + kHeader) {
        return 0;
    }
    const uint8_t *raw = image + payload->raw_offset;
    if (!veskar_v1_mode1_sector_is_valid(raw)) return 0;
    out->variant = payload->variant;
    out->record = payload->record;
    out->sector = payload->sector;
    // The three address bytes are copied as stored in the sector header, without conversion.
    out->minute = raw[12];
    out->second = raw[13];
    out->frame = raw[14];
    out->mode = raw[15];
    out->user_offset = payload->user_offset;
    out->bytes = kUser;
    out->ok = 1;
    return 1;
}

// Fills only the part of the hand-off that a payload can prove. It returns 1 but leaves ok at 0,
// which just the full check from the image sets.
int veskar_v1_stage2_runtime_handoff_from_dynamic_payload(const VeskarV1Stage2Payload *payload,
                                                          VeskarV1Stage2Handoff *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !payload_ok(payload)) return 0;
    // The payload's record depends on the variant: 1247 for variant 1, 1248 for variant 2.
    const uint32_t record = payload->variant == 1 ? 1247 : 1248;
    if (payload->record != record || !payload->sector || !payload->user_offset || payload->header_word0 != 0x00FF ||
        payload->header_word1 != 0x0308 || payload->manifest_bytes != kManifestBytes ||
        payload->manifest_entries != kEntries || !payload->nonzero_bytes || !payload->payload_hash) {
        return 0;
    }
    out->variant = payload->variant;
    out->record = payload->record;
    out->payload_sector = payload->sector;
    out->payload_user_offset = payload->user_offset;
    out->payload_bytes = payload->bytes;
    out->payload_load_address = 0x3800;
    out->payload_entry_address = 0x3800;
    out->dynamic_read_present = 1;
    out->payload_header_ok = 1;
    out->payload_header_word0 = payload->header_word0;
    out->payload_header_word1 = payload->header_word1;
    out->manifest_bytes = payload->manifest_bytes;
    out->manifest_entries = payload->manifest_entries;
    out->payload_hash = payload->payload_hash;
    out->payload_hash_set = 1;
    return 1;
}

// Runs the whole chain and compares its results crosswise. Null arguments, an unsupported variant
// and a failed check all give 0 with a cleared result.
int veskar_v1_stage2_runtime_handoff_from_original_media(const uint8_t *image, uint64_t length, const char *md5_text,
                                                         VeskarV1Stage2Handoff *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !image || !length) return 0;
    const int variant = raw_variant(md5_text);
    if (!variant) return 0;
    auto fail = [&] {
        std::memset(out, 0, sizeof *out);
        return 0;
    };
    VeskarV1Track02IplLoader loader;
    if (veskar_v1_track02_find_ipl_loader(image, length, md5_text, &loader) != 1 ||
        !loader_facts_hold(loader, variant)) {
        return fail();
    }
    VeskarV1Stage2Payload payload;
    // The payload search finds the loader again by itself, so its record and sector are compared
    // with the loader found here.
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(image, length, md5_text, &payload) != 1 ||
        payload.record != loader.dynamic_read_record || payload.sector != loader.dynamic_read_sector) {
        return fail();
    }
    VeskarV1Stage3Manifest manifest;
    VeskarV1LaterRecordCorrelation correlation;
    VeskarV1Stage3DescriptorBoundary boundary;
    if (veskar_v1_stage3_manifest_evidence_from_payload(image, length, &payload, &manifest) != 1 ||
        veskar_v1_later_record_correlation_from_manifest(&manifest, length, &correlation) != 1 ||
        veskar_v1_stage3_descriptor_record_boundary_from_manifest(image, length, &manifest, 0, &boundary) != 1) {
        return fail();
    }
    // The correlation merely counts entries that point past the end; this is where a single one
    // becomes a failure.
    if (!correlation.ok || correlation.variant != (uint32_t)variant || correlation.loader_sector != payload.record ||
        !correlation.bound || !correlation.loader_inside || correlation.inside_entries == 0 ||
        correlation.outside_entries != 0 || correlation.correlation_hash == 0 ||
        correlation.nonzero_entries != correlation.inside_entries) {
        return fail();
    }
    // Entry 0 leads back to the payload itself: its sector is base plus first record, which is the
    // loader sector again. Both hashes then cover the same 2048 bytes and have to be equal.
    if (!boundary.bound || !boundary.sector_hash_set || boundary.reserved != 0 ||
        boundary.raw_sector != correlation.loader_sector || boundary.raw_sector_again != payload.sector ||
        boundary.user_offset != payload.user_offset || boundary.bytes != payload.bytes ||
        boundary.sector_hash != payload.payload_hash) {
        return fail();
    }
    // Has to come before the fields below are written, because the called function clears the
    // result first.
    if (veskar_v1_stage2_runtime_handoff_from_dynamic_payload(&payload, out) != 1) return fail();
    VeskarV1Stage3Mode1Header header;
    VeskarV1Stage3Irq2Dispatch dispatch;
    if (veskar_v1_stage3_mode1_header_from_original_media(image, length, &payload, &header) != 1 ||
        veskar_v1_stage3_irq2_dispatch_from_original_media(image, length, &payload, &dispatch) != 1 ||
        header.variant != (uint32_t)variant || header.record != payload.record || header.sector != payload.sector ||
        dispatch.variant != (uint32_t)variant || dispatch.record != payload.record || !dispatch.flags[1]) {
        return fail();
    }
    const uint64_t base = loader.track_base;
    // Stage two's sector is the highest of the four, so the overflow test on it also covers the
    // loader's. With a base of 0 the sectors are 931, 999, 995 and 996.
    const uint64_t ipl = base + 931, stage2 = base + 999, h0 = base + kHeaderRecord, h1 = h0 + 1;
    // The IPL loader code below reads up to raw byte 239 of its sector and
    // the stage-two code up to raw byte 198 of its own.
    if (stage2 > (UINT64_MAX - kRaw) / kRaw || ipl * kRaw + 240 > length || stage2 * kRaw + 198 >= length ||
        !sector_inside(length, h0) || !sector_inside(length, h1)) {
        return fail();
    }
    // The IPL loader's CD read returns through a test of its result, and its
    // parameter table names stage two (999, 17 sectors) and the two header
    // records (995, 2 sectors).
    if (!user_bytes_equal(image, ipl, 205, "\x20\x09\xE0\xC9\x00\xD0\xD5\x60\x00\xE7\x03\x11", 12) ||
        !user_bytes_equal(image, ipl, 220, "\x00\xE3\x03\x02", 4)) {
        return fail();
    }
    // Stage two reads the payload to 0x3800, copies the loader's result
    // words and jumps into the payload.
    if (!user_bytes_equal(image, stage2, 128,
                          "\xA9\x01\x85\xF8\xA9\x01\x85\xFF\xA9\x00\x85\xFA\xA9\x38\x85\xFB\x20\x09\xE0\xC9\x00\xD0"
                          "\xE7\xAD\x8A\x27\xAE\x8B\x27\xAC\x8C\x27\xC8\x9C\xFF\x26\x73\xFF\x26\x00\x27\x00\x11\x4C"
                          "\x00\x38\xA9\x02\x85\xFE\x64\xFD\x64\xFC\x60",
                          55)) {
        return fail();
    }
    // Both sectors were proved to be inside the image above, which the header test and the summary
    // depend on.
    const uint8_t *first = image + h0 * kRaw, *second = image + h1 * kRaw;
    if (!veskar_v1_mode1_sector_is_valid(first) || !veskar_v1_mode1_sector_is_valid(second)) return fail();

    out->stage2_read_present = 1;
    out->stage2_read_call_address = loader.stage2_read_call_site;
    out->stage2_load_address = loader.stage2_destination;
    out->header_record_present = 1;
    out->header_record = (uint32_t)kHeaderRecord;
    out->header_sectors = 2;
    out->header_sector = h0;
    out->header_ok = 1;
    out->header_window = 2 * kUser;
    veskar_v1_mode1_user_data_summary(first, second, &out->header_first_nonzero, &out->header_nonzero_bytes,
                                      &out->header_hash);
    // An empty window is refused: with no nonzero byte the first position is 4096, equal to the
    // limit. The result is partly filled by now, so it is cleared again.
    if (out->header_first_nonzero >= 2 * kUser || !out->header_nonzero_bytes || !out->header_hash) return fail();
    for (uint32_t &proof : out->proofs) proof = 1;
    out->dynamic_read_call_address = loader.dynamic_read_call_site;
    out->dynamic_read_sectors = loader.dynamic_read_sectors;
    out->dynamic_record = payload.record;
    out->dynamic_sector = payload.sector;
    out->dynamic_user_offset = payload.user_offset;
    out->dynamic_read_ok = 1;
    out->constant_word = 0;
    out->constant_byte = 2;
    // The window ends where the payload is loaded: 0x2700 + 0x1100 = 0x3800.
    out->window_start = 0x2700;
    out->window_length = 0x1100;
    out->window_end = 0x3800;
    out->irq2_dispatch_ok = 1;
    out->dispatch_opcode = dispatch.opcode;
    out->dispatch_selector = dispatch.selector;
    out->continuation_address = dispatch.continuation;
    out->payload_address_ok = 1;
    out->payload_minute = header.minute;
    out->payload_second = header.second;
    out->payload_frame = header.frame;
    out->correlation_bound = correlation.bound;
    out->first_record = correlation.first_record;
    out->base = correlation.base;
    out->loader_sector = correlation.loader_sector;
    out->nonzero_entries = correlation.nonzero_entries;
    out->correlation_present = 1;
    out->inside_entries = correlation.inside_entries;
    out->outside_entries = correlation.outside_entries;
    out->correlation_hash = correlation.correlation_hash;
    out->correlation_hash_set = 1;
    out->entry0_words[0] = boundary.words[0];
    out->entry0_words[1] = boundary.words[1];
    out->entry0_sector = boundary.raw_sector_again;
    out->entry0_user_offset = boundary.user_offset;
    out->entry0_bytes = boundary.bytes;
    out->entry0_sector_hash = boundary.sector_hash;
    out->reserved = 0;
    // Set last, once no step that could fail remains.
    out->ok = 1;
    return 1;
}
