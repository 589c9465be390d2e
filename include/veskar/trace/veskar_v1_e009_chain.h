// Title D's game code after its loader: the game's own calls of the system
// card's CD read routine ($E009) and what it does with the data, bound from
// emulator traces of the US disc to the player's raw Track 02 image. One
// chain of binders, each taking the record of the one before it (the caller
// passes it in; no binder calls another) and adding one proven step.
//
// Every binder takes only the US raw image (variant 2 of the catalogue,
// 2,352-byte sectors); the numbers it checks (addresses in the game's code,
// sectors, counts, digests) are fixed by that disc and by the captured run.
// Library operations for tools: nothing on the start or game path calls
// them. Each clears its output first and leaves it all zero when it answers
// 0; nothing is printed.
#pragma once
#include <cstdint>

// Every record begins with ok (1), the variant (2) and the image's MD5 text,
// and ends with its flags (all set on success) and one word that stays 0.

// The game's first $E009 read: its dispatch, the completed read's receipt,
// the READ(6) that fetched the sector and the sector's bytes on the image.
struct VeskarV1E009DestinationBinding {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint16_t caller_pc;
    uint32_t caller_physical_pc;
    uint16_t completion_pc;
    uint32_t completion_physical_pc;
    uint8_t parameters[8];  // zero page $F8 to $FF at the call
    uint16_t destination;
    uint32_t destination_physical;
    uint64_t bytes;
    uint32_t span_fnv1a;     // the payload's first 32 bytes
    uint32_t payload_fnv1a;  // all 2,048
    uint32_t scsi_generation;
    uint32_t lba;
    uint32_t sector_count;
    uint32_t track02_sector;
    uint32_t flags[3];
    uint32_t zero;
};

// The code that consumes that payload: its 120 bytes as fetched, checked
// against the image, and its five reads of the payload.
struct VeskarV1E009ConsumerBinding {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t track02_sector;
    uint16_t read_logical[5];
    uint32_t read_physical[5];
    uint16_t reader_pc[5];
    uint32_t reader_physical_pc[5];
    uint64_t payload_offset[5];  // in the sector's user data
    uint8_t value[5];
    uint8_t code[120];
    uint32_t code_fnv1a;
    uint32_t code_sector;
    uint64_t code_offset;
    uint32_t continuation_sector;
    uint64_t continuation_offset;
    uint32_t fixed;  // 0xD8062803
    uint32_t first_payload_address;
    uint32_t flags[5];
    uint32_t zero;
};

// The twenty stores that build the next $E009 call's parameters and the
// block transfer that installs them in zero page.
struct VeskarV1E009NextParameters {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint8_t first_values[7];
    uint8_t parameters[8];  // $F8 to $FF of the next call
    uint32_t base_sequence;
    uint16_t transfer_pc;
    uint16_t transfer_source;
    uint16_t transfer_destination;
    uint16_t transfer_length;
    uint32_t flags[3];
    uint32_t zero;
};

// SCSI generation 6: the next call's four sectors, written to VRAM through
// the VDC's data port one byte at a time, and the VRAM snapshot after them.
struct VeskarV1E009VdcPayload {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t scsi_generation;
    uint32_t lba;
    uint32_t sector_count;
    uint32_t track02_sector;
    uint64_t data_bytes;
    uint32_t data_fnv1a;
    uint32_t writer_pc;
    uint32_t writer_physical_pc;
    uint64_t snapshot_vram_words;
    uint16_t first_vram_word;
    uint16_t last_vram_word;
    uint64_t vram_words_written;
    uint32_t written_fnv1a;  // the snapshot's bytes of the words written
    uint32_t vram_fnv1a;     // the whole snapshot
    uint32_t flags[7];       // 1, 1, 0, 1, 1, 1, 1
    uint32_t zero;
};

// SCSI generation 7: the background map written through the VDC and the
// picture it presents.
struct VeskarV1E009VdcPresentation {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t scsi_generation;
    uint64_t vdc_writes;
    uint64_t vram_word_writes;
    uint32_t first_vram_fnv1a;
    uint32_t second_vram_fnv1a;
    uint32_t second_map_fnv1a;  // the second snapshot's first 4,096 bytes
    uint16_t lowest_tile;
    uint16_t highest_tile;
    uint64_t map_cells[2];
    uint64_t distinct_tiles;
    uint64_t pixels;
    uint64_t nonzero_pixels;
    uint32_t colour_index_fnv1a;
    uint32_t palette_fnv1a;
    uint32_t palette_head_fnv1a;  // the first 32 palette bytes
    uint32_t colour_bytes_fnv1a;
    uint32_t code_fnv1a;
    uint32_t code_sector;
    uint64_t code_offset;
    uint64_t code_bytes_compared;
    uint16_t fixed[4];  // carried as given; nothing reads them
    uint32_t code_tail_fnv1a;  // code bytes 480 to 511
    uint32_t flags[8];
    uint32_t zero;
};

