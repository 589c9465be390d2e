// Title C's save-slot files: a 42-byte header (format byte 1, a reserved 0,
// a 1-35 character printable name with its terminator, a 4-byte tag that
// must not read EF BE AD DE) and a payload. A save root is a folder, a
// virtual path or a zip archive (its "data" folder); slots 0-9, the last
// session and one shared backup each have their file names.
//
// Readers take the player's files: a file that breaks any header rule is
// passed over. Writers put the new file in a temporary file first, so a
// failed write leaves the old target and backup as they were.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_SLOT_HEADER_BYTES = 42;
inline constexpr int TK2_SLOT_NAME_MAX = 35;

int tk2_v1_save_slot_count(void);
int tk2_v1_save_slot_valid(int slot);
// The header rules on the first 42 bytes; 1 valid.
int tk2_wmsave_header_valid(const uint8_t *bytes, size_t size);

// 1 with the first existing candidate's path; 0 with the path emptied when
// none can be read (or untouched for a null root or path).
int tk2_wmsave_root_variant_path(const char *root, int last_session, int slot, int backup, char *path,
                                 size_t path_size);
int tk2_wmsave_basename_matches_variant(const char *name);
// 0 with min(size - 42, capacity) payload bytes copied and counted; -1
// (count 0) when the file is no valid slot file.
int tk2_wmsave_read_valid_payload_prefix(const char *path, uint8_t *dst, size_t capacity, size_t *result);
// 0 with the payload of the slot file, its backup or the shared backup,
// the first valid one; -1 bad arguments, -2 none valid.
int tk2_sl_load(const char *root, int slot, uint8_t *dst, size_t capacity, size_t *out_len);
int tk2_sl_load_last_session(const char *root, uint8_t *dst, size_t capacity, size_t *out_len);
// 0 unreadable, 1 readable but invalid, 2 valid (payload length stored).
int tk2_wmsave_probe_path(const char *path, size_t *payload_len);
int tk2_v1_save_has_valid_slot(const char *root, int slot);
int tk2_v1_save_has_valid_last_session(const char *root);

// 0 written; -1 bad arguments, -2 the file cannot be created, -3 a short
// write (target and backup unchanged). The old target becomes the shared
// backup "WMSave.bak" and lends the new file its header tag.
int tk2_sl_save(const char *root, int slot, const char *name, const uint8_t *data, size_t len);
int tk2_sl_save_last_session(const char *root, const char *name, const uint8_t *data, size_t len);
void tk2_sl_build_source_header(uint8_t header[TK2_SLOT_HEADER_BYTES], const char *name, const char *old_path);
int tk2_sl_delete(const char *root, int slot);

struct Tk2SaveSlotEntry {
    uint8_t occupied;  // bit 0
    char name[34];
};
struct Tk2SaveSlotTable {
    Tk2SaveSlotEntry slots[10];
    uint8_t count;
    char root[256];
    uint8_t initialised;
};
void tk2_sl_init(Tk2SaveSlotTable *table, const char *root);
int tk2_sl_scan_slots(Tk2SaveSlotTable *table);
int tk2_sl_slot_occupied(const Tk2SaveSlotTable *table, int slot);
const char *tk2_sl_slot_name(const Tk2SaveSlotTable *table, int slot);

// 2 a slot file, 1 a title A marker ("TK"/"KT" then 0, "V1" or "1V"), 0
// otherwise; the bytes hold at least 42.
int tk2_v1_save_detect_game_version(const uint8_t *bytes);
// 0 native, 1 title A, 2 unknown.
int tk2_pc_save_detect_type(const uint8_t *bytes, size_t size);
int tk2_v1_save_version_diagnostics(const uint8_t *bytes, size_t size);
// A static text rebuilt on every call.
const char *tk2_pc_save_interoperability_report(const uint8_t *bytes, size_t size);
const char *tk2_v1_save_source_evidence(void);
const char *tk2_v1_save_phase7_source_evidence(void);
