// A title E level file (LEV%02d.DGN): the structure-1 layout every reader
// of the file takes first (slots, collision table, zero block, relation
// rows, placed objects, animation sequences) and the square grid's summary.
// Pure readers of the bytes handed in; numbers in the file are big-endian.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_DGN_SECTOR = 2048,
    ZORVA_DGN_GRID_SIDE = 64,
    ZORVA_DGN_GRID_BYTES = 32768,
    ZORVA_DGN_STRUCTURE1_HEADER = 56,
    ZORVA_DGN_STRUCTURE1A_RECORD = 24,
    ZORVA_DGN_MAX_STRUCTURE1A = 4096,
    ZORVA_DGN_SLOTS = 6,
    ZORVA_DGN_1F_SECTIONS = 6,
    ZORVA_DGN_MAX_1F_RECORDS = 4096,
    ZORVA_DGN_MAX_1G_DESCRIPTORS = 256,
    ZORVA_DGN_FIRST_FRAME_CODE = 332,
};

struct ZorvaDgnSlot {
    uint32_t header_word_offset, value, size, present, valid;
};

struct ZorvaDgnStructure1c {
    uint32_t offset, size, entry_width, word_count, entry_count, valid;
};

struct ZorvaDgnZeroBlock {
    uint32_t offset, size, valid;
};

struct ZorvaDgnRelationRows {
    uint32_t offset, size, row_width, row_count, rows_minus_one, valid, index_check_passed,
        flagged_rows;
    int32_t first_flagged_row, last_flagged_row;
    uint32_t distinct_per_column[16];
};

struct ZorvaDgnStructure1a {
    uint32_t offset, record_count, byte_size, valid;
};

struct ZorvaDgnStructure1f {
    uint32_t slot_offset, slot_size, valid;
    uint16_t header_words[2];
    uint32_t section_counts[ZORVA_DGN_1F_SECTIONS];
    uint32_t section_offsets[ZORVA_DGN_1F_SECTIONS];  // block-relative
    uint32_t record_sizes[ZORVA_DGN_1F_SECTIONS];
    uint32_t total_records, coordinate_check;
};

struct ZorvaDgnStructure1g {
    uint32_t slot_offset, bytes_to_block_end, descriptor_count, sequences_checked, header_size,
        sequences_checked_again, frame_words, jump_words, valid;
};

struct ZorvaDgnStructure1Layout {
    uint32_t block_file_offset, block_byte_size, grid_offset, grid_end, grid_end_again,
        bytes_after_grid;
    // In slot order: 0x18, 0x1C, 0x24, 0x2C, 0x30, 0x34.
    ZorvaDgnSlot slots[ZORVA_DGN_SLOTS];
    ZorvaDgnStructure1c structure1c;
    ZorvaDgnZeroBlock zero_block;
    ZorvaDgnRelationRows relation_rows;
    uint32_t index_check_passed;
    ZorvaDgnStructure1a structure1a;
    ZorvaDgnStructure1f structure1f;
    ZorvaDgnStructure1g structure1g;
    uint32_t valid;
};

// Indexes into ZorvaDgnStructure1Layout::slots.
enum : uint32_t {
    ZORVA_DGN_SLOT_1C = 0,
    ZORVA_DGN_SLOT_1G = 1,
    ZORVA_DGN_SLOT_ZERO = 2,
    ZORVA_DGN_SLOT_UNPARSED = 3,
    ZORVA_DGN_SLOT_ROWS = 4,
    ZORVA_DGN_SLOT_1F = 5,
};

struct ZorvaDgnGeometryInfo {
    uint32_t valid, structure1_file_offset, capacity, byte_size, grid_file_offset, grid_size,
        grid_end_file_offset, bytes_after_grid;
    uint32_t structure1c_file_offset, structure1c_size, word_count, entry_count,
        collision_refs_inside_1c;
    uint32_t zero_block_valid, zero_block_size;
    uint32_t index_check_passed, row_count, rows_minus_one, row_table_valid,
        index_check_passed_again, flagged_rows;
    int32_t first_flagged_row, last_flagged_row;
    uint32_t squares_with_collision_ref, distinct_collision_refs, largest_collision_ref;
    uint32_t squares_with_relation_ref, distinct_relation_refs, largest_relation_ref;
    uint32_t relation_refs_in_range, out_of_range_relation_refs, first_out_of_range_relation_ref,
        reserved, squares_with_relation_ref_again;
    uint32_t structure1f_valid, structure1f_coordinate_check, structure1f_total;
    uint32_t structure1f_section_counts[ZORVA_DGN_1F_SECTIONS];
    uint32_t structure1g_slot_present, structure1g_valid, structure1g_sequences,
        structure1g_sequences_again;
    uint32_t grid_ready;
};

// 0 when structure 1 is usable, -1 otherwise (the record is then zeroed).
int zorva_v1_dgn_structure1_layout(ZorvaDgnStructure1Layout *layout, const uint8_t *bytes,
                                   size_t size);
// Each fills its summary inside a layout whose block offset, byte size,
// grid offset and slots are set; an unusable section leaves it zeroed.
void zorva_v1_dgn_parse_structure1a(ZorvaDgnStructure1a *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout);
void zorva_v1_dgn_parse_structure1f(ZorvaDgnStructure1f *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout);
void zorva_v1_dgn_parse_structure1g(ZorvaDgnStructure1g *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout);
// 0, or -1 when the header, the block or the layout is unusable.
int zorva_v1_dgn_geometry_info(ZorvaDgnGeometryInfo *info, const uint8_t *bytes, size_t size);

// A square's twelve-bit references (0 and 4,095 mean none).
uint32_t zorva_v1_dgn_square_relation_ref(const uint8_t *square);
uint32_t zorva_v1_dgn_square_collision_ref(const uint8_t *square);
