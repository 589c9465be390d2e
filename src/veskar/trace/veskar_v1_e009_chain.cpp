// The game's $E009 chain after the loader, bound from its traces to the US
// raw Track 02 image.
#include "veskar/trace/veskar_v1_e009_chain.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_stage2_code.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"
#include "veskar/view/veskar_v1_vdc_state.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"

namespace {

// Binds emulator traces, VRAM and palette snapshots and the raw image into a chain of seven
// records, from one CD read to a finished frame. Each binder after the first takes the record
// before it, and accepted() checks that record's digest and flag pattern, so they run in file
// order. The binders walk a trace through Lines, hold its fields to fixed addresses, values and
// hashes, and compare the data with the image. They clear the output on entry and return 1 or 0;
// where a binder can fail after the walk has begun to fill the record, refuse() clears it again.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kUserFirst = 16;
constexpr uint64_t kUser = 2048;
// The only image these binders take: the catalogue's US raw BIN.
constexpr int kUsRawVariant = 2;

// The game's call site of $E009 and the address its JSR pushes.
constexpr uint16_t kCallPc = 0x3840;
constexpr uint32_t kCallPhysical = 0x1F1840;
constexpr uint16_t kReturnPc = 0x3843;
// Where the first call came back instead: the call never returns to its
// return address.
constexpr uint16_t kResumePc = 0x3B36;
constexpr uint32_t kResumePhysical = 0x1F1B36;
// Main RAM at logical page 1.
constexpr uint32_t kMainRamPhysical = 0x1EE000;

constexpr uint32_t kPayloadSector = 1248;
constexpr uint32_t kPayloadLba = VKR_TRACK02_FIRST_LBA + kPayloadSector;
constexpr uint16_t kDestination = 0x2800;
constexpr uint32_t kPayloadFnv = 0x33A90342;
// The consumer's code crosses a sector boundary. From offset 1992 a sector has 56 user bytes left,
// so the other 64 of the 120 come from the start of sector 1221.
constexpr uint32_t kCodeSector = 1220;
constexpr uint64_t kCodeOffset = 1992;
constexpr uint32_t kContinuationSector = 1221;
constexpr size_t kCodeBytes = 120;
// 0x37C8 plus 120 bytes is 0x3840, so the captured code ends right where the call site begins.
constexpr uint16_t kCodeFirst = 0x37C8;
constexpr size_t kReads = 5;

bool is_us_raw(const char *md5) { return md5 && veskar_v1_track02_variant_for_md5(md5) == kUsRawVariant; }

// The image, whole raw sectors of the US BIN, holding `sectors` of them.
bool image_ok(const uint8_t *image, uint64_t length, const char *md5, uint64_t sectors) {
    // Demanding a whole number of raw sectors makes the division exact. Callers that work out
    // their sector later ask for 1 here and test the length again once they know it.
    return image && length && length % kRaw == 0 && length / kRaw >= sectors && is_us_raw(md5);
}

// Does no bounds check, so the caller must have proved that the sector lies in the image. Sector
// 1248 starts at byte 2935296 and its user data at 2935312.
const uint8_t *user_data(const uint8_t *image, uint64_t sector) { return image + sector * kRaw + kUserFirst; }

// Expects a record that was already cleared: it leaves the zero field alone, and accepted() later
// demands that field to be 0. The digest must not be null, which image_ok or accepted() has
// settled by then.
template <typename Record>
void fill_head(Record *out, const char *md5) {
    out->ok = 1;
    out->variant = kUsRawVariant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", md5);
}

// A previous record of the chain: complete, for the US raw image, and for
// the image the caller gives now. Its flags must be those its binder sets on
// success: all 1, or the record's own pattern where that binder leaves one
// at 0.
template <typename Record>
bool accepted(const Record *r, const char *md5, const uint32_t *flags = nullptr) {
    if (!r || r->ok != 1 || r->variant != (uint32_t)kUsRawVariant || r->zero != 0) return false;
    // The stored digest must have a terminator inside its array before it is used as a string
    // below.
    if (std::memchr(r->track02_md5, 0, sizeof r->track02_md5) == nullptr || !is_us_raw(r->track02_md5)) return false;
    if (md5 && std::strcmp(md5, r->track02_md5) != 0) return false;
    // The count comes from the record's own array, so a pattern passed in must have at least as
    // many entries.
    for (size_t i = 0; i < sizeof r->flags / sizeof r->flags[0]; ++i) {
        if (r->flags[i] != (flags ? flags[i] : 1u)) return false;
    }
    return true;
}

// Needed because some binders store code bytes and reads while still walking the trace; a plain
// return would leave a half-filled record behind.
template <typename Record>
int refuse(Record *out) {
    std::memset(out, 0, sizeof *out);
    return 0;
}

bool at_call_site(uint64_t logical, uint64_t physical) { return logical == kCallPc && physical == kCallPhysical; }

// Steps through a trace text and counts its lines from 1, so that positions can be compared. It
// keeps the pointer it was given, so the text must outlive it, and the line tests make sense only
// after next() has returned true.
struct Lines {
    const char *cursor;
    const char *line = nullptr;
    size_t length = 0;
    uint64_t number = 0;
    explicit Lines(const char *text) : cursor(text) {}
    bool next() {
        if (!vkr_trace_next_line(&cursor, &line, &length)) return false;
        ++number;
        return true;
    }
    bool is(const char *text) const { return vkr_trace_line_is(line, length, text) == 1; }
    bool match(const char *pattern, VkrTraceFields *f) const {
        return vkr_trace_match_line(line, length, pattern, f) == 1;
    }
    bool starts(const char *prefix) const { return vkr_trace_line_starts(line, length, prefix) == 1; }
};

// This header is a prefix of all the others, so headers have to be compared as whole lines with
// is(). With starts() a CD state trace would pass for a game trace.
constexpr const char *kGameHeader = "source=mednafen-pce-instrumented";
constexpr const char *kCdStateHeader = "source=mednafen-pce-instrumented-cd-state";
constexpr const char *kConsumerHeader = "source=mednafen-pce-instrumented-e009-destination-consumer";
constexpr const char *kLoaderHeader = "source=mednafen-pce-instrumented-main-ram-loader";

// Fields arrive in the order of the conversions: sequence, logical PC, physical PC, then A, X and
// Y from index 3. The binders use bare indices, so a change of order here must be followed there.
constexpr const char *kGameDispatch =
    "game_main_ram_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x target=e009 a=%x x=%x y=%x%n";
constexpr const char *kReceiptPrefix = "game_main_ram_e009_destination_receipt ";
// Indices used by the destination binder: 0 to 3 caller and completion, 4 to 11 the parameter
// bytes f8 to ff, 12 destination, 13 and 14 the bank at call and completion, 15 physical
// destination, 16 to 18 the sizes, 19 and 20 the span and payload hashes.
constexpr const char *kReceipt =
    "game_main_ram_e009_destination_receipt caller_pc=%x caller_physical_pc=%x completion_pc=%x "
    "completion_physical_pc=%x f8=%x f9=%x fa=%x fb=%x fc=%x fd=%x fe=%x ff=%x destination=%x "
    "destination_call_mpr=%x destination_completion_mpr=%x destination_physical=%x bytes=%u bounded=%u "
    "span_bytes=%u span_fnv1a=%x payload_fnv1a=%x%n";
// The return address sits at index 3, so the registers start at 4 here and not at 3 as in the
// dispatch line.
constexpr const char *kEnter =
    "main_ram_e009_enter sequence=%u logical_pc=%x physical_pc=%x return_pc=%x a=%x x=%x y=%x%n";
constexpr const char *kReturn =
    "main_ram_e009_return sequence=%u expected_return_pc=%x logical_pc=%x physical_pc=%x matched=%u%n";
constexpr const char *kBoundaryEnter =
    "e009_destination_boundary kind=enter sequence=%u logical_pc=%x physical_pc=%x a=%x x=%x y=%x%n";
constexpr const char *kBoundaryResume =
    "e009_destination_boundary kind=resume sequence=%u expected_pc=%x logical_pc=%x physical_pc=%x matched=%u%n";
constexpr const char *kCodeByte =
    "e009_consumer_code_byte logical_address=%x physical_address=%x value=%x boundary_sequence=%u%n";
constexpr const char *kReadPrefix = "e009_destination_read ";
// The consumer binder uses indices 1 to 5 for address, value and reader, and requires 11 and 12,
// the system card copy and the debugger hash, to be 0.
constexpr const char *kRead =
    "e009_destination_read sequence=%u logical_address=%x physical_address=%x value=%x reader_pc=%x "
    "reader_physical_pc=%x a=%x x=%x y=%x sp=%x p=%x system_card_copy=%u debugger_completion_hash=%u "
    "provenance_valid=%u provenance_value_match=%u source_lba=%u source_offset=%u fifo_sequence=%llu%n";
constexpr const char *kTransfer =
    "main_ram_loader_block_transfer logical_pc=%x physical_pc=%x operation=tii source=%x destination=%x length=%x%n";
constexpr const char *kWrite =
    "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x physical_destination=%x "
    "value=%x writer_pc=%x writer_physical_pc=%x%n";

constexpr const char *kVdcHeader = "source=mednafen-pce-instrumented-scsi-generation-vdc";
// Index 0 is the sequence, 1 the generation, 3 and 4 the port's addresses, 5 the value, 6 and 7
// the writer. The timestamp at 2 is parsed and not compared.
constexpr const char *kVdcWrite =
    "scsi_generation_vdc_write sequence=%u scsi_generation=%u timestamp=%u logical_address=%x physical_address=%x "
    "value=%x writer_pc=%x writer_physical_pc=%x%n";
constexpr const char *kVdcBoundary =
    "scsi_generation_vdc_snapshot_boundary scsi_generation=%u generation_rows=%u sequence=%u timestamp=%u "
    "first_vram_word=%x last_vram_word=%x vram_words=%u vram_fnv1a=%x%n";
constexpr const char *kVdcCodeByte = "scsi_generation_vdc_code_byte scsi_generation=%u physical_address=%x value=%x%n";
// The VDC's ports: physical = logical + this.
constexpr uint32_t kVdcPhysical = 0x1FE000;
// The system card's bank 0 at logical page 7.
constexpr uint32_t kCardLogical = 0xE000;
constexpr uint64_t kVramBytes = 65536;

// The one generation's snapshot boundary a replay expects.
struct VdcBoundary {
    // The order follows the boundary line without its generation and timestamp, as the
    // initialisers below list the six values by position.
    uint64_t rows, sequence, first_word, last_word, words, fnv;
};

// One generation's VDC writes replayed against the image: four writes that
// set the write address to 0x1000 and select the data register, then the
// data bytes of the generation's sectors in order, low byte to port 2 and
// high byte to port 3. False on any write that differs, a data byte past
// `max_data`, a missing or second boundary or other than one header.
bool replay_generation(const char *trace, uint32_t generation, bool fixed_first, uint64_t first_sequence,
                       const uint8_t *image, uint32_t first_sector, uint64_t max_data, const VdcBoundary &expected,
                       uint64_t *out_writes, uint64_t *out_data, uint32_t *out_fnv) {
    // Port 0 selects register 0, ports 2 and 3 give it 0x00 and 0x10, which makes the write
    // address 0x1000, and port 0 then selects register 2, the data register.
    static const struct {
        uint64_t port, value, writer;
    } kSetup[4] = {{0, 0x00, 0xECD4}, {2, 0x00, 0xF341}, {3, 0x10, 0xF346}, {0, 0x02, 0xECDE}};
    constexpr uint64_t kDataWriter = 0xEB35;
    uint64_t headers = 0, writes = 0, previous = 0, boundaries = 0;
    uint32_t fnv = GK_FNV32_BASIS;
    for (Lines l(trace); l.next();) {
        VkrTraceFields f;
        if (l.is(kVdcHeader)) {
            ++headers;
        } else if (l.match(kVdcWrite, &f)) {
            const uint64_t *v = f.value;
            // Writes of other generations are passed over, so they neither count nor break the
            // sequence test.
            if (v[1] != generation) continue;
            const uint64_t port = v[3], value = v[5], writer = v[6];
            // Both address pairs must keep their fixed distance: a writer at 0xEB35 has to report
            // physical 0x0B35.
            if (value > 0xFF || v[4] != port + kVdcPhysical || writer < kCardLogical || writer != v[7] + kCardLogical)
                return false;
            // Sequence numbers must run without a gap, which exposes a dropped row. The number of
            // the first write is tested only when the caller asks for it with fixed_first.
            if (writes == 0 ? fixed_first && v[0] != first_sequence : v[0] != previous + 1) return false;
            previous = v[0];
            if (writes < 4) {
                const auto &s = kSetup[writes];
                if (port != s.port || value != s.value || writer != s.writer) return false;
            } else {
                // Data bytes count from 0 after the four setup writes. Byte 2049 is odd, so it
                // goes to port 3 and must equal byte 1 of the second sector. The limit is tested
                // before the image is read, so the caller must have proved that the image holds
                // max_data bytes from the first sector on.
                const uint64_t k = writes - 4;
                if (k >= max_data || port != (k % 2 ? 3u : 2u) || writer != kDataWriter ||
                    value != user_data(image, first_sector + k / kUser)[k % kUser]) {
                    return false;
                }
                fnv = gk_fnv1a32_byte(fnv, (uint8_t)value);
            }
            ++writes;
        } else if (l.match(kVdcBoundary, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != generation) continue;
            // The increment inside the test makes a second boundary of this generation fail even
            // when its values are right.
            if (boundaries++ || v[1] != expected.rows || v[2] != expected.sequence || v[4] != expected.first_word ||
                v[5] != expected.last_word || v[6] != expected.words || v[7] != expected.fnv) {
                return false;
            }
        }
    }
    // A run that stops early is not refused here, so the callers compare the counts returned with
    // the full size. The outputs are written only on success.
    if (headers != 1 || boundaries != 1) return false;
    *out_writes = writes;
    *out_data = writes > 4 ? writes - 4 : 0;
    *out_fnv = fnv;
    return true;
}

// The CD state trace's one READ(6) of a generation, with one header.
bool generation_read(const char *cd_state_trace, uint32_t generation, uint32_t *lba, uint32_t *count,
                     uint8_t cdb[6]) {
    // The outputs are filled when the read is met, before the counts are settled, so they mean
    // something only when the result is true.
    uint64_t headers = 0, reads = 0;
    for (Lines l(cd_state_trace); l.next();) {
        uint32_t g = 0, read_lba = 0, read_count = 0;
        uint8_t read_cdb[6];
        if (l.is(kCdStateHeader)) {
            ++headers;
        } else if (vkr_trace_parse_scsi_read6(l.line, l.length, &g, &read_lba, &read_count, read_cdb) == 1 &&
                   g == generation) {
            if (reads++) return false;
            *lba = read_lba;
            *count = read_count;
            std::memcpy(cdb, read_cdb, 6);
        }
    }
    return headers == 1 && reads == 1;
}

// The binders copy these arrays into their records and accepted() compares against the same
// arrays, so the two sides stay in step. The third entry is 0 in both, and the default pattern of
// all ones would refuse such a record.
constexpr uint32_t kVdcPayloadFlags[7] = {1, 1, 0, 1, 1, 1, 1};
constexpr uint32_t kGeneration49Flags[5] = {1, 1, 0, 1, 1};

// The stage-two code the frame's writers run in, proved on the image: the
// verifier's result and the proof words the chain relies on.
bool stage2_proved(const uint8_t *image, uint64_t length, const char *md5) {
    VeskarV1Stage2CodeReceipt r;
    if (veskar_v1_track02_verify_stage2_enclosing_45xx_callees(image, length, md5, &r) != 1) return false;
    // Proof words are numbered from 1, so word 5 is proofs[4]. The count is tested before the
    // entry is read.
    for (uint32_t word : {5u, 8u, 31u, 32u, 33u, 35u}) {
        if (r.proof_count < word || r.proofs[word - 1] != 1) return false;
    }
    return true;
}

// Registers at a call: A, X, Y.
bool registers(const uint64_t *v, uint64_t a, uint64_t x, uint64_t y) { return v[0] == a && v[1] == x && v[2] == y; }

}  // namespace

