/*
 * Identifies a program file by size and digest, copies fixed byte ranges of it into a metadata
 * record, and derives creature palettes from that record. Reading picks the version and passes it
 * to the table parser, which copies every range into a scratch record, checks value limits and
 * hands the record over if all hold. Words stay in file byte order inside the record, so code that
 * uses them goes through word_value or gk_le16. The palette function needs a record filled this
 * way and returns words in host order.
 */
#include "shared/formats/tk1_iigs_metadata.h"

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/core/gk_bytes.h"

namespace {

// Copies the inclusive file range [first, last] into a field of exactly that
// many bytes. A range the file does not hold leaves the field zero.
template <typename Field>
bool copy_range(Field &field, const uint8_t *bytes, size_t size, size_t first, size_t last) {
    // Both ends are included: palettes at 57615 to 57902 is 288 bytes, which is 9 palettes of 16
    // words.
    size_t length = last - first + 1;
    if (sizeof field != length) return false;  // a wrong table would fail every file
    // A file too short for the range still returns true. It is left to check_tables to reject the
    // zeros where zero is not a legal value.
    if (last < size) std::memcpy(&field, bytes + first, length);
    return true;
}

// A word as the program stored it (little-endian), whatever the host order.
uint16_t word_value(const uint16_t &stored) {
    uint8_t b[2];
    std::memcpy(b, &stored, 2);
    return gk_le16(b);
}

bool bytes_at_most(const uint8_t *p, size_t n, uint8_t limit) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] > limit) return false;
    }
    return true;
}

bool colour_words_ok(const uint16_t *words, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (word_value(words[i]) > 0x0FFF) return false;
    }
    return true;
}

bool in_range(unsigned v, unsigned low, unsigned high) { return v >= low && v <= high; }

// A box inside the 224x136 dungeon view with its two sizes.
bool view_frames_ok(const uint8_t (*frames)[6], size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *f = frames[i];
        // Bytes 0-1 are the x limits and 2-3 the y limits, both inclusive, so equal limits still
        // make a box one pixel wide or high.
        if (!(f[0] <= f[1] && f[1] < 224 && f[2] <= f[3] && f[3] <= 135 && in_range(f[4], 1, 112) &&
              in_range(f[5], 1, 136))) {
            return false;
        }
    }
    return true;
}

// Both values are zero or neither is: (0, 0) and (112, 136) pass, (0, 5) fails.
bool optional_pair_ok(uint8_t a, uint8_t b) {
    return a <= 112 && b <= 136 && ((a == 0) == (b == 0));
}

bool appearance_ok(const uint8_t *r) {
    if (gk_le16(r) > 86) return false;
    if (!in_range(r[4], 1, 112) || !in_range(r[5], 1, 136)) return false;
    if (!optional_pair_ok(r[6], r[7]) || !optional_pair_ok(r[8], r[9])) return false;
    if (r[10] > 47) return false;
    // Two set numbers share this byte, each from 0 to 13. The 223 limit, 0xDF, holds the high
    // nibble to 13, and the two tests on the low nibble do the same there: 0xDD passes, 0x0E and
    // 0xE0 fail.
    uint8_t sets = r[11];
    return sets <= 223 && (sets & 0x0F) != 14 && (sets & 0x0F) != 15;
}

// Every range is tried even after a mismatch, and one field of the wrong size makes the whole copy
// fail. The offsets are inclusive positions in the program file, so a changed field type must
// still match its range.
bool copy_tables(const uint8_t *b, size_t size, Tk1IigsMetadata *m) {
    bool ok = true;
    ok &= copy_range(m->palettes, b, size, 57615, 57902);
    ok &= copy_range(m->screen_boxes, b, size, 57323, 57458);
    ok &= copy_range(m->word_table_a, b, size, 58021, 58296);
    ok &= copy_range(m->word_table_b, b, size, 46961, 47416);
    ok &= copy_range(m->icon_sheet_starts, b, size, 57947, 57960);
    ok &= copy_range(m->word_table_c, b, size, 58313, 58388);
    ok &= copy_range(m->byte_table_d, b, size, 45068, 45083);
    ok &= copy_range(m->identity_colour_map, b, size, 57459, 57474);
    ok &= copy_range(m->graphic_numbers, b, size, 57475, 57614);
    ok &= copy_range(m->placement_records, b, size, 53809, 54318);
    ok &= copy_range(m->byte_table_e, b, size, 54503, 54802);
    ok &= copy_range(m->colour_maps_1_2, b, size, 54427, 54458);
    ok &= copy_range(m->view_frames_1, b, size, 52927, 53550);
    ok &= copy_range(m->view_frames_2, b, size, 53551, 53712);
    ok &= copy_range(m->view_frames_3, b, size, 53713, 53784);
    ok &= copy_range(m->view_frames_4, b, size, 53785, 53808);
    ok &= copy_range(m->colour_maps_3_6, b, size, 52840, 52903);
    ok &= copy_range(m->bounded_bytes_1, b, size, 52758, 52817);
    ok &= copy_range(m->bounded_bytes_2, b, size, 52818, 52826);
    ok &= copy_range(m->bounded_bytes_3, b, size, 52827, 52838);
    ok &= copy_range(m->bounded_bytes_4, b, size, 52732, 52743);
    ok &= copy_range(m->bounded_bytes_5, b, size, 52744, 52752);
    ok &= copy_range(m->byte_table_f, b, size, 52912, 52926);
    // The two pairs are stored in reverse: element 1 comes before element 0 in the file.
    ok &= copy_range(m->paired_words[0], b, size, 52908, 52911);
    ok &= copy_range(m->paired_words[1], b, size, 52904, 52907);
    ok &= copy_range(m->creature_appearances, b, size, 54803, 55126);
    ok &= copy_range(m->record_table_g, b, size, 54319, 54402);
    ok &= copy_range(m->replacement_colour_sets, b, size, 55127, 55308);
    ok &= copy_range(m->colour_maps_7_8, b, size, 55309, 55340);
    ok &= copy_range(m->word_table_h, b, size, 55341, 55388);
    ok &= copy_range(m->byte_table_i, b, size, 55389, 55718);
    ok &= copy_range(m->byte_table_j, b, size, 54403, 54410);
    ok &= copy_range(m->colour_map_9, b, size, 54411, 54426);
    ok &= copy_range(m->byte_table_k, b, size, 54459, 54502);
    ok &= copy_range(m->word_table_l, b, size, 55719, 55982);
    ok &= copy_range(m->creature_records, b, size, 45084, 45785);
    ok &= copy_range(m->byte_table_m, b, size, 45786, 45796);
    return ok;
}

