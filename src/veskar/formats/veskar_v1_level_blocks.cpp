/*
 * Locates seven data blocks in each of five known images and unpacks the compressed resource
 * inside one. The lookups hand out the expected offset, payload hash and signature from a fixed
 * table; the read function uses the same table to cut a block from a real stream, split it into
 * header, payload and bit stream, and compare hashes and signature. The decoder stands apart: it
 * takes a resource in the payload's layout, with its length word at byte 2 and its codes from byte
 * 6, and expands it into buffers the caller supplies.
 */
#include "veskar/formats/veskar_v1_level_blocks.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint32_t kHeaderHash = 0xA6268637u;
constexpr uint64_t kHeader = 240;

uint32_t fnv(const uint8_t *bytes, uint64_t n) { return gk_fnv1a32_update(kFnvBasis, bytes, n); }

#define US_SIGNATURES                                                                                    \
    {0x07, 0x87, 0x18, 0x10, 0x10, 0x10, 0x10, 0x20}, {0x03, 0x83, 0x3F, 0x3F, 0x3F, 0x07, 0x1F, 0x0F}, \
        {0x0F, 0x87, 0x0F, 0x04, 0x00, 0x01, 0x01, 0x01}, {0x07, 0x87, 0x3F, 0x3F, 0x3F, 0x1F, 0x1F, 0x1F}, \
        {0x07, 0x87, 0x0F, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF}, {0x07, 0x87, 0x07, 0x0C, 0x10, 0x30, 0x20, 0x20}, \
        {0x0D, 0x86, 0x06, 0x30, 0x0F, 0x0E, 0x07, 0x0E}
#define JP_SIGNATURES                                                                                    \
    {0x07, 0x87, 0x18, 0x10, 0x10, 0x10, 0x10, 0x20}, {0x07, 0x87, 0x04, 0x02, 0x04, 0x02, 0x04, 0x02}, \
        {0x0F, 0x87, 0x0F, 0x04, 0x00, 0x01, 0x01, 0x01}, {0x03, 0x83, 0x3F, 0x3F, 0x3F, 0x07, 0x1F, 0x0F}, \
        {0x0F, 0x87, 0x1E, 0x1E, 0x1E, 0x1F, 0x3F, 0x3F}, {0x07, 0x87, 0x07, 0x0C, 0x10, 0x30, 0x20, 0x20}, \
        {0x0F, 0x87, 0x10, 0x10, 0x10, 0x00, 0x20, 0x01}

constexpr uint8_t kUsSignatures[7][8] = {US_SIGNATURES};
constexpr uint8_t kJpSignatures[7][8] = {JP_SIGNATURES};

// japanese picks which signature table goes with the row. A block's end is not stored: it is the
// next column's offset, so offsets must rise along the row.
struct Row {
    uint32_t offsets[7];
    uint32_t hashes[7];
    bool japanese;
};

// Rows 1-5 (the variants). The last column's payload runs to the end of the
// image, so its hash is the image's own.
constexpr Row kRows[5] = {
    {{649263, 912241, 1173551, 1437399, 1699483, 1959983, 2222127},
     {0xA8818E93u, 0x13142C8Fu, 0x4087881Au, 0x5BC73358u, 0x326EFF1Fu, 0xFF96A9AFu, 0x930A5BF6u},
     true},
    {{651264, 914242, 1175552, 1439400, 1700723, 1961984, 2224128},
     {0xF7CCBFE9u, 0xF1A6B37Au, 0x3C56F832u, 0xDF34534Bu, 0xA1928360u, 0x64749F2Fu, 0x33B93910u},
     false},
    {{190464, 453442, 714752, 978600, 1239923, 1501184, 1763328},
     {0xF7CCBFE9u, 0xF1A6B37Au, 0x3C56F832u, 0xDF34534Bu, 0xA1928360u, 0x64749F2Fu, 0xC3853910u},
     false},
    {{190511, 453489, 714799, 978647, 1240731, 1501231, 1763375},
     {0xA8818E93u, 0x13142C8Fu, 0x4087881Au, 0x5BC73358u, 0x326EFF1Fu, 0xFF96A9AFu, 0x0DCE9BF6u},
     true},
    {{190464, 453442, 714752, 978600, 1239923, 1501184, 1763328},
     {0xF7CCBFE9u, 0xF1A6B37Au, 0x3C56F832u, 0xDF34534Bu, 0xA1928360u, 0x64749F2Fu, 0x5C09952Du},
     false},
};