// Walks the two traces separately and joins them by registers: sequences 2 and 3 of the game trace
// carry the same A, X and Y as sequences 1 and 2 of the CD state trace. The receipt gives
// destination and hashes, the READ(6) gives the sector, and the sector's bytes must produce those
// hashes. The output is filled only after the last check.
int veskar_v1_raw_loader_trace_bind_game_e009_destination(const char *game_trace, const char *cd_state_trace,
                                                          const uint8_t *track02, uint64_t length,
                                                          const char *track02_md5,
                                                          VeskarV1E009DestinationBinding *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!game_trace || !cd_state_trace || !image_ok(track02, length, track02_md5, 1)) return 0;

    // The game trace: the second and third calls from the call site and
    // the receipt of the read between them.
    uint64_t headers = 0, dispatches[2] = {0, 0}, dispatch_line[2] = {0, 0}, receipts = 0, receipt_line = 0;
    VkrTraceFields receipt{};
    for (Lines l(game_trace); l.next();) {
        VkrTraceFields f;
        if (l.is(kGameHeader)) {
            ++headers;
        } else if (l.match(kGameDispatch, &f)) {
            // Dispatches from other places or with other sequence numbers are passed over, not
            // refused.
            if (!at_call_site(f.value[1], f.value[2]) || (f.value[0] != 2 && f.value[0] != 3)) continue;
            const bool second = f.value[0] == 2;
            if (second ? !registers(f.value + 3, 0x20, 3, 2) : !registers(f.value + 3, 0x20, 0, 4)) return 0;
            ++dispatches[second ? 0 : 1];
            dispatch_line[second ? 0 : 1] = l.number;
        } else if (l.starts(kReceiptPrefix)) {
            // A receipt that does not fit the pattern refuses the trace, and so does a second one,
            // as it would overwrite the first.
            if (!l.match(kReceipt, &receipt) || receipts) return 0;
            ++receipts;
            receipt_line = l.number;
        }
    }
    // Each event must occur once, with the receipt strictly between the two calls.
    if (headers != 1 || dispatches[0] != 1 || dispatches[1] != 1 || receipts != 1 ||
        !(dispatch_line[0] < receipt_line && receipt_line < dispatch_line[1])) {
        return 0;
    }

    // The CD state trace: the two enters, the generation-5 READ(6) and the
    // first call's return between them.
    uint64_t cd_headers = 0, enters[2] = {0, 0}, enter_line[2] = {0, 0}, reads = 0, read_line = 0, returns = 0,
             return_line = 0;
    uint32_t lba = 0, count = 0;
    uint8_t cdb[6] = {};
    VkrTraceFields ret{};
    for (Lines l(cd_state_trace); l.next();) {
        VkrTraceFields f;
        uint32_t generation = 0, read_lba = 0, read_count = 0;
        uint8_t read_cdb[6];
        if (l.is(kCdStateHeader)) {
            ++cd_headers;
        } else if (l.match(kEnter, &f)) {
            if (!at_call_site(f.value[1], f.value[2]) || (f.value[0] != 1 && f.value[0] != 2)) continue;
            const bool first = f.value[0] == 1;
            if (f.value[3] != kReturnPc) return 0;
            if (first ? !registers(f.value + 4, 0x20, 3, 2) : !registers(f.value + 4, 0x20, 0, 4)) return 0;
            ++enters[first ? 0 : 1];
            enter_line[first ? 0 : 1] = l.number;
        } else if (vkr_trace_parse_scsi_read6(l.line, l.length, &generation, &read_lba, &read_count, read_cdb) ==
                       1 &&
                   generation == 5) {
            // A second READ(6) of generation 5 would leave the payload's sector open, so it
            // refuses the trace.
            if (reads) return 0;
            ++reads;
            read_line = l.number;
            lba = read_lba;
            count = read_count;
            std::memcpy(cdb, read_cdb, sizeof cdb);
        } else if (l.match(kReturn, &f) && f.value[0] == 1) {
            ++returns;
            return_line = l.number;
            ret = f;
        }
    }
    // The READ(6) and the return of the first call must lie between the two enters, in that order.
    if (cd_headers != 1 || enters[0] != 1 || enters[1] != 1 || reads != 1 || returns != 1 ||
        !(enter_line[0] < read_line && read_line < return_line && return_line < enter_line[1])) {
        return 0;
    }

    // The receipt: caller and completion at the call site, 2,048 bytes to
    // 0x2800 in bank 0xF8, and the parameters of a one-sector read.
    const uint64_t *r = receipt.value;
    // These are f8 to ff. The bytes at fa and fb, 0x00 and 0x28, read low byte first give 0x2800,
    // the destination tested below.
    static const uint8_t kParameters[8] = {0x01, 0x00, 0x00, 0x28, 0x00, 0x03, 0xFF, 0x01};
    if (!at_call_site(r[0], r[1]) || !at_call_site(r[2], r[3])) return 0;
    for (size_t i = 0; i < 8; ++i) {
        if (r[4 + i] != kParameters[i]) return 0;
    }
    // Bank 0xF8 starts at 0x1F0000, and 0x2800 lies 0x800 into its 8 KiB page, which gives
    // 0x1F0800. The bank must be the same at the call and at completion.
    if (r[12] != kDestination || r[13] != 0xF8 || r[14] != 0xF8 || r[15] != 0x1F0800 || r[16] != kUser ||
        r[17] != 1 || r[18] != 32) {
        return 0;
    }
    // The return: not to the pushed address.
    const uint64_t *t = ret.value;
    // The last field is the trace's own matched flag. It must be 0, since this call comes back at
    // 0x3B36 and not at 0x3843.
    if (t[1] != kReturnPc || t[2] != kResumePc || t[3] != kResumePhysical || t[4] != 0) return 0;
    if (count != 1 || cdb[0] != 8 || lba != kPayloadLba) return 0;
    const uint32_t sector = lba - VKR_TRACK02_FIRST_LBA;
    // The entry check asked for one sector only; this one covers the sector now known before its
    // data is read.
    if (length / kRaw < (uint64_t)sector + 1) return 0;
    const uint8_t *payload = user_data(track02, sector);
    // The span hash covers the first 32 bytes and the payload hash all 2048, so both figures of
    // the receipt are proved on the image.
    if (gk_fnv1a32(payload, 32) != r[19] || gk_fnv1a32(payload, kUser) != r[20]) return 0;

    fill_head(out, track02_md5);
    out->caller_pc = kCallPc;
    out->caller_physical_pc = kCallPhysical;
    out->completion_pc = (uint16_t)r[2];
    out->completion_physical_pc = (uint32_t)r[3];
    std::memcpy(out->parameters, kParameters, sizeof kParameters);
    out->destination = kDestination;
    out->destination_physical = (uint32_t)r[15];
    out->bytes = r[16];
    out->span_fnv1a = (uint32_t)r[19];
    out->payload_fnv1a = (uint32_t)r[20];
    out->scsi_generation = 5;
    out->lba = lba;
    out->sector_count = count;
    out->track02_sector = sector;
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}

