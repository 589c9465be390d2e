// Title C's graphics data file ("GRAPHICS.DAT", the GDAT format): the loader
// that turns the caller's in-memory image of the file into entry tables and
// a typed index, the lookups by key (category, index, type, sub) and by raw
// entry number, the enumeration cursor and the structure receipts.
//
// The loader never reads or copies the file: results point into the
// caller's bytes, which must outlive the loader. Keys are valid with
// category 0-240 and index, type and sub 0-255; the first record in file
// order with a key answers every lookup of that key.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_GDAT_CATEGORY_LIMIT = 241;
inline constexpr int TK2_GDAT_TYPE_WORD = 11;
inline constexpr int TK2_GDAT_TYPE_OFFSET = 12;

// Field letters in the order of the loader's per-letter tables.
enum Tk2GdatField { TK2_GDAT_T, TK2_GDAT_I, TK2_GDAT_D, TK2_GDAT_S, TK2_GDAT_P, TK2_GDAT_F,
                    TK2_GDAT_G, TK2_GDAT_FIELDS };

struct Tk2GdatTypedRecord {
    uint8_t category, index, type, sub;
    uint8_t f_byte, g_byte;
    uint16_t data_word;
};

struct Tk2GdatLoader {
    const uint8_t *data;
    uint64_t size;
    uint32_t category_limit;
    uint32_t ready;
    uint32_t big_endian;
    uint16_t version;
    uint16_t entry_count;
    uint32_t *entry_offsets;
    uint32_t *entry_sizes;
    Tk2GdatTypedRecord *records;
    uint16_t record_count;
    uint16_t category_counts[TK2_GDAT_CATEGORY_LIMIT];
    uint8_t field_present[TK2_GDAT_FIELDS];
    uint8_t field_width[TK2_GDAT_FIELDS];
    uint16_t record_length;
    // Built at init: a hash table from each key to its first record in file
    // order, key_slots entries (a power of two).
    uint64_t *key_index;
    uint32_t key_slots;
};

struct Tk2GdatEntryDescriptor {
    uint8_t found;
    uint8_t has_data;
    uint8_t category, index, type, sub;
    uint16_t data_word;
    uint16_t entry_number;
    uint32_t offset;
    uint32_t size;
    uint32_t check;
};

struct Tk2GdatCursor {
    uint16_t position;
    int32_t min_category, max_category;
    int32_t index_wanted, type_wanted, sub_wanted;  // negative: any
};

// Checks shared by the graphics-data receipts: FNV-1a over bytes, and the
// same steps over whole values; a final 0 or 1 reads 1.
uint32_t tk2_gdat_byte_check(const uint8_t *bytes, size_t n, uint32_t start = 2166136261u);
uint32_t tk2_gdat_fold(const uint32_t *values, size_t n);
uint32_t tk2_gdat_file_receipt_hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// 0 when accepted, -1 otherwise (the loader is left zeroed).
int tk2_v1_asset_loader_init(Tk2GdatLoader *loader, const uint8_t *bytes, uint64_t size);
void tk2_v1_asset_loader_free(Tk2GdatLoader *loader);
// The size bands again from the stored bytes; big-endian version 5 needs
// 2 MiB here although init takes it from 1 MiB.
int tk2_v1_asset_loader_verify(const Tk2GdatLoader *loader);
int tk2_v1_asset_loader_validate_typed_graph(const Tk2GdatLoader *loader);

const uint8_t *tk2_v1_asset_load(const Tk2GdatLoader *loader, int category, int index, int sub);
const uint8_t *tk2_v1_asset_load_sized(const Tk2GdatLoader *loader, int category, int index,
                                       int sub, uint64_t *out_size);
const uint8_t *tk2_v1_asset_load_typed_sized(const Tk2GdatLoader *loader, int category,
                                             int index, int type, int sub, uint64_t *out_size);
const uint8_t *tk2_v1_asset_load_text_sized(const Tk2GdatLoader *loader, int category, int index,
                                            int sub, uint64_t *out_size);
int tk2_v1_query_gdat_entry(const Tk2GdatLoader *loader, int category, int index, int type,
                            int sub, Tk2GdatEntryDescriptor *out);
int tk2_v1_query_gdat_entry_if_loadable(const Tk2GdatLoader *loader, int category, int index,
                                        int type, int sub, Tk2GdatEntryDescriptor *out);
int tk2_v1_query_gdat_entry_data_length(const Tk2GdatLoader *loader, int category, int index,
                                        int type, int sub, uint64_t *out_size);
const uint8_t *tk2_v1_query_gdat_entry_data_ptr(const Tk2GdatLoader *loader, int category,
                                                int index, int type, int sub,
                                                uint64_t *out_size);
int tk2_v1_query_gdat_entry_data_index(const Tk2GdatLoader *loader, int category, int index,
                                       int type, int sub, uint16_t *out_word);
int tk2_v1_query_gdat_entry_value(const Tk2GdatLoader *loader, int record_number, int field,
                                  int32_t *out_value);

const uint8_t *tk2_v1_load_gdat_raw_data(const Tk2GdatLoader *loader, int entry,
                                         uint64_t *out_size);
int tk2_gdat_raw_bounds(const Tk2GdatLoader *loader, int entry, uint32_t *out_offset,
                        uint64_t *out_size);