// Storage behind the pointers the lookups return, so callers must not free them. Each call writes
// the same constants into its slot again, and earlier pointers keep their values.
VeskarV1LevelDataBlockEntry g_entries[5][7];

const VeskarV1LevelDataBlockEntry *entry_of(int row, int column) {
    if (row < 1 || row > 5 || column < 0 || column > 6) return nullptr;
    VeskarV1LevelDataBlockEntry &e = g_entries[row - 1][column];
    const Row &r = kRows[row - 1];
    e.offset = r.offsets[column];
    e.payload_hash = r.hashes[column];
    std::memcpy(e.signature, r.japanese ? kJpSignatures[column] : kUsSignatures[column], 8);
    return &e;
}

}  // namespace

const VeskarV1LevelDataBlockEntry *veskar_v1_track02_level_data_block(int dungeon_index) {
    return entry_of(2, dungeon_index);
}

const VeskarV1LevelDataBlockEntry *veskar_v1_track02_level_data_block_for_variant(int variant, int dungeon_index) {
    return entry_of(variant, dungeon_index);
}

int veskar_v1_track02_level_data_block_read(const uint8_t *stream, uint64_t length, int row, int column,
                                            VeskarV1Track02LevelDataBlock *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!stream || row < 1 || row > 5 || column < 0 || column > 6) return 0;
    const Row &r = kRows[row - 1];
    const uint64_t block = r.offsets[column];
    if (block > length || length - block < kHeader) return 0;
    uint64_t end = length;
    // A block ends where the next begins; the last runs to the end of the stream, so bytes added
    // to an image change its hash. Row 2, column 0 covers 651,264 to 914,242, which leaves a
    // 262,738-byte payload after the 240-byte header.
    if (column < 6) {
        end = r.offsets[column + 1];
        if (end < block + kHeader || end > length) return 0;
    }
    const uint64_t payload = block + kHeader;
    const uint64_t payload_length = end - payload;
    if (payload_length <= 5) return 0;
    const uint64_t l = gk_le16(stream + payload + 2);
    // l is the position of the resource's last byte, so l + 1 bytes must be present. Being above 4
    // also keeps l - 5 from going below zero.
    if (l <= 4 || payload_length < l + 1) return 0;
    // The fields are filled before the verdict. A block that fails the hash or signature test
    // returns 0 with decoded set and valid clear, so its measured values can still be looked at.
    out->row = (uint32_t)row;
    out->column = (uint32_t)column;
    out->block_offset = (uint32_t)block;
    out->payload_offset = (uint32_t)payload;
    out->payload_end = (uint32_t)(block + l + 241);
    out->payload_length = payload_length;
    out->resource_length = l;
    out->stream_length = l - 5;
    out->payload_hash = fnv(stream + payload, payload_length);
    out->header_hash = fnv(stream + block, 232);
    out->payload_first_word = gk_le32(stream + payload);
    out->payload_kept_word = gk_le16(stream + payload + 4);
    out->decoded = 1;
    std::memcpy(out->signature, stream + block + 232, 8);
    // Both pointers look into stream, which must outlive the record.
    out->payload = stream + payload;
    out->bit_stream = stream + payload + 6;
    const uint8_t *signature = r.japanese ? kJpSignatures[column] : kUsSignatures[column];
    if (out->payload_hash != r.hashes[column] || out->header_hash != kHeaderHash ||
        std::memcmp(out->signature, signature, 8) != 0) {
        return 0;
    }
    out->valid = 1;
    return 1;
}

