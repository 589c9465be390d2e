// Structure 1 of a title E level file: every offset read from the file is
// checked with 64-bit sums, so no field can lead a reader past the bytes.
#include "zorva/formats/zorva_dgn.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Byte offsets, within the block header, of the words that locate each slot. The position in this
// array is the slot index, so its order must agree with the ZORVA_DGN_SLOT_ constants.
const uint32_t k_slot_words[ZORVA_DGN_SLOTS] = {0x18, 0x1C, 0x24, 0x2C, 0x30, 0x34};
// Tag k is the first byte of every record in section k of structure 1f; the sizes below run
// parallel to it.
const uint8_t k_1f_tags[ZORVA_DGN_1F_SECTIONS] = {0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
const uint32_t k_1f_sizes[ZORVA_DGN_1F_SECTIONS] = {8, 12, 16, 12, 12, 16};

// The header checks both operations share: the block's file offset and byte
// size, or 0 when the header cannot carry a structure 1.
int header_block(const uint8_t *bytes, size_t size, uint64_t *offset, uint64_t *capacity,
                 uint64_t *byte_size) {
    // Passing means the fixed header fields and the whole block can be read. Callers leave their
    // offset variables uninitialised, so they may use them only after a return of 1.
    if (!bytes || size < ZORVA_DGN_SECTOR) return 0;
    // Both are 16-bit sector numbers: where the block starts and how many sectors it reserves.
    // Start 0 would place the block on top of this very header.
    const uint32_t first = gk_be16(bytes + 0x0C), count = gk_be16(bytes + 0x0E);
    if (first == 0 || count == 0) return 0;
    *offset = (uint64_t)first * ZORVA_DGN_SECTOR;
    *capacity = (uint64_t)count * ZORVA_DGN_SECTOR;
    *byte_size = gk_be32(bytes + 0x10);
    // Tested apart from the capacity, because a reservation smaller than the structure header
    // would otherwise let header reads run past the file.
    if (*offset + ZORVA_DGN_STRUCTURE1_HEADER > size) return 0;
    if (*offset + *capacity > size) return 0;
    // The used length must fit the reserved sectors. Together with the test above, this also puts
    // offset + byte_size inside the file.
    if (*byte_size > *capacity) return 0;
    return 1;
}

}  // namespace

// Bytes 5 to 7 pack two 12-bit numbers. With 0x12, 0x34, 0x56 the relation is 0x12 * 16 + 3 = 291
// and the collision is 4 * 256 + 0x56 = 1110. Neither can exceed 4095, which the 4096-entry tables
// in the geometry pass rely on.
uint32_t zorva_v1_dgn_square_relation_ref(const uint8_t *square) {
    return (uint32_t)square[5] * 16 + (square[6] >> 4);
}

uint32_t zorva_v1_dgn_square_collision_ref(const uint8_t *square) {
    return (uint32_t)(square[6] & 0x0F) * 256 + square[7];
}

// Takes no size, so the layout must come from these same bytes, with its block offset already
// checked. Each rejection leaves the summary zeroed and therefore not valid.
void zorva_v1_dgn_parse_structure1a(ZorvaDgnStructure1a *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout) {
    if (!summary) return;
    std::memset(summary, 0, sizeof *summary);
    if (!bytes || !layout) return;
    const uint8_t *block = bytes + layout->block_file_offset;
    const uint32_t count = gk_be32(block + 0x0C);
    // The stored offset must point directly behind the fixed header; records placed elsewhere are
    // not accepted.
    if (gk_be32(block + 0x10) != ZORVA_DGN_STRUCTURE1_HEADER) return;
    if (count > ZORVA_DGN_MAX_STRUCTURE1A) return;
    // Protects the unsigned subtraction in the next test, which would wrap to a huge room if the
    // grid began inside the header.
    if (layout->grid_offset < ZORVA_DGN_STRUCTURE1_HEADER) return;
    if ((uint64_t)(layout->grid_offset - ZORVA_DGN_STRUCTURE1_HEADER) <
        (uint64_t)count * ZORVA_DGN_STRUCTURE1A_RECORD)
        return;
    // Relative to the block, not to the file.
    summary->offset = ZORVA_DGN_STRUCTURE1_HEADER;
    summary->record_count = count;
    summary->byte_size = count * ZORVA_DGN_STRUCTURE1A_RECORD;
    summary->valid = 1;
}

