/*
 * Reads the spawn pointers and zone records out of a disc image and maps a pointer to its zone.
 * Decoding picks a layout by edition and image form, proves the image against that layout's MD5,
 * checks a name marker, and only then reads the tables. Offsets are positions in user data, which
 * UserData translates for raw images. A separate binding step checks one byte range of a raw image
 * by hash. Outputs are cleared first and filled only on success.
 */
#include "veskar/veskar_track02_spawn.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

// A pointer's third word names its zone by the zone's place in the spawn
// data; the disc's five zones sit at these words.
const uint16_t kZoneLinks[VESKAR_SPAWN_ZONE_COUNT] = {88, 215, 258, 297, 336};

}  // namespace

// zone may be null when the caller only wants to know whether the pointer has a zone. Otherwise it
// is set to VESKAR_SPAWN_ZONE_NONE first and keeps that value on each failure path.
int veskar_v1_track02_spawn_zone_index_for_pointer(const VeskarV1Track02SpawnSource *source,
                                                   int32_t pointer_index, int32_t *zone) {
    if (zone) *zone = VESKAR_SPAWN_ZONE_NONE;
    if (!source || source->valid != 1 || pointer_index < 0 || pointer_index >= VESKAR_SPAWN_POINTER_COUNT)
        return 0;
    if (source->edition != 1 && source->edition != 2) return 0;
    const uint16_t link = source->pointers[pointer_index][2];
    for (int32_t z = 0; z < VESKAR_SPAWN_ZONE_COUNT; ++z) {
        if (kZoneLinks[z] != link) continue;
        if (zone) *zone = z;
        return 1;
    }
    return 0;
}

namespace {

struct SpawnLayout {
    int edition, raw;
    int md5_variant;  // the accessor's variant number: 6 is the second variant-4 row
    uint32_t pointers;
    uint32_t zones[VESKAR_SPAWN_ZONE_COUNT];
    uint32_t marker;
};

// In each row a zone's offset is the pointer table's offset minus 24, plus that zone's link word.
// For the first row 2572312 - 24 = 2572288, and adding 88 gives 2572376. Offsets and kZoneLinks
// must therefore change together.
const SpawnLayout kLayouts[] = {
    {2, 1, 2, 2572312, {2572376, 2572503, 2572546, 2572585, 2572624}, 2572783},
    {1, 1, 1, 2570264, {2570328, 2570455, 2570498, 2570537, 2570576}, 2570735},
    {2, 0, 5, 2111512, {2111576, 2111703, 2111746, 2111785, 2111824}, 2111983},
    {1, 0, 6, 2111512, {2111576, 2111703, 2111746, 2111785, 2111824}, 2111983},
};

// The dungeon names, space-padded to seven, each but the last followed by 0x01.
const char kUsMarker[] = "AKUTUBA\x01" "DRATOR \x01" "FORMIC \x01" "SARMON \x01" "SHADO  \x01" "THIEF  \x01"
                         "DEMON  ";
const uint8_t kJpMarker[49] = {0x4E, 0x82, 0x60, 0x82, 0x6A, 0x82, 0x74, 0x82, 0x73, 0x82, 0x74, 0x82, 0x61,
                               0x82, 0x60, 0x81, 0x8F, 0x82, 0x63, 0x82, 0x71, 0x82, 0x60, 0x82, 0x73, 0x82,
                               0x6E, 0x82, 0x71, 0x81, 0x40, 0x81, 0x8F, 0x82, 0x65, 0x82, 0x6E, 0x82, 0x71,
                               0x82, 0x6C, 0x82, 0x68, 0x82, 0x62, 0x81, 0x40, 0x81, 0x8F};

constexpr uint64_t kRawSector = 2352, kUserSector = 2048;

// One view of an image as user data: a raw image's user bytes sit 16 bytes
// into each sector.
struct UserData {
    const uint8_t *image;
    uint64_t length;
    bool raw;
    uint64_t user_length() const { return raw ? length / kRawSector * kUserSector : length; }
    bool read(uint64_t u, uint8_t *out, uint64_t n) const {
        // Comparing n with the space left avoids the overflow that u + n could cause.
        if (u > user_length() || n > user_length() - u) return false;
        for (uint64_t i = 0; i < n; ++i) {
            // For a raw image, user offset 2572312 is byte 24 of sector 1256, so it is read from
            // 1256 * 2352 + 16 + 24 = 2954152. Translating each byte separately lets a read cross
            // a sector boundary without picking up the bytes between user areas.
            const uint64_t at = raw ? (u + i) / kUserSector * kRawSector + 16 + (u + i) % kUserSector : u + i;
            if (at >= length) return false;
            out[i] = image[at];
        }
        return true;
    }
};

}  // namespace

int veskar_track02_decode_spawn_source(const uint8_t *image, uint64_t length, int edition, int raw,
                                       VeskarV1Track02SpawnSource *out) {
    return veskar_track02_decode_spawn_source_proven(image, length, edition, raw, nullptr, out);
}

