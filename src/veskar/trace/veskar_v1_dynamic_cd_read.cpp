// Title D's dynamic CD read capture and game-owned FIFO payload.
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_irq2_preflight.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

// Reads line-based emulator traces and ties what they report to bytes of a raw Track 02 image. One
// path turns a dynamic CD read trace into a capture, binds the capture's 32-byte span hash to the
// image, and then reduces the bound capture and a stage-two inspection to a sector receipt, so
// those three steps run in that order. The other path stands alone and follows one byte from a
// SCSI read through the FIFO into main RAM and on to the code that reads it. The binders clear
// their output first, fill it once their checks have passed, and return 1 for success or 0 for
// refusal.
constexpr uint64_t kRawSector = 2352;
constexpr uint64_t kUserBytes = 2048;
// The span line must name this logical address, and the sector receipt demands it again of the
// capture it is given.
constexpr uint16_t kDestination = 0x3800;
constexpr uint64_t kSpanBytes = 32;
// The largest sector whose raw offset still fits 64 bits.
constexpr uint64_t kLargestSector = 7843003432699639ull;

// The length test is what makes the fixed 33-byte copy valid: 32 characters and the terminator. On
// null or another length the target is left as it was.
bool md5_copy(char out[33], const char *md5) {
    if (!md5 || std::strlen(md5) != 32) return false;
    std::memcpy(out, md5, 33);
    return true;
}

// Both ends are included: 32 KiB, which is the four 8 KiB banks 0xF8 to 0xFB of the physical
// address space.
bool in_main_ram(uint64_t physical) { return physical >= 0x1F0000u && physical <= 0x1F7FFFu; }

// Owns the text buffer of one import call, so every return path releases it. A failed read leaves
// null, which free accepts. It must not be copied, since both copies would free the same pointer.
struct FreeText {
    char *text;
    ~FreeText() { std::free(text); }
};

}  // namespace