// SCSI generation 49: twelve sectors of graphics written to VRAM.
struct VeskarV1Generation49Graphics {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t scsi_generation;
    uint32_t lba;
    uint32_t sector_count;
    uint32_t track02_sector;
    uint64_t data_bytes;
    uint32_t data_fnv1a;
    uint64_t vdc_writes;
    uint64_t replayed_data_bytes;
    uint16_t vram_words[2];  // 0x1000, 0x6FFF as given
    uint32_t flags[5];       // 1, 1, 0, 1, 1
    uint32_t zero;
};

// SCSI generation 51 and the video state of the frame after it: the
// generation's VDC writes counted by the code that made them.
struct VeskarV1Generation51Frame {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t scsi_generation;
    uint64_t vdc_writes;
    uint32_t boundary_sequence;
    uint32_t vram_fnv1a;
    uint32_t palette_fnv1a;
    uint32_t sat_fnv1a;
    // Writes by writer address: 0x466F-0x4693, 0x4934-0x4942, 0x50F1-0x5110
    // and 0x5110 alone (also counted in the third).
    uint64_t writer_classes[4];
    uint32_t flags[3];
    uint32_t zero;
};

// game trace: the game's dispatches and the destination receipt; cd_state:
// the E009 enters and returns with the SCSI commands.
int veskar_v1_raw_loader_trace_bind_game_e009_destination(const char *game_trace, const char *cd_state_trace,
                                                          const uint8_t *track02, uint64_t length,
                                                          const char *track02_md5,
                                                          VeskarV1E009DestinationBinding *out);
int veskar_v1_raw_loader_trace_bind_game_e009_consumer(const VeskarV1E009DestinationBinding *destination,
                                                       const char *consumer_trace, const uint8_t *track02,
                                                       uint64_t length, const char *track02_md5,
                                                       VeskarV1E009ConsumerBinding *out);
int veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(const VeskarV1E009ConsumerBinding *consumer,
                                                              const char *main_ram_loader_trace,
                                                              VeskarV1E009NextParameters *out);
// The VRAM snapshot is the VDC's 32,768 words, low byte first.
int veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(const VeskarV1E009NextParameters *next,
                                                          const char *cd_state_trace,
                                                          const char *generation_vdc_trace, const uint8_t *track02,
                                                          uint64_t length, const uint8_t *vram,
                                                          uint64_t vram_length, const char *track02_md5,
                                                          VeskarV1E009VdcPayload *out);
// The map written between two VRAM snapshots (before and after the
// generation), the picture of its first 30 rows and 32 columns, the code
// that wrote it and the frame's VDC state file and palette (the VCE's 512
// colour words, low bytes first).
int veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
    const VeskarV1E009VdcPayload *payload, const char *generation_vdc_trace, const char *vdc_state,
    const uint8_t *first_vram, uint64_t first_vram_length, const uint8_t *second_vram, uint64_t second_vram_length,
    const uint8_t *palette, uint64_t palette_length, const uint8_t *track02, uint64_t length, const char *track02_md5,
    VeskarV1E009VdcPresentation *out);
int veskar_v1_raw_loader_trace_bind_game_generation49_graphics(const VeskarV1E009VdcPresentation *presentation,
                                                               const char *cd_state_trace,
                                                               const char *generation_vdc_trace,
                                                               const uint8_t *track02, uint64_t length,
                                                               const char *track02_md5,
                                                               VeskarV1Generation49Graphics *out);
// vdc_state: the VDC state file of the frame. The palette snapshot is the
// VCE's 512 colour words, the SAT the VDC's 64 sprite entries of four words,
// low bytes first.
int veskar_v1_raw_loader_trace_bind_game_generation51_frame(const VeskarV1Generation49Graphics *generation49,
                                                            const char *generation_vdc_trace, const char *vdc_state,
                                                            const uint8_t *vram, uint64_t vram_length,
                                                            const uint8_t *palette, uint64_t palette_length,
                                                            const uint8_t *sat, uint64_t sat_length,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *track02_md5, VeskarV1Generation51Frame *out);