// Follows the phases below through the trace and stores the 120 fetched code bytes and the five
// payload reads as they come. Code and payload are then compared with the image, so the trace
// alone is not enough. Failures after the walk has begun go through refuse().
int veskar_v1_raw_loader_trace_bind_game_e009_consumer(const VeskarV1E009DestinationBinding *destination,
                                                       const char *consumer_trace, const uint8_t *track02,
                                                       uint64_t length, const char *track02_md5,
                                                       VeskarV1E009ConsumerBinding *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const VeskarV1E009DestinationBinding *d = destination;
    // The earlier record is held to the exact sector, destination and hash, and the payload is
    // hashed again because the image is a separate argument of this call.
    if (!consumer_trace || !accepted(d, track02_md5) || d->track02_sector != kPayloadSector ||
        d->destination != kDestination || d->destination_physical != kDestination + kMainRamPhysical ||
        d->bytes != kUser || d->payload_fnv1a != kPayloadFnv ||
        !image_ok(track02, length, track02_md5, kPayloadSector + 1) ||
        gk_fnv1a32(user_data(track02, kPayloadSector), kUser) != kPayloadFnv) {
        return 0;
    }
    // The five payload reads: address, value and the reading instruction.
    static const uint16_t kReadAddress[kReads] = {0x2D13, 0x2D14, 0x2D15, 0x2D16, 0x2D17};
    static const uint8_t kReadValue[kReads] = {0xF9, 0x02, 0x04, 0x00, 0x20};
    static const uint16_t kReaderPc[kReads] = {0x37E2, 0x37E9, 0x37F7, 0x37FC, 0x3802};

    // Phases: 0 before the first call, 1 inside it, 2 after it came back
    // (the consumer runs), 3 at the second call.
    int phase = 0;
    bool header = false;
    size_t code = 0, reads = 0;
    for (Lines l(consumer_trace); l.next();) {
        VkrTraceFields f;
        if (l.is(kConsumerHeader)) {
            // The header may appear once, and only before the first call.
            if (header || phase != 0) return refuse(out);
            header = true;
        } else if (l.match(kBoundaryEnter, &f)) {
            const uint64_t *v = f.value;
            if (v[0] == 1) {
                if (phase != 0 || !at_call_site(v[1], v[2]) || !registers(v + 3, 0x20, 3, 2)) return refuse(out);
                phase = 1;
            } else if (v[0] == 2) {
                // The second call is accepted only after all five reads, so a trace that skips a
                // read fails here.
                if (phase != 2 || reads != kReads || !at_call_site(v[1], v[2]) || !registers(v + 3, 0x20, 0, 4))
                    return refuse(out);
                phase = 3;
            }
        } else if (l.match(kBoundaryResume, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != 1) continue;
            if (phase != 1 || v[1] != kReturnPc || v[2] != kResumePc || v[3] != kResumePhysical || v[4] != 0)
                return refuse(out);
            phase = 2;
        } else if (phase == 2 && l.match(kCodeByte, &f)) {
            const uint64_t *v = f.value;
            // The count is tested first, as it guards the store into the code array. Each address
            // must be the next one, so a gap or a repeated byte refuses the trace.
            if (code >= kCodeBytes || v[3] != 1 || v[0] != kCodeFirst + code ||
                v[1] != kCodeFirst + code + kMainRamPhysical || v[2] > 0xFF) {
                return refuse(out);
            }
            out->code[code++] = (uint8_t)v[2];
        } else if (phase == 2 && l.starts(kReadPrefix)) {
            // The payload is read only once the whole consumer was fetched.
            if (!l.match(kRead, &f) || code != kCodeBytes || reads >= kReads) return refuse(out);
            const uint64_t *v = f.value;
            // Reads are taken strictly in table order, and the reading instruction must match as
            // well as the address and value.
            if (v[1] != kReadAddress[reads] || v[2] != kReadAddress[reads] + kMainRamPhysical ||
                v[3] != kReadValue[reads] || v[4] != kReaderPc[reads] ||
                v[5] != kReaderPc[reads] + kMainRamPhysical || v[11] != 0 || v[12] != 0) {
                return refuse(out);
            }
            out->read_logical[reads] = kReadAddress[reads];
            out->read_physical[reads] = kReadAddress[reads] + kMainRamPhysical;
            out->reader_pc[reads] = kReaderPc[reads];
            out->reader_physical_pc[reads] = kReaderPc[reads] + kMainRamPhysical;
            // The first read, at 0x2D13, is payload offset 0x513.
            out->payload_offset[reads] = kReadAddress[reads] - kDestination;
            out->value[reads] = kReadValue[reads];
            ++reads;
        }
    }
    // Phase 3 is reached only at the second call, so a trace that ends while the consumer runs is
    // refused.
    if (!header || phase != 3 || reads != kReads || code != kCodeBytes) return refuse(out);

    // The consumer as fetched is the image's code: the end of one sector
    // and the start of the next, with the loads and stores of the next
    // call's parameters where the game has them.
    const uint64_t split = kUser - kCodeOffset;
    if (std::memcmp(out->code, user_data(track02, kCodeSector) + kCodeOffset, split) != 0 ||
        std::memcmp(out->code + split, user_data(track02, kContinuationSector), kCodeBytes - split) != 0) {
        return refuse(out);
    }
    // In HuC6280 code the first two are LDA $37D6 with STA $00 and LDA $37D7 with STA $01, and the
    // others are LDA #$06 and LDX #$03. The operands 0x37D6 and 0x37D7 lie inside the code block
    // itself, at offsets 14 and 15.
    static const struct {
        size_t at;
        uint8_t bytes[5];
        size_t n;
    } kFixed[] = {{62, {0xAD, 0xD6, 0x37, 0x85, 0x00}, 5},
                  {67, {0xAD, 0xD7, 0x37, 0x85, 0x01}, 5},
                  {79, {0xA9, 0x06}, 2},
                  {83, {0xA2, 0x03}, 2}};
    for (const auto &k : kFixed) {
        if (std::memcmp(out->code + k.at, k.bytes, k.n) != 0) return refuse(out);
    }
    const uint64_t first_offset = kReadAddress[0] - kDestination;
    // The five addresses are consecutive, so one comparison shows that the sector holds the values
    // the trace says were read.
    if (std::memcmp(user_data(track02, kPayloadSector) + first_offset, kReadValue, kReads) != 0) return refuse(out);

    fill_head(out, track02_md5);
    out->track02_sector = kPayloadSector;
    out->code_fnv1a = gk_fnv1a32(out->code, kCodeBytes);
    out->code_sector = kCodeSector;
    out->code_offset = kCodeOffset;
    out->continuation_sector = kContinuationSector;
    out->continuation_offset = 0;
    out->fixed = 0xD8062803;
    out->first_payload_address = kReadAddress[0];
    for (uint32_t &flag : out->flags) flag = 1;
    return 1;
}