// Walks the trace once as a state machine: transaction, destination span, controller state, then
// palette stores and words. One of these lines out of order, or a repeat of the first three,
// refuses the whole trace. The capture is built in a local and copied out at the end, so a refusal
// leaves the output zeroed.
int veskar_v1_raw_loader_trace_ingest_mednafen_capture(const char *trace, const char *track02_md5,
                                                       VeskarV1DynamicCdReadCapture *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!trace || !track02_md5) return 0;
    VeskarV1Irq2LiveTrace live;
    if (!veskar_v1_irq2_live_trace_from_mednafen_capture(trace, &live)) return 0;
    // The digest has to select the same variant that the live trace shows. The length test also
    // guards md5_copy below, whose result is not looked at.
    if (veskar_v1_track02_variant_for_md5(track02_md5) != (int)live.variant ||
        std::strlen(track02_md5) != 32)
        return 0;
    VeskarV1DynamicCdReadCapture c;
    std::memset(&c, 0, sizeof c);
    // The hash starts from the FNV basis, so a trace without palette words reports the basis
    // beside a count of 0.
    c.palette_word_fnv1a = GK_FNV32_BASIS;
    bool transaction = false, controller = false;
    const char *cursor = trace, *line = nullptr;
    size_t length = 0;
    VkrTraceFields f;
    while (vkr_trace_next_line(&cursor, &line, &length)) {
        // The shortest prefix below, the transaction's, is 28 characters with its trailing space,
        // so a line of 27 or fewer cannot match.
        if (length <= 27) continue;
        if (vkr_trace_line_starts(line, length, "dynamic_cd_read_transaction ")) {
            if (transaction || c.span_seen || controller || c.palette_store_count ||
                c.palette_word_count)
                return 0;
            transaction = true;
        } else if (vkr_trace_line_starts(line, length, "dynamic_cd_read_destination_span ")) {
            if (!transaction || c.span_seen || controller) return 0;
            // A hash of 0 is refused here because the later steps read a zero span_fnv1a as a
            // missing span.
            if (!vkr_trace_match_line(
                    line, length,
                    "dynamic_cd_read_destination_span pc=%x destination=%x bytes=%u fnv1a=%x%n",
                    &f) ||
                f.value[0] != 0x4093 || f.value[1] != kDestination || f.value[2] != kSpanBytes ||
                f.value[3] == 0)
                return 0;
            c.span_bytes = kSpanBytes;
            c.span_fnv1a = (uint32_t)f.value[3];
            c.span_seen = 1;
        } else if (vkr_trace_line_starts(line, length, "dynamic_cd_read_controller_state ")) {
            if (!c.span_seen || controller || c.palette_store_count || c.palette_word_count)
                return 0;
            controller = true;
        } else if (vkr_trace_line_starts(line, length, "dynamic_huc6260_palette_store ")) {
            // The controller test comes first, so a palette store ahead of the controller line
            // refuses the trace whatever its fields hold.
            if (!controller ||
                !vkr_trace_match_line(
                    line, length,
                    "dynamic_huc6260_palette_store pc=%x physical_pc=%x opcode=%x address=%x "
                    "accumulator=%x%n",
                    &f))
                return 0;
            const uint64_t pc = f.value[0], opcode = f.value[2], address = f.value[3],
                           a = f.value[4];
            // STA absolute to one of the VCE's colour ports.
            if (pc > 0xFFFF || opcode != 0x8D || address < 0x0402 || address > 0x0405 || a > 0xFF)
                return 0;
            if (!c.palette_store_count) {
                c.first_palette_store_pc = (uint16_t)pc;
                c.first_palette_store_value = (uint8_t)a;
            }
            ++c.palette_store_count;
            // One bit for each port, bit 0 for 0x0402 to bit 3 for 0x0405. A store to 0x0404
            // shifts by 2 and sets the value 4.
            c.palette_store_register_mask |= 1u << (address - 0x0402);
        } else if (vkr_trace_line_starts(line, length, "dynamic_huc6260_palette_word ")) {
            // Both limits are 512: the HuC6260 has 512 colour entries, and each holds a 9-bit
            // colour.
            if (!controller ||
                !vkr_trace_match_line(line, length,
                                      "dynamic_huc6260_palette_word index=%x word=%x%n", &f) ||
                f.value[0] >= 512 || f.value[1] >= 512)
                return 0;
            const uint16_t index = (uint16_t)f.value[0], word = (uint16_t)f.value[1];
            if (!c.palette_word_count) {
                c.first_palette_word_index = index;
                c.first_palette_word = word;
            }
            ++c.palette_word_count;
            // The index is hashed ahead of its word, so the digest depends on where each colour
            // went and on the order of the lines, not on the colours alone.
            c.palette_word_fnv1a =
                gk_fnv1a32_le16(gk_fnv1a32_le16(c.palette_word_fnv1a, index), word);
        }
    }
    // At least one palette store is required, but palette words are optional.
    if (!c.palette_store_count || !c.span_seen || !controller) return 0;
    c.ok = 1;
    md5_copy(c.track02_md5, track02_md5);
    c.variant = live.variant;
    c.record = live.record;
    c.record_cl = live.record_cl;
    c.record_dl = live.record_dl;
    c.record_ch = live.record_ch;
    c.destination = kDestination;
    // The binding and receipt steps both demand these two flags, so a capture that was merely
    // zeroed cannot pass them.
    c.admitted[0] = c.admitted[1] = 1;
    c.complete = 1;
    *out = c;
    return 1;
}

// Clears the output itself because the ingest call, which would do so, is skipped when the file
// gives no text or the digest is null.
int veskar_v1_raw_loader_trace_import_mednafen_capture_file(const char *path,
                                                            const char *track02_md5,
                                                            VeskarV1DynamicCdReadCapture *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    FreeText t{vkr_trace_read_file(path, nullptr)};
    return t.text && track02_md5
               ? veskar_v1_raw_loader_trace_ingest_mednafen_capture(t.text, track02_md5, out)
               : 0;
}