// Works in two passes: the first places the six sections from their counts, the second checks the
// records. The local copy is published only at the end, so a late failure leaves no partial
// summary.
void zorva_v1_dgn_parse_structure1f(ZorvaDgnStructure1f *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout) {
    if (!summary) return;
    std::memset(summary, 0, sizeof *summary);
    if (!bytes || !layout) return;
    const ZorvaDgnSlot &slot = layout->slots[ZORVA_DGN_SLOT_1F];
    // Sixteen bytes are the fixed part: two header words and six 16-bit section counts.
    if (!slot.present || !slot.valid || slot.size < 16) return;
    const uint8_t *block = bytes + layout->block_file_offset;
    const uint8_t *s = block + slot.value;
    ZorvaDgnStructure1f f{};
    f.slot_offset = slot.value;
    f.slot_size = slot.size;
    f.header_words[0] = gk_be16(s);
    f.header_words[1] = gk_be16(s + 2);
    uint64_t at = 16, total = 0;
    for (uint32_t k = 0; k < ZORVA_DGN_1F_SECTIONS; ++k) {
        const uint32_t count = gk_be16(s + 4 + 2 * k);
        const uint64_t bytes_needed = (uint64_t)count * k_1f_sizes[k];
        // Sections follow each other without gaps. at cannot pass slot.size, because each section
        // is admitted only if it fits, so the subtraction does not wrap.
        if (count > ZORVA_DGN_MAX_1F_RECORDS || bytes_needed > slot.size - at) return;
        total += count;
        // The same limit holds for one section and for all of them together.
        if (total > ZORVA_DGN_MAX_1F_RECORDS) return;
        f.section_counts[k] = count;
        f.section_offsets[k] = (uint32_t)(slot.value + at);
        f.record_sizes[k] = k_1f_sizes[k];
        at += bytes_needed;
    }
    // The records must fill the slot exactly. Counts 2, 1, 0, 0, 0, 0 need 16 + 2 * 8 + 1 * 12 =
    // 44 bytes; a slot of 48 is refused.
    if (at != slot.size) return;
    uint32_t coordinates = 1;
    for (uint32_t k = 0; k < ZORVA_DGN_1F_SECTIONS; ++k) {
        const uint8_t *r = block + f.section_offsets[k];
        for (uint32_t i = 0; i < f.section_counts[k]; ++i, r += k_1f_sizes[k]) {
            // A wrong tag rejects the structure, whereas a coordinate outside the grid only clears
            // coordinate_check. Coordinates are tested in the first three sections alone.
            if (r[0] != k_1f_tags[k]) return;
            if (k < 3 && (r[1] >= ZORVA_DGN_GRID_SIDE || r[2] >= ZORVA_DGN_GRID_SIDE))
                coordinates = 0;
        }
    }
    f.total_records = (uint32_t)total;
    f.coordinate_check = coordinates;
    f.valid = 1;
    *summary = f;
}

namespace {

// One sequence's words in [begin, end) of structure 1g; 0 on the first
// word that breaks the rules.
int check_sequence(const uint8_t *g, uint64_t begin, uint64_t end, uint16_t first_frame,
                   uint32_t *frames, uint32_t *jumps) {
    // A sequence needs at least one whole four-byte word. The two counters are added to, not
    // reset, so the caller must start them at zero.
    if (begin + 4 > end) return 0;
    uint32_t words = 0;
    for (uint64_t at = begin; at + 4 <= end; at += 4) {
        const uint8_t *w = g + at;
        const uint16_t code = gk_be16(w);
        // The first word carries the first frame: neither an end nor a jump.
        if (words == 0 && code != first_frame) return 0;
        // Ends the sequence early; words after it are not examined. Running into the end of the
        // range without this mark is accepted too.
        if (code == 0xFFFF) break;
        if (code == 0xFFFE) {
            if (words == 0) return 0;
            const int32_t d = (int16_t)gk_be16(w + 2);
            // Jumps must go backwards and stay within the sequence. At word index 3 a distance of
            // -3 is allowed and -4 is not; zero or a forward distance is refused.
            if (d >= 0 || (uint32_t)-d > words) return 0;
            ++*jumps;
        } else {
            if (code < ZORVA_DGN_FIRST_FRAME_CODE) return 0;
            ++*frames;
        }
        ++words;
    }
    return 1;
}

}  // namespace

