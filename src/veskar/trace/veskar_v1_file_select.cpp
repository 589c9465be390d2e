// The file-select screen's texts, RAM copy search and frame composition.
#include "veskar/trace/veskar_v1_file_select.h"

#include <cstdlib>
#include <cstring>

#include <cstdio>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/view/veskar_v1_vdc_state.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"

namespace {

// Seven values come out of a matched line, in this order: sequence, frame, logical address,
// physical address, byte value, code address, physical code address. kRead has the same order, so
// one loop can read either kind with the same indices.
constexpr const char *kSourceWrite =
    "file_select_source_write sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "writer_pc=%x "
    "writer_physical_pc=%x%n";
constexpr const char *kRead =
    "file_select_read sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "reader_pc=%x "
    "reader_physical_pc=%x%n";

// Pattern addresses are counted in 16-bit words, so the bound used when drawing sprites is half
// the byte size.
constexpr size_t kVramWords = VKR_FILE_SELECT_VRAM_BYTES / 2;
// A row takes 16 columns at most, and a 32-pixel-wide sprite uses up two of them.
constexpr int kMaxColumns = 16;

// One 16-pixel sprite column collected for a row.
struct Column {
    // Screen position of the column's left edge. It can be negative, down to -32, so pixels are
    // clipped one by one when drawn.
    int x;
    uint32_t pattern;
    uint16_t attribute;
    uint16_t palette;
    uint32_t row;  // 0 to 15 inside the pattern
};

// The index counts words, not bytes, and there is no bounds check: the caller must keep 2 * index
// + 1 inside the buffer.
uint16_t word(const uint8_t *bytes, size_t index) { return gk_le16(bytes + 2 * index); }

// Draws the tile map into cells that must already be zero, because pixels of colour 0 are skipped
// and not written. There is no horizontal scroll here, so the result holds only for a screen whose
// horizontal scroll is 0.
void background(const uint8_t *vram, uint32_t scroll, uint16_t *cells) {
    const int w = VKR_FILE_SELECT_FRAME_WIDTH;
    for (int y = 0; y < VKR_FILE_SELECT_FRAME_HEIGHT; ++y) {
        const uint32_t v = (uint32_t)y + scroll;
        const uint32_t map_row = (v / 8) % 32, tile_row = v % 8;
        for (int tx = 0; tx < w / 8; ++tx) {
            // Map rows are 64 words apart, though a line reads just the frame's width in tiles
            // from the left.
            const uint16_t map = word(vram, map_row * 64 + (uint32_t)tx);
            const uint32_t tile = map & 0xFFF, palette = map >> 12;
            // A tile takes 32 bytes, two per row for planes 0 and 1, with planes 2 and 3 sixteen
            // bytes further on. Map word 0x1084 means palette 1 and tile 0x084, whose first row
            // starts at byte 0x1080.
            const size_t at = (size_t)tile * 32 + tile_row * 2;
            // A tile past the 64 KiB of VRAM shows nothing rather than
            // reading beyond the snapshot.
            if (at + 17 >= VKR_FILE_SELECT_VRAM_BYTES) continue;
            const uint8_t planes[4] = {vram[at], vram[at + 1], vram[at + 16], vram[at + 17]};
            uint8_t colours[8];
            vkr_decode_tile_row(colours, planes, 4);
            for (int i = 0; i < 8; ++i) {
                // Colour 0 leaves the cell at 0 whatever the palette, so a transparent cell has
                // one value. Background cells stay below 0x100, which leaves bit 8 free to mark
                // sprite cells.
                if (colours[i]) cells[y * w + tx * 8 + i] = (uint16_t)(palette * 16 + colours[i]);
            }
        }
    }
}

// The sprite columns on row y, at most 16, in sprite table order.
int collect(const uint8_t *sat, int y, Column *columns) {
    // Both tables are indexed by the two height bits of the attribute word. The mask clears the
    // pattern bits that the row inside a tall sprite supplies: bit 1 for 32 rows, bits 1 and 2 for
    // 64. Bit 0 is left for the width.
    static constexpr int kHeight[4] = {16, 32, 64, 64};
    static constexpr uint32_t kMask[4] = {0x3FF, 0x3FD, 0x3F9, 0x3F9};
    int n = 0;
    // The limit counts columns on the row even if they lie off the left or right edge, so such
    // sprites still use up slots.
    for (size_t e = 0; e < VKR_FILE_SELECT_SAT_BYTES / 8 && n < kMaxColumns; ++e) {
        // An entry is four words: vertical position, horizontal position, pattern and attributes.
        const uint16_t w0 = word(sat, 4 * e), w1 = word(sat, 4 * e + 1), w2 = word(sat, 4 * e + 2),
                       attribute = word(sat, 4 * e + 3);
        const int cgy = (attribute >> 12) & 3, height = kHeight[cgy];
        const int top = (int)(w0 & 0x3FF) - 64;
        if (y < top || y >= top + height) continue;
        // The vertical flip mirrors the sprite's full height, not each 16-row piece. On the top
        // line of a flipped 64-row sprite r is 63, which is the last row of its lowest pattern.
        const uint32_t r =
            (attribute & 0x8000) ? (uint32_t)(height - 1 - (y - top)) : (uint32_t)(y - top);
        // The pattern word holds the number shifted left by one, and each 16 rows down move on by
        // two patterns. For word 0x210, height 64 and r = 40, the result is 0x108 | 4 = 0x10C,
        // with row 8 inside it.
        uint32_t pattern = ((uint32_t)(w2 >> 1) & kMask[cgy] & 0x3FF) | ((r >> 3) & 6);
        const bool wide = attribute & 0x100;
        if (wide) pattern &= ~1u;
        // A mirrored wide sprite must swap its two halves as well as the pixels in them. This bit
        // swaps the halves, and sprites() reverses the pixels.
        const uint32_t h = wide && (attribute & 0x800) ? 1 : 0;
        const Column c{(int)(w1 & 0x3FF) - 32, pattern ^ h, attribute,
                       (uint16_t)((attribute & 0xF) * 16), r & 0xF};
        columns[n++] = c;
        // If the left half took the sixteenth slot, the right half is dropped and the sprite shows
        // half its width on this row.
        if (wide && n < kMaxColumns)
            columns[n++] = Column{c.x + 16, (pattern | 1) ^ h, c.attribute, c.palette, c.row};
    }
    return n;
}

// Must run after background(), since whether a sprite pixel shows depends on the cell already
// there.
void sprites(const uint8_t *vram, const uint8_t *sat, uint16_t *cells) {
    Column columns[kMaxColumns];
    for (int y = 0; y < VKR_FILE_SELECT_FRAME_HEIGHT; ++y) {
        // From the last collected to the first, so that lower entries are
        // drawn last.
        for (int k = collect(sat, y, columns) - 1; k >= 0; --k) {
            const Column &c = columns[k];
            // A pattern is 64 words: four planes of 16 words, one word per row. Pattern 0x108
            // therefore starts at word 0x4200, which is byte 0x8400.
            const size_t base = (size_t)c.pattern * 64 + c.row;
            // Word base + 48 is the last plane's word for this row, the highest one read. Patterns
            // from 0x200 on fail this test and draw nothing.
            if (base + 48 >= kVramWords) continue;
            // A word's high byte holds pixels 0 to 7, its low byte 8 to 15.
            uint8_t colours[16];
            for (int half = 0; half < 2; ++half) {
                uint8_t planes[4];
                // Words lie in memory low byte first, so the left eight pixels come from the odd
                // address and the right eight from the even one.
                for (int p = 0; p < 4; ++p)
                    planes[p] = vram[2 * (base + 16 * (size_t)p) + (half ? 0 : 1)];
                vkr_decode_tile_row(colours + 8 * half, planes, 4);
            }
            const bool flip = c.attribute & 0x800, priority = c.attribute & 0x80;
            for (int u = 0; u < 16; ++u) {
                const int x = c.x + u;
                if (x < 0 || x >= VKR_FILE_SELECT_FRAME_WIDTH) continue;
                // Reversing over all 16 pixels also exchanges the two decoded halves, so a flipped
                // column is fully mirrored within itself.
                const uint8_t colour = colours[flip ? 15 - u : u];
                // A sprite cell is 0x100 plus palette and colour, so it lies between 0x101 and
                // 0x1FF. Palette 0 and colour 3 give 0x103.
                uint16_t &cell = cells[y * VKR_FILE_SELECT_FRAME_WIDTH + x];
                // The sprite shows over a cell whose colour is 0, or over
                // any cell with priority. A sprite cell drawn before counts
                // as the background does, so without priority a lower entry
                // stays behind a higher one's pixels: kept as the captured
                // frames are composed.
                if (colour && ((cell & 0xF) == 0 || priority))
                    cell = (uint16_t)(0x100 + c.palette + colour);
            }
        }
    }
}

}  // namespace