// Expands a stream of 9- to 16-bit codes. Codes below 256 are literal bytes, 256 widens the
// following codes by one bit, and 256 + i repeats the output between dictionary[i - 1] and
// dictionary[i]. An entry is noted before every two codes, so after the literals A and B, code 257
// copies positions 0 and 1 and gives ABAB.
int veskar_v1_huc6280_decode_resource(const uint8_t *resource, uint64_t resource_length, uint8_t *out,
                                      uint64_t out_capacity, uint16_t base_address, uint16_t *dictionary,
                                      uint64_t dictionary_capacity, uint64_t initial_entries,
                                      VeskarV1HuC6280DecodeResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    VeskarV1HuC6280DecodeResult &r = *result;
    if (!resource || !out || !dictionary || dictionary_capacity < initial_entries || dictionary_capacity < 2 ||
        out_capacity == 0 || resource_length < 6) {
        r.status = VESKAR_RESOURCE_BAD_ARGUMENTS;
        return 0;
    }
    const uint64_t l = gk_le16(resource + 2);
    if (l < 5 || resource_length < l + 1) {
        r.status = VESKAR_RESOURCE_BAD_LENGTH;
        return 0;
    }
    // Dictionary entries are 16-bit addresses, so base_address plus the whole output must fit in
    // 65,536.
    if ((uint64_t)base_address + out_capacity > 65536) {
        r.status = VESKAR_RESOURCE_TOO_WIDE;
        return 0;
    }
    r.length = (uint16_t)l;
    r.stream_bytes = l - 5;
    r.width = 9;
    // Must leave here: with l = 5 the bit count 8 * l - 48 would be negative and wrap to a huge
    // unsigned number.
    if (l == 5) {
        r.status = VESKAR_RESOURCE_COMPLETE;
        return 1;
    }
    // The bits from byte 6, most significant first: 8 L - 48 of them.
    const uint8_t *bits = resource + 6;
    const uint64_t available = 8 * l - 48;
    uint64_t at = 0, p = 0, n = initial_entries;
    unsigned width = 9;
    auto read = [&](unsigned w, uint32_t *code) {
        // A short read leaves the position where it was, so bits_read counts only whole codes.
        // Running out of bits is the normal end: with l = 8 there are 16 bits, one 9-bit code is
        // read, and the 7 left over finish as COMPLETE.
        if (available - at < w) return false;
        uint32_t v = 0;
        for (unsigned i = 0; i < w; ++i, ++at) v = (v << 1) | ((bits[at >> 3] >> (7 - (at & 7))) & 1u);
        *code = v;
        return true;
    };
    auto finish = [&](uint32_t status, uint64_t entries) {
        r.status = status;
        r.bits_read = at;
        r.output_length = p;
        r.entries = entries;
        r.width = (uint8_t)width;
        return status == VESKAR_RESOURCE_COMPLETE ? 1 : 0;
    };
    for (uint64_t e = 0; e < dictionary_capacity; ++e) {
        dictionary[e] = (uint16_t)(base_address + p);
        // n starts from the caller's initial_entries, which lets codes refer to entries the caller
        // filled in beforehand.
        if (n < e + 1) n = e + 1;
        for (int k = 0; k < 2; ++k) {
            uint32_t code = 0;
            if (!read(width, &code)) return finish(VESKAR_RESOURCE_COMPLETE, e + 1);
            while (code == 256) {
                if (width == 16) return finish(VESKAR_RESOURCE_TOO_WIDE, e + 1);
                ++width;
                ++r.width_steps;
                if (!read(width, &code)) return finish(VESKAR_RESOURCE_COMPLETE, e + 1);
            }
            // Tested only after a code was read, so output that exactly fills the buffer still
            // ends as COMPLETE when the bits run out.
            if (p >= out_capacity || p > 65535u - base_address) return finish(VESKAR_RESOURCE_OUT_OF_RANGE, e + 1);
            if (code < 256) {
                out[p++] = (uint8_t)code;
                ++r.literals;
            } else {
                const uint64_t i = code - 256;
                if (i >= dictionary_capacity || i >= n || i == 0) return finish(VESKAR_RESOURCE_BAD_REFERENCE, e + 1);
                const uint64_t from = (uint16_t)(dictionary[i - 1] - base_address);
                const uint64_t to = (uint16_t)(dictionary[i] - base_address);
                if (to < from || to > out_capacity || to - from > out_capacity - p)
                    return finish(VESKAR_RESOURCE_OUT_OF_RANGE, e + 1);
                // Forward, byte by byte: a copy may overlap its own output.
                for (uint64_t s = from; s < to; ++s) out[p++] = out[s];
                ++r.repeats;
            }
            ++r.codes;
        }
    }
    return finish(VESKAR_RESOURCE_BAD_REFERENCE, dictionary_capacity);
}
