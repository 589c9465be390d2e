/*
 * Reads LZX archives held in memory: joins one from six parts, lists its entries and unpacks a
 * single entry on request. Parsing records offsets into the caller's bytes and keeps no pointer to
 * them, so extraction must be given the same bytes again. Extraction finds the run of entries that
 * share one packed stream, decodes the whole run and cuts out the wanted entry after a CRC check.
 * The decoder works block by block, and each block's code lengths are sent as changes to the
 * previous block's.
 */
#include "shared/media/containers/tk2_amiga_lzx.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t k_header = 31;
// A full binary tree for the 768 main symbols has 768 leaves and 767 inner nodes, 1535 in all, so
// it fits. An incomplete code set can need more nodes and then fails.
constexpr int k_max_nodes = 1536;

// Position and length slots share one table: base and extra bits.
constexpr uint32_t k_base[32] = {0,    1,    2,    3,    4,    6,     8,     12,    16,    24,   32,
                                 48,   64,   96,   128,  192,  256,   384,   512,   768,   1024, 1536,
                                 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152};
// Slot 20 has base 1024 and 9 extra bits, so it covers 1024 to 1535, and slot 21 goes on from
// 1536.
constexpr uint8_t k_extra[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

using BitReader = Tk2LzxBitReader;

// Bits come from big-endian 16-bit words, lowest bit first: bytes 0x12 0x34 form 0x1234, and two
// 4-bit reads give 4, then 3. A count of 0 succeeds with 0, which slots without extra bits rely
// on.
bool read_bits(BitReader &r, int count, uint32_t *value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        const uint64_t word = r.position / 16;
        if (word * 2 + 1 >= r.size) return false;
        const uint32_t w = (uint32_t)(r.bytes[word * 2] << 8 | r.bytes[word * 2 + 1]);
        *value |= ((w >> (r.position % 16)) & 1u) << i;
        ++r.position;
    }
    return true;
}

using Tree = Tk2LzxTree;
static_assert(sizeof(Tree::symbol) / sizeof(Tree::symbol[0]) == k_max_nodes);

// Canonical codes from code lengths, inserted bit by bit from the most
// significant; an over-full set fails, an incomplete one is taken.
bool build_tree(Tree &t, const uint8_t *lengths, int symbols, int max_length) {
    uint32_t count[17] = {};
    for (int s = 0; s < symbols; ++s) {
        if (lengths[s] > max_length) return false;
        if (lengths[s]) ++count[lengths[s]];
    }
    uint32_t next[17] = {};
    for (int l = 1; l <= max_length; ++l) {
        // The first code of a length is the code after the last one of the length before, with a 0
        // appended. Lengths 1, 2, 2 give next[1] = 0 and next[2] = (0 + 1) * 2 = 2, so the codes
        // are 0, 10 and 11.
        next[l] = (next[l - 1] + (l > 1 ? count[l - 1] : 0)) * 2;
        if (next[l] + count[l] > (1u << l)) return false;
    }
    t.nodes = 1;
    t.child[0][0] = t.child[0][1] = -1;
    // -1 marks a node that is not a leaf. The root stays that way, since a code has at least one
    // bit.
    t.symbol[0] = -1;
    bool any = false;
    for (int s = 0; s < symbols; ++s) {
        const int l = lengths[s];
        if (!l) continue;
        const uint32_t code = next[l]++;
        int node = 0;
        for (int i = l - 1; i >= 0; --i) {
            if (t.symbol[node] != -1) return false;
            const int b = (int)((code >> i) & 1u);
            if (t.child[node][b] == -1) {
                if (t.nodes >= k_max_nodes) return false;
                const int fresh = t.nodes++;
                t.child[fresh][0] = t.child[fresh][1] = -1;
                t.symbol[fresh] = -1;
                t.child[node][b] = (int16_t)fresh;
            }
            node = t.child[node][b];
        }
        if (t.symbol[node] != -1 || t.child[node][0] != -1 || t.child[node][1] != -1) return false;
        t.symbol[node] = (int16_t)s;
        any = true;
    }
    return any;
}

// Walks down one bit at a time until a node carries a symbol. A missing child means the bits match
// no code, which an incomplete set makes possible.
bool decode_symbol(const Tree &t, BitReader &r, int *symbol) {
    int node = 0;
    for (int bits = 0; t.symbol[node] == -1; ++bits) {
        uint32_t b = 0;
        if (bits >= 16 || !read_bits(r, 1, &b) || t.child[node][b] == -1) return false;
        node = t.child[node][b];
    }
    *symbol = t.symbol[node];
    return true;
}

