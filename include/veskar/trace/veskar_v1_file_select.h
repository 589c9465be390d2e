// Title D's save-file select screen as an emulator run captures it: the
// texts of its three file entries in the player's US Track 02 image, the
// search for one complete copy of the 195-byte block the screen moves
// through main RAM, and the 256 x 240 frame the VDC shows from captured
// VRAM and sprite table. Library operations for tools; nothing on the start
// or game path calls them. Nothing is printed.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t VKR_FILE_SELECT_BLOCK_BYTES = 195;
inline constexpr int VKR_FILE_SELECT_FRAME_WIDTH = 256;
inline constexpr int VKR_FILE_SELECT_FRAME_HEIGHT = 240;
inline constexpr size_t VKR_FILE_SELECT_FRAME_CELLS = 256 * 240;
inline constexpr size_t VKR_FILE_SELECT_VRAM_BYTES = 65536;
inline constexpr size_t VKR_FILE_SELECT_SAT_BYTES = 512;

// One complete copy of `block` (195 bytes) to physical_base onward, byte by
// byte in order, by the code at `code_address`, within one frame and from
// one physical code address. `line_kind` "file_select_source_write" reads
// the trace's source-write lines, any other kind its read lines; lines of
// other code are passed over. A store to the base starts the copy again
// there. 1 with the copy's frame and physical code address when the trace
// holds exactly one complete copy; 0 otherwise, both outputs 0.
int vkr_trace_find_file_select_ram_span(const char *trace, const char *line_kind,
                                        uint32_t code_address, uint32_t physical_base,
                                        const uint8_t *block, uint32_t *out_frame,
                                        uint32_t *out_physical_pc);

// The frame the VDC shows with vertical scroll `scroll`: a cell is 0
// (transparent), a background colour (palette x 16 + colour, 1 to 255) or a
// sprite colour (0x100 + palette x 16 + colour), row by row. 1 with all
// 61,440 cells written when VRAM is 65,536 bytes and the sprite table 512;
// 0, writing nothing, otherwise.
int vkr_trace_compose_file_select_source_frame(const uint8_t *vram, uint64_t vram_length,
                                               const uint8_t *sat, uint64_t sat_length,
                                               uint32_t scroll, uint16_t *out_cells);

// 1 when the VDC state file (zero-ended text, read by
// veskar_v1_vdc_state_parse) is exactly the file-select screen's state at
// the end of `frame`: its header, one "vdc=" line with vertical scroll
// `scroll` and the screen's other registers (BXR 0, MWR 0x10, HSR 0x202,
// HDR 0x41F, VSR 0xF02, VDR 0xEF, VCR 4, CR 0xC8) and one
// "snapshot_frame_end=" line naming the frame, and no other line; else 0.
int vkr_trace_file_select_frame_end_state(const char *state_text, uint32_t frame, uint32_t scroll);

// The three file entries' play and load texts (23 bytes each) in the US raw
// Track 02 image, each pair in the entry's own sector.
struct VeskarV1FileSelectTextSource {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint64_t entries;          // 3
    uint32_t sectors[3];       // 1,258, 1,260, 1,262
    uint16_t raw_offsets[3];   // of the play text in its sector
    uint64_t user_offsets[3];  // sector x 2,048 + raw offset - 16
    uint32_t play_hash;        // FNV-1a 32 of each play text, 0xEF1550AD
    uint32_t load_hash;        // and of each load text, 0xAA654403
    uint32_t flags[2];         // 1, 1
    uint32_t zero;
};
// 1 with the record filled; 0 with it all zero for another image, a short
// one or a text that differs.
int veskar_v1_raw_loader_trace_bind_file_select_text_source(const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5,
                                                            VeskarV1FileSelectTextSource *out);

// The 195-byte block of Track 02 sector 1,659 on its way to the screen: the
// SCSI read of the sector, the system card's copy of the block into CD RAM,
// the game's copy of it elsewhere in CD RAM, one read of it by the screen's
// code in frame 8,580, and in the same frame the 512-byte sprite table
// written through the VDC's ports to VRAM words 0x0800 to 0x08FF.
struct VeskarV1FileSelectTransport {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint32_t scsi_generation;  // 12
    uint32_t lba;              // 4,668
    uint32_t track02_sector;   // 1,659
    uint64_t user_offset;      // of the sector's user data in the image, 3,901,984
    uint64_t block_bytes;      // 195
    uint32_t sector_hash;      // FNV-1a 32 of the raw sector, 0xFCC73C77
    uint32_t block_hash;       // of the block, 0xEFAD54B3
    // The system card's copy and the game's copy of the block.
    uint32_t first_frame, first_writer, first_writer_physical, first_base;
    uint32_t second_frame, second_writer, second_writer_physical, second_base;
    // The screen code's one read of it.
    uint32_t read_frame, reader, reader_physical;
    // The sprite table's upload.
    uint32_t upload_writer, upload_writer_physical;
    uint64_t setup_writes;  // 13
    uint64_t data_writes;   // 512
    uint32_t data_hash;     // 0xA8007F15
    uint16_t first_word, last_word;  // 0x0800, 0x08FF
    uint64_t words;                  // 256
    uint32_t flags[6];               // 1 each
    uint32_t zero;
};
// 1 with the record filled from the traces: the CD trace's READ(6) of
// generation 12 and raw sector read, the source-write trace's two copies,
// the read trace's copy, the single-read trace's read and the file-select
// VDC trace. 0 with the record all zero for another image, a short one, or
// any line missing, repeated, out of order or with other values.
int veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
    const char *cd_trace, const char *source_write_trace, const char *read_trace,
    const char *single_read_trace, const char *vdc_trace, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1FileSelectTransport *out);