// Looks for a run of bytes equal to the block, handled in ascending address order by one
// instruction within one frame. Returns 1 with that frame and the physical code address if exactly
// one full run exists. On failure it returns 0, and the outputs that were given stay 0.
int vkr_trace_find_file_select_ram_span(const char *trace, const char *line_kind,
                                        uint32_t code_address, uint32_t physical_base,
                                        const uint8_t *block, uint32_t *out_frame,
                                        uint32_t *out_physical_pc) {
    if (out_frame) *out_frame = 0;
    if (out_physical_pc) *out_physical_pc = 0;
    if (!trace || !line_kind || !block || !out_frame || !out_physical_pc) return 0;
    // Any kind other than the source write selects the read pattern, so a misspelt kind is
    // searched as reads and not rejected.
    const char *pattern =
        std::strcmp(line_kind, "file_select_source_write") == 0 ? kSourceWrite : kRead;
    const char *cursor = trace, *line = nullptr;
    size_t n = 0, p = 0;
    uint64_t frame = 0, code = 0;
    int copies = 0;
    uint32_t found_frame = 0, found_code = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        // Lines from other code addresses are passed over, so they may be mixed in with the run
        // without breaking it.
        if (!vkr_trace_match_line(line, n, pattern, &f) || f.value[5] != code_address) continue;
        const uint64_t at = f.value[3], value = f.value[4];
        // p is the number of bytes matched so far and also the offset of the next one expected.
        if (at == (uint64_t)physical_base + p && value == block[p]) {
            // The first byte fixes the frame and physical code address for the run. A later byte
            // that fits but comes from another frame or physical address does not advance p,
            // because the increment is evaluated last in the condition.
            if (p == 0) {
                frame = f.value[1];
                code = f.value[6];
                p = 1;
            } else if (f.value[1] == frame && f.value[6] == code &&
                       ++p == VKR_FILE_SELECT_BLOCK_BYTES) {
                ++copies;
                found_frame = (uint32_t)frame;
                found_code = (uint32_t)code;
                p = 0;
            }
        } else if (at == physical_base) {
            // A new access to the base address starts the run over, even in the middle of one. If
            // it carries the block's first byte it counts as byte 0, so p becomes 1. An unexpected
            // access elsewhere leaves p as it was.
            frame = f.value[1];
            code = f.value[6];
            p = value == block[0] ? 1 : 0;
        }
    }
    // Two full copies are refused just as none is, because the frame returned would then be
    // ambiguous.
    if (copies != 1) return 0;
    *out_frame = found_frame;
    *out_physical_pc = found_code;
    return 1;
}