// Finds the first store by writer, value and destination, takes its sequence number as the base,
// and expects the other 19 stores at fixed distances from it. The block transfer is matched on its
// own line. All 20 stores, the transfer and one header are needed.
int veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(const VeskarV1E009ConsumerBinding *consumer,
                                                              const char *main_ram_loader_trace,
                                                              VeskarV1E009NextParameters *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!accepted(consumer, nullptr) || !main_ram_loader_trace || !*main_ram_loader_trace) return 0;
    // The stores in the order the game makes them, by their distance from
    // the first: the first seven values, the call's own, then the parameter
    // block as the transfer writes it to zero page's copy at 0x20F8.
    static const struct {
        // Distance from the first store's sequence number, so the table holds wherever the
        // sequence starts: with a base of 100 the store with delta 12 must have number 112. The
        // gaps, such as 11 and 13 to 25, are writes that are passed over.
        uint8_t delta;
        uint16_t destination;
        uint8_t value;
        uint16_t writer;
    } kStores[] = {{0, 0x2025, 0x01, 0x37DF},  {1, 0x2024, 0xF8, 0x37E7},  {2, 0x2023, 0x06, 0x37EE},
                   {3, 0x2022, 0x00, 0x37F4},  {4, 0x201E, 0x04, 0x37F9},  {5, 0x37D0, 0x00, 0x37FF},
                   {6, 0x37D1, 0x20, 0x3805},  {7, 0x2025, 0xFE, 0x36D9},  {8, 0x2020, 0x00, 0x36DE},
                   {9, 0x2021, 0x10, 0x36E3},  {10, 0x201E, 0x00, 0x36E8}, {12, 0x201F, 0x20, 0x36F0},
                   {26, 0x20F8, 0x00, 0x383D}, {27, 0x20F9, 0x20, 0x383D}, {28, 0x20FA, 0x00, 0x383D},
                   {29, 0x20FB, 0x10, 0x383D}, {30, 0x20FC, 0x00, 0x383D}, {31, 0x20FD, 0x06, 0x383D},
                   {32, 0x20FE, 0xF8, 0x383D}, {33, 0x20FF, 0xFE, 0x383D}};
    constexpr size_t kStoreCount = sizeof kStores / sizeof kStores[0];
    bool header = false, transfer = false;
    size_t matched = 0;
    uint64_t base = 0;
    for (Lines l(main_ram_loader_trace); l.next();) {
        VkrTraceFields f;
        if (l.is(kLoaderHeader)) {
            if (header) return refuse(out);
            header = true;
        } else if (l.match(kTransfer, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != 0x3836) continue;
            // The transfer copies 8 bytes, 0x201E to 0x2025, to 0x20F8. The trace also shows them
            // as single writes, the last eight rows of the table.
            if (transfer || v[1] != 0x3836 + kMainRamPhysical || v[2] != 0x201E || v[3] != 0x20F8 || v[4] != 8)
                return refuse(out);
            transfer = true;
        } else if (l.match(kWrite, &f)) {
            const uint64_t *v = f.value;
            if (matched == 0) {
                // Until the first store is found, writes that differ are skipped. Once the base is
                // set it is not moved, so a later match cannot start the search again.
                if (v[4] != kStores[0].writer || v[3] != kStores[0].value || v[1] != kStores[0].destination) continue;
                base = v[0];
            } else if (matched == kStoreCount || v[0] != base + kStores[matched].delta) {
                // Other sequence numbers are skipped. If an expected number is absent the count
                // stops there, and the test after the loop refuses the trace.
                continue;
            }
            const auto &s = kStores[matched];
            if (v[1] != s.destination || v[2] != s.destination + kMainRamPhysical || v[3] != s.value ||
                v[4] != s.writer || v[5] != s.writer + kMainRamPhysical) {
                return refuse(out);
            }
            ++matched;
        }
    }
    if (!header || !transfer || matched != kStoreCount) return refuse(out);
    fill_head(out, consumer->track02_md5);
    for (size_t i = 0; i < 7; ++i) out->first_values[i] = kStores[i].value;
    // Rows 12 to 19 are the copied block, and they agree with the last stores before it. 0x201E
    // first receives 0x04 and then 0x00, and 0x2025 first 0x01 and then 0xFE, so the block begins
    // with 0x00 and ends with 0xFE.
    for (size_t i = 0; i < 8; ++i) out->parameters[i] = kStores[12 + i].value;
    out->base_sequence = (uint32_t)base;
    out->transfer_pc = 0x3836;
    out->transfer_source = 0x201E;
    out->transfer_destination = 0x20F8;
    out->transfer_length = 8;
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}

