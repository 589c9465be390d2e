/*
 * Walks a CAPS file held in memory, checking lengths and CRCs as it goes, and hands its packed
 * chunks to a callback. After a 12-byte header, each track is a DATA record, an area with two PACK
 * chunks and a TRCK record, with numbers stored big-endian. Chunks of kind 0 suit the density
 * unpacker and those of kind 1 the track unpacker; each refuses the other kind. Chunks point into
 * the caller's data, so that buffer must outlive them.
 */
#include "shared/media/containers/asset_caps_raw.h"

#include <cstdlib>
#include <cstring>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"

namespace {

enum : uint64_t {
    FILE_HEADER_BYTES = 12,
    RECORD_BYTES = 28,
    PACK_HEADER_BYTES = 24,
    AREA_LENGTHS_BYTES = 8,
};

int fail(CapsRawReadStatus *st, int code, uint64_t offset) {
    if (st) st->fault_offset = offset;
    return code;
}

}  // namespace

// Empty input gives 0 without calling deps_crc32, so a PACK chunk with no payload passes only if
// its stored payload CRC is 0.
uint32_t caps_raw_crc32(const uint8_t *bytes, size_t len) {
    if (!bytes || len == 0) return 0;
    return deps_crc32(0, bytes, len);
}

// Computes the CRC as if the four bytes that store it were zero. For a 28-byte record with
// crc_offset 8 it takes bytes 0 to 7, four zeros, then bytes 12 to 27.
uint32_t caps_raw_header_crc32(const uint8_t *record, size_t record_len, size_t crc_offset) {
    if (!record) return 0;
    uint32_t crc = 0;
    if (crc_offset > record_len) crc_offset = record_len;
    crc = deps_crc32(crc, record, crc_offset);
    size_t field = record_len - crc_offset < 4 ? record_len - crc_offset : 4;
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    crc = deps_crc32(crc, zeros, field);
    return deps_crc32(crc, record + crc_offset + field, record_len - crc_offset - field);
}

int caps_raw_validate_chunk(const uint8_t *data, size_t size, uint64_t offset, const char signature[4],
                            uint64_t *fault_offset) {
    if (fault_offset) *fault_offset = offset;
    if (!data || !signature) return CAPS_RAW_INVALID_ARGUMENT;
    // The first test keeps size - offset from wrapping. Only 8 bytes are required here, so a wrong
    // signature or length is still reported as such near the end of the data.
    if (offset > size || size - offset < AREA_LENGTHS_BYTES) return CAPS_RAW_TRUNCATED;
    const uint8_t *r = data + offset;
    if (std::memcmp(r, signature, 4) != 0) return CAPS_RAW_BAD_SIGNATURE;
    if (gk_be32(r + 4) != RECORD_BYTES) {
        if (fault_offset) *fault_offset = offset + 4;
        return CAPS_RAW_BAD_LENGTH;
    }
    if (size - offset < RECORD_BYTES) return CAPS_RAW_TRUNCATED;
    if (caps_raw_header_crc32(r, RECORD_BYTES, 8) != gk_be32(r + 8)) {
        if (fault_offset) *fault_offset = offset + 8;
        return CAPS_RAW_BAD_CRC;
    }
    return CAPS_RAW_OK;
}

