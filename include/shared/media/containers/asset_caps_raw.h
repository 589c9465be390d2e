// CAPS raw images: floppy disks kept at the level of their recorded bits.
// Each track holds two packed chunks: 32-bit density values, and the raw MFM
// bits of one to five revolutions of the disk. The reader checks the file
// record by record (every CRC-32 included) and hands each chunk to a
// callback; the unpackers expand a chunk on request.
//
// The operations return a status code (0 success); the Amiga disk reader
// builds its disk picture from the revolutions.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    CAPS_RAW_OK = 0,
    CAPS_RAW_INVALID_ARGUMENT = 1,  // missing or empty input, wrong chunk kind
    CAPS_RAW_TOO_LARGE = 2,         // file above 16 MiB
    CAPS_RAW_TRUNCATED = 3,         // a record or chunk runs past its container
    CAPS_RAW_BAD_SIGNATURE = 4,     // a record without its four letters
    CAPS_RAW_BAD_LENGTH = 5,        // a length that does not fit or add up
    CAPS_RAW_BAD_CRC = 6,
    CAPS_RAW_LIMIT_EXCEEDED = 7,    // too many tracks, too much data, no memory
    CAPS_RAW_CALLBACK_ABORTED = 8,
    CAPS_RAW_CODEC_ERROR = 9,       // packed data that does not decode
};

enum : uint64_t {
    CAPS_RAW_FILE_LIMIT = 16ull << 20,
    CAPS_RAW_MAX_TRACKS = 256,
    CAPS_RAW_CHUNK_UNPACKED_LIMIT = 64ull << 20,
    CAPS_RAW_TOTAL_UNPACKED_LIMIT = 256ull << 20,
    CAPS_RAW_MAX_REVOLUTIONS = 5,
};

// One packed chunk of a track, pointing into the caller's file bytes (valid
// only during the callback).
struct CapsRawTrackChunk {
    uint32_t track_index;  // order in the file, from 0
    uint32_t kind;         // 0 density values, 1 revolutions
    const uint8_t *packed;
    uint64_t packed_size;
    uint32_t unpacked_size;
    uint32_t unpacked_crc;
};

// The revolutions of one track, back to back in one heap buffer.
struct CapsRawTracks {
    uint64_t revolution_count;
    uint64_t revolution_lengths[CAPS_RAW_MAX_REVOLUTIONS];
    uint8_t *data;
};

struct CapsRawReadStatus {
    uint64_t tracks_read;
    uint64_t chunks_delivered;
    uint64_t fault_offset;  // byte offset where a failure was found
};

// Non-zero aborts the reading with CAPS_RAW_CALLBACK_ABORTED.
typedef int (*CapsRawChunkCallback)(const CapsRawTrackChunk *chunk, void *ctx);

// Checks the whole file and hands every chunk to callback (may be null to
// check only). status may be null.
int glimmerak_caps_raw_read(const uint8_t *data, size_t size, CapsRawChunkCallback callback, void *ctx,
                            CapsRawReadStatus *status);
// Unpacks a chunk of kind 1. On success out owns a buffer that
// glimmerak_caps_raw_free_tracks releases; on failure out is cleared.
int glimmerak_caps_raw_unpack_tracks(const CapsRawTrackChunk *chunk, CapsRawTracks *out);
// Unpacks a chunk of kind 0 into out (capacity bytes).
int glimmerak_caps_raw_unpack_density(const CapsRawTrackChunk *chunk, uint8_t *out, size_t capacity);
void glimmerak_caps_raw_free_tracks(CapsRawTracks *tracks);
// "ok", "invalid-argument", ..., "codec-error"; "unknown" for any other code.
const char *glimmerak_caps_raw_status_name(int code);

// Reflected CRC-32 (polynomial 0xEDB88320, initial all ones, final complement).
uint32_t caps_raw_crc32(const uint8_t *bytes, size_t len);
// CRC-32 of a record with its own 4-byte CRC field at crc_offset taken as zeros.
uint32_t caps_raw_header_crc32(const uint8_t *record, size_t record_len, size_t crc_offset);
// Checks the 28-byte record at offset: its four letters, length 28 and CRC.
// A status code; fault_offset (may be null) receives where it failed.
int caps_raw_validate_chunk(const uint8_t *data, size_t size, uint64_t offset, const char signature[4],
                            uint64_t *fault_offset);