int tk2_v1_query_gdat_raw_data_file_pos(const Tk2GdatLoader *loader, int entry,
                                        uint32_t *out_offset);
int tk2_v1_query_gdat_raw_data_length(const Tk2GdatLoader *loader, int entry,
                                      uint32_t *out_size);

struct Tk2GdatEntryCopyReceipt {
    Tk2GdatEntryDescriptor descriptor;
    uint8_t copied;
    uint32_t check;
};
int tk2_v1_load_gdat_entry_data_to(const Tk2GdatLoader *loader, int category, int index,
                                   int type, int sub, uint8_t *destination, uint64_t capacity,
                                   Tk2GdatEntryCopyReceipt *out);

struct Tk2GdatDirectReceipt {
    uint8_t found;
    uint8_t category, index, type, sub;
    uint16_t entry_number, data_word;
    uint32_t size;
    uint32_t data_check;
    uint32_t summary_check;
};
const uint8_t *tk2_v1_direct_query_gdat_entry_data_buff_receipt(
    const Tk2GdatLoader *loader, int category, int index, int type, int sub, uint64_t *out_size,
    Tk2GdatDirectReceipt *out);

// Clamps the cursor's category range (written back), then finds the next
// matching record; 1 with the descriptor of that record's key.
int tk2_v1_query_next_gdat_entry(const Tk2GdatLoader *loader, Tk2GdatCursor *cursor,
                                 Tk2GdatEntryDescriptor *out);
int tk2_v1_asset_category_entry_count(const Tk2GdatLoader *loader, int category);
const char *tk2_v1_asset_gdat2_field_name(uint32_t field_id);
const char *tk2_v1_asset_loader_source_evidence();

struct Tk2GdatStructureReceipt {
    uint8_t found;
    uint16_t version;
    uint8_t file_short, file_short_again;
    uint8_t overlay_table_present;
    uint8_t flag_bit5, flag_bit6;
    uint16_t record_count, entry_count;
    uint32_t overlay_pairs;
    uint16_t global_flags;
    uint32_t flag_limit;  // 31 when flags bit 6 is set, else 1000
    uint32_t entry0_size;
    uint64_t file_size;
    uint64_t furthest_end;
    uint32_t largest_entry;
    uint32_t check;
};
int tk2_v1_read_graphics_structure_receipt(const Tk2GdatLoader *loader,
                                           Tk2GdatStructureReceipt *out);

// Entry 0's layout read again from the bytes: marker, counts and, per
// letter T, I, D, S, P, F, G, whether it is declared, its width and offset.
struct Tk2GdatIndexReceipt {
    uint8_t found;
    uint8_t index_big_endian;
    uint16_t field_count, record_length, record_count;
    uint32_t entry0_size;
    uint8_t present[TK2_GDAT_FIELDS];
    uint8_t width[TK2_GDAT_FIELDS];
    uint16_t offset[TK2_GDAT_FIELDS];
    uint32_t check;  // byte check of the whole of entry 0
};
int tk2_v1_load_ent1_receipt(const Tk2GdatLoader *loader, Tk2GdatIndexReceipt *out);

struct Tk2GdatEntriesReceipt {
    uint8_t found;
    uint16_t record_count;
    uint32_t with_data, inline_records, missing;
    uint64_t total_bytes, total_with_headers;
    uint32_t check;
};
int tk2_v1_load_gdat_entries_receipt(const Tk2GdatLoader *loader, Tk2GdatEntriesReceipt *out);

struct Tk2GdatMaxRawLengthReceipt {
    uint8_t found;
    uint8_t type, sub;
    uint32_t records;
    uint32_t largest;
    uint32_t check;
};
int tk2_v1_r_2d07d_max_raw_length_receipt(const Tk2GdatLoader *loader, int type, int sub,
                                          Tk2GdatMaxRawLengthReceipt *out);

// Title C's own open count of the graphics file, on a caller-held state.
struct Tk2GraphicsFileState {
    uint32_t open_count;
    uint16_t handle;
    uint16_t value;
    uint32_t window_base;
    uint8_t in_memory;
    uint8_t needs_value;
};
struct Tk2GraphicsOpenReceipt {
    uint8_t ok, first_open, value_stored;
    uint8_t error[4];
    uint16_t code;
    uint32_t previous_count, new_count;
    uint16_t handle, value;
    uint32_t check;
};
int tk2_v1_graphics_data_open_receipt(Tk2GraphicsFileState *state, uint32_t source,
                                      uint16_t handle, int value_allowed, uint16_t value,
                                      Tk2GraphicsOpenReceipt *out);
struct Tk2GraphicsCloseReceipt {
    uint8_t ok, now_closed, release_value, error;
    uint32_t old_count, new_count;
    uint16_t handle, value;
    uint32_t check;
};
int tk2_v1_graphics_data_close_receipt(Tk2GraphicsFileState *state, Tk2GraphicsCloseReceipt *out);
struct Tk2GraphicsReadReceipt {
    uint8_t before_base, from_base, both;
    uint16_t handle, value;
    uint32_t position, length;
    uint32_t before_length, from_length, offset_from_base;
    uint32_t check;
};
int tk2_v1_graphics_data_read_receipt(const Tk2GraphicsFileState *state, uint32_t position,
                                      uint32_t length, Tk2GraphicsReadReceipt *out);