// The sprite table the transport uploaded, found again in frame 8,580's
// snapshots, and the frame they compose with the state file's scroll.
struct VeskarV1FileSelectSatFrame {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint32_t frame;                  // 8,580
    uint16_t first_word, last_word;  // of the table in VRAM, 0x0800 and 0x08FF
    uint64_t sat_bytes;              // 512
    uint32_t sat_hash;               // 0xA8007F15
    uint32_t vram_hash;              // 0x832B4D13
    uint32_t palette_hash;           // 0x5376A91B
    uint32_t vram_sat_hash;          // of VRAM bytes 4,096 to 4,607, 0xA8007F15
    uint64_t sprites;                // entries set, 18
    uint64_t sprites_below;          // of them below the first row of six, 12
    uint16_t first_pattern, last_pattern;  // 0x108, 0x10F
    uint64_t pattern_bytes;                // 1,024
    uint32_t pattern_hash;                 // 0xBA5526C5
    uint64_t map_cells_on_sat;             // map words naming tiles 0x080 to 0x08F, 0
    uint64_t cells;                        // 61,440
    uint64_t non_transparent;              // 43,087
    uint64_t background;                   // 18,511
    uint64_t sprite_cells;                 // 24,576
    uint64_t distinct;                     // 40
    uint32_t cell_hash;                    // 0x7622AEE1
    uint32_t cell_palette_hash;            // 0x8F1CF573
    uint8_t sat_in_vram;                   // 1: VRAM holds the table
    uint8_t colour_257_clear;              // 1: palette word 257 is 0
    uint16_t reserved;                     // 0
    uint16_t sprite_left, sprite_right;    // 32, 223
    uint16_t sprite_top, sprite_bottom;    // 0, 239
    uint16_t byr, mwr, cr;                 // from the state file
    uint32_t flags[6];                     // 1 each
    uint32_t zero;
};
// 1 with the record filled when the transport record is accepted, the state
// file is frame 8,580's (vertical scroll 0xE8), and the snapshots (VRAM
// 65,536 bytes, palette 1,024, sprite table 512) and their composition
// (scroll 232) have the captured frame's contents and digests; 0 with the
// record all zero otherwise, or when the frame's cells cannot be allocated.
int veskar_v1_raw_loader_trace_bind_file_select_sat_frame(
    const VeskarV1FileSelectTransport *transport, const char *vdc_state, const uint8_t *vram,
    uint64_t vram_length, const uint8_t *palette, uint64_t palette_length, const uint8_t *sat,
    uint64_t sat_length, VeskarV1FileSelectSatFrame *out);

// One frame to compose: its VRAM and sprite table snapshots and vertical
// scroll.
struct VkrFileSelectFrameSource {
    const uint8_t *vram;
    uint64_t vram_length;
    const uint8_t *sat;
    uint64_t sat_length;
    uint32_t scroll;
};
// The frames a binder composes to check or compare, each in a buffer of
// 61,440 cells this allocates: frame i from sources[i], for `count` 1 or 2.
// 1 with every buffer composed; 0 for a wrong count or size; -1 when a
// buffer cannot be allocated. On anything but 1 no buffer stays allocated
// and every out_frames[i] is null. Free with vkr_trace_file_select_frames_free.
int vkr_trace_compose_file_select_frames(const VkrFileSelectFrameSource *sources, int count,
                                         uint16_t **out_frames);
void vkr_trace_file_select_frames_free(uint16_t **frames, int count);

// For tests and fuzz targets: when a hook is set, every frame buffer
// allocation asks it first, with the allocation's number counted from 0
// within one call of vkr_trace_compose_file_select_frames; a non-zero
// answer makes that allocation fail. Null (the default) fails nothing.
typedef int (*VkrFileSelectAllocationFaultHook)(int allocation);
void vkr_trace_file_select_set_allocation_fault_hook(VkrFileSelectAllocationFaultHook hook);