int veskar_track02_decode_spawn_source_proven(const uint8_t *image, uint64_t length, int edition, int raw,
                                              const VeskarV1Track02Proof *proof, VeskarV1Track02SpawnSource *out) {
    if (!out) return 0;
    *out = VeskarV1Track02SpawnSource{};
    const SpawnLayout *layout = nullptr;
    // Any nonzero raw counts as 1. Each edition and raw pair has one row, so the loop needs no
    // early exit.
    for (const SpawnLayout &l : kLayouts)
        if (l.edition == edition && l.raw == (raw ? 1 : 0)) layout = &l;
    if (!layout || !image || length == 0) return 0;
    const char *md5 = veskar_v1_track02_md5_for_variant(layout->md5_variant);
    // The length test also protects the later copy of exactly 32 characters into the result.
    if (!md5 || std::strlen(md5) != 32 || !veskar_v1_track02_proof_or_prove(proof, image, length, md5)) return 0;
    if (raw && length % kRawSector != 0) return 0;
    const UserData data{image, length, raw != 0};
    const uint8_t *marker = edition == 2 ? reinterpret_cast<const uint8_t *>(kUsMarker) : kJpMarker;
    // The 56 bytes are six names of eight bytes, the last name of seven, and the literal's own
    // terminating zero, so the image must hold a zero there too. Both lengths fit the 64-byte
    // buffer.
    const uint64_t marker_length = edition == 2 ? 56 : 49;
    uint8_t bytes[64];
    if (!data.read(layout->marker, bytes, marker_length) || std::memcmp(bytes, marker, marker_length) != 0) return 0;
    // Filled privately and copied to out after the last read, so a failed read never leaves a
    // half-decoded source.
    VeskarV1Track02SpawnSource s{};
    if (!data.read(layout->pointers, bytes, 64)) return 0;
    // Each pointer takes eight bytes, four 16-bit words. The third word of pointer 3 starts at
    // byte 8 * 3 + 2 * 2 = 28.
    for (int p = 0; p < VESKAR_SPAWN_POINTER_COUNT; ++p)
        for (int k = 0; k < 4; ++k) s.pointers[p][k] = gk_le16(bytes + 8 * p + 2 * k);
    for (int z = 0; z < VESKAR_SPAWN_ZONE_COUNT; ++z) {
        uint8_t zone[8];
        if (!data.read(layout->zones[z], zone, 8)) return 0;
        s.zones[z].words[0] = gk_le16(zone);
        s.zones[z].words[1] = gk_le16(zone + 2);
        std::memcpy(s.zones[z].bytes, zone + 4, 4);
        s.zone_offsets[z] = layout->zones[z];
    }
    s.valid = 1;
    s.edition = (uint32_t)edition;
    s.raw = raw ? 1 : 0;
    std::memcpy(s.track02_md5, md5, 32);
    s.pointer_table_offset = layout->pointers;
    *out = s;
    return 1;
}

int veskar_v1_track02_decode_spawn_source(const uint8_t *image, uint64_t length, int edition,
                                          VeskarV1Track02SpawnSource *out) {
    return veskar_track02_decode_spawn_source(image, length, edition, 1, out);
}

int veskar_v1_track02_decode_spawn_source_iso(const uint8_t *image, uint64_t length, int edition,
                                              VeskarV1Track02SpawnSource *out) {
    return veskar_track02_decode_spawn_source(image, length, edition, 0, out);
}

// Accepts raw images only: the length must be whole 2352-byte sectors. The whole image is matched
// by MD5 before the 269 bytes are read and their FNV-1a hash is compared with the edition's
// expected value.
int veskar_v1_track02_bind_spawn_consumer_source(const uint8_t *image, uint64_t length, int edition,
                                                 VeskarV1Track02SpawnBinding *out) {
    if (!out) return 0;
    *out = VeskarV1Track02SpawnBinding{};
    if (edition != 1 && edition != 2) return 0;
    const uint32_t offset = edition == 2 ? 553189 : 551122;
    const uint32_t expected = edition == 2 ? 0xEB241D19u : 0x7DC1E453u;
    const char *md5 = veskar_v1_track02_md5_for_variant(edition == 2 ? 2 : 1);
    if (!image || length == 0 || length % kRawSector != 0 || !md5 || std::strlen(md5) != 32 ||
        !veskar_v1_track02_raw_bytes_match_md5(image, length, md5))
        return 0;
    const UserData data{image, length, true};
    uint8_t bytes[269];
    if (!data.read(offset, bytes, sizeof bytes)) return 0;
    uint32_t hash = 0x811C9DC5u;
    for (uint8_t b : bytes) hash = gk_fnv1a32_byte(hash, b);
    if (hash != expected) return 0;
    *out = VeskarV1Track02SpawnBinding{1, (uint32_t)edition, offset, 269, hash, 1, {0, 0}};
    return 1;
}

int veskar_v1_track02_compute_spawn_stats(int, int, VeskarV1Track02SpawnStats *result) {
    if (result) *result = VeskarV1Track02SpawnStats{};
    return 0;
}