// A set is 14 bytes: six colour words, one for each of the six palettes built below, then two
// colour map values from 0 to 15.
bool replacement_set_ok(const uint8_t *set) {
    for (int w = 0; w < 6; ++w) {
        if (gk_le16(set + 2 * w) > 0x0FFF) return false;
    }
    return set[12] <= 15 && set[13] <= 15;
}

bool check_tables(const Tk1IigsMetadata *m) {
    if (!colour_words_ok(&m->palettes[0][0], 9 * 16)) return false;
    for (const auto &box : m->screen_boxes) {
        // The file order is x1, x2, y1, y2, not corner by corner. Limits are inclusive on a
        // 320x200 screen.
        uint16_t x1 = word_value(box[0]), x2 = word_value(box[1]), y1 = word_value(box[2]), y2 = word_value(box[3]);
        if (!(x1 <= x2 && x2 <= 319 && y1 <= y2 && y2 <= 199)) return false;
    }
    // Each entry must equal its own index. A zeroed field fails at index 1, so a file too short to
    // hold this table is refused here.
    for (int i = 0; i < 16; ++i) {
        if (m->identity_colour_map[i] != i) return false;
    }
    for (const uint16_t &g : m->graphic_numbers) {
        if (word_value(g) > 574) return false;
    }
    for (const auto &r : m->placement_records) {
        if (!(r[0] <= 85 && in_range(r[2], 1, 112) && in_range(r[3], 1, 136) && r[5] <= 2)) return false;
    }
    if (!bytes_at_most(&m->colour_maps_1_2[0][0], sizeof m->colour_maps_1_2, 15)) return false;
    if (!view_frames_ok(m->view_frames_1, 104) || !view_frames_ok(m->view_frames_2, 27) ||
        !view_frames_ok(m->view_frames_3, 12) || !view_frames_ok(m->view_frames_4, 4)) {
        return false;
    }
    if (!bytes_at_most(&m->colour_maps_3_6[0][0], sizeof m->colour_maps_3_6, 15)) return false;
    if (!bytes_at_most(m->bounded_bytes_1, sizeof m->bounded_bytes_1, 7) ||
        !bytes_at_most(m->bounded_bytes_2, sizeof m->bounded_bytes_2, 2) ||
        !bytes_at_most(m->bounded_bytes_3, sizeof m->bounded_bytes_3, 3) ||
        !bytes_at_most(m->bounded_bytes_4, sizeof m->bounded_bytes_4, 4) ||
        !bytes_at_most(m->bounded_bytes_5, sizeof m->bounded_bytes_5, 5)) {
        return false;
    }
    for (const auto &r : m->creature_appearances) {
        if (!appearance_ok(r)) return false;
    }
    for (const auto &r : m->record_table_g) {
        // The mask lets through bits 0, 1, 4 and 8 of the word: 0x0101 passes, 0x0004 fails.
        if (!(r[0] <= 31 && in_range(r[2], 1, 112) && in_range(r[3], 1, 136) && (gk_le16(r + 4) & ~0x0113u) == 0)) {
            return false;
        }
    }
    for (const auto &set : m->replacement_colour_sets) {
        if (!replacement_set_ok(set)) return false;
    }
    if (!bytes_at_most(&m->colour_maps_7_8[0][0], sizeof m->colour_maps_7_8, 15) ||
        !bytes_at_most(m->colour_map_9, sizeof m->colour_map_9, 15)) {
        return false;
    }
    // The nonzero tests on bytes 6 and 7 also reject records left zero by a short file.
    for (const auto &r : m->creature_records) {
        if (!(r[0] <= 26 && r[1] <= 34 && r[6] != 0 && r[7] != 0)) return false;
    }
    return true;
}

}  // namespace

