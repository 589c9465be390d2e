// Title E's interface pictures in one manager of 25 slots, each an 8-bit
// indexed picture with its palettes and the digests of its source: the
// TITLE.CG 4-bit atlas, the "PP" pictures (WARNING.BIN and GAMEOVER.BIN
// inside a RES container under "DGT2", LOGOBG.DG2 bare), the STABG.BIN
// tile-mapped background ("STMP") and the 20 PRS3-compressed faces of
// FACE.BIN. Source digests are the standard FNV-1a 64 of the whole file,
// palette digests the standard FNV-1a 32 of the raw colour bytes. Every
// reader takes the disc's bytes as untrusted.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"

enum : uint32_t {
    ZORVA_UI_SLOTS = 25,
    ZORVA_UI_SLOT_TITLE = 0,
    ZORVA_UI_SLOT_WARNING = 1,
    ZORVA_UI_SLOT_GAMEOVER = 2,
    ZORVA_UI_SLOT_FACE0 = 3,
    ZORVA_UI_SLOT_STABG = 23,
    ZORVA_UI_SLOT_LOGOBG = 24,
    ZORVA_UI_FACES = 20,
    ZORVA_UI_FACE_SIDE = 56,
    ZORVA_UI_FACE_PIXELS = 3136,
    ZORVA_UI_TITLE_CG_BYTES = 167968,
    ZORVA_UI_STMP_TILES = 791,
    ZORVA_UI_STMP_TILE_BYTES = 50624,
    ZORVA_UI_STMP_MAX_MAPS = 64,
};

struct ZorvaUiSurface {
    uint8_t *pixels;  // owned
    uint32_t width, height;
    uint16_t palette_base, palette_count;
    uint32_t owned;
    const char *label;  // not owned
    uint8_t reserved[8];
    uint64_t source_digest;
    uint32_t source_length;
    uint16_t palette_a_words[256];
    uint32_t palette_a[256];
    uint32_t palette_a_digest;
    uint32_t palette_a_loaded;
    uint32_t palette_b[256];
    uint32_t palette_b_digest;
    uint32_t palette_b_loaded;
};

struct ZorvaUiManager {
    uint32_t debug;
    ZorvaUiSurface slots[ZORVA_UI_SLOTS];
};

struct ZorvaDgt2PpView {
    const uint8_t *pixels;
    const uint8_t *colour_words;
    uint32_t pixel_count;
    uint32_t width, height;
};

struct ZorvaStmpFramingReceipt {
    uint32_t valid, file_length, header_size, map_section_size, palette_offset, palette_size;
    uint32_t tile_data_offset, tile_data_size, map_count, first_width, first_height, largest_cell,
        valid_again;
};

struct ZorvaStmpDecodeReceipt {
    uint32_t valid, file_length, header_size, map_section_size, palette_offset, palette_size;
    uint32_t tile_data_offset, tile_data_size, map_count;
    uint32_t map_offsets[ZORVA_UI_STMP_MAX_MAPS];
    uint16_t map_widths[ZORVA_UI_STMP_MAX_MAPS];
    uint16_t map_heights[ZORVA_UI_STMP_MAX_MAPS];
    uint32_t map_cells[ZORVA_UI_STMP_MAX_MAPS];
    uint16_t map_largest_tile[ZORVA_UI_STMP_MAX_MAPS];
    uint32_t first_width, first_height, tile_count, largest_tile, mirrored_cells, bit15_cells,
        valid_again;
    uint32_t first_map_start;  // where the first map's head lies in the file
};

struct ZorvaStmpMapResult {
    uint32_t decoded, width, height, mirrored_cells, zero;
};

struct ZorvaUiBpkImport {
    uint32_t loaded, blocked_compressed, blocked_truncated, not_ready;
    uint32_t entry_index, data_start, bytes_loaded, width, height, surface_class;
};

struct ZorvaFaceRecordDescriptor {
    uint32_t found, record_index, record_start, prefix_length, stream_start, stream_bytes,
        payload_start, payload_size, format_word, decoded_size;
};

struct ZorvaFaceLayout {
    uint32_t compact, header_size, record_count, zero, face_width, face_height;
};

struct ZorvaFaceExpandStatus {
    uint32_t status;  // 4 decoded, 3 failed, 0 not a PRS3 stream
    uint32_t input_length;
    uint32_t zero[2];
};

struct ZorvaFaceCorpusReceipt {
    uint32_t valid, record_count, file_length;
    uint64_t source_digest, header_digest, payload_digest;
    uint32_t payload_bytes, decoded_bytes;
    uint32_t zero[2];
};

// The standard digests the pictures carry.
uint64_t zorva_ui_fnv1a64(const uint8_t *bytes, size_t size);
uint32_t zorva_ui_fnv1a32(const uint8_t *bytes, size_t size);
// A colour word (red 0-4, green 5-9, blue 10-14) as 0xAARRGGBB, opaque.
uint32_t zorva_ui_colour(uint16_t word);

void zorva_ui_manager_init(ZorvaUiManager *manager);
void zorva_ui_manager_init_with_debug(ZorvaUiManager *manager, int debug);
void zorva_ui_manager_free(ZorvaUiManager *manager);
int zorva_ui_surface_load(ZorvaUiManager *manager, int slot, const uint8_t *source,
                          int64_t source_bytes, int width, int height, int palette_base,
                          int palette_count, const char *label);