// Shows that the four sectors read by generation 6 went through the VDC ports into VRAM. The
// READ(6) gives the sectors, the replay matches every port write with the image, and the snapshot
// must hold the same bytes where the writes put them.
int veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(const VeskarV1E009NextParameters *next,
                                                          const char *cd_state_trace,
                                                          const char *generation_vdc_trace, const uint8_t *track02,
                                                          uint64_t length, const uint8_t *vram,
                                                          uint64_t vram_length, const char *track02_md5,
                                                          VeskarV1E009VdcPayload *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The parameter block that the stores of the previous step must have left; another block would
    // belong to a different read.
    static const uint8_t kBlock[8] = {0x00, 0x20, 0x00, 0x10, 0x00, 0x06, 0xF8, 0xFE};
    if (!accepted(next, track02_md5) || std::memcmp(next->parameters, kBlock, sizeof kBlock) != 0 ||
        !cd_state_trace || !generation_vdc_trace || !image_ok(track02, length, track02_md5, 1) || !vram ||
        vram_length != kVramBytes) {
        return 0;
    }
    constexpr uint32_t kGeneration = 6;
    constexpr uint32_t kLba = 5018;
    constexpr uint32_t kSectors = 4;
    constexpr uint64_t kData = kSectors * kUser;
    constexpr uint32_t kDataFnv = 0x4859675D;
    constexpr uint32_t kRangeFnv = 0xA0E05797;
    constexpr uint32_t kVramFnv = 0xEDFC7797;
    uint32_t lba = 0, count = 0;
    uint8_t cdb[6];
    if (!generation_read(cd_state_trace, kGeneration, &lba, &count, cdb) || lba != kLba || count != kSectors) return 0;
    const uint32_t sector = lba - VKR_TRACK02_FIRST_LBA;
    // Tested before the replay, which reads four sectors of the image without a check of its own.
    if (length / kRaw < (uint64_t)sector + kSectors) return 0;
    uint64_t writes = 0, data = 0;
    uint32_t fnv = 0;
    // 8196 rows are the 8192 data bytes and the four setup writes. The first sequence number is
    // not pinned, but 8198 less 8196 puts it at 2.
    const VdcBoundary boundary = {8196, 8198, 0x1000, 0x2FFF, 8192, kRangeFnv};
    if (!replay_generation(generation_vdc_trace, kGeneration, false, 0, track02, sector, kData, boundary, &writes,
                           &data, &fnv) ||
        writes != kData + 4 || data != kData || fnv != kDataFnv) {
        return 0;
    }
    // The words written, 0x1000 to 0x1FFF, are the snapshot's bytes from
    // 8,192; the emulator's digest covers 0x1000 to 0x2FFF.
    constexpr uint64_t kFirstByte = 0x1000 * 2;
    // The 8192 bytes written are 4096 words, half of the 8192 words that the boundary's digest
    // covers. This compares just the written half, byte by byte.
    for (uint64_t k = 0; k < kData; ++k) {
        if (vram[kFirstByte + k] != user_data(track02, sector + k / kUser)[k % kUser]) return 0;
    }
    if (gk_fnv1a32(vram + kFirstByte, 2 * 8192) != kRangeFnv) return 0;
    const uint32_t whole = gk_fnv1a32(vram, kVramBytes);
    if (whole != kVramFnv) return 0;

    fill_head(out, track02_md5);
    out->scsi_generation = kGeneration;
    out->lba = lba;
    out->sector_count = count;
    out->track02_sector = sector;
    out->data_bytes = data;
    out->data_fnv1a = fnv;
    out->writer_pc = 0xEB35;
    out->writer_physical_pc = 0xEB35 - kCardLogical;
    out->snapshot_vram_words = 8192;
    out->first_vram_word = 0x1000;
    // This is the end of the words written, while snapshot_vram_words above counts the larger
    // range up to 0x2FFF.
    out->last_vram_word = 0x1FFF;
    out->vram_words_written = data / 2;
    // Kept for the next binder, which hashes the same bytes of the second snapshot to show that
    // the tiles are still there.
    out->written_fnv1a = gk_fnv1a32(vram + kFirstByte, kData);
    out->vram_fnv1a = whole;
    std::memcpy(out->flags, kVdcPayloadFlags, sizeof kVdcPayloadFlags);
    return 1;
}