// Succeeds only if the tracks end exactly at the end of the data. Chunks go out as soon as they
// pass, so the callback may have seen several before a later one fails. A null callback just
// validates. Nothing is unpacked here, so unpacked_size and unpacked_crc are still unproven.
int glimmerak_caps_raw_read(const uint8_t *data, size_t size, CapsRawChunkCallback callback, void *ctx,
                            CapsRawReadStatus *status) {
    if (status) std::memset(status, 0, sizeof *status);
    if (!data || size == 0) return CAPS_RAW_INVALID_ARGUMENT;
    if ((uint64_t)size > CAPS_RAW_FILE_LIMIT) return fail(status, CAPS_RAW_TOO_LARGE, 0);
    if (size < FILE_HEADER_BYTES) return fail(status, CAPS_RAW_TRUNCATED, size);
    if (std::memcmp(data, "CAPS", 4) != 0) return fail(status, CAPS_RAW_BAD_SIGNATURE, 0);
    if (gk_be32(data + 4) != FILE_HEADER_BYTES) return fail(status, CAPS_RAW_BAD_LENGTH, 4);
    if (caps_raw_header_crc32(data, FILE_HEADER_BYTES, 8) != gk_be32(data + 8)) {
        return fail(status, CAPS_RAW_BAD_CRC, 8);
    }
    if (size == FILE_HEADER_BYTES) return fail(status, CAPS_RAW_BAD_LENGTH, FILE_HEADER_BYTES);

    uint64_t off = FILE_HEADER_BYTES;
    uint64_t tracks = 0;
    uint64_t chunks = 0;
    uint64_t unpacked_total = 0;
    while (off < size) {
        if (tracks >= CAPS_RAW_MAX_TRACKS) return fail(status, CAPS_RAW_LIMIT_EXCEEDED, off);
        uint64_t fault = off;
        int rc = caps_raw_validate_chunk(data, size, off, "DATA", &fault);
        if (rc != CAPS_RAW_OK) return fail(status, rc, fault);
        const uint8_t *rec = data + off;
        uint64_t area_size = gk_be32(rec + 12);
        uint64_t area = off + RECORD_BYTES;
        // The record was just checked to fit, so size - area can't wrap. The field at 16 repeats
        // the area size in bits: 100 bytes must come with 800. The shift test keeps that product
        // within 32 bits.
        if (area_size < AREA_LENGTHS_BYTES || area_size > size - area || (area_size >> 24) >= 32 ||
            gk_be32(rec + 16) != area_size * 8) {
            return fail(status, CAPS_RAW_BAD_LENGTH, off + 12);
        }
        uint32_t key = gk_be32(rec + 24);
        uint64_t len1 = gk_be32(data + area);
        uint64_t len2 = gk_be32(data + area + 4);
        // The 64-bit sum can't wrap into a false match. The smallest area that passes holds two
        // bare headers: 8 + 24 + 24 = 56 bytes.
        if (len1 < PACK_HEADER_BYTES || len2 < PACK_HEADER_BYTES || AREA_LENGTHS_BYTES + len1 + len2 != area_size) {
            return fail(status, CAPS_RAW_BAD_LENGTH, area);
        }
        // The TRCK record lies behind the area but is checked first, so the callback gets no chunk
        // of a track whose closing record is bad.
        uint64_t trck = area + area_size;
        rc = caps_raw_validate_chunk(data, size, trck, "TRCK", &fault);
        if (rc != CAPS_RAW_OK) return fail(status, rc, fault);
        // The track record names the data record it belongs to by its key.
        if (gk_be32(data + trck + 24) != key) return fail(status, CAPS_RAW_BAD_LENGTH, trck + 24);

        uint64_t chunk = area + AREA_LENGTHS_BYTES;
        const uint64_t lens[2] = {len1, len2};
        for (uint32_t kind = 0; kind < 2; ++kind) {
            uint64_t clen = lens[kind];
            if (chunk > area + area_size || area + area_size - chunk < clen) {
                return fail(status, CAPS_RAW_TRUNCATED, chunk);
            }
            const uint8_t *h = data + chunk;
            if (std::memcmp(h, "PACK", 4) != 0) return fail(status, CAPS_RAW_BAD_SIGNATURE, chunk);
            uint64_t unpacked = gk_be32(h + 4);
            // Each addition to unpacked_total passed this test, so it stays within the total limit
            // and the subtraction can't wrap.
            if (unpacked > CAPS_RAW_CHUNK_UNPACKED_LIMIT ||
                unpacked > CAPS_RAW_TOTAL_UNPACKED_LIMIT - unpacked_total) {
                return fail(status, CAPS_RAW_LIMIT_EXCEEDED, chunk + 4);
            }
            uint64_t packed = gk_be32(h + 12);
            if (packed + PACK_HEADER_BYTES != clen) return fail(status, CAPS_RAW_BAD_LENGTH, chunk + 12);
            if (caps_raw_header_crc32(h, PACK_HEADER_BYTES, 20) != gk_be32(h + 20)) {
                return fail(status, CAPS_RAW_BAD_CRC, chunk + 20);
            }
            if (caps_raw_crc32(h + PACK_HEADER_BYTES, (size_t)packed) != gk_be32(h + 16)) {
                return fail(status, CAPS_RAW_BAD_CRC, chunk + 16);
            }
            unpacked_total += unpacked;
            if (callback) {
                // c lives only for this call; a callback that needs it later must copy the struct.
                CapsRawTrackChunk c;
                c.track_index = (uint32_t)tracks;
                c.kind = kind;
                c.packed = h + PACK_HEADER_BYTES;
                c.packed_size = packed;
                c.unpacked_size = (uint32_t)unpacked;
                c.unpacked_crc = gk_be32(h + 8);
                if (callback(&c, ctx) != 0) return fail(status, CAPS_RAW_CALLBACK_ABORTED, chunk);
            }
            ++chunks;
            if (status) status->chunks_delivered = chunks;
            chunk += clen;
        }
        if (chunk != area + area_size) return fail(status, CAPS_RAW_BAD_LENGTH, chunk);
        ++tracks;
        if (status) status->tracks_read = tracks;
        off = trck + RECORD_BYTES;
    }
    return tracks > 0 ? CAPS_RAW_OK : fail(status, CAPS_RAW_BAD_LENGTH, off);
}