void zorva_v1_dgn_parse_structure1g(ZorvaDgnStructure1g *summary, const uint8_t *bytes,
                                    const ZorvaDgnStructure1Layout *layout) {
    if (!summary) return;
    std::memset(summary, 0, sizeof *summary);
    if (!bytes || !layout) return;
    const ZorvaDgnSlot &slot = layout->slots[ZORVA_DGN_SLOT_1G];
    if (!slot.present || !slot.valid) return;
    // Four bytes hold the descriptor count and the header size.
    if (slot.value > layout->block_byte_size || layout->block_byte_size - slot.value < 4) return;
    // Measured to the end of the block; the slot's own size is not used here.
    const uint64_t length = layout->block_byte_size - slot.value;
    const uint8_t *g = bytes + layout->block_file_offset + slot.value;
    const uint32_t count = gk_be16(g), header = gk_be16(g + 2);
    if (count < 1 || count > ZORVA_DGN_MAX_1G_DESCRIPTORS) return;
    // The header is four bytes plus eight per descriptor, so three descriptors require exactly 28.
    if (header != count * 8 + 4 || header > length) return;
    ZorvaDgnStructure1g s{};
    s.slot_offset = slot.value;
    s.bytes_to_block_end = (uint32_t)length;
    s.descriptor_count = count;
    s.header_size = header;
    // The last descriptor is a terminator marked 0xFF, so count - 1 sequences exist. A count of 1
    // is valid and has none.
    const uint8_t *last = g + 4 + 8 * (count - 1);
    if (last[0] != 0xFF) return;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint8_t *d = g + 4 + 8 * i;
        if (d[0] == 0xFF || d[1] != 0 || gk_be16(d + 2) != 1) return;
        // Start positions count four-byte words from the end of the header.
        const uint64_t begin = header + (uint64_t)gk_be16(d + 6) * 4;
        // d + 14 is the start field of the next descriptor. With header 28 and starts 0 and 5, the
        // first sequence covers bytes 28 to 48. The last real descriptor runs to the block end,
        // since the terminator's field is not consulted.
        const uint64_t end = i + 2 < count ? header + (uint64_t)gk_be16(d + 14) * 4 : length;
        if (begin > end || end > length) return;
        if (!check_sequence(g, begin, end, gk_be16(d + 4), &s.frame_words, &s.jump_words)) return;
        ++s.sequences_checked;
    }
    s.sequences_checked_again = s.sequences_checked;
    s.valid = 1;
    *summary = s;
}