// Takes the sector and offsets from the stage-two inspection of the image and accepts them only if
// the image bytes there hash to the span the trace reported. The output is cleared before the
// capture is read, so the two must be different objects.
int veskar_v1_raw_loader_trace_bind_track02_destination_span(
    const VeskarV1DynamicCdReadCapture *capture, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1DynamicCdReadCapture *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!capture || !track02 || !track02_md5) return 0;
    const VeskarV1DynamicCdReadCapture &c = *capture;
    // The record number must agree with its three register bytes, ch highest and cl lowest: ch
    // 0x01, dl 0x02 and cl 0x03 have to give record 0x010203.
    if (!c.ok || !c.admitted[0] || !c.admitted[1] || !c.span_seen || !c.span_bytes ||
        !c.span_fnv1a ||
        c.record != (uint32_t)c.record_ch * 65536u + (uint32_t)c.record_dl * 256u + c.record_cl ||
        std::strcmp(c.track02_md5, track02_md5) != 0)
        return 0;
    VeskarV1Stage2Payload p;
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(track02, length, track02_md5, &p) != 1 ||
        !p.ok || p.variant != c.variant || p.record != c.record)
        return 0;
    // The offset is compared with the length before the subtraction, which is unsigned and would
    // wrap to a huge remainder. With length 100 and offset 90 only 10 bytes remain, fewer than the
    // 32 of the span, and the binding is refused before anything is hashed.
    if (p.bytes < c.span_bytes || p.user_offset > length || length - p.user_offset < c.span_bytes ||
        gk_fnv1a32(track02 + p.user_offset, (size_t)c.span_bytes) != c.span_fnv1a)
        return 0;
    *out = c;
    out->sector = p.sector;
    out->raw_offset = p.raw_offset;
    out->user_offset = p.user_offset;
    out->span_bound = 1;
    out->stage2_payload_bytes = p.bytes;
    out->stage2_payload_fnv1a = p.payload_hash;
    // Marks the capture as proved against the image; the sector receipt refuses one without it.
    out->bound = 1;
    return 1;
}

// Reads no image. It requires the bound capture and the separate inspection to agree on variant,
// record, sector and both offsets, then copies the agreed values. As above, the output must not be
// the capture or the inspection itself.
int veskar_v1_raw_loader_trace_stage3_sector_receipt_from_bound_span(
    const VeskarV1DynamicCdReadCapture *capture, const VeskarV1Stage2Payload *inspection,
    VeskarV1Stage3SectorReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!capture || !inspection || !capture->ok || !inspection->ok) return 0;
    const VeskarV1DynamicCdReadCapture &c = *capture;
    const VeskarV1Stage2Payload &p = *inspection;
    if (!c.admitted[0] || !c.admitted[1] || !c.span_seen || !c.bound ||
        c.destination != kDestination || !c.span_bytes || !c.span_fnv1a)
        return 0;
    if ((p.variant != 1 && p.variant != 2) || p.variant != c.variant || p.record != c.record ||
        p.sector != c.sector || p.raw_offset != c.raw_offset || p.user_offset != c.user_offset)
        return 0;
    // The sector limit is tested first so that the product cannot wrap 64 bits. Sector 10 must
    // have raw offset 23520 and user offset 23536, past the 16 sync and header bytes.
    if (p.sector > kLargestSector || c.span_bytes > kUserBytes || p.bytes != kUserBytes ||
        p.raw_offset != p.sector * kRawSector || p.user_offset != p.raw_offset + 16 ||
        p.payload_hash == 0)
        return 0;
    if (veskar_v1_track02_variant_for_md5(c.track02_md5) != (int)p.variant) return 0;
    out->ok = 1;
    out->variant = p.variant;
    std::memcpy(out->track02_md5, c.track02_md5, sizeof out->track02_md5);
    out->record = p.record;
    out->sector = p.sector;
    out->raw_offset = p.raw_offset;
    out->user_offset = p.user_offset;
    out->payload_bytes = p.bytes;
    out->stage2_payload_fnv1a = p.payload_hash;
    out->span_bytes = c.span_bytes;
    out->span_fnv1a = c.span_fnv1a;
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