// Builds one frame of palette indices: 0 for transparent, 1 to 0xFF for background, 0x101 to 0x1FF
// for sprites. The lengths must match exactly, and a refused call leaves out_cells untouched. The
// caller provides room for VKR_FILE_SELECT_FRAME_CELLS cells.
int vkr_trace_compose_file_select_source_frame(const uint8_t *vram, uint64_t vram_length,
                                               const uint8_t *sat, uint64_t sat_length,
                                               uint32_t scroll, uint16_t *out_cells) {
    if (!vram || !sat || !out_cells || vram_length != VKR_FILE_SELECT_VRAM_BYTES ||
        sat_length != VKR_FILE_SELECT_SAT_BYTES)
        return 0;
    // Both drawing passes skip colour 0, so without this clear old contents would show through the
    // transparent pixels.
    std::memset(out_cells, 0, VKR_FILE_SELECT_FRAME_CELLS * sizeof *out_cells);
    background(vram, scroll, out_cells);
    sprites(vram, sat, out_cells);
    return 1;
}

// Tells whether a register dump belongs to the end of the given frame and has the expected screen
// set-up. Horizontal scroll must be 0, as background() assumes, while the vertical scroll is the
// caller's to choose. A dump with no frame end is refused.
int vkr_trace_file_select_frame_end_state(const char *state_text, uint32_t frame, uint32_t scroll) {
    VeskarV1VdcState s;
    if (!state_text ||
        veskar_v1_vdc_state_parse(state_text, std::strlen(state_text), &s) != 0 ||
        !s.has_frame_end)
        return 0;
    return s.frame_end == frame && s.bxr == 0 && s.byr == scroll && s.mwr == 0x10 &&
                   s.hsr == 0x202 && s.hdr == 0x41F && s.vsr == 0xF02 && s.vdr == 0xEF &&
                   s.vcr == 4 && s.cr == 0xC8
               ? 1
               : 0;
}

// Checks that both texts stand at three known places in the track image and records where. The
// result is built in a local and copied out after the last check, so on failure the caller sees a
// zeroed record.
int veskar_v1_raw_loader_trace_bind_file_select_text_source(const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5,
                                                            VeskarV1FileSelectTextSource *out) {
    // Byte offsets into the raw image. The second text starts 28 bytes after the first in the
    // first pair, and 25 bytes after it in the other two.
    static constexpr uint64_t kPlay[3] = {2959246, 2963770, 2968474},
                              kLoad[3] = {2959274, 2963795, 2968499};
    static constexpr uint64_t kText = 23, kRaw = 2352;
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!track02 || !track02_md5 || veskar_v1_track02_variant_for_md5(track02_md5) != 2) return 0;
    VeskarV1FileSelectTextSource r{};
    for (int i = 0; i < 3; ++i) {
        uint64_t user = 0;
        // The range checks must come first, since the hashes below read 23 bytes from each offset.
        // The user offset is also worked out a second way: raw offset 2959246 is sector 1258, byte
        // 430, and without the 16-byte sector header that gives 1258 * 2048 + 414 = 2576798.
        if (kPlay[i] + kText > length || kLoad[i] + kText > length ||
            veskar_v1_track02_raw_offset_to_user_offset(kPlay[i], length, track02_md5, &user) !=
                1 ||
            user + 16 != kPlay[i] / kRaw * 2048 + kPlay[i] % kRaw ||
            gk_fnv1a32(track02 + kPlay[i], kText) != 0xEF1550ADu ||
            gk_fnv1a32(track02 + kLoad[i], kText) != 0xAA654403u)
            return 0;
        // Sector and offset inside it come from the same division. The remainder is below 2352, so
        // it fits the 16-bit field.
        r.sectors[i] = (uint32_t)(kPlay[i] / kRaw);
        r.raw_offsets[i] = (uint16_t)(kPlay[i] % kRaw);
        r.user_offsets[i] = user;
    }
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", track02_md5);
    r.entries = 3;
    r.play_hash = 0xEF1550ADu;
    r.load_hash = 0xAA654403u;
    r.flags[0] = r.flags[1] = 1;
    *out = r;
    return 1;
}