// Code lengths sent as changes to the previous block's, through a pre-tree
// of 20 symbols; the runs are one shorter among the match lengths.
bool read_delta_lengths(BitReader &r, Tree &pre, uint8_t *lengths, int count, int adjust) {
    uint8_t pre_lengths[20];
    for (uint8_t &l : pre_lengths) {
        uint32_t v = 0;
        if (!read_bits(r, 4, &v)) return false;
        l = (uint8_t)v;
    }
    if (!build_tree(pre, pre_lengths, 20, 15)) return false;
    for (int i = 0; i < count;) {
        int s = 0;
        uint32_t v = 0;
        if (!decode_symbol(pre, r, &s)) return false;
        if (s <= 16) {
            // Subtracts modulo 17, so lengths stay within 0 to 16: an old 5 with symbol 3 gives 2,
            // an old 2 with symbol 5 gives 14.
            lengths[i] = (uint8_t)((lengths[i] + 17 - s) % 17);
            ++i;
            continue;
        }
        int run = 0;
        uint8_t value = 0;
        if (s == 17) {
            if (!read_bits(r, 4, &v)) return false;
            run = (int)v + 4 - adjust;
        } else if (s == 18) {
            if (!read_bits(r, 5, &v)) return false;
            run = (int)v + 20 - adjust;
        } else {
            // Symbol 19 gives 4 or 5 lengths (3 or 4 with adjust 1) one shared value. It is
            // derived from the old length at i, so it must be worked out before the run overwrites
            // that.
            int t = 0;
            if (!read_bits(r, 1, &v) || !decode_symbol(pre, r, &t) || t > 16) return false;
            run = (int)v + 4 - adjust;
            value = (uint8_t)((lengths[i] + 17 - t) % 17);
        }
        if (run > count - i) return false;
        for (int k = 0; k < run; ++k) lengths[i++] = value;
    }
    return true;
}

// main_lengths has to survive from block to block because the next block's lengths are differences
// from it. The trees carry nothing over.
struct Decoder {
    Tree pre, aligned, main;
    uint8_t main_lengths[768];
};

}  // namespace

int lzx_huffman_build(Tk2LzxTree *tree, const uint8_t *lengths, int symbols, int max_length) {
    if (!tree || !lengths || symbols < 0 || max_length < 1 || max_length > 16) return 0;
    return build_tree(*tree, lengths, symbols, max_length) ? 1 : 0;
}

// lengths is input as well as output: it must hold the previous lengths, or zeros at the start,
// and may be partly changed after a failure.
int lzx_read_delta_lengths(Tk2LzxBitReader *reader, uint8_t *lengths, int count, int adjust) {
    if (!reader || !lengths || count < 0 || (adjust != 0 && adjust != 1)) return 0;
    std::unique_ptr<Tree> pre(new (std::nothrow) Tree);
    return pre && read_delta_lengths(*reader, *pre, lengths, count, adjust) ? 1 : 0;
}