// Returns 0 on success and -1 on failure, with the struct left zeroed. The grid and slot offsets
// must be sound; optional structures that do not parse merely stay not valid.
int zorva_v1_dgn_structure1_layout(ZorvaDgnStructure1Layout *layout, const uint8_t *bytes,
                                   size_t size) {
    if (!layout) return -1;
    std::memset(layout, 0, sizeof *layout);
    uint64_t offset, capacity, byte_size;
    if (!header_block(bytes, size, &offset, &capacity, &byte_size)) return -1;
    const uint8_t *block = bytes + offset;
    const uint32_t grid = gk_be32(block + 0x14);
    // The 64-bit sum shows that the whole grid fits, which is why the 32-bit grid_end below cannot
    // wrap.
    if ((grid & 0x80000000u) || grid > byte_size ||
        grid + (uint64_t)ZORVA_DGN_GRID_BYTES > byte_size)
        return -1;
    ZorvaDgnStructure1Layout l{};
    l.block_file_offset = (uint32_t)offset;
    l.block_byte_size = (uint32_t)byte_size;
    l.grid_offset = grid;
    l.grid_end = l.grid_end_again = grid + ZORVA_DGN_GRID_BYTES;
    l.bytes_after_grid = (uint32_t)(byte_size - l.grid_end);
    for (uint32_t k = 0; k < ZORVA_DGN_SLOTS; ++k) {
        ZorvaDgnSlot &s = l.slots[k];
        s.header_word_offset = k_slot_words[k];
        s.value = gk_be32(block + k_slot_words[k]);
        s.present = s.value != 0;
        // Zero means the slot is absent. A present slot must start between the grid end and the
        // block end, and one that does not rejects the whole layout.
        if (s.present && (s.value < l.grid_end || s.value > byte_size)) return -1;
        s.valid = s.present;
    }
    // A second pass is needed because a slot's size depends on the offsets of all the others.
    for (uint32_t k = 0; k < ZORVA_DGN_SLOTS; ++k) {
        ZorvaDgnSlot &s = l.slots[k];
        if (!s.present) continue;
        uint32_t next = (uint32_t)byte_size;
        for (const ZorvaDgnSlot &o : l.slots) {
            // A slot extends to the nearest higher offset, whatever the header order, or to the
            // block end. Slots at 9000 and 9128 in a 10000-byte block get 128 and 872. Equal
            // offsets get equal sizes, as the comparison is strict.
            if (o.value > s.value && o.value < next) next = o.value;
        }
        s.size = next - s.value;
    }

    const ZorvaDgnSlot &c = l.slots[ZORVA_DGN_SLOT_1C];
    // The first byte must repeat the length in four-byte words: 40 bytes require 10, and leave
    // nine entries after the first. The cast keeps eight bits, so 1024 bytes, 256 words, are
    // compared as 0.
    if (c.valid && c.size >= 1 && c.size % 4 == 0 && block[c.value] == (uint8_t)(c.size / 4)) {
        l.structure1c = {c.value, c.size, 4, c.size / 4, c.size / 4 - 1, 1};
    }
    const ZorvaDgnSlot &z = l.slots[ZORVA_DGN_SLOT_ZERO];
    if (z.valid && z.size == 128) {
        uint32_t zero = 1;
        for (uint32_t i = 0; i < 128; ++i) zero &= block[z.value + i] == 0;
        l.zero_block = {z.value, 128, zero};
    }
    const ZorvaDgnSlot &r = l.slots[ZORVA_DGN_SLOT_ROWS];
    if (r.valid && r.size >= 1 && r.size % 16 == 0) {
        ZorvaDgnRelationRows &rows = l.relation_rows;
        rows.offset = r.value;
        rows.size = r.size;
        rows.row_width = 16;
        rows.row_count = r.size / 16;
        rows.rows_minus_one = rows.row_count - 1;
        rows.valid = 1;
        // -1 means no flagged row, because row 0 can itself be flagged.
        rows.first_flagged_row = rows.last_flagged_row = -1;
        const uint8_t *t = block + r.value;
        for (uint32_t col = 0; col < 16; ++col) {
            bool seen[256] = {};
            uint32_t distinct = 0;
            for (uint32_t i = 0; i < rows.row_count; ++i) {
                const uint8_t v = t[16 * i + col];
                if (!seen[v]) seen[v] = true, ++distinct;
            }
            rows.distinct_per_column[col] = distinct;
        }
        // With a single row there is nothing to check, and index_check_passed stays 0.
        if (rows.row_count >= 2) {
            uint32_t passed = 1;
            // The last row is left out. In every other row the low six bits of byte 3 must equal
            // the row number and bit 6 must be clear; bit 7 is the flag. Row 5 may hold 0x05 or
            // 0x85, but not 0x45. Six bits also mean that a row numbered 64 cannot pass.
            for (uint32_t i = 0; i + 1 < rows.row_count; ++i) {
                const uint8_t b = t[16 * i + 3];
                if ((b & 0x3F) != i || (b & 0x40)) passed = 0;
                if (b & 0x80) {
                    ++rows.flagged_rows;
                    if (rows.first_flagged_row < 0) rows.first_flagged_row = (int32_t)i;
                    rows.last_flagged_row = (int32_t)i;
                }
            }
            rows.index_check_passed = passed;
        }
        l.index_check_passed = rows.index_check_passed;
    }
    // These parsers read the block position, grid offset and slot sizes from l, so they must run
    // after the slot passes.
    zorva_v1_dgn_parse_structure1a(&l.structure1a, bytes, &l);
    zorva_v1_dgn_parse_structure1f(&l.structure1f, bytes, &l);
    zorva_v1_dgn_parse_structure1g(&l.structure1g, bytes, &l);
    l.valid = 1;
    *layout = l;
    return 0;
}