namespace {

constexpr uint64_t kRawSector = 2352;
constexpr uint32_t kBlockSector = 1659;
// Sector 0 of the track image lies at VKR_TRACK02_FIRST_LBA on the disc, so the block's disc
// address is that plus 1659.
constexpr uint32_t kBlockLba = VKR_TRACK02_FIRST_LBA + kBlockSector;
// Picks the one read command in the CD trace that is held to the expected values; commands of
// other generations are ignored.
constexpr uint32_t kScsiGeneration = 12;
// The first hash covers the full 2352-byte raw sector, the second its first 32 bytes as the trace
// reports them, the third the block that follows the 16-byte header.
constexpr uint32_t kSectorHash = 0xFCC73C77u, kSpanHash = 0xF58A8575u, kBlockHash = 0xEFAD54B3u;
constexpr uint32_t kFrame = 8580;
// The game's code runs at its logical address plus this in the file-select
// traces; the VDC's ports sit at this physical address plus the port.
constexpr uint32_t kCodePhysical = 0x100000;
constexpr uint32_t kVdcPorts = 0x1FE000;
constexpr uint32_t kSatHash = 0xA8007F15u;
// A word address in VRAM, so the table's copy there starts at byte 0x1000.
constexpr uint16_t kSatWord = 0x0800;

constexpr const char *kVdcHeader = "source=mednafen-pce-instrumented-file-select-vdc";
// Only the first seven values: the registers after them are not read.
constexpr const char *kVdcWrite =
    "file_select_vdc_write sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "writer_pc=%x writer_physical_pc=%x%*[^\n]%n";

// The writes before the sprite table's bytes: vertical scroll 0x00E8,
// horizontal scroll 0, control 0x00C8, write address 0x0800, then the data
// register.
struct SetupWrite {
    uint32_t port, value, writer;
};
// The order matters as much as the values, since write k is compared with entry k. The tenth to
// twelfth entries select register 0 and store 0x00 and 0x08, making address 0x0800. The last
// selects register 2, so the bytes that follow are data.
constexpr SetupWrite kSetup[13] = {
    {0, 0x08, 0x4993}, {2, 0xE8, 0x4999}, {3, 0x00, 0x499F}, {0, 0x07, 0x49A6}, {2, 0x00, 0x49AC},
    {3, 0x00, 0x49B2}, {0, 0x05, 0x4934}, {2, 0xC8, 0x4939}, {3, 0x00, 0x4942}, {0, 0x00, 0x50FB},
    {2, 0x00, 0x5101}, {3, 0x08, 0x5107}, {0, 0x02, 0x5109}};
constexpr uint32_t kUploadWriter = 0x5110;

// The READ(6) of the block's sector and the raw sector delivered for it,
// each exactly once with the values the disc gives.
bool cd_trace_ok(const char *trace) {
    if (!*trace) return false;
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int reads = 0, sectors = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        // The cdb text is skipped without being stored, so value 1 is the opcode, value 2 the
        // start address and value 3 the sector count.
        if (vkr_trace_match_line(line, n,
                                 "scsi_read_command generation=%u opcode=%x cdb=%*12s start_lba=%u "
                                 "sector_count=%u%n",
                                 &f)) {
            if (f.value[0] != kScsiGeneration) continue;
            if (f.value[1] != 8 || f.value[2] != kBlockLba || f.value[3] != 1) return false;
            ++reads;
        } else if (vkr_trace_match_line(line, n,
                                        "cd_interface_raw_sector_read lba=%u bytes=%u "
                                        "sector_fnv1a=%x span_offset=%u span_bytes=%u "
                                        "span_fnv1a=%x%n",
                                        &f)) {
            // Sectors at other addresses are ignored, but a delivery of this one with a wrong
            // size, hash or span fails the whole trace.
            if (f.value[0] != kBlockLba) continue;
            if (f.value[1] != kRawSector || f.value[2] != kSectorHash || f.value[3] != 0 ||
                f.value[4] != 32 || f.value[5] != kSpanHash)
                return false;
            ++sectors;
        }
    }
    return reads == 1 && sectors == 1;
}

// The one read line of the single-read trace: the screen's code reading
// byte 27 of the game's copy. Its frame, or 0.
uint32_t single_read_frame(const char *trace) {
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int reads = 0;
    uint32_t frame = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, kRead, &f)) continue;
        // The physical address 0xD1D58 is 0xD1D3D + 27, which ties this read to the copy the game
        // makes at 0xD1D3D. A second read line fails the trace even if it is identical.
        if (++reads > 1 || f.value[2] != 0x7D58 || f.value[3] != 0xD1D58 || f.value[4] != 2 ||
            f.value[5] != 0x514B || f.value[6] != 0x514B + kCodePhysical)
            return 0;
        frame = (uint32_t)f.value[1];
    }
    return reads == 1 ? frame : 0;
}

// The VDC trace's writes: the setup, then the sprite table's 512 bytes
// through a model of the VDC's ports. 1 with the bytes and the words'
// first and last addresses.
bool vdc_upload_ok(const char *trace, uint8_t *data, uint16_t *first_word, uint16_t *last_word) {
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int headers = 0;
    // k counts the VDC writes from the start of the trace, and words counts the complete 16-bit
    // words that reached the data register.
    uint64_t k = 0, words = 0;
    uint32_t reg = 0, address = 0;
    bool pending = false;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (vkr_trace_line_is(line, n, kVdcHeader)) {
            ++headers;
            continue;
        }
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, kVdcWrite, &f)) continue;
        const uint64_t physical = f.value[3], value = f.value[4], writer = f.value[5];
        // The sequence number must equal k, so a missing, repeated or reordered write is noticed
        // at once. The address must fall on one of the four ports.
        if (f.value[0] != k || f.value[1] != kFrame || value > 0xFF || physical < kVdcPorts ||
            physical > kVdcPorts + 3 || f.value[6] != writer + kCodePhysical)
            return false;
        const uint32_t port = (uint32_t)(physical - kVdcPorts);
        if (k < 13) {
            if (port != kSetup[k].port || value != kSetup[k].value || writer != kSetup[k].writer)
                return false;
        } else {
            // After the 13 set-up writes, j is the offset in the sprite table. Even bytes go to
            // port 2 and odd ones to port 3, and the bound is tested before the byte is stored.
            const uint64_t j = k - 13;
            if (j >= VKR_FILE_SELECT_SAT_BYTES || writer != kUploadWriter ||
                port != (j % 2 ? 3u : 2u))
                return false;
            data[j] = (uint8_t)value;
        }
        // Port 0 selects a register, and ports 2 and 3 then carry the low and high byte for it.
        // Just registers 0 and 2, the write address and the data, matter to this model.
        if (port == 0) {
            reg = (uint32_t)value & 0x1F;
        } else if (port == 2 && reg == 0) {
            address = (address & 0xFF00) | (uint32_t)value;
        } else if (port == 2 && reg == 2) {
            // The low byte alone writes no word. The word counts, and the address moves on, when
            // the high byte follows.
            pending = true;
        } else if (port == 3 && reg == 0) {
            address = (address & 0x00FF) | ((uint32_t)value << 8);
        } else if (port == 3 && reg == 2 && pending) {
            if (words == 0) *first_word = (uint16_t)address;
            *last_word = (uint16_t)address;
            ++words;
            address = (address + 1) & 0xFFFF;
            pending = false;
        }
        ++k;
    }
    // 13 + 512 = 525 writes must make 256 words, from 0x0800 to 0x08FF. The caller sets both word
    // addresses beforehand, as a trace with no data words leaves them unchanged.
    return headers == 1 && k == 13 + VKR_FILE_SELECT_SAT_BYTES &&
           words == VKR_FILE_SELECT_SAT_BYTES / 2 && *first_word == kSatWord &&
           *last_word == kSatWord + 0xFF;
}

}  // namespace