// The one-line scroll between frames 8,579 and 8,581 of the file-select
// screen: the same VRAM, palette and sprite table composed at scrolls 233
// and 232, differing only in background cells.
struct VeskarV1FileSelectScrollTransition {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint32_t frames[3];             // 8,579, 8,580, 8,581
    uint16_t scrolls[2];            // 233, 232
    uint16_t writers[3];            // 0x4993, 0x4999, 0x499F
    uint32_t vram_hash;             // 0x832B4D13
    uint32_t palette_hash;          // 0x5376A91B
    uint32_t sat_hash;              // 0xA8007F15
    uint32_t cell_hashes[2];        // 0xAF183E0D, 0x7622AEE1
    uint32_t cell_palette_hashes[2];  // 0x68FE4A69, 0x8F1CF573
    uint64_t non_transparent[2];    // 43,047, 43,087
    uint64_t sprite_cells;          // of frame 8,579: 24,576
    uint64_t differing;             // 12,644
    uint64_t differing_with_sprite;  // 0
    uint16_t columns[2];            // 32, 223
    uint16_t rows[2];               // 64, 175
    uint32_t flags[5];              // 1 each
    uint32_t zero;
};

// The scroll driver's code and RAM and the two phases of its scroll
// variable writes.
struct VeskarV1FileSelectScrollDriver {
    uint32_t ok;
    uint32_t variant;  // 2
    char track02_md5[33];
    uint32_t code_hash;                 // 0x0408D000
    uint32_t ram_hash;                  // 0x6908B113
    uint16_t scroll_variable;           // 0x2210
    uint16_t scroll_load;               // 0x4993
    uint16_t scroll_ram_writer;         // 0x4184
    uint16_t even_control_writer;       // 0x4A7B
    uint32_t odd_control_writer;        // 0x4A80
    uint32_t first_scroll_ram_frame;    // 8,522
    uint32_t transport_frame;           // 8,580
    uint32_t last_scroll_ram_frame;     // 9,666
    uint32_t last_control_frame;        // 9,668, of the first phase
    uint32_t frame_step;                // 8
    uint32_t scroll_ram_steps;          // 144
    uint32_t control_steps;             // 144
    uint32_t setup_frame;               // 10,632
    uint32_t last_second_phase_frame;   // 11,274
    uint32_t final_frame;               // 11,578
    uint32_t second_phase_frame_step;   // 10
    uint32_t second_phase_steps;        // 64
    uint16_t scroll_values[2];          // first old 240, last new 96
    uint16_t control_values[2];         // first old 144, last new 0
    uint16_t second_phase_values[2];    // first old 64, last new 0
    uint16_t second_phase_writers[2];   // 0x4B1B, 0x4B20
    uint32_t flags[5];                  // 1 each
    uint32_t zero;
};

// Code snapshot (logical 0x4000 to 0x7FFF, 16,384 bytes) and RAM snapshot
// (logical 0x2000 to 0x3FFF, 8,192 bytes) of the driver, and its traces: the
// scroll RAM trace's first 433 lines and the scroll control trace's lines 0
// to 288 and 2,340 to 2,477 are checked write by write, every other line
// only for its sequence number. 1 with the record filled; 0 with it all
// zero otherwise.
int veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
    const VeskarV1FileSelectScrollTransition *transition, const uint8_t *code, uint64_t code_length,
    const uint8_t *ram, uint64_t ram_length, const char *scroll_ram_trace,
    const char *scroll_control_trace, VeskarV1FileSelectScrollDriver *out);

// The transport record must be the accepted one of frame 8,580; frame
// 8,579's and 8,581's state files must be those frames' (scrolls 233 and
// 232) and their VRAM, palette and sprite table the same bytes; the VDC
// trace of frame 8,580 must begin with the scroll's three stores. Both
// frames are composed into buffers of their own (freed on every path; a
// buffer that cannot be allocated fails the binding) and compared cell by
// cell. 1 with the record filled; 0 with it all zero otherwise.
int veskar_v1_raw_loader_trace_bind_file_select_scroll_transition(
    const VeskarV1FileSelectTransport *transport, const char *vdc_trace, const char *state_8579,
    const uint8_t *vram_8579, uint64_t vram_8579_length, const uint8_t *palette_8579,
    uint64_t palette_8579_length, const uint8_t *sat_8579, uint64_t sat_8579_length,
    const char *state_8581, const uint8_t *vram_8581, uint64_t vram_8581_length,
    const uint8_t *palette_8581, uint64_t palette_8581_length, const uint8_t *sat_8581,
    uint64_t sat_8581_length, VeskarV1FileSelectScrollTransition *out);