// Fills exactly dest_size bytes or returns 0, in which case dest may be partly written. Packed
// bytes left over after the last output byte are not looked at.
int lzx_decode_stream(const uint8_t *packed, size_t packed_size, uint8_t *dest, size_t dest_size) {
    if (!packed || !dest) return 0;
    std::unique_ptr<Decoder> d(new (std::nothrow) Decoder);
    if (!d) return 0;
    std::memset(d->main_lengths, 0, sizeof d->main_lengths);
    BitReader r{packed, packed_size, 0};
    // The last distance lives across blocks, so a block can open with a match that repeats a
    // distance from the one before.
    uint32_t last_distance = 1, type = 0;
    size_t pos = 0, block_end = 0;
    while (pos < dest_size) {
        if (pos == block_end) {
            uint32_t high = 0, middle = 0, low = 0;
            if (!read_bits(r, 3, &type) || (type != 2 && type != 3)) return 0;
            if (type == 3) {
                uint8_t aligned[8];
                for (uint8_t &l : aligned) {
                    uint32_t v = 0;
                    if (!read_bits(r, 3, &v)) return 0;
                    l = (uint8_t)v;
                }
                if (!build_tree(d->aligned, aligned, 8, 7)) return 0;
            }
            if (!read_bits(r, 8, &high) || !read_bits(r, 8, &middle) || !read_bits(r, 8, &low)) return 0;
            const uint32_t length = high << 16 | middle << 8 | low;
            // The length counts output bytes. With zero, a literal would step past block_end and
            // the equality test above would not hit again; the upper limit keeps writes inside
            // dest.
            if (length == 0 || length > dest_size - pos) return 0;
            if (!read_delta_lengths(r, d->pre, d->main_lengths, 256, 0) ||
                !read_delta_lengths(r, d->pre, d->main_lengths + 256, 512, 1) ||
                !build_tree(d->main, d->main_lengths, 768, 16)) {
                return 0;
            }
            block_end = pos + length;
        }
        int symbol = 0;
        if (!decode_symbol(d->main, r, &symbol)) return 0;
        if (symbol < 256) {
            dest[pos++] = (uint8_t)symbol;
            continue;
        }
        // Symbol 500 is 256 + 7 * 32 + 20: length slot 7 gives 15 to 18 bytes (base 12, plus 3,
        // plus 2 extra bits), position slot 20 a distance from 1024 to 1535. Position slot 0
        // repeats the last distance.
        const int length_slot = (symbol - 256) / 32, position_slot = (symbol - 256) % 32;
        uint32_t distance = last_distance, v = 0;
        if (position_slot > 0) {
            // From slot 8 on there are at least 3 extra bits, and the aligned tree supplies the
            // lowest three. Slot 10 with v = 1 and a = 5 gives 32 + 8 + 5 = 45.
            if (type == 3 && position_slot >= 8) {
                int a = 0;
                if (!read_bits(r, k_extra[position_slot] - 3, &v) || !decode_symbol(d->aligned, r, &a)) return 0;
                distance = k_base[position_slot] + v * 8 + (uint32_t)a;
            } else {
                if (!read_bits(r, k_extra[position_slot], &v)) return 0;
                distance = k_base[position_slot] + v;
            }
            last_distance = distance;
        }
        uint32_t length = k_base[length_slot] + 3;
        if (length_slot >= 4) {
            if (!read_bits(r, k_extra[length_slot], &v)) return 0;
            length += v;
        }
        // A match may neither reach back before the start of dest nor run over the end of its
        // block, so pos meets block_end exactly.
        if (distance == 0 || distance > 65536 || distance > pos || length > block_end - pos) return 0;
        // Byte by byte: an overlapping copy repeats what it just wrote.
        for (uint32_t k = 0; k < length; ++k, ++pos) dest[pos] = dest[pos - distance];
    }
    return 1;
}

void tk2_v1_amiga_lzx_free(void *buffer) { std::free(buffer); }

int tk2_v1_amiga_lzx_join_parts(const Tk2AmigaLzxParts *parts, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!parts || !out || !out_size) return 0;
    size_t total = 0;
    for (int i = 0; i < 6; ++i) {
        if (!parts->bytes[i] || parts->sizes[i] == 0 || parts->sizes[i] > TK2_LZX_MAX_BYTES - total) return 0;
        total += parts->sizes[i];
    }
    if (total <= 9) return 0;
    uint8_t *joined = static_cast<uint8_t *>(std::malloc(total));
    if (!joined) return 0;
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        std::memcpy(joined + at, parts->bytes[i], parts->sizes[i]);
        at += parts->sizes[i];
    }
    // Comparing 4 bytes includes the zero that ends the literal, so the fourth byte must be 0.
    if (std::memcmp(joined, "LZX", 4) != 0) {
        std::free(joined);
        return 0;
    }
    *out = joined;
    *out_size = total;
    return 1;
}