// Zeroing the struct makes a second call harmless, since free accepts null.
void glimmerak_caps_raw_free_tracks(CapsRawTracks *tracks) {
    if (!tracks) return;
    std::free(tracks->data);
    std::memset(tracks, 0, sizeof *tracks);
}

// The packed form is a revolution count, a 16-bit length for each, the first revolution as plain
// bytes, then literal runs and copies that build the others. On success out owns the malloc'ed
// buffer, on failure it is zeroed. Its old contents are overwritten without being freed, so
// release them first.
int glimmerak_caps_raw_unpack_tracks(const CapsRawTrackChunk *chunk, CapsRawTracks *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!chunk || !out || chunk->kind != 1 || !chunk->packed || chunk->packed_size <= 2 || chunk->unpacked_size < 1) {
        return CAPS_RAW_INVALID_ARGUMENT;
    }
    if (chunk->unpacked_size > CAPS_RAW_CHUNK_UNPACKED_LIMIT) return CAPS_RAW_LIMIT_EXCEEDED;
    const uint8_t *p = chunk->packed;
    const uint64_t n = chunk->packed_size;
    const uint64_t total = chunk->unpacked_size;
    uint64_t revs = p[0];
    // The length table fills bytes 1 to 2 * revs, so n must exceed 2 * revs. With 2 revolutions
    // the data starts at byte 5.
    if (revs < 1 || revs > CAPS_RAW_MAX_REVOLUTIONS || 2 * revs >= n) return CAPS_RAW_CODEC_ERROR;
    uint64_t lens[CAPS_RAW_MAX_REVOLUTIONS] = {};
    uint64_t sum = 0;
    for (uint64_t r = 0; r < revs; ++r) {
        lens[r] = ((uint64_t)p[1 + 2 * r] << 8) | p[2 + 2 * r];
        if (lens[r] == 0 || lens[r] > total - sum) return CAPS_RAW_CODEC_ERROR;
        sum += lens[r];
    }
    if (sum != total) return CAPS_RAW_BAD_LENGTH;
    uint64_t pos = 1 + 2 * revs;
    if (n - pos < lens[0]) return CAPS_RAW_CODEC_ERROR;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc((size_t)total));
    if (!buf) return CAPS_RAW_LIMIT_EXCEEDED;
    const uint8_t *first = buf;
    const uint64_t first_len = lens[0];
    std::memcpy(buf, p + pos, (size_t)first_len);
    pos += first_len;
    uint64_t at = first_len;
    int rc = CAPS_RAW_OK;
    for (uint64_t r = 1; r < revs && rc == CAPS_RAW_OK; ++r) {
        uint64_t left = lens[r];
        while (left > 0) {
            if (pos >= n) {
                rc = CAPS_RAW_CODEC_ERROR;
                break;
            }
            uint8_t b = p[pos];
            // A byte below 0x80 opens a literal run with a 15-bit length: 01 05 is followed by 261
            // plain bytes.
            if (b < 0x80) {
                if (n - pos < 2) {
                    rc = CAPS_RAW_CODEC_ERROR;
                    break;
                }
                uint64_t len = ((uint64_t)b << 8) | p[pos + 1];
                pos += 2;
                if (len == 0 || len > left || n - pos < len) {
                    rc = CAPS_RAW_CODEC_ERROR;
                    break;
                }
                std::memcpy(buf + at, p + pos, (size_t)len);
                pos += len;
                at += len;
                left -= len;
                continue;
            }
            if (n - pos < 4) {
                rc = CAPS_RAW_CODEC_ERROR;
                break;
            }
            // A copy holds three bits of shift, 12 of length and 16 of source position. B0 05 01
            // 00 means shift 3, length 5, source 256, and reads bytes 256 to 261 of the first
            // revolution.
            uint64_t len = ((uint64_t)(b & 0x0F) << 8) | p[pos + 1];
            uint64_t src = ((uint64_t)p[pos + 2] << 8) | p[pos + 3];
            unsigned shift = (b >> 4) & 7;
            pos += 4;
            // A shifted copy reads one byte beyond its length.
            uint64_t need = len + (shift ? 1 : 0);
            // The source must lie within the first revolution, which is complete and ends at or
            // before the target, so memcpy never overlaps. Testing src first keeps first_len - src
            // from wrapping.
            if (len == 0 || len > left || src > first_len || first_len - src < need) {
                rc = CAPS_RAW_CODEC_ERROR;
                break;
            }
            if (shift == 0) {
                std::memcpy(buf + at, first + src, (size_t)len);
            } else {
                for (uint64_t k = 0; k < len; ++k) {
                    // Takes eight bits from across two bytes: with shift 3, 12 34 gives 0x1234 >>
                    // 3 = 0x246, stored as 0x46.
                    unsigned v = ((unsigned)first[src + k] << 8) | first[src + k + 1];
                    buf[at + k] = (uint8_t)((v >> shift) & 0xFF);
                }
            }
            at += len;
            left -= len;
        }
    }
    if (rc == CAPS_RAW_OK && pos != n) rc = CAPS_RAW_CODEC_ERROR;
    if (rc == CAPS_RAW_OK && caps_raw_crc32(buf, (size_t)total) != chunk->unpacked_crc) rc = CAPS_RAW_BAD_CRC;
    if (rc != CAPS_RAW_OK) {
        std::free(buf);
        return rc;
    }
    out->revolution_count = revs;
    for (uint64_t r = 0; r < revs; ++r) out->revolution_lengths[r] = lens[r];
    out->data = buf;
    return CAPS_RAW_OK;
}

