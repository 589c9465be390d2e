/*
 * Turns a world's squares into stream bits. squares() goes map by map, column by column, and hands
 * record chains to list(), which calls record(); record() calls list() or itself for what a record
 * carries. Held missiles queue a value in continuation_values, and squares() writes the queue
 * after the last square. It does not clear the queue, so a second pass needs a fresh writer.
 */
#include "support/tk2_save_stream_writer.h"

#include "tk2/data/tk2_v1_save_masks.h"

namespace gktest {

namespace {

// Chain walks stop at 0xFFFE and at 0xFFFF alike.
constexpr uint16_t kEnd = 0xFFFE;

void bits_of(uint32_t value, int count, std::vector<bool> &out) {
    // Highest bit first: 5 in 4 bits is 0101.
    for (int b = count - 1; b >= 0; --b) out.push_back((value >> b & 1) != 0);
}

// Bytes past the end of value count as 0, so the number of bits depends on the mask alone.
void masked(const std::vector<uint8_t> &value, const uint8_t *mask, size_t length, std::vector<bool> &out) {
    for (size_t i = 0; i < length; ++i)
        for (int bit = 7; bit >= 0; --bit)
            if (mask[i] >> bit & 1) out.push_back(i < value.size() && (value[i] >> bit & 1) != 0);
}

bool nine_bit_actuator(int type) {
    for (int t : {27, 29, 39, 44, 45, 48, 50, 65})
        if (type == t) return true;
    return false;
}

}  // namespace

std::vector<uint8_t> tk2_record_bytes(Tk2DungeonWriter &w, uint16_t link) {
    std::vector<uint8_t> b;
    // Low byte first, so bytes 2-3 hold word 1 and byte 4 the low half of word 2.
    for (uint16_t word : w.record_words(link)) {
        b.push_back((uint8_t)word);
        b.push_back((uint8_t)(word >> 8));
    }
    return b;
}

void Tk2SaveStreamWriter::record(Tk2DungeonWriter &w, uint16_t link, bool with_cell, bool in_creature,
                                 std::vector<bool> &out) {
    // A link holds the cell in bits 14-15 and the database in bits 10-13: 0x9403 is cell 2,
    // database 5.
    const int db = (link >> 10) & 15;
    const std::vector<uint8_t> bytes = tk2_record_bytes(w, link);
    const size_t size = tk2_v1_save_record_sizes()[db];
    out.push_back(true);
    bits_of((uint32_t)db, 4, out);
    if (with_cell && db != 4) bits_of((uint32_t)(link >> 14), 2, out);
    const uint8_t *mask = tk2_v1_save_record_mask_for_type(db);
    if (db == 4) {
        // The type goes ahead of the masked bytes because it decides their mask.
        bits_of(bytes[4] & 0x7F, 7, out);
        if (ai_spec(bytes[4] & 0x7F)) mask = tk2_v1_save_record_mask_creature_ai_spec();
    } else if (db == 9) {
        const int kind = bytes[4] >> 1 & 3;
        bits_of((uint32_t)kind, 2, out);
        if (kind == 1) mask = tk2_v1_save_record_mask_container_map();
    } else if (db == 14 && in_creature) {
        mask = tk2_v1_save_record_mask_type_0e_nested();
    }
    masked(bytes, mask, size, out);
    const uint16_t child = (uint16_t)(bytes[2] | bytes[3] << 8);
    if (db == 4) {
        // What a creature carries is written with in_creature set, and containers pass it on to
        // their contents.
        list(w, child, false, true, out);
    } else if (db == 14 && in_creature) {
        // A held missile's word 1 comes back with the continuations.
        continuation_values.push_back(child);
    } else if (db == 14) {
        // The end link has to be tested first, as 0xFFFE also matches 0xFF80. A child of 0xFF85
        // becomes 1, 1111 and 0000101.
        if (child == kEnd) {
            out.push_back(false);
        } else if ((child & 0xFF80) == 0xFF80) {
            out.push_back(true);
            bits_of(15, 4, out);
            bits_of(child & 0x7F, 7, out);
        } else {
            record(w, child, false, false, out);
        }
    } else if (db == 9 && (bytes[4] >> 1 & 3) == 1) {
        out.push_back(false);
    } else if (db == 9) {
        list(w, child, false, in_creature, out);
    } else if (db == 15) {
        out.push_back(false);
    }
}

void Tk2SaveStreamWriter::list(Tk2DungeonWriter &w, uint16_t head, bool with_cell, bool in_creature,
                               std::vector<bool> &out) {
    // Word 0 is the next link; an empty chain leaves just the 0 bit.
    for (uint16_t at = head; at < kEnd; at = w.record_words(at)[0]) record(w, at, with_cell, in_creature, out);
    out.push_back(false);
}

std::vector<bool> Tk2SaveStreamWriter::squares(Tk2DungeonWriter &w) {
    std::vector<bool> out;
    for (int m = 0; m < w.map_count(); ++m)
        for (int x = 0; x < w.map(m).width; ++x)
            for (int y = 0; y < w.map(m).height; ++y) {
                const uint8_t tile = w.square(m, x, y);
                const int type = tile >> 5;
                // Tile bits kept by square type: 0x85 is type 4 and gives its low three bits, 101.
                int mask = type == 2 ? 0x08 : type == 4 ? 0x07 : type == 6 ? 0x04 : 0;
                bool skip = false;
                if (type == 5) {
                    int target = 0;
                    if (teleporter(m, x, y, &target))
                        skip = target < m;
                    else
                        mask = 0x08;
                }
                for (int bit = 7; bit >= 0; --bit)
                    if (mask >> bit & 1) out.push_back((tile >> bit & 1) != 0);
                if (skip || !w.marked(m, x, y)) continue;
                std::vector<uint16_t> kept;
                for (uint16_t at = w.root(m, x, y); at < kEnd; at = w.record_words(at)[0])
                    if (((at >> 10) & 15) < 4) kept.push_back(at);
                // One record of databases 0-3 puts the square in the short form: those records'
                // masked bits in chain order, without database number or end bit.
                if (kept.empty()) {
                    list(w, w.root(m, x, y), true, false, out);
                    continue;
                }
                for (uint16_t at : kept) {
                    const int db = (at >> 10) & 15;
                    const std::vector<uint8_t> bytes = tk2_record_bytes(w, at);
                    if (db == 3 && nine_bit_actuator(bytes[2] & 0x7F)) {
                        // Word 1 above the 7-bit type, split 8 and 1: 0x829B is type 27 and gives
                        // 0x05, then 1.
                        const uint16_t word1 = (uint16_t)(bytes[2] | bytes[3] << 8);
                        bits_of((uint32_t)(word1 >> 7) & 0xFF, 8, out);
                        bits_of((uint32_t)(word1 >> 15), 1, out);
                    }
                    if (const uint8_t *mk = tk2_v1_save_record_mask_for_type(db))
                        masked(bytes, mk, tk2_v1_save_record_sizes()[db], out);
                }
            }
    // Ten bits a value: the low byte, then bits 8 and 9.
    for (uint16_t v : continuation_values) {
        // 0xFFFE becomes 0xFE, then 3; bits 10-15 are not stored.
        bits_of(v & 0xFF, 8, out);
        bits_of((uint32_t)(v >> 8) & 3, 2, out);
    }
    return out;
}

}  // namespace gktest
