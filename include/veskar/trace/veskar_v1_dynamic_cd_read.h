// Two captures of title D's loader, taken from emulator traces:
//   - the dynamic CD read: stage two's own read of its next record to
//     0x3800 through the system card's $E009, the 32-byte span it placed
//     there, the CD controller state after it and the colour stores and
//     words the loaded code then performs. The ingest takes the trace in,
//     the span binding proves the span against the player's raw Track 02,
//     and the stage-3 sector receipt joins it with a stage-two inspection;
//   - the game-owned FIFO payload: one CD read that game code in main RAM
//     issues through $E009 (the selection and command bytes sent to the CD
//     data port, the READ(6) command) and one byte of its data followed
//     from the CD FIFO into main RAM and read back, checked against the
//     Track 02 image.
//
// Track 02 images are named by the catalogue's title D rows; only the two
// raw editions (variants 1 and 2) are taken, the FIFO payload from the US
// one alone. Every operation clears its output first and leaves it clear
// on failure. Nothing is printed.
#pragma once
#include <cstdint>

#include "veskar/trace/veskar_v1_stage2_handoff.h"

struct VeskarV1DynamicCdReadCapture {
    uint32_t ok;
    char track02_md5[33];
    uint32_t variant;  // 1 Japanese raw image, 2 US raw image
    uint32_t record;   // 1,247 or 1,248
    uint8_t record_cl, record_dl, record_ch;
    uint16_t destination;  // 0x3800
    uint64_t span_bytes;   // 32
    uint32_t span_fnv1a;
    // Set by the span binding.
    uint64_t sector;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint32_t span_bound;
    uint64_t stage2_payload_bytes;
    uint32_t stage2_payload_fnv1a;
    // The colour stores (to VCE ports 0x0402 + n, bit n of the mask) and
    // words; the words' digest is the offset basis when there are none.
    uint32_t palette_store_count;
    uint32_t palette_store_register_mask;
    uint32_t palette_word_count;
    uint16_t first_palette_word_index;
    uint16_t first_palette_word;
    uint32_t palette_word_fnv1a;
    uint16_t first_palette_store_pc;
    uint8_t first_palette_store_value;
    uint32_t admitted[2];
    uint32_t span_seen;
    uint32_t bound;
    uint32_t complete;
    uint32_t reserved;
    // Left 0 here: a later bind of the start-up media fills them.
    uint32_t route_bound;
    uint64_t bitmap_first_offset, bitmap_last_offset;
    uint32_t bitmap_count;
    uint32_t bitmap_bound;
    uint32_t route_mask, route_count;
};

struct VeskarV1Stage3SectorReceipt {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint64_t sector;
    uint64_t raw_offset;
    uint64_t user_offset;
    uint64_t payload_bytes;  // 2,048
    uint32_t stage2_payload_fnv1a;
    uint64_t span_bytes;
    uint32_t span_fnv1a;
    uint32_t flags[2];
};

struct VeskarV1GameOwnedFifoPayload {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint32_t dispatch_sequence;
    uint16_t dispatch_logical_pc;   // 0x3840
    uint32_t dispatch_physical_pc;  // 0x1F1840
    uint32_t generation;
    uint32_t start_lba;
    uint32_t sector_count;
    uint32_t track02_sector;  // start_lba - 3,009
    uint32_t source_offset;   // within the 2,352-byte raw sector
    uint64_t fifo_sequence;
    uint32_t physical_destination;
    uint32_t reader_physical_pc;
    uint8_t value;
    uint32_t confirmations[3];
    uint32_t claimed;  // 0: nothing is claimed of what the byte means
};

int veskar_v1_raw_loader_trace_ingest_mednafen_capture(const char *trace, const char *track02_md5,
                                                       VeskarV1DynamicCdReadCapture *out);
int veskar_v1_raw_loader_trace_import_mednafen_capture_file(const char *path,
                                                            const char *track02_md5,
                                                            VeskarV1DynamicCdReadCapture *out);
int veskar_v1_raw_loader_trace_bind_track02_destination_span(
    const VeskarV1DynamicCdReadCapture *capture, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1DynamicCdReadCapture *out);
int veskar_v1_raw_loader_trace_stage3_sector_receipt_from_bound_span(
    const VeskarV1DynamicCdReadCapture *capture, const VeskarV1Stage2Payload *inspection,
    VeskarV1Stage3SectorReceipt *out);
int veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(const char *trace,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5,
                                                            VeskarV1GameOwnedFifoPayload *out);
int veskar_v1_raw_loader_trace_import_game_owned_fifo_payload_file(
    const char *path, const uint8_t *track02, uint64_t length, const char *track02_md5,
    VeskarV1GameOwnedFifoPayload *out);