// Applies generation 7's port writes to the first snapshot's map and requires the second snapshot
// to hold the result. It then checks the fetched code against the image, the visible tile numbers,
// and the picture decoded from the second snapshot and palette. Both snapshots must be whole,
// 65536 bytes each, and the first must be the one the payload record was bound to.
int veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
    const VeskarV1E009VdcPayload *payload, const char *generation_vdc_trace, const char *vdc_state,
    const uint8_t *first_vram, uint64_t first_vram_length, const uint8_t *second_vram, uint64_t second_vram_length,
    const uint8_t *palette, uint64_t palette_length, const uint8_t *track02, uint64_t length, const char *track02_md5,
    VeskarV1E009VdcPresentation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    constexpr uint32_t kFirstVramFnv = 0xEDFC7797;
    if (!accepted(payload, track02_md5, kVdcPayloadFlags) || payload->vram_fnv1a != kFirstVramFnv ||
        !generation_vdc_trace || !vdc_state || !first_vram || first_vram_length != kVramBytes || !second_vram ||
        second_vram_length != kVramBytes || !palette || palette_length != 1024 ||
        !image_ok(track02, length, track02_md5, 1) || gk_fnv1a32(first_vram, kVramBytes) != kFirstVramFnv) {
        return 0;
    }
    // The frame's VDC registers, through the state file's one reader.
    VeskarV1VdcState state;
    // The parser reports success with 0, unlike the binders. The values fix the geometry used
    // below: MWR 0x10 is a map of 64 by 32 cells, the low bits of HDR, 0x1F, mean 32 columns, and
    // VDR 0xEF means 240 lines. CR 0x88 has the background on and sprites off.
    if (veskar_v1_vdc_state_parse(vdc_state, std::strlen(vdc_state), &state) != 0 || state.bxr != 0 ||
        state.byr != 0 || state.mwr != 0x10 || state.hdr != 0x41F || state.vdr != 0xEF || state.cr != 0x88) {
        return 0;
    }
    constexpr uint32_t kGeneration = 7;
    constexpr uint64_t kMapWords = 2048;
    constexpr size_t kCodeMax = 512;
    constexpr uint32_t kCodePhysical = 0x104600;
    // The background map as the writes leave it, from the map before them.
    uint16_t map[kMapWords];
    for (size_t i = 0; i < kMapWords; ++i) map[i] = gk_le16(first_vram + 2 * i);

    // The VDC's ports as the writes drive them: port 0 selects a register;
    // with register 0 (the write address) ports 2 and 3 set its low and
    // high byte, with register 2 (VRAM data) port 2 latches a word's low
    // byte and port 3 writes the word and steps the address. Only the map's
    // words are kept; every word written is counted.
    uint64_t headers = 0, writes = 0, previous = 0, boundaries = 0, word_writes = 0;
    unsigned reg = 0;
    uint16_t address = 0;
    uint8_t low = 0;
    bool latched = false;
    uint8_t code[kCodeMax];
    size_t code_bytes = 0;
    for (Lines l(generation_vdc_trace); l.next();) {
        VkrTraceFields f;
        if (l.is(kVdcHeader)) {
            ++headers;
        } else if (l.match(kVdcWrite, &f)) {
            const uint64_t *v = f.value;
            if (v[1] != kGeneration) continue;
            const uint64_t value = v[5], physical = v[4];
            if (value > 0xFF || physical < kVdcPhysical || physical > kVdcPhysical + 3) return refuse(out);
            // 8198 is the sequence number at which generation 6's boundary stood, so the two
            // generations join without a gap.
            if (writes == 0 ? v[0] != 8198 : v[0] != previous + 1) return refuse(out);
            previous = v[0];
            ++writes;
            const uint64_t port = physical - kVdcPhysical;
            if (port == 0) {
                // The VDC's register number has five bits, so the upper bits of the value are
                // dropped.
                reg = (unsigned)value & 0x1F;
            } else if (port == 2 && reg == 0) {
                address = (uint16_t)((address & 0xFF00) | value);
            } else if (port == 2 && reg == 2) {
                low = (uint8_t)value;
                latched = true;
            } else if (port == 3 && reg == 0) {
                address = (uint16_t)((address & 0x00FF) | value << 8);
            } else if (port == 3 && reg == 2 && latched) {
                // The shift binds before the OR, so the value becomes the high byte: low 0x34 and
                // then 0x12 store 0x1234. Words outside the map are still counted, and the address
                // still moves on.
                if (address < kMapWords) map[address] = (uint16_t)(low | value << 8);
                // A further high byte without a new low byte then writes nothing.
                latched = false;
                ++word_writes;
                ++address;
            }
        } else if (l.match(kVdcCodeByte, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != kGeneration) continue;
            // The count guards the buffer, and the addresses must follow each other from 0x104600.
            // A code byte after the 512th refuses the trace.
            if (code_bytes == kCodeMax || v[1] != kCodePhysical + code_bytes || v[2] > 0xFF) return refuse(out);
            code[code_bytes++] = (uint8_t)v[2];
        } else if (l.match(kVdcBoundary, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != kGeneration) continue;
            // The boundary closes the run exactly: first sequence 8198 plus 2187 writes is 10385.
            if (boundaries++ || v[1] != 2187 || v[2] != 10385 || v[4] != 0x1000 || v[5] != 0x2FFF || v[6] != 8192 ||
                v[7] != 0xA0E05797) {
                return refuse(out);
            }
        }
    }
    if (headers != 1 || boundaries != 1 || writes != 2187 || word_writes != 1024 || code_bytes != kCodeMax)
        return refuse(out);

    // The snapshot after the writes holds the map they leave and, from word
    // 0x1000, the tiles generation 6 wrote.
    for (size_t i = 0; i < kMapWords; ++i) {
        if (gk_le16(second_vram + 2 * i) != map[i]) return refuse(out);
    }
    const uint32_t second_fnv = gk_fnv1a32(second_vram, kVramBytes);
    const uint32_t map_fnv = gk_fnv1a32(second_vram, 2 * kMapWords);
    // Bytes 8192 to 16383 are the words from 0x1000, so an equal hash shows that generation 7 left
    // generation 6's tiles unchanged.
    if (second_fnv != 0xD9D48117 || map_fnv != 0x4740A645 ||
        gk_fnv1a32(second_vram + 8192, 8192) != payload->written_fnv1a) {
        return refuse(out);
    }

    // The code as fetched is stage two's on the image, but for the block
    // transfer's operands (bytes 141 to 145), which it sets before the
    // transfer runs.
    constexpr uint32_t kCodeSectorNumber = 1232;
    constexpr uint64_t kCodeUserOffset = 1536;
    // The code starts at user offset 1536, and 512 bytes from there end exactly at the sector's
    // end, so one sector is enough.
    if (length / kRaw < kCodeSectorNumber + 1) return refuse(out);
    const uint8_t *image_code = user_data(track02, kCodeSectorNumber) + kCodeUserOffset;
    // The two parts compared end at byte 440. The last 72 of the 512 are held only by the hashes
    // further down.
    if (std::memcmp(code, image_code, 141) != 0 || std::memcmp(code + 146, image_code + 146, 294) != 0)
        return refuse(out);
    // Offset 111 holds LDA $02, STA $0002, LDA $03 and STA $0003, followed by ST0 #$02, which
    // selects the data register. Offset 140 is the TIA transfer: source 0x47E0, destination
    // 0x0002, length 0x0040, so each run sends 64 bytes, or 32 words.
    static const struct {
        size_t at;
        uint8_t bytes[8];
        size_t n;
    } kFixedCode[] = {{111, {0xA5, 0x02, 0x8D, 0x02, 0x00, 0xA5, 0x03, 0x8D}, 8},
                      {119, {0x03, 0x00, 0x03, 0x02}, 4},
                      {140, {0xE3, 0xE0, 0x47, 0x02}, 4},
                      {144, {0x00, 0x40, 0x00}, 3}};
    for (const auto &k : kFixedCode) {
        if (std::memcmp(code + k.at, k.bytes, k.n) != 0) return refuse(out);
    }
    const uint32_t code_fnv = gk_fnv1a32(code, kCodeMax);
    const uint32_t code_tail_fnv = gk_fnv1a32(code + 480, 32);
    // Separate hashes for the whole, the two compared parts and the last 32 bytes; the whole and
    // the tail are also stored in the record.
    if (code_fnv != 0x3E3745F7 || gk_fnv1a32(code, 141) != 0xE8F39F3C || gk_fnv1a32(code + 146, 294) != 0xD156F430 ||
        code_tail_fnv != 0xDA633F05) {
        return refuse(out);
    }

    // The map's visible cells: 30 rows of 32 columns, every tile number
    // among the 512 from 256.
    constexpr unsigned kRows = 30, kColumns = 32, kMapWidth = 64;
    bool used[768] = {};
    uint64_t distinct = 0, cells = 0;
    unsigned lowest = 0xFFF, highest = 0;
    for (unsigned row = 0; row < kRows; ++row) {
        for (unsigned column = 0; column < kColumns; ++column) {
            const unsigned tile = map[row * kMapWidth + column] & 0xFFF;
            // The range test guards the index into used. It also keeps tiles inside the uploaded
            // area: a tile takes 16 words, so tile 256 starts at word 0x1000 and tile 767 ends at
            // 0x2FFF.
            if (tile < 256 || tile > 767) return refuse(out);
            ++cells;
            // Has to come before the mark is set, so that a tile counts on its first appearance
            // only.
            distinct += !used[tile];
            used[tile] = true;
            lowest = tile < lowest ? tile : lowest;
            highest = tile > highest ? tile : highest;
        }
    }
    if (distinct != 124 || lowest != 272 || highest != 399) return refuse(out);

    // The picture: 240 lines of the cells' tiles from the second snapshot,
    // colour indices without the map's palette bits, and the palette bytes
    // each index selects.
    uint32_t colour_fnv = GK_FNV32_BASIS, colour_bytes_fnv = GK_FNV32_BASIS;
    uint64_t pixels = 0, nonzero = 0, picture_cells = 0;
    for (unsigned y = 0; y < kRows * 8; ++y) {
        for (unsigned column = 0; column < kColumns; ++column) {
            const unsigned tile = map[(y / 8) * kMapWidth + column] & 0xFFF;
            const uint8_t *row = second_vram + tile * 32 + (y % 8) * 2;
            const uint8_t planes[4] = {row[0], row[1], row[16], row[17]};
            uint8_t colours[8];
            vkr_decode_tile_row(colours, planes, 4);
            for (uint8_t c : colours) {
                colour_fnv = gk_fnv1a32_byte(colour_fnv, c);
                // Four planes give an index from 0 to 15, so only the palette's first 32 bytes are
                // used, two for each colour.
                colour_bytes_fnv = gk_fnv1a32_byte(colour_bytes_fnv, palette[2 * c]);
                colour_bytes_fnv = gk_fnv1a32_byte(colour_bytes_fnv, palette[2 * c + 1]);
                nonzero += c != 0;
            }
            pixels += 8;
            // Counts a cell on its first line only, which gives 30 times 32, or 960, the same as
            // the map walk above.
            picture_cells += y % 8 == 0;
        }
    }
    const uint32_t palette_fnv = gk_fnv1a32(palette, 1024);
    const uint32_t palette_head_fnv = gk_fnv1a32(palette, 32);
    if (colour_bytes_fnv != 0x3FDE1DC5 || colour_fnv != 0x2C2CFB4D || nonzero != 3373 || palette_fnv != 0x1F116DC5 ||
        palette_head_fnv != 0x0B2AE445) {
        return refuse(out);
    }
    // Last, being the dearest: the stage-two code the writers run in.
    if (!stage2_proved(track02, length, track02_md5)) return refuse(out);

    fill_head(out, track02_md5);
    out->scsi_generation = kGeneration;
    out->vdc_writes = writes;
    out->vram_word_writes = word_writes;
    out->first_vram_fnv1a = kFirstVramFnv;
    out->second_vram_fnv1a = second_fnv;
    out->second_map_fnv1a = map_fnv;
    out->lowest_tile = (uint16_t)lowest;
    out->highest_tile = (uint16_t)highest;
    out->map_cells[0] = cells;
    out->map_cells[1] = picture_cells;
    out->distinct_tiles = distinct;
    out->pixels = pixels;
    out->nonzero_pixels = nonzero;
    out->colour_index_fnv1a = colour_fnv;
    out->palette_fnv1a = palette_fnv;
    out->palette_head_fnv1a = palette_head_fnv;
    out->colour_bytes_fnv1a = colour_bytes_fnv;
    out->code_fnv1a = code_fnv;
    out->code_sector = kCodeSectorNumber;
    out->code_offset = kCodeUserOffset;
    // 435 bytes: the operand bytes and the end of the block are not part of the image comparison.
    out->code_bytes_compared = 141 + 294;
    // Carried as given; nothing reads them.
    out->fixed[0] = 0x468C;
    out->fixed[1] = 0x47E0;
    out->fixed[2] = 2;
    out->fixed[3] = 0x40;
    out->code_tail_fnv1a = code_tail_fnv;
    for (uint32_t &flag : out->flags) flag = 1;
    return 1;
}