// Follows one block from the disc to the screen: the sector in the image, its delivery in the CD
// trace, two copies in RAM, the screen's read and the sprite table upload. One link that fails
// refuses the whole chain and leaves out zeroed.
int veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
    const char *cd_trace, const char *source_write_trace, const char *read_trace,
    const char *single_read_trace, const char *vdc_trace, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1FileSelectTransport *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The image must be whole raw sectors and reach past sector 1659, or the pointer taken below
    // would run outside it.
    if (!cd_trace || !source_write_trace || !read_trace || !single_read_trace || !vdc_trace ||
        !track02 || !track02_md5 || veskar_v1_track02_variant_for_md5(track02_md5) != 2 ||
        length % kRawSector != 0 || length / kRawSector <= kBlockSector)
        return 0;
    const uint8_t *sector = track02 + (uint64_t)kBlockSector * kRawSector;
    const uint8_t *block = sector + 16;
    if (gk_fnv1a32(sector, kRawSector) != kSectorHash ||
        gk_fnv1a32(block, VKR_FILE_SELECT_BLOCK_BYTES) != kBlockHash || !cd_trace_ok(cd_trace))
        return 0;
    const uint32_t read_frame = single_read_frame(single_read_trace);
    uint8_t data[VKR_FILE_SELECT_SAT_BYTES] = {};
    uint16_t first_word = 0, last_word = 0;
    // single_read_frame() returns 0 for a trace it refuses, so the comparison with 8,580 covers
    // that case too.
    if (read_frame != kFrame || !vdc_upload_ok(vdc_trace, data, &first_word, &last_word)) return 0;
    // The system card's copy into CD RAM, the game's copy out of it, and the
    // game's reads of the first, in that order and before the screen reads
    // its copy.
    uint32_t first_frame = 0, first_physical = 0, second_frame = 0, second_physical = 0,
             copy_read_frame = 0, copy_read_physical = 0;
    // The copy out of 0xDDC5B and into 0xD1D3D is made by the same code address, so its reads and
    // writes must fall in the same frame. The frame of the first copy must be earlier, and the
    // screen's read later.
    if (!vkr_trace_find_file_select_ram_span(source_write_trace, "file_select_source_write",
                                             0xEA9E, 0xDDC5B, block, &first_frame,
                                             &first_physical) ||
        first_physical != 0x0A9E ||
        !vkr_trace_find_file_select_ram_span(source_write_trace, "file_select_source_write",
                                             0x3446, 0xD1D3D, block, &second_frame,
                                             &second_physical) ||
        second_physical != 0x1F1446 ||
        !vkr_trace_find_file_select_ram_span(read_trace, "file_select_read", 0x3446, 0xDDC5B,
                                             block, &copy_read_frame, &copy_read_physical) ||
        copy_read_physical != 0x1F1446 || !(first_frame < second_frame) ||
        copy_read_frame != second_frame || !(second_frame < read_frame))
        return 0;
    // vdc_upload_ok() checks the ports, writers and addresses but not the data values; this hash
    // settles those.
    if (gk_fnv1a32(data, sizeof data) != kSatHash) return 0;
    VeskarV1FileSelectTransport r{};
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", track02_md5);
    r.scsi_generation = kScsiGeneration;
    r.lba = kBlockLba;
    r.track02_sector = kBlockSector;
    // An offset in the raw image, 1659 * 2352 + 16 = 3901984. The text source's user offsets
    // instead count 2048 bytes per sector.
    r.user_offset = (uint64_t)kBlockSector * kRawSector + 16;
    r.block_bytes = VKR_FILE_SELECT_BLOCK_BYTES;
    r.sector_hash = kSectorHash;
    r.block_hash = kBlockHash;
    r.first_frame = first_frame;
    r.first_writer = 0xEA9E;
    r.first_writer_physical = first_physical;
    r.first_base = 0xDDC5B;
    r.second_frame = second_frame;
    r.second_writer = 0x3446;
    r.second_writer_physical = second_physical;
    r.second_base = 0xD1D3D;
    r.read_frame = read_frame;
    r.reader = 0x514B;
    r.reader_physical = 0x514B + kCodePhysical;
    r.upload_writer = kUploadWriter;
    r.upload_writer_physical = kUploadWriter + kCodePhysical;
    r.setup_writes = 13;
    r.data_writes = VKR_FILE_SELECT_SAT_BYTES;
    r.data_hash = kSatHash;
    r.first_word = first_word;
    r.last_word = last_word;
    r.words = VKR_FILE_SELECT_SAT_BYTES / 2;
    for (uint32_t &flag : r.flags) flag = 1;
    *out = r;
    return 1;
}