int zorva_v1_dgn_geometry_info(ZorvaDgnGeometryInfo *info, const uint8_t *bytes, size_t size) {
    if (!info) return -1;
    std::memset(info, 0, sizeof *info);
    uint64_t offset, capacity, byte_size;
    if (!header_block(bytes, size, &offset, &capacity, &byte_size)) return -1;
    const uint8_t *block = bytes + offset;
    const uint32_t grid = gk_be32(block + 0x14);
    // The header's two side bytes must match the grid size this code is built for.
    if (block[2] != ZORVA_DGN_GRID_SIDE || block[3] != ZORVA_DGN_GRID_SIDE) return -1;
    if (grid > capacity || grid + (uint64_t)ZORVA_DGN_GRID_BYTES > byte_size) return -1;
    if (offset + byte_size > size) return -1;
    ZorvaDgnStructure1Layout l;
    // Success here does not imply that the optional parts exist; their valid flags decide what is
    // copied below.
    if (zorva_v1_dgn_structure1_layout(&l, bytes, size) != 0) return -1;

    ZorvaDgnGeometryInfo g{};
    g.structure1_file_offset = (uint32_t)offset;
    g.capacity = (uint32_t)capacity;
    g.byte_size = (uint32_t)byte_size;
    // Block-relative positions become file positions by adding the block offset.
    g.grid_file_offset = (uint32_t)(offset + grid);
    g.grid_size = ZORVA_DGN_GRID_BYTES;
    g.grid_end_file_offset = g.grid_file_offset + ZORVA_DGN_GRID_BYTES;
    g.bytes_after_grid = l.bytes_after_grid;
    if (l.structure1c.valid) {
        g.structure1c_file_offset = (uint32_t)(offset + l.structure1c.offset);
        g.structure1c_size = l.structure1c.size;
        g.word_count = l.structure1c.word_count;
        g.entry_count = l.structure1c.entry_count;
    }
    g.zero_block_valid = l.zero_block.valid;
    g.zero_block_size = l.zero_block.size;
    g.index_check_passed = g.index_check_passed_again = l.index_check_passed;
    g.row_count = l.relation_rows.row_count;
    g.rows_minus_one = l.relation_rows.rows_minus_one;
    g.row_table_valid = l.relation_rows.valid;
    g.flagged_rows = l.relation_rows.flagged_rows;
    // A table that did not parse holds 0 here, which would look like row 0, so it is reported as
    // -1.
    g.first_flagged_row = l.relation_rows.valid ? l.relation_rows.first_flagged_row : -1;
    g.last_flagged_row = l.relation_rows.valid ? l.relation_rows.last_flagged_row : -1;

    // On the stack, not in static thread storage, which every thread of the
    // process would reserve.
    bool collision_seen[4096], relation_seen[4096];
    std::memset(collision_seen, 0, sizeof collision_seen);
    std::memset(relation_seen, 0, sizeof relation_seen);
    const uint8_t *squares = block + grid;
    for (uint32_t i = 0; i < ZORVA_DGN_GRID_SIDE * ZORVA_DGN_GRID_SIDE; ++i) {
        const uint8_t *sq = squares + 8 * i;
        const uint32_t collision = zorva_v1_dgn_square_collision_ref(sq);
        // 0 and 4095 are not counted as references; the relation test below follows the same rule.
        if (collision != 0 && collision != 4095) {
            ++g.squares_with_collision_ref;
            if (!collision_seen[collision])
                collision_seen[collision] = true, ++g.distinct_collision_refs;
            if (collision > g.largest_collision_ref) g.largest_collision_ref = collision;
        }
        const uint32_t relation = zorva_v1_dgn_square_relation_ref(sq);
        if (relation != 0 && relation != 4095) {
            ++g.squares_with_relation_ref;
            if (!relation_seen[relation])
                relation_seen[relation] = true, ++g.distinct_relation_refs;
            if (relation > g.largest_relation_ref) g.largest_relation_ref = relation;
            // The last row is not a legal target: with 10 rows, references 1 to 8 pass and 9 is
            // out of range. If the index check failed, every counted reference is out of range.
            if (!l.index_check_passed || relation >= l.relation_rows.rows_minus_one) {
                // Keeps the first one met in grid order, not the smallest.
                if (g.out_of_range_relation_refs == 0) g.first_out_of_range_relation_ref = relation;
                ++g.out_of_range_relation_refs;
            }
        }
    }
    // Without a structure 1c word_count is 0, so this is false even for a grid with no collision
    // references, and grid_ready is then false too.
    g.collision_refs_inside_1c = g.largest_collision_ref < g.word_count;
    g.relation_refs_in_range = g.out_of_range_relation_refs == 0 && l.index_check_passed;
    g.squares_with_relation_ref_again = g.squares_with_relation_ref;
    g.structure1f_valid = l.structure1f.valid;
    g.structure1f_coordinate_check = l.structure1f.coordinate_check;
    g.structure1f_total = l.structure1f.total_records;
    for (uint32_t k = 0; k < ZORVA_DGN_1F_SECTIONS; ++k)
        g.structure1f_section_counts[k] = l.structure1f.section_counts[k];
    g.structure1g_slot_present = l.slots[ZORVA_DGN_SLOT_1G].present;
    g.structure1g_valid = l.structure1g.valid;
    g.structure1g_sequences = l.structure1g.sequences_checked;
    g.structure1g_sequences_again = l.structure1g.sequences_checked_again;
    g.grid_ready =
        g.collision_refs_inside_1c && l.index_check_passed && g.out_of_range_relation_refs == 0;
    g.valid = 1;
    *info = g;
    return 0;
}