// All or nothing: the archive becomes valid only when an entry's data ends exactly at size.
// Otherwise the struct is cleared again, so no partial listing is left.
int tk2_v1_amiga_lzx_parse(Tk2AmigaLzxArchive *archive, const uint8_t *bytes, size_t size) {
    if (!archive) return 0;
    std::memset(archive, 0, sizeof *archive);
    if (!bytes || size < 10 || size > TK2_LZX_MAX_BYTES || std::memcmp(bytes, "LZX", 4) != 0) return 0;
    size_t pos = 10;
    while (archive->entry_count < TK2_LZX_MAX_ENTRIES && size - pos > 30) {
        const uint8_t *h = bytes + pos;
        const size_t name_length = h[30], comment_length = h[14];
        if (name_length == 0 || name_length >= 64 || k_header + name_length + comment_length > size - pos) break;
        Tk2AmigaLzxEntry &e = archive->entries[archive->entry_count];
        e.attributes = gk_le16(h);
        e.unpacked_size = gk_le32(h + 2);
        e.packed_size = gk_le32(h + 6);
        e.machine = h[10];
        e.pack_mode = h[11];
        e.flags = gk_le16(h + 12);
        e.version = h[15];
        e.crc32 = gk_le32(h + 22);
        // A packed size of 0 is allowed, as it marks an entry whose data sits in a later entry's
        // stream; an unpacked size of 0 is not.
        if (e.unpacked_size == 0 || (e.pack_mode != 0 && e.pack_mode != 2)) break;
        std::memcpy(e.name, h + k_header, name_length);
        e.name[name_length] = '\0';
        pos += k_header + name_length + comment_length;
        e.data_offset = pos;
        if (e.packed_size > size - pos) break;
        pos += e.packed_size;
        ++archive->entry_count;
        if (pos == size) {
            archive->valid = 1;
            archive->size = size;
            return 1;
        }
    }
    std::memset(archive, 0, sizeof *archive);
    return 0;
}

const Tk2AmigaLzxEntry *tk2_v1_amiga_lzx_find(const Tk2AmigaLzxArchive *archive, const char *name) {
    if (!archive || !archive->valid || !name || !name[0]) return nullptr;
    for (uint64_t i = 0; i < archive->entry_count && i < TK2_LZX_MAX_ENTRIES; ++i) {
        if (std::strcmp(archive->entries[i].name, name) == 0) return &archive->entries[i];
    }
    return nullptr;
}

int tk2_v1_amiga_lzx_has_install_payload(const Tk2AmigaLzxArchive *archive) {
    for (const char *name : {"DUNGEON.DAT", "GRAPHICS.DAT", "CD.DAT", "music/WM00.MOD", "music/WM09.MOD"}) {
        if (!tk2_v1_amiga_lzx_find(archive, name)) return 0;
    }
    return 1;
}

// Entries with packed size 0 share the stream of the next entry that has one, the carrier. With
// unpacked sizes 100, 50 and 30 and only the third carrying data, asking for the second gives
// first = 0, carrier = 2, total = 180 and offset = 100.
int tk2_v1_amiga_lzx_extract_entry(const Tk2AmigaLzxArchive *archive, const uint8_t *bytes,
                                   const Tk2AmigaLzxEntry *entry, uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!archive || !archive->valid || !bytes || !entry || !out || !out_size) return 0;
    const uint64_t count = archive->entry_count < TK2_LZX_MAX_ENTRIES ? archive->entry_count : (uint64_t)TK2_LZX_MAX_ENTRIES;
    if (entry < archive->entries || entry >= archive->entries + count) return 0;
    const uint64_t i = (uint64_t)(entry - archive->entries);
    uint64_t carrier = i;
    while (carrier < count && archive->entries[carrier].packed_size == 0) ++carrier;
    if (carrier == count) return 0;
    uint64_t first = i;
    while (first > 0 && archive->entries[first - 1].packed_size == 0) --first;
    uint64_t total = 0, offset = 0;
    for (uint64_t k = first; k <= carrier; ++k) {
        if (k == i) offset = total;
        total += archive->entries[k].unpacked_size;
        if (total > TK2_LZX_MAX_BYTES) return 0;
    }
    const Tk2AmigaLzxEntry &c = archive->entries[carrier];
    if (c.data_offset > archive->size || c.packed_size > archive->size - c.data_offset) return 0;
    uint8_t *group = static_cast<uint8_t *>(std::malloc((size_t)total));
    if (!group) return 0;
    // The carrier's pack mode holds for the whole group. Stored data must be as long as all its
    // entries together.
    const bool ok = c.pack_mode == 2 ? lzx_decode_stream(bytes + c.data_offset, c.packed_size, group, (size_t)total) == 1
                                     : c.packed_size == total;
    if (ok && c.pack_mode != 2) std::memcpy(group, bytes + c.data_offset, (size_t)total);
    if (!ok || deps_crc32(0, group + offset, entry->unpacked_size) != entry->crc32) {
        std::free(group);
        return 0;
    }
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(entry->unpacked_size));
    if (copy) std::memcpy(copy, group + offset, entry->unpacked_size);
    std::free(group);
    if (!copy) return 0;
    *out = copy;
    *out_size = entry->unpacked_size;
    return 1;
}