// Repeats the payload proof for generation 49 with twelve sectors: the READ(6) names them and the
// replay matches each data byte with the image. No snapshot is taken here, so the proof rests on
// the port writes and the boundary line.
int veskar_v1_raw_loader_trace_bind_game_generation49_graphics(const VeskarV1E009VdcPresentation *presentation,
                                                               const char *cd_state_trace,
                                                               const char *generation_vdc_trace,
                                                               const uint8_t *track02, uint64_t length,
                                                               const char *track02_md5,
                                                               VeskarV1Generation49Graphics *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!accepted(presentation, track02_md5) || !cd_state_trace || !generation_vdc_trace ||
        !image_ok(track02, length, track02_md5, 1)) {
        return 0;
    }
    constexpr uint32_t kGeneration = 49;
    constexpr uint32_t kLba = 4622;
    constexpr uint32_t kSectors = 12;
    constexpr uint64_t kData = kSectors * kUser;
    constexpr uint32_t kDataFnv = 0x01551F76;
    uint32_t lba = 0, count = 0;
    uint8_t cdb[6];
    // generation_read fills the command block only on a match, and short-circuiting keeps the
    // opcode test from reading it otherwise. Opcode 8 is READ(6).
    if (!generation_read(cd_state_trace, kGeneration, &lba, &count, cdb) || lba != kLba || count != kSectors ||
        cdb[0] != 8) {
        return 0;
    }
    const uint32_t sector = lba - VKR_TRACK02_FIRST_LBA;
    if (length / kRaw < (uint64_t)sector + kSectors) return 0;
    uint64_t writes = 0, data = 0;
    uint32_t fnv = 0;
    // 24580 rows are twelve sectors of 2048 bytes and the four setup writes. With the first
    // sequence pinned to 15006, the boundary falls at 15006 plus 24580, or 39586.
    const VdcBoundary boundary = {24580, 39586, 0x1000, 0x2FFF, 8192, 0xC94298DE};
    if (!replay_generation(generation_vdc_trace, kGeneration, true, 15006, track02, sector, kData, boundary, &writes,
                           &data, &fnv) ||
        writes != kData + 4 || data != kData || fnv != kDataFnv) {
        return 0;
    }
    fill_head(out, track02_md5);
    out->scsi_generation = kGeneration;
    out->lba = lba;
    out->sector_count = count;
    out->track02_sector = sector;
    out->data_bytes = data;
    out->data_fnv1a = fnv;
    out->vdc_writes = writes;
    out->replayed_data_bytes = data;
    out->vram_words[0] = 0x1000;
    out->vram_words[1] = 0x6FFF;
    // Must stay the pattern that the generation 51 binder hands to accepted(), which expects the
    // third flag to be 0.
    std::memcpy(out->flags, kGeneration49Flags, sizeof kGeneration49Flags);
    return 1;
}

