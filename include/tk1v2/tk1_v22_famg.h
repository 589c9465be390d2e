// Title A's finished-art gate: a modern art pack only replaces the original
// pictures when every one of its seven art slots is in the manifest, comes
// from the original graphics by the expected route and points at a PNG of
// the size the manifest gives. Also the material receipt gate (a real
// screenshot kept in the pack's "receipts" folder) and the PNG and BMP
// header checks. Nothing is cached: every query re-reads the manifest and
// the picture headers. Main thread only (one shared entry buffer).
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1v2/v22_famg_common.h"  // slot classes and gate states

enum : int32_t {
    TK1_V22_FAMG_SLOT_COUNT = 7,
    TK1_V22_FAMG_ENTRY_BUFFER_SIZE = 16384,
};

// One slot object as read from the manifest.
struct Tk1V22SlotEntry {
    char id[64];
    char generator[64];
    char source_file[256];
    char frame_hash[128];
    char material_gate[64];
    int32_t width;  // a negative number reads as 0
    int32_t height;
    int32_t has_id;
    int32_t has_generator;
    int32_t has_source_file;
    int32_t has_frame_hash;
    int32_t has_material_gate;
    int32_t has_width;
    int32_t has_height;
};

struct Tk1V22SlotInfo {
    int32_t slot;
    char id[64];
    char category[32];
    char generator[64];
    char source_file[256];
    char resolved_path[1024];
    int32_t width;  // 0 unless present
    int32_t height;
    int32_t file_exists;
    int32_t png_header_matches;
    int32_t png_width;
    int32_t png_height;
    int32_t slot_class;
};

struct Tk1V22ReceiptInfo {
    char receipt_id[64];
    char generator[32];
    char source_file[256];
    char resolved_path[1024];
    char frame_hash[128];
    char material_gate[32];
    int32_t width;
    int32_t height;
    int32_t file_exists;
    int32_t bmp_header_matches;
    int32_t bmp_width;
    int32_t bmp_height;
    int32_t receipt_gate;
};

// The gate's manifest path, from a game's data path through the modern
// asset folder of "tk1". 1 when set; otherwise the path is left empty.
int tk1_v22_famg_set_manifest_path(const char *data_path);
const char *tk1_v22_famg_get_manifest_path(void);

// Shape check of a manifest (NULL or "" for the gate's own): -1 when the
// path is empty, the file does not open or does not start with "{" (after
// white space); 0 when the first slot is missing or incomplete; 1 when it
// has id, generator, source file and positive width and height.
int tk1_v22_famg_validate_manifest(const char *path);
// Reads the first object whose "id" equals the slot id from the manifest
// (NULL or "" for the gate's own; at most 1 MiB). 1 when found.
int tk1_v22_famg_find_slot_in_manifest(const char *path, const char *slot_id,
                                       Tk1V22SlotEntry *entry);
// <folder of the gate's manifest, or ".">/<category>/<source file> into
// out (when it fits); 1 when that file opens.
int tk1_v22_famg_resolve_source_file(const char *category, const char *source_file, char *out,
                                     size_t size);

int32_t tk1_v22_famg_classify_slot(int32_t slot);
// 1 when the manifest was read (the record is filled as far as it could be).
int tk1_v22_famg_get_slot_info(int32_t slot, Tk1V22SlotInfo *info);
// Number of REAL slots; *present_out (optional) gets the slots not MISSING.
int32_t tk1_v22_famg_real_count(int32_t *present_out);
// Sums the slots up into a gate state and sets the installed flag.
int32_t tk1_v22_famg_gate(void);
int tk1_v22_famg_is_finished_real(void);
int tk1_v22_famg_is_synthetic_or_partial(void);
int tk1_v22_famg_uses_placeholder(int32_t slot);

const char *tk1_v22_famg_slot_name(int32_t slot);         // "UNKNOWN" out of range
const char *tk1_v22_famg_slot_category(int32_t slot);     // "" out of range
const char *tk1_v22_famg_slot_manifest_id(int32_t slot);  // "UNKNOWN" out of range
const char *tk1_v22_famg_class_name(int32_t slot_class);  // "INVALID" out of range
const char *tk1_v22_famg_gate_name(int32_t state);        // "INVALID" out of range

void tk1_v22_famg_set_installed(int installed);
int tk1_v22_famg_get_installed(void);

// A string value of the slot object last read into the entry buffer. 1 when
// it is not empty.
int tk1_v22_famg_extract_string(const char *key, char *out, size_t size);

// PNG: signature, a 13-byte "IHDR" chunk, width and height 1-32768. BMP:
// "BM", width 1-32768, height non-zero and at most 32768 either way (a
// top-down picture matches by its absolute height). The outputs get the
// picture's size (0 when the header is not one); the answer is whether it
// equals width x height.
int tk1_v22_famg_png_header_matches(const char *path, int32_t width, int32_t height,
                                    int32_t *width_out, int32_t *height_out);
int tk1_v22_famg_bmp_header_matches(const char *path, int32_t width, int32_t height,
                                    int32_t *width_out, int32_t *height_out);

// The material receipt: the manifest object
// "tk1_v22_real_screenshot_material_receipt_01".
const char *tk1_v22_famg_receipt_manifest_id(void);
int32_t tk1_v22_famg_receipt_gate(void);
const char *tk1_v22_famg_receipt_gate_name(int32_t state);
int tk1_v22_famg_get_receipt_info(Tk1V22ReceiptInfo *info);
int tk1_v22_famg_has_finished_real_receipt(void);
int tk1_v22_famg_has_synthetic_receipt(void);

const char *tk1_v22_famg_source_evidence(void);
