/*
 * Builds floppy and volume images in memory from lists of files or sectors, so that container
 * readers can be tested against known content. The Amiga path is layered: build_ofs_adf lays out a
 * filesystem, mfm_encode_amiga_track turns 11 of its sectors into bit cells, and
 * build_extended_adf and build_caps_from_adf wrap such tracks in containers. The ProDOS builder
 * and the STX pair stand on their own. The builders share no state between calls. Inside each one
 * the order matters: block numbers and sizes are settled before the links that quote them, and
 * checksums come after the bytes they cover.
 */
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gktest {

namespace {

std::string be32(uint32_t v) {
    std::string s(4, '\0');
    gktest::put_be32(s, 0, v);
    return s;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and an empty path gives no parts. A
// caller that takes the last part as a file name therefore needs a path with at least one name in
// it.
std::vector<std::string> split_path(const std::string &path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// ------------------------------------------------------------ Amiga OFS

enum : uint32_t {
    ADF_BLOCKS = 1760,
    ADF_ROOT = 880,
    ADF_BITMAP = 881,
    ADF_HT = 72,
    ADF_DATA = 488,
};

// Picks the slot of a directory's 72-entry hash table. The seed is the name's length and letters
// are folded to upper case, so "a" and "A" share a slot. For "A": h starts at 1, becomes 1 * 13 +
// 65 = 78, and 78 % 72 gives slot 6.
uint32_t amiga_hash(const std::string &name) {
    uint32_t h = (uint32_t)name.size();
    for (unsigned char c : name) h = (h * 13 + (uint32_t)std::toupper(c)) & 0x7FF;
    return h % ADF_HT;
}

// The name field sits 432 bytes into the block: a length byte first, then the characters with no
// terminator. Root, folder and file header blocks share this position.
void put_bcpl_name(std::string *d, uint32_t block, const std::string &name) {
    size_t off = (size_t)block * 512 + 432;
    (*d)[off] = (char)name.size();
    std::memcpy(&(*d)[off + 1], name.data(), std::min<size_t>(name.size(), 30));
}

// ------------------------------------------------------------ MFM

struct CellWriter {
    std::vector<uint8_t> cells;
    int prev_data = 0;
    // Writes 16 cells as given, without working out clocks. That lets the sync word 0x4489 keep
    // its missing clock, which ordinary data cannot produce. The lowest cell is a data cell, so it
    // becomes prev_data for what follows.
    void raw16(uint32_t w) {
        for (int i = 15; i >= 0; --i) cells.push_back((uint8_t)((w >> i) & 1));
        prev_data = (int)(w & 1);
    }
    void data_cell(int d) {
        // The clock is 1 only between two 0 data bits. A zero byte after a 0 bit gives the cells
        // 0xAAAA; after a 1 bit the first clock is dropped and it gives 0x2AAA.
        cells.push_back((uint8_t)(!prev_data && !d));
        cells.push_back((uint8_t)d);
        prev_data = d;
    }
    // A raw long whose data cells are the bits of mask 0x55555555.
    void data_long(uint32_t d) {
        // i steps 31, 29, ... 1 and bit i - 1 is sent, so bits 30, 28, ... 0 go out as 16 data
        // cells, 32 cells with their clocks.
        for (int i = 31; i >= 1; i -= 2) data_cell((int)((d >> (i - 1)) & 1));
    }
    void data_byte(uint8_t b) {
        for (int i = 7; i >= 0; --i) data_cell((b >> i) & 1);
    }
};

// Amiga tracks store a long as two halves, its odd bits and then its even bits, both moved onto
// mask 0x55555555. For 0xFF00000B the odd half is 0x55000005 and the even half 0x55000001.
uint32_t odd_bits(uint32_t v) { return (v >> 1) & 0x55555555u; }
uint32_t even_bits(uint32_t v) { return v & 0x55555555u; }

// Writes one sector: two zero bytes, two sync words, the info long and a 16-byte zero label, the
// header and data checksums, then the 512 data bytes. That comes to 8,704 cells, or 1,088 packed
// bytes. The checksums precede the data on the track, so both are worked out before the first data
// long is written.
void mfm_sector(CellWriter *w, const uint8_t *data, int track, int sector, bool corrupt) {
    w->data_byte(0);
    w->data_byte(0);
    w->raw16(0x4489);
    w->raw16(0x4489);
    // The low byte counts the sectors left before the gap, this one included: 11 for sector 0, 1
    // for sector 10. For track 0, sector 0 the long is 0xFF00000B, whose halves XOR to a header
    // checksum of 4.
    uint32_t info = 0xFF000000u | ((uint32_t)track << 16) | ((uint32_t)sector << 8) | (uint32_t)(11 - sector);
    uint32_t hdr[10] = {odd_bits(info), even_bits(info), 0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t hsum = 0;
    for (uint32_t v : hdr) hsum ^= v;
    hsum &= 0x55555555u;
    uint32_t dodd[128], deven[128];
    uint32_t dsum = 0;
    for (int i = 0; i < 128; ++i) {
        uint32_t v = ((uint32_t)data[4 * i] << 24) | ((uint32_t)data[4 * i + 1] << 16) |
                     ((uint32_t)data[4 * i + 2] << 8) | data[4 * i + 3];
        // The checksum runs over the split halves, not over the original longs, because those
        // halves are what a reader takes from the track.
        dodd[i] = odd_bits(v);
        deven[i] = even_bits(v);
        dsum ^= dodd[i] ^ deven[i];
    }
    dsum &= 0x55555555u;
    // Flips one bit of the stored checksum. The data bytes and the header checksum stay right, so
    // a decoder still finds the sector and sees just the data checksum disagree.
    if (corrupt) dsum ^= 1;
    for (uint32_t v : hdr) w->data_long(v);
    w->data_long(odd_bits(hsum));
    w->data_long(even_bits(hsum));
    w->data_long(odd_bits(dsum));
    w->data_long(even_bits(dsum));
    // The 128 odd halves go out as one run before the 128 even halves; the two halves of a long
    // are not next to each other.
    for (uint32_t v : dodd) w->data_long(v);
    for (uint32_t v : deven) w->data_long(v);
}

// Packs cells with the first one in the top bit of byte 0. A last part byte is filled with zero
// bits, so 9 cells take 2 bytes, and the exact length has to travel separately, as
// MfmTrack::bit_len does.
std::string pack_cells(const std::vector<uint8_t> &cells) {
    std::string out((cells.size() + 7) / 8, '\0');
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) out[i / 8] = (char)((uint8_t)out[i / 8] | (0x80u >> (i % 8)));
    }
    return out;
}

}  // namespace

// Makes the block's 128 big-endian longs sum to zero modulo 2^32 by storing the negated sum at
// offset 20. The field is cleared first so that an old checksum does not count, which makes
// repeated calls harmless. Call it after the last change to the block.
void adf_fix_block_checksum(std::string *image, uint32_t block) {
    size_t base = (size_t)block * 512;
    gktest::put_be32(*image, base + 20, 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < 128; ++i) sum += gktest::get_be32(*image, base + 4 * i);
    gktest::put_be32(*image, base + 20, (uint32_t)(0u - sum));
}

// Lays out a double-density disk of 1,760 blocks. Files are placed in the order given, with
// folders created when a path first needs them, and img.headers records where each file's header
// landed. Every block listed in written gets its checksum near the end, because linking a later
// file can still change an earlier folder or header.
AdfImage build_ofs_adf(const std::vector<AdfFile> &files, const std::string &volume, uint8_t dos_flags) {
    AdfImage img;
    std::string &d = img.bytes;
    d.assign((size_t)ADF_BLOCKS * 512, '\0');
    std::vector<bool> used(ADF_BLOCKS, false);
    used[0] = used[1] = used[ADF_ROOT] = used[ADF_BITMAP] = true;
    uint32_t next = 2;
    // Hands out the lowest free block and marks it at once. Numbers rise from 2 and step over the
    // root and bitmap in the middle of the disk. The content has to fit in the blocks that are
    // left.
    auto alloc = [&]() {
        while (used[next]) ++next;
        used[next] = true;
        return next;
    };
    std::vector<uint32_t> written;

    // Boot block and root block.
    std::memcpy(&d[0], "DOS", 3);
    d[3] = (char)dos_flags;
    gktest::put_be32(d, 8, ADF_ROOT);
    size_t root = (size_t)ADF_ROOT * 512;
    gktest::put_be32(d, root, 2);
    gktest::put_be32(d, root + 12, ADF_HT);
    // All ones here declares the bitmap valid; the next long points to the bitmap block, which is
    // filled in once the allocations are over.
    gktest::put_be32(d, root + 312, 0xFFFFFFFFu);
    gktest::put_be32(d, root + 316, ADF_BITMAP);
    put_bcpl_name(&d, ADF_ROOT, volume);
    gktest::put_be32(d, root + 508, 1);
    written.push_back(ADF_ROOT);

    // Enters a block in its parent's hash table. A free slot takes the block number directly; on a
    // collision the chain through offset 496 is followed to its end and the block is added there.
    // Under the root, a name "A" hashes to slot 6 and so lands at byte 24 + 24 = 48 of block 880.
    auto link = [&](uint32_t parent, uint32_t blk, const std::string &name) {
        size_t slot = (size_t)parent * 512 + 24 + 4 * amiga_hash(name);
        uint32_t cur = gktest::get_be32(d, slot);
        if (cur == 0) {
            gktest::put_be32(d, slot, blk);
        } else {
            while (gktest::get_be32(d, (size_t)cur * 512 + 496) != 0) cur = gktest::get_be32(d, (size_t)cur * 512 + 496);
            gktest::put_be32(d, (size_t)cur * 512 + 496, blk);
        }
        gktest::put_be32(d, (size_t)blk * 512 + 500, parent);
    };
    std::map<std::string, uint32_t> dirs{{"", ADF_ROOT}};
    // Walks the first n parts down from the root, creating the folders that are not in dirs yet,
    // and returns the block of the last one. With n = 0 that is the root itself.
    auto ensure_dir = [&](const std::vector<std::string> &parts, size_t n) {
        std::string path;
        uint32_t parent = ADF_ROOT;
        for (size_t i = 0; i < n; ++i) {
            path += (i ? "/" : "") + parts[i];
            auto it = dirs.find(path);
            if (it != dirs.end()) {
                parent = it->second;
                continue;
            }
            uint32_t blk = alloc();
            size_t b = (size_t)blk * 512;
            gktest::put_be32(d, b, 2);
            gktest::put_be32(d, b + 4, blk);
            put_bcpl_name(&d, blk, parts[i]);
            gktest::put_be32(d, b + 508, 2);
            link(parent, blk, parts[i]);
            written.push_back(blk);
            dirs[path] = blk;
            parent = blk;
        }
        return parent;
    };

    for (const AdfFile &f : files) {
        std::vector<std::string> parts = split_path(f.path);
        uint32_t parent = ensure_dir(parts, parts.size() - 1);
        const std::string &name = parts.back();
        uint32_t hdr = alloc();
        img.headers[f.path] = hdr;
        written.push_back(hdr);
        // Rounds up to whole 488-byte payloads: 1,000 bytes take three blocks holding 488, 488 and
        // 24. An empty file has a header and no data blocks.
        size_t nblocks = (f.bytes.size() + ADF_DATA - 1) / ADF_DATA;
        std::vector<uint32_t> data_blocks;
        // The data blocks are reserved before one is written, because each stores the number of
        // its successor at offset 16.
        for (size_t k = 0; k < nblocks; ++k) data_blocks.push_back(alloc());
        for (size_t k = 0; k < nblocks; ++k) {
            size_t b = (size_t)data_blocks[k] * 512;
            size_t take = std::min<size_t>(ADF_DATA, f.bytes.size() - k * ADF_DATA);
            gktest::put_be32(d, b, 8);
            gktest::put_be32(d, b + 4, hdr);
            gktest::put_be32(d, b + 8, (uint32_t)k + 1);
            gktest::put_be32(d, b + 12, (uint32_t)take);
            gktest::put_be32(d, b + 16, k + 1 < nblocks ? data_blocks[k + 1] : 0);
            std::memcpy(&d[b + 24], f.bytes.data() + k * ADF_DATA, take);
            written.push_back(data_blocks[k]);
        }
        // Pointers fill the header first, then extension blocks of 72.
        size_t hb = (size_t)hdr * 512;
        gktest::put_be32(d, hb, 2);
        gktest::put_be32(d, hb + 4, hdr);
        gktest::put_be32(d, hb + 16, nblocks ? data_blocks[0] : 0);
        gktest::put_be32(d, hb + 324, (uint32_t)f.bytes.size());
        put_bcpl_name(&d, hdr, name);
        gktest::put_be32(d, hb + 508, 0xFFFFFFFDu);
        link(parent, hdr, name);
        uint32_t holder = hdr;
        size_t k = 0;
        // The loop body runs once even for an empty file, giving its header a pointer count of 0.
        // With 80 data blocks the header holds 72 and one extension block the other 8; with
        // exactly 72 there is no extension.
        for (;;) {
            size_t n = std::min<size_t>(ADF_HT, nblocks - k);
            gktest::put_be32(d, (size_t)holder * 512 + 8, (uint32_t)n);
            // Pointers are stored backwards: the first of a group at offset 308, the 72nd at 308 -
            // 4 * 71 = 24.
            for (size_t i = 0; i < n; ++i) gktest::put_be32(d, (size_t)holder * 512 + 308 - 4 * i, data_blocks[k + i]);
            k += n;
            if (k >= nblocks) break;
            uint32_t ext = alloc();
            size_t eb = (size_t)ext * 512;
            gktest::put_be32(d, eb, 16);
            gktest::put_be32(d, eb + 4, ext);
            gktest::put_be32(d, eb + 500, hdr);
            gktest::put_be32(d, eb + 508, 0xFFFFFFFDu);
            gktest::put_be32(d, (size_t)holder * 512 + 504, ext);
            written.push_back(ext);
            holder = ext;
        }
    }

    for (uint32_t blk : written) adf_fix_block_checksum(&d, blk);

    // Bitmap: a set bit is a free block, from block 2 on.
    size_t bm = (size_t)ADF_BITMAP * 512;
    for (uint32_t b = 2; b < ADF_BLOCKS; ++b) {
        if (used[b]) continue;
        size_t at = bm + 4 + 4 * ((b - 2) / 32);
        // Within a long the lowest bit stands for the lowest block. Block 2 is bit 0 of the first
        // long; block 35 gives 33, so bit 1 of the second.
        gktest::put_be32(d, at, gktest::get_be32(d, at) | (1u << ((b - 2) % 32)));
    }
    uint32_t sum = 0;
    // The bitmap block keeps its checksum in its first long rather than at offset 20, so it is
    // summed here from long 1 instead of through adf_fix_block_checksum.
    for (size_t i = 1; i < 128; ++i) sum += gktest::get_be32(d, bm + 4 * i);
    gktest::put_be32(d, bm, (uint32_t)(0u - sum));

    // Boot block checksum: a sum with end-around carry, complemented.
    uint32_t bsum = 0;
    for (size_t i = 0; i < 256; ++i) {
        if (i == 1) continue;
        uint32_t v = gktest::get_be32(d, 4 * i);
        uint32_t n = bsum + v;
        // An unsigned sum smaller than the old one has overflowed, and the carry is added back:
        // 0xFFFFFFFF + 2 wraps to 1 and becomes 2. The sum covers the first 1,024 bytes, leaving
        // out long 1, where the result is stored.
        if (n < bsum) ++n;
        bsum = n;
    }
    gktest::put_be32(d, 4, ~bsum);
    return img;
}

// Encodes 11 sectors (5,632 bytes) and a gap into one revolution. Without options that is 11 *
// 8,704 + 11,200 = 106,944 cells, or 13,368 bytes.
MfmTrack mfm_encode_amiga_track(const std::string &sectors, int track, const MfmTrackOptions &opt) {
    CellWriter w;
    const uint8_t *data = reinterpret_cast<const uint8_t *>(sectors.data());
    for (int s = 0; s < 11; ++s) {
        mfm_sector(&w, data + 512 * s, track, s, s == opt.corrupt_data_sector);
        // The repeat is written with a good checksum even when the first copy was corrupted, so
        // naming one sector in both options gives a bad copy followed by a good one.
        if (s == opt.duplicate_sector) mfm_sector(&w, data + 512 * s, track, s, false);
    }
    const size_t gap_bytes = 700;
    for (size_t i = 0; i < gap_bytes; ++i) w.data_byte(0);
    std::vector<uint8_t> cells = w.cells;
    // Trimming is capped to leave 16 cells of the gap, so it cannot reach into the last sector.
    const size_t trim = std::min<size_t>(opt.trim_bits, gap_bytes * 16 - 16);
    cells.erase(cells.end() - (std::ptrdiff_t)trim, cells.end());
    if (opt.rotate_bits) {
        size_t r = (size_t)(opt.rotate_bits % cells.size());
        // Moves the start of the revolution, after trimming so that the final length is used for
        // the modulo. A sector may then run over the end and continue at the start, so a reader
        // must treat the track as a ring.
        std::rotate(cells.begin(), cells.begin() + (std::ptrdiff_t)r, cells.end());
    }
    MfmTrack t;
    t.bytes = pack_cells(cells);
    t.bit_len = cells.size();
    return t;
}

// Builds a 12-byte file header, one 12-byte header per track, then the track contents. The headers
// store lengths but no offsets, so the contents must follow in the same order.
std::string build_extended_adf(const std::string &adf, const ExtAdfOptions &opt) {
    std::string head = "UAE-1ADF";
    head += std::string(2, '\0');
    head += std::string(2, '\0');
    gktest::put_be16(head, 10, (uint32_t)opt.tracks);
    std::string data;
    for (int t = 0; t < opt.tracks; ++t) {
        std::string h(12, '\0');
        // The source image has 160 tracks of 5,632 bytes. Tracks past those get a raw-type header
        // with zero lengths and add no content. Below 160, a track not listed in kinds is stored
        // as plain sectors.
        if (t >= 160) {
            gktest::put_be16(h, 2, 1);
        } else if ((size_t)t < opt.kinds.size() && opt.kinds[(size_t)t] == ExtTrack::raw) {
            auto it = opt.raw_options.find(t);
            MfmTrack m = mfm_encode_amiga_track(adf.substr((size_t)t * 5632, 5632), t,
                                                it == opt.raw_options.end() ? MfmTrackOptions{} : it->second);
            gktest::put_be16(h, 2, 1);
            gktest::put_be32(h, 4, (uint32_t)m.bytes.size());
            gktest::put_be32(h, 8, (uint32_t)m.bit_len);
            data += m.bytes;
        } else {
            gktest::put_be32(h, 4, 5632);
            gktest::put_be32(h, 8, 5632 * 8);
            data += adf.substr((size_t)t * 5632, 5632);
        }
        head += h;
    }
    return head + data;
}

// ------------------------------------------------------------ CAPS

uint32_t crc32_of(const std::string &bytes) {
    return (uint32_t)::crc32(0L, reinterpret_cast<const Bytef *>(bytes.data()), (uInt)bytes.size());
}

// Packs groups of up to 4,095 longs, with the bytes of each long reversed and the group's count
// after its data. The count has 12 bits: the low 8 in one byte, the high 4 above the 0x0C of the
// next. 64 input bytes are 16 longs and end in 0x10 0x0C. The input length should be a multiple of
// 4.
std::string caps_pack_density(const std::string &unpacked) {
    std::string out;
    size_t words = unpacked.size() / 4;
    for (size_t a = 0; a < words; a += 4095) {
        size_t n = std::min<size_t>(4095, words - a);
        for (size_t w = a; w < a + n; ++w) {
            for (int b = 3; b >= 0; --b) out += unpacked[4 * w + (size_t)b];
        }
        out += (char)(n & 0xFF);
        out += (char)(0x0C | ((n >> 8) << 4));
    }
    return out;
}

// Writes a count byte, a 16-bit length per revolution, the first revolution as it is, then tokens
// for the others. A token with its top bit set copies from the first revolution; one with it clear
// introduces literal bytes. At least one revolution is needed, and lengths and copy offsets must
// fit in 16 bits.
std::string caps_pack_revolutions(const std::vector<std::string> &revs) {
    std::string out(1, (char)revs.size());
    for (const std::string &r : revs) {
        out += (char)(r.size() >> 8);
        out += (char)(r.size() & 0xFF);
    }
    const std::string &first = revs[0];
    out += first;
    auto copy = [&](size_t src, size_t len) {
        for (size_t off = 0; off < len; off += 4095) {
            size_t n = std::min<size_t>(4095, len - off);
            // A copy token holds a 12-bit length and a 16-bit source offset. Copying 12,368 bytes
            // from offset 1,000 takes four tokens, the first being 0x8F 0xFF 0x03 0xE8.
            out += (char)(0x80 | (n >> 8));
            out += (char)(n & 0xFF);
            out += (char)((src + off) >> 8);
            out += (char)((src + off) & 0xFF);
        }
    };
    for (size_t i = 1; i < revs.size(); ++i) {
        const std::string &r = revs[i];
        // A revolution that is the first one started elsewhere is two copies.
        size_t rot = std::string::npos;
        if (r.size() == first.size() && r.size() >= 16) {
            const size_t n = first.size();
            for (size_t k = 0; k < n && rot == std::string::npos; ++k) {
                // Tests whether r equals the first revolution from k to its end followed by its
                // first k bytes. An identical revolution matches at k = 0 and needs no second
                // copy.
                if (first.compare(k, n - k, r, 0, n - k) == 0 && first.compare(0, k, r, n - k, k) == 0) rot = k;
            }
        }
        if (rot != std::string::npos) {
            copy(rot, first.size() - rot);
            if (rot) copy(0, rot);
            continue;
        }
        // Literal runs stop at 0x7FFF bytes so that the top bit of the length stays clear and they
        // are not taken for copies.
        for (size_t off = 0; off < r.size(); off += 0x7FFF) {
            size_t n = std::min<size_t>(0x7FFF, r.size() - off);
            out += (char)(n >> 8);
            out += (char)(n & 0xFF);
            out += r.substr(off, n);
        }
    }
    return out;
}

std::string caps_pack_chunk(const std::string &packed, uint32_t unpacked_size, uint32_t unpacked_crc) {
    std::string h = "PACK" + be32(unpacked_size) + be32(unpacked_crc) + be32((uint32_t)packed.size()) +
                    be32(crc32_of(packed)) + be32(0);
    // The header's checksum covers its 24 bytes with this field still zero, so it is computed
    // before being stored. The records in build_caps follow the same rule with their field at
    // offset 8.
    gktest::put_be32(h, 20, crc32_of(h));
    return h + packed;
}

// Emits a 12-byte file record, then per track a DATA record, its area and a TRCK record. The two
// records share a key, counted up from 0x100, which ties them together. The 28 in a DATA record is
// the record's own length; the area behind it is measured by separate byte and bit counts.
std::string build_caps(const std::vector<CapsTrackRecord> &tracks) {
    std::string out = "CAPS" + be32(12) + be32(0);
    gktest::put_be32(out, 8, crc32_of(out));
    uint32_t key = 0x100;
    for (const CapsTrackRecord &t : tracks) {
        std::string all;
        for (const std::string &r : t.revolutions) all += r;
        std::string c1 = caps_pack_chunk(caps_pack_density(t.density), (uint32_t)t.density.size(), crc32_of(t.density));
        std::string c2 = caps_pack_chunk(caps_pack_revolutions(t.revolutions), (uint32_t)all.size(), crc32_of(all));
        std::string area = be32((uint32_t)c1.size()) + be32((uint32_t)c2.size()) + c1 + c2;
        std::string rec = "DATA" + be32(28) + be32(0) + be32((uint32_t)area.size()) + be32((uint32_t)area.size() * 8) +
                          be32(0) + be32(key);
        gktest::put_be32(rec, 8, crc32_of(rec));
        std::string trk = "TRCK" + be32(28) + be32(0) + std::string(12, '\0') + be32(key);
        gktest::put_be32(trk, 8, crc32_of(trk));
        out += rec + area + trk;
        ++key;
    }
    return out;
}

std::string build_caps_from_adf(const std::string &adf, int revolutions) {
    std::vector<CapsTrackRecord> tracks;
    for (int t = 0; t < 160; ++t) {
        MfmTrackOptions o;
        // Starts each track at another point of its ring: track 1 is turned by 4,099 cells, track
        // 22 by 90,178 % 90,000 = 178.
        o.rotate_bits = (uint64_t)(t * 4099) % 90000;
        MfmTrack m = mfm_encode_amiga_track(adf.substr((size_t)t * 5632, 5632), t, o);
        CapsTrackRecord record;
        record.density = std::string(64, '\0');
        for (size_t i = 0; i < record.density.size(); ++i) record.density[i] = (char)(i * 7 + (size_t)t);
        record.revolutions.push_back(m.bytes);
        for (int r = 1; r < revolutions; ++r) {
            // Later revolutions are the first one turned by whole bytes, so the packer can store
            // them as copies. At 13,368 bytes per track, revolution 14 turns by 14,000 % 13,368 =
            // 632.
            size_t k = (size_t)(1000 * r) % m.bytes.size();
            record.revolutions.push_back(m.bytes.substr(k) + m.bytes.substr(0, k));
        }
        tracks.push_back(record);
    }
    return build_caps(tracks);
}

// ------------------------------------------------------------ ProDOS

namespace {

// One directory entry, file or folder, filled in over several passes. record points into the
// caller's file list and stays null for folders.
struct PdEnt {
    std::string name;
    std::string path;
    bool dir = false;
    int dir_index = -1;  // for folders
    const ProdosFileEntry *record = nullptr;
    int storage = 0;
    uint32_t key = 0;
    uint32_t used = 0;
    uint32_t eof = 0;
    std::vector<uint32_t> blocks;
};

// Children are held as indexes because the entry vector can grow and move its elements while the
// tree is being built.
struct PdDir {
    std::string name;
    std::vector<size_t> children;  // indexes into the entries
    std::vector<uint32_t> chain;
    int entry = -1;                // the entry naming it (-1 for the volume)
};

}  // namespace

// Works in passes: build the tree, reserve directory and bitmap blocks, write the files, complete
// the folder entries, write the directories, then the free map. Directory sizes depend on the
// final child counts, so no block is reserved until the tree is complete.
ProdosImage build_prodos(const std::vector<ProdosFileEntry> &files, const std::string &volume, uint32_t total) {
    ProdosImage img;
    std::string &d = img.bytes;
    d.assign((size_t)total * 512, '\0');
    std::vector<PdEnt> ents;
    std::vector<PdDir> dirs(1);
    dirs[0].name = volume;
    std::map<std::string, int> dir_by_path{{"", 0}};

    auto ensure_dir = [&](const std::vector<std::string> &parts, size_t n) {
        int cur = 0;
        std::string path;
        for (size_t i = 0; i < n; ++i) {
            path += (i ? "/" : "") + parts[i];
            auto it = dir_by_path.find(path);
            if (it != dir_by_path.end()) {
                cur = it->second;
                continue;
            }
            PdEnt e;
            e.name = parts[i];
            e.path = path;
            e.dir = true;
            e.dir_index = (int)dirs.size();
            ents.push_back(e);
            dirs[(size_t)cur].children.push_back(ents.size() - 1);
            PdDir nd;
            nd.name = parts[i];
            nd.entry = (int)ents.size() - 1;
            dirs.push_back(nd);
            dir_by_path[path] = e.dir_index;
            cur = e.dir_index;
        }
        return cur;
    };
    for (const ProdosFileEntry &f : files) {
        std::vector<std::string> parts = split_path(f.path);
        // A trailing slash asks for a folder alone, which is how an empty folder gets made.
        if (!f.path.empty() && f.path.back() == '/') {
            ensure_dir(parts, parts.size());
            continue;
        }
        int parent = ensure_dir(parts, parts.size() - 1);
        PdEnt e;
        e.name = parts.back();
        e.path = f.path;
        e.record = &f;
        ents.push_back(e);
        dirs[(size_t)parent].children.push_back(ents.size() - 1);
    }

    std::vector<bool> used(total, false);
    used[0] = used[1] = true;
    uint32_t next = 2;
    auto alloc = [&]() {
        while (next < total && used[next]) ++next;
        if (next >= total) return 0u;
        used[next] = true;
        return next;
    };
    // Counts the 13-slot blocks a directory needs, with one slot going to its header: 12 children
    // fit in one block, 13 need two.
    auto chain_len = [](size_t children) { return std::max<size_t>(1, (children + 1 + 12) / 13); };
    for (size_t i = 0; i < chain_len(dirs[0].children.size()); ++i) dirs[0].chain.push_back(alloc());
    img.bitmap_block = alloc();
    // One bitmap block covers 4,096 blocks of the volume. The first is already reserved, so this
    // adds the rest directly behind it; the free map is later written as one continuous run.
    for (uint32_t i = 1; i < (total + 4095) / 4096; ++i) alloc();
    for (size_t di = 1; di < dirs.size(); ++di) {
        for (size_t i = 0; i < chain_len(dirs[di].children.size()); ++i) dirs[di].chain.push_back(alloc());
    }

    auto write_block = [&](uint32_t b, const std::string &bytes, size_t from) {
        size_t n = std::min<size_t>(512, bytes.size() > from ? bytes.size() - from : 0);
        if (n) std::memcpy(&d[(size_t)b * 512], bytes.data() + from, n);
    };
    // An index block keeps the low bytes of its 256 pointers in the first half and the high bytes
    // in the second. Pointer 5 with value 0x0123 puts 0x23 at byte 5 and 0x01 at byte 261.
    auto put_ptr = [&](uint32_t index_block, uint32_t k, uint32_t p) {
        d[(size_t)index_block * 512 + k] = (char)(p & 0xFF);
        d[(size_t)index_block * 512 + 256 + k] = (char)(p >> 8);
    };
    for (PdEnt &e : ents) {
        if (e.dir) continue;
        const ProdosFileEntry &f = *e.record;
        const std::string &bytes = f.bytes;
        // An override changes just the recorded length; the blocks written still follow the real
        // bytes.
        e.eof = f.eof_override >= 0 ? (uint32_t)f.eof_override : (uint32_t)bytes.size();
        size_t nblocks = (bytes.size() + 511) / 512;
        // A listed block gets no storage. Its pointer stays 0, and it is not counted in the
        // entry's blocks used.
        auto sparse = [&](size_t k) { return std::find(f.sparse.begin(), f.sparse.end(), (uint32_t)k) != f.sparse.end(); };
        // Unless the caller forces a form, size decides: one block up to 512 bytes, one index
        // block up to 256 * 512 = 131,072, and a master index above that. 600 bytes take an index
        // and two data blocks, so 3 in use.
        e.storage = f.storage ? f.storage : (bytes.size() <= 512 ? 1 : bytes.size() <= 131072 ? 2 : 3);
        if (e.storage == 1) {
            // An empty file in this form owns no block, and its key and used count stay 0.
            if (!bytes.empty()) {
                e.key = alloc();
                write_block(e.key, bytes, 0);
                e.blocks.push_back(e.key);
            }
        } else if (e.storage == 2) {
            e.key = alloc();
            e.blocks.push_back(e.key);
            for (size_t k = 0; k < nblocks; ++k) {
                if (sparse(k)) continue;
                uint32_t b = alloc();
                write_block(b, bytes, k * 512);
                put_ptr(e.key, (uint32_t)k, b);
                e.blocks.push_back(b);
            }
        } else {
            e.key = alloc();
            e.blocks.push_back(e.key);
            for (size_t m = 0; m * 256 < nblocks; ++m) {
                uint32_t ib = alloc();
                put_ptr(e.key, (uint32_t)m, ib);
                e.blocks.push_back(ib);
                for (size_t k = m * 256; k < nblocks && k < (m + 1) * 256; ++k) {
                    if (sparse(k)) continue;
                    uint32_t b = alloc();
                    write_block(b, bytes, k * 512);
                    put_ptr(ib, (uint32_t)(k % 256), b);
                    e.blocks.push_back(b);
                }
            }
        }
        e.used = (uint32_t)e.blocks.size();
    }
    for (PdEnt &e : ents) {
        if (!e.dir) continue;
        const PdDir &sub = dirs[(size_t)e.dir_index];
        e.storage = 0xD;
        e.key = sub.chain[0];
        e.used = (uint32_t)sub.chain.size();
        e.eof = e.used * 512;
        e.blocks = sub.chain;
    }

    // Directory blocks: links, headers, then entries in slots 1, 2, ...
    for (size_t di = 0; di < dirs.size(); ++di) {
        const PdDir &dir = dirs[di];
        for (size_t j = 0; j < dir.chain.size(); ++j) {
            size_t b = (size_t)dir.chain[j] * 512;
            gktest::put_le16(d, b, j ? dir.chain[j - 1] : 0);
            gktest::put_le16(d, b + 2, j + 1 < dir.chain.size() ? dir.chain[j + 1] : 0);
        }
        size_t k = (size_t)dir.chain[0] * 512;
        d[k + 4] = (char)(((di == 0 ? 0xF : 0xE) << 4) | dir.name.size());
        std::memcpy(&d[k + 5], dir.name.data(), dir.name.size());
        d[k + 35] = 0x27;
        d[k + 36] = 0x0D;
        gktest::put_le16(d, k + 37, (uint32_t)dir.children.size());
        if (di == 0) {
            gktest::put_le16(d, k + 39, img.bitmap_block);
            gktest::put_le16(d, k + 41, total);
        } else {
            d[k + 20] = 0x75;
        }
        for (size_t c = 0; c < dir.children.size(); ++c) {
            // Slot 0 of the first block is the directory header, so children start at slot 1.
            // Child 12 gets slot 13, which is the first place, offset 4, of the second block.
            size_t slot = c + 1;
            uint32_t blk = dir.chain[slot / 13];
            uint32_t off = 4 + (uint32_t)(slot % 13) * 0x27;
            PdEnt &e = ents[dir.children[c]];
            size_t at = (size_t)blk * 512 + off;
            d[at] = (char)((e.storage << 4) | (int)e.name.size());
            std::memcpy(&d[at + 1], e.name.data(), e.name.size());
            d[at + 16] = e.dir ? 0x0F : 0x06;
            gktest::put_le16(d, at + 17, e.key);
            gktest::put_le16(d, at + 19, e.used);
            gktest::put_le24(d, at + 21, e.eof);
            d[at + 30] = (char)0xE3;
            gktest::put_le16(d, at + 37, dir.chain[0]);
            img.places[e.path] = ProdosEntryPlace{blk, off, e.key, e.blocks};
            if (e.dir) {
                size_t sk = (size_t)dirs[(size_t)e.dir_index].chain[0] * 512;
                // A subfolder's header points back to the block and the one-based position of the
                // entry that names it. Both are known here because the chains were reserved before
                // this pass.
                gktest::put_le16(d, sk + 39, blk);
                d[sk + 41] = (char)(slot % 13 + 1);
                d[sk + 42] = 0x27;
            }
        }
    }

    // Bitmap: a set bit is a free block.
    size_t bm = (size_t)img.bitmap_block * 512;
    for (uint32_t b = 0; b < total; ++b) {
        // The top bit of a byte is the lowest block, so block 0 is 0x80 of the first byte.
        if (!used[b]) d[bm + b / 8] = (char)((uint8_t)d[bm + b / 8] | (0x80u >> (b % 8)));
    }
    return img;
}

// ------------------------------------------------------------ STX

std::string build_stx(const std::vector<std::string> &sectors, const StxOptions &opt) {
    const size_t n = sectors.size();
    const size_t per = (size_t)opt.sectors_per_record;
    const size_t records = (n + per - 1) / per;
    std::string out(16, '\0');
    std::memcpy(&out[0], "RSY\0", 4);
    gktest::put_le16(out, 4, 3);
    gktest::put_le16(out, 6, 1);
    out[10] = (char)records;
    out[11] = 2;
    for (size_t r = 0; r < records; ++r) {
        const size_t first = r * per;
        const size_t count = std::min(per, n - first);
        const bool desc = opt.descriptors_everywhere || (r % 2 == 1);
        std::string rec(16, '\0');
        gktest::put_le16(rec, 8, (uint32_t)count);
        rec[10] = desc ? 1 : 0;
        gktest::put_le16(rec, 12, 6250);
        rec[14] = (char)r;
        if (desc) {
            gktest::put_le32(rec, 4, opt.fuzzy_bytes);
            // Track data holds a lead-in and the sectors in reverse order, so
            // only the descriptors tell where each one lies.
            const uint32_t lead = 7;
            std::string descs, data(lead, '\x4e');
            for (size_t s = 0; s < count; ++s) {
                std::string ds(16, '\0');
                // Offsets count from the start of the track data, after the fuzzy bytes. With 9
                // sectors the first lies at 7 + 8 * 512 = 4,103 and the last at 7.
                gktest::put_le32(ds, 0, lead + (uint32_t)(count - 1 - s) * 512);
                ds[8] = (char)(r / 2);
                ds[9] = (char)(r % 2);
                ds[10] = (char)(s + 1);
                ds[11] = 2;
                if ((int)(first + s) == opt.not_found_sector) ds[14] = 0x10;
                descs += ds;
            }
            for (size_t s = count; s-- > 0;) data += sectors[first + s];
            rec += descs + std::string(opt.fuzzy_bytes, '\xAA') + data;
        } else {
            for (size_t s = 0; s < count; ++s) rec += sectors[first + s];
        }
        // The record length includes its own header, so it can be filled in only once the record
        // is complete.
        gktest::put_le32(rec, 0, (uint32_t)rec.size());
        out += rec;
    }
    return out;
}

// Builds a small FAT12 disk: an empty boot sector, the table in sectors 1 to 4, the root directory
// in sector 5 and 1,024-byte clusters from sector 6. Files take consecutive clusters in the order
// given, and the one root sector has room for 16 of them.
std::vector<std::string> stx_fixed_layout(const std::vector<StxFsFile> &files) {
    std::string fat(2048, '\0');
    auto set_fat = [&](uint32_t n, uint32_t v) {
        // Two 12-bit entries share three bytes. Entry 2 uses byte 3 and the low half of byte 4;
        // entry 3 uses the high half of byte 4 and byte 5. The shared byte is masked so that
        // setting one entry keeps the other.
        size_t at = n + n / 2;
        if (n & 1) {
            fat[at] = (char)(((uint8_t)fat[at] & 0x0F) | ((v & 0x0F) << 4));
            fat[at + 1] = (char)(v >> 4);
        } else {
            fat[at] = (char)(v & 0xFF);
            fat[at + 1] = (char)(((uint8_t)fat[at + 1] & 0xF0) | ((v >> 8) & 0x0F));
        }
    };
    set_fat(0, 0xFF9);
    set_fat(1, 0xFFF);
    std::string root(512, '\0');
    std::vector<std::pair<uint32_t, const std::string *>> data;
    uint32_t cluster = 2;
    for (size_t i = 0; i < files.size(); ++i) {
        const StxFsFile &f = files[i];
        std::string e(32, '\0');
        std::memcpy(&e[0], f.name11.data(), std::min<size_t>(11, f.name11.size()));
        e[11] = (char)f.attribute;
        uint32_t n = (uint32_t)((f.bytes.size() + 1023) / 1024);
        // An empty file gets start cluster 0 and no chain, and leaves the next free cluster where
        // it was.
        gktest::put_le16(e, 26, n ? cluster : 0);
        gktest::put_le32(e, 28, (uint32_t)f.bytes.size());
        root.replace(i * 32, 32, e);
        for (uint32_t k = 0; k < n; ++k) set_fat(cluster + k, k + 1 < n ? cluster + k + 1 : 0xFFF);
        if (n) data.push_back({cluster, &f.bytes});
        cluster += n;
    }
    // Cluster c begins at sector 2 * c + 2, so cluster 2 is sector 6. cluster is now one past the
    // last in use, and its first sector number is the sector count; with no data that gives 6.
    size_t total = std::max<size_t>(6, 2 * (size_t)cluster + 2);
    std::vector<std::string> sectors(total, std::string(512, '\0'));
    for (int k = 0; k < 4; ++k) sectors[(size_t)k + 1] = fat.substr((size_t)k * 512, 512);
    sectors[5] = root;
    for (const auto &p : data) {
        const std::string &b = *p.second;
        for (size_t off = 0; off < b.size(); off += 512) {
            size_t sec = 2 * (size_t)p.first + 2 + off / 512;
            sectors[sec].replace(0, std::min<size_t>(512, b.size() - off), b.substr(off, 512));
        }
    }
    return sectors;
}

}  // namespace gktest