// Binds the frame by the hashes of its VRAM, palette and sprite table, by the writers of
// generation 51's VDC writes and by the VDC registers. The values written are not replayed here;
// the walk checks sequence numbers and sorts the writes by program counter.
int veskar_v1_raw_loader_trace_bind_game_generation51_frame(const VeskarV1Generation49Graphics *generation49,
                                                            const char *generation_vdc_trace, const char *vdc_state,
                                                            const uint8_t *vram, uint64_t vram_length,
                                                            const uint8_t *palette, uint64_t palette_length,
                                                            const uint8_t *sat, uint64_t sat_length,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5, VeskarV1Generation51Frame *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!accepted(generation49, track02_md5, kGeneration49Flags) || !generation_vdc_trace || !vdc_state || !vram ||
        vram_length != kVramBytes || !palette || palette_length != 1024 || !sat || sat_length != 512 ||
        !image_ok(track02, length, track02_md5, 1)) {
        return 0;
    }
    const uint32_t vram_fnv = gk_fnv1a32(vram, vram_length);
    const uint32_t palette_fnv = gk_fnv1a32(palette, palette_length);
    const uint32_t sat_fnv = gk_fnv1a32(sat, sat_length);
    // Checked before the walk, while the output is still clear, so a plain return is enough.
    if (vram_fnv != 0xDE27FC7E || palette_fnv != 0x88629E93 || sat_fnv != 0x4D7705C5 ||
        !stage2_proved(track02, length, track02_md5)) {
        return 0;
    }
    constexpr uint32_t kGeneration = 51;
    constexpr uint64_t kWrites = 54842;
    uint64_t headers = 0, writes = 0, previous = 0, classes[4] = {0, 0, 0, 0};
    bool boundary = false;
    // The capture goes on after the generation's snapshot; the walk ends there.
    for (Lines l(generation_vdc_trace); !boundary && l.next();) {
        VkrTraceFields f;
        if (l.is(kVdcHeader)) {
            ++headers;
        } else if (l.match(kVdcWrite, &f)) {
            const uint64_t *v = f.value;
            if (v[1] != kGeneration) continue;
            // As in the other generations, the writes must run without a gap: 39592 plus 54842 is
            // the boundary's 94434.
            if (writes == 0 ? v[0] != 39592 : v[0] != previous + 1) return refuse(out);
            previous = v[0];
            ++writes;
            const uint64_t writer = v[6];
            classes[0] += writer >= 0x466F && writer <= 0x4693;
            classes[1] += writer >= 0x4934 && writer <= 0x4942;
            classes[2] += writer >= 0x50F1 && writer <= 0x5110;
            // This class lies inside the one above, so a write from 0x5110 counts in both. Of the
            // 2064 writes expected there, 2048 come from 0x5110 and 16 from the rest of the range.
            // A write outside the ranges counts in none.
            classes[3] += writer == 0x5110;
        } else if (l.match(kVdcBoundary, &f)) {
            const uint64_t *v = f.value;
            if (v[0] != kGeneration) continue;
            // The trace's own row count and the writes counted here must both be 54842. The range
            // hash is the one generation 49 ended with, so words 0x1000 to 0x2FFF read the same at
            // both boundaries.
            if (v[1] != kWrites || v[2] != 94434 || v[4] != 0x1000 || v[5] != 0x2FFF || v[6] != 8192 ||
                v[7] != 0xC94298DE || writes != kWrites) {
                return refuse(out);
            }
            boundary = true;
        }
    }
    // The boundary is required, so a trace that ends before the generation's snapshot is refused.
    if (headers != 1 || !boundary || classes[0] != 2176 || classes[1] != 15 || classes[2] != 2064 ||
        classes[3] != 2048) {
        return refuse(out);
    }
    // The frame's VDC registers, through the state file's one reader.
    VeskarV1VdcState state;
    // The same geometry as the earlier frame, but CR is 0x48: bit 6 turns sprites on and bit 7,
    // the background, is clear.
    if (veskar_v1_vdc_state_parse(vdc_state, std::strlen(vdc_state), &state) != 0 || state.bxr != 0 ||
        state.byr != 0 || state.mwr != 0x10 || state.hdr != 0x41F || state.vdr != 0xEF || state.cr != 0x48) {
        return refuse(out);
    }
    fill_head(out, track02_md5);
    out->scsi_generation = kGeneration;
    out->vdc_writes = writes;
    out->boundary_sequence = 94434;
    out->vram_fnv1a = vram_fnv;
    out->palette_fnv1a = palette_fnv;
    out->sat_fnv1a = sat_fnv;
    std::memcpy(out->writer_classes, classes, sizeof classes);
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}