namespace {

constexpr uint32_t kSatVramHash = 0x832B4D13u, kSatPaletteHash = 0x5376A91Bu,
                   kPatternHash = 0xBA5526C5u, kCellHash = 0x7622AEE1u,
                   kCellPaletteHash = 0x8F1CF573u;
// 512 colours of two bytes, one for each index a 9-bit cell can hold.
constexpr size_t kPaletteBytes = 1024;
// The same value as 0xE8 in the set-up writes and in the register check of the SAT frame.
constexpr uint32_t kSatScroll = 232;

// A transport record of frame 8,580 for the US raw image, its flags set.
bool transport_head_accepted(const VeskarV1FileSelectTransport *t) {
    // The memchr must come before the string is used: it shows that the array holds a terminator,
    // without which the lookup could read past its end.
    if (!t || t->ok != 1 || t->variant != 2 ||
        std::memchr(t->track02_md5, 0, sizeof t->track02_md5) == nullptr ||
        veskar_v1_track02_variant_for_md5(t->track02_md5) != 2 || t->read_frame != kFrame)
        return false;
    for (uint32_t flag : t->flags) {
        if (flag != 1) return false;
    }
    return true;
}

// The same, and the sprite table upload the SAT frame is held to.
bool transport_accepted(const VeskarV1FileSelectTransport *t) {
    // The scroll transition does not call this, as it needs just the head of the record; it checks
    // the sprite table by hash itself.
    return transport_head_accepted(t) && t->data_hash == kSatHash && t->first_word == kSatWord &&
           t->last_word == kSatWord + 0xFF && t->zero == 0;
}

// What the composed frame shows, counted.
struct FrameCounts {
    uint64_t non_transparent = 0, background = 0, sprites = 0, distinct = 0;
    // The bounds start outside the screen so that the first sprite cell replaces them. With no
    // sprite cell, right and bottom stay at -1.
    int left = 256, right = -1, top = 240, bottom = -1;
    uint32_t cell_hash = 0, palette_hash = 0;
};

// Counts the cells by kind, finds the box around the sprites and hashes the frame twice. The
// palette must have 1024 bytes, since index 511 reads bytes 1022 and 1023.
FrameCounts count_frame(const uint16_t *cells, const uint8_t *palette) {
    FrameCounts c;
    bool seen[512] = {};
    // This is the standard 32-bit FNV-1a starting value; the hashes are then carried along cell by
    // cell.
    uint32_t cell_hash = 0x811C9DC5u, palette_hash = 0x811C9DC5u;
    for (size_t i = 0; i < VKR_FILE_SELECT_FRAME_CELLS; ++i) {
        const uint16_t cell = cells[i], index = cell & 0x1FF;
        if (!seen[index]) {
            seen[index] = true;
            ++c.distinct;
        }
        if (cell) ++c.non_transparent;
        if (cell & 0x100) {
            ++c.sprites;
            const int x = (int)(i % VKR_FILE_SELECT_FRAME_WIDTH),
                      y = (int)(i / VKR_FILE_SELECT_FRAME_WIDTH);
            if (x < c.left) c.left = x;
            if (x > c.right) c.right = x;
            if (y < c.top) c.top = y;
            if (y > c.bottom) c.bottom = y;
        } else if (cell) {
            ++c.background;
        }
        // A cell goes into the hash as its low byte and then bit 8, so 0x103 is hashed as 0x03,
        // 0x01 whatever the machine's byte order.
        const uint8_t low_and_bit8[2] = {(uint8_t)(cell & 0xFF), (uint8_t)((cell >> 8) & 1)};
        cell_hash = gk_fnv1a32_update(cell_hash, low_and_bit8, 2);
        // This second hash takes the colours shown, not their indices, so it changes when a
        // displayed palette entry does even though the cells stay the same.
        palette_hash = gk_fnv1a32_update(palette_hash, palette + 2 * index, 2);
    }
    c.cell_hash = cell_hash;
    c.palette_hash = palette_hash;
    return c;
}

}  // namespace