// Collects one dispatch, seven register writes, one READ(6), one receipt and one consumer in a
// single pass, then checks their order and that they speak of the same byte. Inside the walk a
// return refuses at once, while a break only ends the collecting: a stray line after a full chain
// does no harm, and one before it leaves a piece missing for the test after the loop.
int veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(const char *trace,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5,
                                                            VeskarV1GameOwnedFifoPayload *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!trace || !track02 || !track02_md5 || length % kRawSector ||
        std::strlen(track02_md5) != 32 || veskar_v1_track02_variant_for_md5(track02_md5) != 2)
        return 0;
    uint64_t header_count = 0, header_line = 0;
    bool dispatch = false, scsi = false, receipt = false, consumer = false;
    uint64_t dispatch_line = 0, write_line = 0, scsi_line = 0, receipt_line = 0, consumer_line = 0;
    uint64_t d[6] = {};  // sequence, logical pc, physical pc, a, x, y
    uint8_t writes[8] = {};
    int write_count = 0;
    uint32_t generation = 0, lba = 0, count = 0;
    uint8_t cdb[6] = {};
    uint64_t r[10] = {}, k[10] = {};
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    VkrTraceFields f;
    // The number steps for skipped lines too, so the positions compared after the loop are true
    // line numbers.
    for (uint64_t number = 1; vkr_trace_next_line(&cursor, &line, &n); ++number) {
        // The shortest prefix below, scsi_read_command with its space, is 18 characters.
        if (n < 18) continue;
        if (vkr_trace_line_is(line, n, "source=mednafen-pce-instrumented-cd")) {
            // Keeps the position of the first header; a second one only raises the count, which
            // the test after the loop refuses.
            if (!header_count++) header_line = number;
        } else if (vkr_trace_line_starts(line, n, "main_ram_loader_e009_dispatch ")) {
            if (dispatch) break;
            if (!vkr_trace_match_line(
                    line, n,
                    "main_ram_loader_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x a=%x "
                    "x=%x y=%x%n",
                    &f))
                return 0;
            std::memcpy(d, f.value, sizeof d);
            dispatch = true;
            dispatch_line = number;
        } else if (vkr_trace_line_starts(line, n, "pce_cd_register_write ")) {
            if (!vkr_trace_match_line(
                    line, n, "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n", &f) ||
                f.value[1] != 0x1801 || f.value[2] > 0xFF)
                break;
            if (!dispatch || scsi) continue;  // checked, not collected
            // An eighth write before the READ(6) ends the walk with no command collected, so the
            // chain is refused.
            if (write_count == 7) break;
            // The selection byte comes from one store, the command bytes
            // from the card's send loop.
            if (f.value[0] != (write_count ? 0xE981u : 0xE90Du)) break;
            if (!write_count) write_line = number;
            writes[write_count++] = (uint8_t)f.value[2];
        } else if (vkr_trace_line_starts(line, n, "scsi_read_command ")) {
            if (scsi) break;
            if (!vkr_trace_parse_scsi_read6(line, n, &generation, &lba, &count, cdb)) return 0;
            scsi = true;
            scsi_line = number;
        } else if (vkr_trace_line_starts(line, n, "pce_cd_fifo_origin_main_ram_receipt ")) {
            if (receipt) break;
            if (!vkr_trace_match_line(
                    line, n,
                    "pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=%u "
                    "source_offset=%u fifo_sequence=%llu reader_pc=%x logical_destination=%x "
                    "physical_destination=%x writer_pc=%x writer_physical_pc=%x value=%x%n",
                    &f) ||
                f.value[2] >= kRawSector || !in_main_ram(f.value[6]) || !in_main_ram(f.value[8]) ||
                f.value[9] > 0xFF)
                break;
            std::memcpy(r, f.value, sizeof r);
            receipt = true;
            receipt_line = number;
        } else if (vkr_trace_line_starts(line, n, "pce_cd_fifo_origin_main_ram_consumer ")) {
            if (consumer) break;
            if (!vkr_trace_match_line(
                    line, n,
                    "pce_cd_fifo_origin_main_ram_consumer sequence=%u generation=%u source_lba=%u "
                    "source_offset=%u fifo_sequence=%llu logical_address=%x physical_address=%x "
                    "value=%x reader_pc=%x reader_physical_pc=%x%n",
                    &f) ||
                f.value[3] >= kRawSector || !in_main_ram(f.value[6]) || !in_main_ram(f.value[9]) ||
                f.value[7] > 0xFF)
                break;
            std::memcpy(k, f.value, sizeof k);
            consumer = true;
            consumer_line = number;
        }
    }
    if (header_count != 1 || !dispatch || write_count != 7 || !scsi || !receipt || !consumer)
        return 0;
    // The order is strict: header, dispatch, first register write, READ(6), receipt, consumer.
    if (!(header_line < dispatch_line && dispatch_line < write_line && write_line < scsi_line &&
          scsi_line < receipt_line && receipt_line < consumer_line))
        return 0;
    if (d[1] != 0x3840 || d[2] != 0x1F1840 || d[3] != 0x20 || d[4] > 0xFF || d[5] > 0xFF) return 0;
    // The seven bytes sent are the selection byte 0x81 and then the six bytes of the command
    // block, which must equal the block on the READ(6) line.
    if (writes[0] != 0x81 || std::memcmp(writes + 1, cdb, 6) != 0) return 0;
    // Receipt: generation, lba, offset, fifo sequence, ..., physical destination [6], value [9].
    if (r[0] != generation || r[1] < VKR_TRACK02_FIRST_LBA || r[1] != lba ||
        (uint64_t)lba + count > UINT32_MAX)
        return 0;
    // Consumer: sequence, generation, lba, offset, fifo sequence, ..., physical address [6], value
    // [7].
    if (k[1] != r[0] || k[2] != r[1] || k[3] != r[2] || k[4] != r[3] || k[7] != r[9] ||
        k[6] != r[6])
        return 0;
    // Cannot wrap: the checks above hold the LBA at or past the track's first.
    const uint64_t s = lba - VKR_TRACK02_FIRST_LBA;
    // The offset counts from the raw sector's start, so 0 to 15 reach its
    // sync and header bytes.
    if (s >= length / kRawSector || track02[s * kRawSector + r[2]] != r[9]) return 0;
    out->ok = 1;
    out->variant = 2;
    md5_copy(out->track02_md5, track02_md5);
    out->dispatch_sequence = (uint32_t)d[0];
    out->dispatch_logical_pc = (uint16_t)d[1];
    out->dispatch_physical_pc = (uint32_t)d[2];
    out->generation = generation;
    out->start_lba = lba;
    out->sector_count = count;
    out->track02_sector = (uint32_t)s;
    out->source_offset = (uint32_t)r[2];
    out->fifo_sequence = r[3];
    out->physical_destination = (uint32_t)r[6];
    out->reader_physical_pc = (uint32_t)k[9];
    out->value = (uint8_t)r[9];
    out->confirmations[0] = out->confirmations[1] = out->confirmations[2] = 1;
    out->claimed = 0;
    return 1;
}

// Null image or digest pointers are passed on, since the binder refuses them itself.
int veskar_v1_raw_loader_trace_import_game_owned_fifo_payload_file(
    const char *path, const uint8_t *track02, uint64_t length, const char *track02_md5,
    VeskarV1GameOwnedFifoPayload *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    FreeText t{vkr_trace_read_file(path, nullptr)};
    return t.text ? veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(t.text, track02, length,
                                                                            track02_md5, out)
                  : 0;
}