// Decodes straight into out, which therefore holds partial or wrong data after a codec or CRC
// error and must not be used then.
int glimmerak_caps_raw_unpack_density(const CapsRawTrackChunk *chunk, uint8_t *out, size_t capacity) {
    if (!chunk || chunk->kind != 0 || !chunk->packed || chunk->packed_size == 0 || !out) {
        return CAPS_RAW_INVALID_ARGUMENT;
    }
    uint64_t total = chunk->unpacked_size;
    if (total == 0 || total % 4 != 0 || total > capacity) return CAPS_RAW_INVALID_ARGUMENT;
    const uint8_t *p = chunk->packed;
    uint64_t pos = chunk->packed_size;  // bytes not yet used: p[0 .. pos-1]
    const uint64_t words = total / 4;
    uint64_t w = words;                 // words still to fill: 0 .. w-1
    // Decoding runs from the end of the packed data and of the output
    // towards their starts; copies read words already filled above.
    while (w > 0) {
        if (pos == 0) return CAPS_RAW_CODEC_ERROR;
        uint8_t f = p[--pos];
        uint64_t count = 0;
        uint64_t dist = 0;
        switch (f & 3) {
        case 0: {
            // The top four bits give 1 to 16 words, or with bit 3 set the high part of a longer
            // count: 0x28 and then a 5 mean 2 * 256 + 5 = 517.
            count = (uint64_t)(f >> 4) + 1;
            if (f & 8) {
                if (pos < 1) return CAPS_RAW_CODEC_ERROR;
                count = ((uint64_t)(f >> 4) << 8) + p[--pos];
            }
            if (count > w) return CAPS_RAW_CODEC_ERROR;
            for (uint64_t i = 0; i < count; ++i) {
                uint8_t *word = out + (w - 1) * 4;
                if (f & 4) {
                    if (pos < 4) return CAPS_RAW_CODEC_ERROR;
                    for (int b = 0; b < 4; ++b) word[b] = p[--pos];
                } else {
                    if (pos < 1) return CAPS_RAW_CODEC_ERROR;
                    word[0] = word[1] = word[2] = 0;
                    word[3] = p[--pos];
                }
                --w;
            }
            continue;
        }
        case 1:
            if (pos < 1) return CAPS_RAW_CODEC_ERROR;
            count = (uint64_t)(f >> 2) + 1;
            dist = (uint64_t)p[--pos] + 1;
            break;
        case 2:
            if (pos < 2) return CAPS_RAW_CODEC_ERROR;
            count = (uint64_t)(f >> 2) + 1;
            dist = (uint64_t)p[pos - 2] | ((uint64_t)p[pos - 1] << 8);
            pos -= 2;
            break;
        default:
            if (pos < 3) return CAPS_RAW_CODEC_ERROR;
            count = ((uint64_t)(f >> 2) << 8) + p[pos - 1];
            dist = (uint64_t)p[pos - 3] | ((uint64_t)p[pos - 2] << 8);
            pos -= 3;
            if (count == 0) return CAPS_RAW_CODEC_ERROR;
            break;
        }
        // words - w is the number filled so far. With 10 words and w at 6, a distance of 4 reads
        // word 9, the last one, to fill word 5.
        if (count > w || dist == 0 || dist > words - w) return CAPS_RAW_CODEC_ERROR;
        for (uint64_t i = 0; i < count; ++i) {
            // Going word by word lets a copy read what it has just written, so distance 1 repeats
            // one word count times. A single block copy would break this.
            std::memcpy(out + (w - 1) * 4, out + (w - 1 + dist) * 4, 4);
            --w;
        }
    }
    if (pos != 0) return CAPS_RAW_CODEC_ERROR;
    if (caps_raw_crc32(out, (size_t)total) != chunk->unpacked_crc) return CAPS_RAW_BAD_CRC;
    return CAPS_RAW_OK;
}

// The code is the index into the table, so the names must stay in the order of the CAPS_RAW codes.
// The returned string is static and must not be freed.
const char *glimmerak_caps_raw_status_name(int code) {
    static const char *const k_names[] = {
        "ok",        "invalid-argument", "too-large",      "truncated",        "bad-signature",
        "bad-length", "bad-crc",         "limit-exceeded", "callback-aborted", "codec-error",
    };
    if (code < 0 || code >= (int)(sizeof k_names / sizeof k_names[0])) return "unknown";
    return k_names[code];
}