// Accepts one snapshot of VRAM, palette and sprite table for the frame the transport record
// describes, composes it and compares the picture with fixed counts and hashes. The out record
// stays zeroed unless every check passes.
int veskar_v1_raw_loader_trace_bind_file_select_sat_frame(
    const VeskarV1FileSelectTransport *transport, const char *vdc_state, const uint8_t *vram,
    uint64_t vram_length, const uint8_t *palette, uint64_t palette_length, const uint8_t *sat,
    uint64_t sat_length, VeskarV1FileSelectSatFrame *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!transport_accepted(transport) || !vdc_state || !vram || !palette || !sat ||
        vram_length != VKR_FILE_SELECT_VRAM_BYTES || palette_length != kPaletteBytes ||
        sat_length != VKR_FILE_SELECT_SAT_BYTES)
        return 0;
    const size_t sat_in_vram = (size_t)kSatWord * 2;
    // The sprite table is compared with its copy in VRAM byte for byte, which ties the snapshot to
    // the upload at word 0x0800.
    if (gk_fnv1a32(vram, vram_length) != kSatVramHash ||
        gk_fnv1a32(palette, palette_length) != kSatPaletteHash ||
        gk_fnv1a32(sat, sat_length) != kSatHash ||
        gk_fnv1a32(vram + sat_in_vram, sat_length) != kSatHash ||
        std::memcmp(vram + sat_in_vram, sat, sat_length) != 0)
        return 0;
    VeskarV1VdcState state;
    if (veskar_v1_vdc_state_parse(vdc_state, std::strlen(vdc_state), &state) != 0 ||
        state.bxr != 0 || state.byr != 0xE8 || state.mwr != 0x10 || state.hdr != 0x41F ||
        state.vdr != 0xEF || state.cr != 0xC8)
        return 0;
    // Three rows of six: the first below the screen and 16 rows tall, the
    // others 64 rows tall on the top and bottom of the screen, all of them
    // 32 wide with priority over patterns 0x108 on.
    static constexpr uint16_t kY[3] = {304, 64, 240}, kX[6] = {224, 192, 160, 128, 96, 64};
    for (size_t e = 0; e < VKR_FILE_SELECT_SAT_BYTES / 8; ++e) {
        const uint16_t y = word(sat, 4 * e), x = word(sat, 4 * e + 1),
                       pattern = word(sat, 4 * e + 2), attribute = word(sat, 4 * e + 3);
        // Entries after the eighteenth must be wholly zero. Such an entry is 16 rows tall with its
        // top at line -64, so it never reaches the screen.
        if (e >= 18) {
            if (y || x || pattern || attribute) return 0;
            continue;
        }
        // Entries run row by row, six to a row. The horizontal positions less 32 run from 192 down
        // to 32, and at 32 pixels wide they fill columns 32 to 223. Pattern word 0x210 is pattern
        // 0x108.
        if (y != kY[e / 6] || x != kX[e % 6] || pattern != 0x210 ||
            attribute != (e < 6 ? 0x180 : 0x3180))
            return 0;
    }
    // The map may name no tile the sprite table lies over.
    for (size_t w = 0; w < 2048; ++w) {
        if ((word(vram, w) & 0xFF0) == 0x080) return 0;
    }
    // Patterns 0x108 to 0x10F, eight of 128 bytes each, which the wide 64-row sprites draw from.
    if (gk_fnv1a32(vram + 0x8400, 0x400) != kPatternHash) return 0;
    const VkrFileSelectFrameSource source = {vram, vram_length, sat, sat_length, kSatScroll};
    uint16_t *cells = nullptr;
    if (vkr_trace_compose_file_select_frames(&source, 1, &cells) != 1) return 0;
    // The counting must be done before the cells are freed. Freeing them ahead of the checks lets
    // each later return leave without a clean-up of its own.
    const FrameCounts c = count_frame(cells, palette);
    vkr_trace_file_select_frames_free(&cells, 1);
    // The numbers fit together: 18511 background and 24576 sprite cells make 43087. The sprites
    // fill 192 columns on 128 rows, 0 to 63 and 176 to 239, which is 24576. Colour 257 is colour 1
    // of the sprites' palette 0.
    if (c.distinct != 40 || c.non_transparent != 43087 || c.background != 18511 ||
        c.sprites != 24576 || c.left != 32 || c.right != 223 || c.top != 0 || c.bottom != 239 ||
        c.cell_hash != kCellHash || c.palette_hash != kCellPaletteHash || word(palette, 257) != 0)
        return 0;
    VeskarV1FileSelectSatFrame r{};
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", transport->track02_md5);
    r.frame = kFrame;
    r.first_word = kSatWord;
    r.last_word = kSatWord + 0xFF;
    r.sat_bytes = VKR_FILE_SELECT_SAT_BYTES;
    r.sat_hash = kSatHash;
    r.vram_hash = kSatVramHash;
    r.palette_hash = kSatPaletteHash;
    r.vram_sat_hash = kSatHash;
    r.sprites = 18;
    r.sprites_below = 12;
    r.first_pattern = 0x108;
    r.last_pattern = 0x10F;
    r.pattern_bytes = 0x400;
    r.pattern_hash = kPatternHash;
    r.map_cells_on_sat = 0;
    r.cells = VKR_FILE_SELECT_FRAME_CELLS;
    r.non_transparent = c.non_transparent;
    r.background = c.background;
    r.sprite_cells = c.sprites;
    r.distinct = c.distinct;
    r.cell_hash = c.cell_hash;
    r.cell_palette_hash = c.palette_hash;
    r.sat_in_vram = 1;
    r.colour_257_clear = 1;
    r.sprite_left = (uint16_t)c.left;
    r.sprite_right = (uint16_t)c.right;
    r.sprite_top = (uint16_t)c.top;
    r.sprite_bottom = (uint16_t)c.bottom;
    // These three come from the parsed register state, which was compared with fixed values above.
    r.byr = state.byr;
    r.mwr = state.mwr;
    r.cr = state.cr;
    for (uint32_t &flag : r.flags) flag = 1;
    *out = r;
    return 1;
}

namespace {

// Unlike kVdcWrite, this pattern names the three CPU registers after the code addresses, so a line
// lacking them does not match.
constexpr const char *kVdcWriteWithRegisters =
    "file_select_vdc_write sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "writer_pc=%x writer_physical_pc=%x a=%x x=%x y=%x%n";

// The file-select VDC trace of frame 8,580 as the scroll transition reads
// it: one header, every other line a whole VDC write with its registers,
// numbered from 0, the first three the scroll's stores; 525 writes.
bool scroll_vdc_trace(const char *trace) {
    // Each row holds the logical address, the value and the code address of one write.
    static constexpr uint32_t kFirst[3][3] = {
        {0x21DD, 0x08, 0x4993}, {2, 0xE8, 0x4999}, {3, 0x00, 0x499F}};
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int headers = 0;
    uint32_t k = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (vkr_trace_line_is(line, n, kVdcHeader)) {
            ++headers;
            continue;
        }
        VkrTraceFields f;
        // Stricter than vdc_upload_ok(): a line that is neither the header nor a write is a
        // failure here, not something to pass over.
        if (!vkr_trace_match_line(line, n, kVdcWriteWithRegisters, &f) || f.value[0] != k ||
            f.value[1] != kFrame)
            return false;
        if (k < 3 && (f.value[2] != kFirst[k][0] || f.value[4] != kFirst[k][1] ||
                      f.value[5] != kFirst[k][2] || f.value[6] != kFirst[k][2] + kCodePhysical))
            return false;
        ++k;
    }
    // 525 writes are the 13 of the set-up and the 512 bytes of the sprite table.
    return headers == 1 && k == 525;
}

}  // namespace