// Takes the version on trust from the caller and stores it without comparing it with the bytes. On
// failure the caller's record is all zero.
int tk1_iigs_metadata_parse_tables(const uint8_t *program_bytes, size_t size, uint32_t version_code,
                                   Tk1IigsMetadata *record) {
    if (!record) return 0;
    std::memset(record, 0, sizeof *record);
    if (!program_bytes) return 0;
    // Built aside, so that the caller never sees a partly checked record.
    Tk1IigsMetadata work;
    std::memset(&work, 0, sizeof work);
    work.version_code = version_code;
    if (!copy_tables(program_bytes, size, &work) || !check_tables(&work)) return 0;
    std::memcpy(record, &work, sizeof work);
    return 1;
}

int tk1_v1_iigs_metadata_read(const uint8_t *program_bytes, size_t size, Tk1IigsMetadata *record) {
    if (!record) return 0;
    std::memset(record, 0, sizeof *record);
    if (!program_bytes) return 0;
    // The two programs' digests come from the catalogue, so that tests can
    // name programs of their own.
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    // Size and digest must both match one program, so a changed file is refused before any table
    // is copied.
    uint32_t version = 0;
    if (size == TK1_IIGS_PROGRAM_SIZE_21 &&
        asset_memory_matches_md5(program_bytes, size, digests->tk1_iigs_program_21_md5)) {
        version = 21;
    } else if (size == TK1_IIGS_PROGRAM_SIZE_20 &&
               asset_memory_matches_md5(program_bytes, size, digests->tk1_iigs_program_20_md5)) {
        version = 20;
    } else {
        return 0;
    }
    return tk1_iigs_metadata_parse_tables(program_bytes, size, version, record);
}

// Builds six palettes and two colour maps for up to 15 creature types. With a count of 0 the type
// list may be null and the default sets are used. On failure the output stays zero.
int tk1_v1_iigs_metadata_creature_palette(const Tk1IigsMetadata *metadata, const uint8_t *creature_types,
                                          uint32_t count, Tk1IigsCreaturePalette *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!metadata || count > 15 || (!creature_types && count > 0)) return 0;
    // This also turns away the zeroed record that a failed read leaves behind.
    if (metadata->version_code != 20 && metadata->version_code != 21) return 0;
    // Zero-based defaults, kept when no creature names a set for that slot.
    uint32_t slot1 = 8, slot2 = 12;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = creature_types[i];
        if (type >= TK1_IIGS_CREATURE_TYPES) return 0;
        uint8_t sets = metadata->creature_appearances[type][11];
        uint32_t low = sets & 0x0F, high = sets >> 4;
        // The nibbles count from 1, and 0 leaves the slot as it is. The value 0x52 selects set 1
        // for the first slot and set 4 for the second. Later creatures override earlier ones, so
        // the order of the list matters.
        if (low != 0) {
            if (low - 1 >= TK1_IIGS_REPLACEMENT_SETS) return 0;
            slot1 = low - 1;
        }
        if (high != 0) {
            if (high - 1 >= TK1_IIGS_REPLACEMENT_SETS) return 0;
            slot2 = high - 1;
        }
    }
    const uint8_t *set1 = metadata->replacement_colour_sets[slot1];
    const uint8_t *set2 = metadata->replacement_colour_sets[slot2];
    if (!replacement_set_ok(set1) || !replacement_set_ok(set2)) return 0;
    Tk1IigsCreaturePalette work;
    for (int p = 0; p < 6; ++p) {
        for (int w = 0; w < 16; ++w) {
            // The output's six palettes come from stored palettes 3 to 8; the first three are not
            // used here.
            uint16_t value = word_value(metadata->palettes[p + 3][w]);
            if (value > 0x0FFF) return 0;
            work.palettes[p][w] = value;
        }
        // Entries 9 and 10 are the replaceable colours. Word p of each set belongs to palette p,
        // so these writes must follow the loop that copies all 16 entries.
        work.palettes[p][9] = gk_le16(set1 + 2 * p);
        work.palettes[p][10] = gk_le16(set2 + 2 * p);
    }
    for (int i = 0; i < 16; ++i) {
        work.colour_maps[0][i] = metadata->colour_maps_7_8[0][i];
        work.colour_maps[1][i] = metadata->colour_maps_7_8[1][i];
        if (work.colour_maps[0][i] > 15 || work.colour_maps[1][i] > 15) return 0;
    }
    // The order is crossed: map 0 takes byte 13 of each set and map 1 takes byte 12. Both bytes
    // were limited to 15 by replacement_set_ok above.
    work.colour_maps[0][9] = set1[13];
    work.colour_maps[0][10] = set2[13];
    work.colour_maps[1][9] = set1[12];
    work.colour_maps[1][10] = set2[12];
    std::memcpy(out, &work, sizeof work);
    return 1;
}