void zorva_ui_surface_free(ZorvaUiManager *manager, int slot);

int zorva_ui_load_title(ZorvaUiManager *manager, const uint8_t *bytes, size_t length);
int zorva_ui_dgt2_pp_view(const uint8_t *bytes, size_t length, ZorvaDgt2PpView *view);
int zorva_ui_res_dgt2_pp_view(const uint8_t *bytes, size_t length, uint32_t id,
                              ZorvaDgt2PpView *view);
int zorva_ui_dgt2_pp_palette_rgba(const ZorvaDgt2PpView *view, uint32_t colours[256]);
int zorva_ui_load_dgt2_pp_surface(ZorvaUiManager *manager, int slot, const ZorvaDgt2PpView *view,
                                  const char *label);
int zorva_ui_load_warning(ZorvaUiManager *manager, const uint8_t *bytes, size_t length);
int zorva_ui_load_gameover(ZorvaUiManager *manager, const uint8_t *bytes, size_t length);
int zorva_ui_load_logobg(ZorvaUiManager *manager, const uint8_t *bytes, size_t length);

int zorva_ui_stabg_stmp_framing_receipt(const uint8_t *bytes, size_t length,
                                        ZorvaStmpFramingReceipt *out);
int zorva_ui_stabg_tkweb_decode_receipt(const uint8_t *bytes, size_t length,
                                        ZorvaStmpDecodeReceipt *out);
int zorva_ui_stabg_decode_first_map(const uint8_t *bytes, size_t length, uint8_t *pixels,
                                    size_t capacity, uint8_t palette[512], ZorvaStmpMapResult *out);
int zorva_ui_load_stabg(ZorvaUiManager *manager, const uint8_t *bytes, size_t length);

int zorva_ui_face_layout_detect(const uint8_t *bytes, size_t length, ZorvaFaceLayout *out);
int zorva_ui_face_compact_record_descriptor(const uint8_t *bytes, size_t length, uint32_t index,
                                            ZorvaFaceRecordDescriptor *out);
int zorva_ui_face_full_entry_count(void);
int zorva_ui_load_face_record(ZorvaUiManager *manager, const uint8_t *record, size_t length,
                              int face, int width, int height);
int zorva_ui_load_faces(void);
int zorva_ui_expand_face_record_48x48(const uint8_t *stream, size_t length, uint8_t *out,
                                      size_t capacity, ZorvaFaceExpandStatus *status);
int zorva_ui_face_prs3_corpus_receipt(const uint8_t *bytes, size_t length,
                                      ZorvaFaceCorpusReceipt *out);

// One face record's digests for a capture: its descriptor, the file's
// source digest and the standard FNV-1a 64 of its 128-byte prefix, its
// 16-byte stream header and its payload.
struct ZorvaFaceCaptureTarget {
    uint32_t valid, enabled;
    ZorvaFaceRecordDescriptor descriptor;
    uint64_t source_digest, prefix_digest, header_digest, payload_digest;
};

// All 20 targets, with their payload sizes and payload digests chained
// into two campaign digests.
struct ZorvaFaceCaptureCampaign {
    uint32_t valid, enabled, targets_valid;
    uint64_t payload_bytes;
    uint64_t size_chain_digest, payload_chain_digest;
    ZorvaFaceCaptureTarget targets[ZORVA_UI_FACES];
};

// A fixed value the campaign's payload-digest chain must differ from (its
// size chain must differ from the FNV start value); our own choice.
inline constexpr uint64_t ZORVA_FACE_CAMPAIGN_EMPTY_CHAIN = 0x5A46414345303230ull;

// Both 1 when valid, 0 otherwise (also when not enabled: record cleared).
int zorva_ui_face_prs3_capture_target(const uint8_t *bytes, size_t length, uint32_t index,
                                      int enable, ZorvaFaceCaptureTarget *out);
int zorva_ui_face_prs3_capture_campaign(const uint8_t *bytes, size_t length, int enable,
                                        ZorvaFaceCaptureCampaign *out);

int zorva_ui_load_bpk_runtime_surface(ZorvaUiManager *manager, int slot, const uint8_t *archive,
                                      size_t length, const ZorvaBpkHandoffRow *row,
                                      int palette_base, int palette_count, const char *label,
                                      ZorvaUiBpkImport *out);
const char *zorva_ui_bpk_import_status_name(int code);

// The manager draws nothing itself: the Parts that show these pictures read
// the slots.
void zorva_ui_blit_surface(ZorvaUiManager *manager, int slot, int x, int y);
void zorva_ui_blit_surface_flip(ZorvaUiManager *manager, int slot, int x, int y);
void zorva_ui_render_title(ZorvaUiManager *manager);
void zorva_ui_render_warning(ZorvaUiManager *manager);
void zorva_ui_render_gameover(ZorvaUiManager *manager);
void zorva_ui_render_stabg(ZorvaUiManager *manager);
void zorva_ui_render_portrait(ZorvaUiManager *manager, int face, int x, int y);
void zorva_ui_surface_remap_pal(ZorvaUiManager *manager, int slot, int offset);
void zorva_ui_surface_darken(ZorvaUiManager *manager, int slot, int amount);