// Shows that between frames 8,579 and 8,581 the picture changes through the vertical scroll alone.
// Both snapshots must be identical, both are composed with their own scroll, and the difference is
// compared with fixed counts. On failure out stays zeroed.
int veskar_v1_raw_loader_trace_bind_file_select_scroll_transition(
    const VeskarV1FileSelectTransport *transport, const char *vdc_trace, const char *state_8579,
    const uint8_t *vram_8579, uint64_t vram_8579_length, const uint8_t *palette_8579,
    uint64_t palette_8579_length, const uint8_t *sat_8579, uint64_t sat_8579_length,
    const char *state_8581, const uint8_t *vram_8581, uint64_t vram_8581_length,
    const uint8_t *palette_8581, uint64_t palette_8581_length, const uint8_t *sat_8581,
    uint64_t sat_8581_length, VeskarV1FileSelectScrollTransition *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!vdc_trace || !state_8579 || !vram_8579 || !palette_8579 || !sat_8579 || !state_8581 ||
        !vram_8581 || !palette_8581 || !sat_8581 || !transport_head_accepted(transport))
        return 0;
    // The two dumps must differ in scroll, 233 before and 232 after, as frame 8,580 is the one in
    // which the trace stores the new value.
    if (vkr_trace_file_select_frame_end_state(state_8579, 8579, 233) != 1 ||
        vkr_trace_file_select_frame_end_state(state_8581, 8581, 232) != 1)
        return 0;
    constexpr uint64_t kVram = VKR_FILE_SELECT_VRAM_BYTES, kSat = VKR_FILE_SELECT_SAT_BYTES;
    // The lengths are tested before the comparisons that read that far. Once the snapshots are
    // known to be equal, hashing the earlier one settles both.
    if (vram_8579_length != kVram || vram_8581_length != kVram ||
        palette_8579_length != kPaletteBytes || palette_8581_length != kPaletteBytes ||
        sat_8579_length != kSat || sat_8581_length != kSat ||
        std::memcmp(vram_8579, vram_8581, kVram) != 0 ||
        std::memcmp(palette_8579, palette_8581, kPaletteBytes) != 0 ||
        std::memcmp(sat_8579, sat_8581, kSat) != 0 ||
        gk_fnv1a32(vram_8579, kVram) != kSatVramHash ||
        gk_fnv1a32(palette_8579, kPaletteBytes) != kSatPaletteHash ||
        gk_fnv1a32(sat_8579, kSat) != kSatHash || !scroll_vdc_trace(vdc_trace))
        return 0;

    const VkrFileSelectFrameSource sources[2] = {{vram_8579, kVram, sat_8579, kSat, 233},
                                                 {vram_8581, kVram, sat_8581, kSat, 232}};
    uint16_t *frames[2] = {nullptr, nullptr};
    if (vkr_trace_compose_file_select_frames(sources, 2, frames) != 1) return 0;
    uint64_t differing = 0, with_sprite = 0;
    int left = 256, right = -1, top = 240, bottom = -1;
    for (int y = 0; y < VKR_FILE_SELECT_FRAME_HEIGHT; ++y) {
        for (int x = 0; x < VKR_FILE_SELECT_FRAME_WIDTH; ++x) {
            const size_t i = (size_t)y * VKR_FILE_SELECT_FRAME_WIDTH + (size_t)x;
            const uint16_t a = frames[0][i] & 0x1FF, b = frames[1][i] & 0x1FF;
            if (a == b) continue;
            ++differing;
            // Counts a differing cell if a sprite shows there in either frame. A result of 0
            // therefore means that the sprites cover the same cells in both.
            if ((a | b) & 0x100) ++with_sprite;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            bottom = y > bottom ? y : bottom;
        }
    }
    // The palettes were found equal, so a change in the palette hash comes from the cells and not
    // from the colours.
    const FrameCounts before = count_frame(frames[0], palette_8579),
                      after = count_frame(frames[1], palette_8581);
    vkr_trace_file_select_frames_free(frames, 2);
    // The changed rows, 64 to 175, are those between the two visible sprite rows. Above and below
    // them the changes in the background lie under sprites with priority or outside columns 32 to
    // 223, where no cell changes.
    if (differing != 12644 || with_sprite != 0 || left != 32 || right != 223 || top != 64 ||
        bottom != 175 || before.sprites != 24576 || before.non_transparent != 43047 ||
        after.non_transparent != 43087 || before.cell_hash != 0xAF183E0Du ||
        after.cell_hash != 0x7622AEE1u || before.palette_hash != 0x68FE4A69u ||
        after.palette_hash != 0x8F1CF573u)
        return 0;

    VeskarV1FileSelectScrollTransition r{};
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", transport->track02_md5);
    r.frames[0] = 8579;
    // The middle frame has no snapshot of its own; it is the frame of the writes in the VDC trace.
    r.frames[1] = 8580;
    r.frames[2] = 8581;
    r.scrolls[0] = 233;
    r.scrolls[1] = 232;
    r.writers[0] = 0x4993;
    r.writers[1] = 0x4999;
    r.writers[2] = 0x499F;
    r.vram_hash = 0x832B4D13u;
    r.palette_hash = 0x5376A91Bu;
    r.sat_hash = 0xA8007F15u;
    r.cell_hashes[0] = before.cell_hash;
    r.cell_hashes[1] = after.cell_hash;
    r.cell_palette_hashes[0] = before.palette_hash;
    r.cell_palette_hashes[1] = after.palette_hash;
    r.non_transparent[0] = before.non_transparent;
    r.non_transparent[1] = after.non_transparent;
    // The earlier frame's count stands for both, since no differing cell involves a sprite.
    r.sprite_cells = before.sprites;
    r.differing = differing;
    r.differing_with_sprite = with_sprite;
    r.columns[0] = (uint16_t)left;
    r.columns[1] = (uint16_t)right;
    r.rows[0] = (uint16_t)top;
    r.rows[1] = (uint16_t)bottom;
    for (uint32_t &f : r.flags) f = 1;
    *out = r;
    return 1;
}
