/*
 * Reads files out of Amiga OFS disk images held in memory, whether plain sector dumps, extended
 * "UAE-1ADF" images or "CAPS" raw captures. Plain dumps are read in place; the other two are first
 * rebuilt into a Picture, with raw tracks passing through glimmerak_amiga_mfm_scan_track, whose
 * sink adf_mfm_sector stores each decoded sector and marks it present.
 * glimmerak_amiga_adf_visit_ofs_files then looks at block after block for file headers, gathers
 * their data pointers with adf_append_pointers, checks and joins the data blocks and hands each
 * whole file to the visitor. Path-based functions go through the shared disk-image code.
 */
#include "shared/media/containers/asset_amiga_adf.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/gk_bytes.h"

namespace {

enum : uint32_t {
    SECTOR = AMIGA_SECTOR_BYTES,
    SPT = AMIGA_SECTORS_PER_TRACK,
    TRACK_BYTES = SPT * SECTOR,  // a standard track of an extended image
    PLAIN_MIN_BYTES = 2048,
    EXT_HEADER_BYTES = 12,
    EXT_TRACK_HEADER_BYTES = 12,
    EXT_MIN_TRACKS = 160,
    EXT_MAX_TRACKS = 168,
    EXT_MAX_TRACK_BYTES = 32768,
    RAW_MAX_TRACK_BYTES = 16384,
    RAW_MIN_TRACK_BITS = 64,
    CAPS_MAX_TRACK_INDEX = 167,
    CAPS_MAX_UNPACKED = 81920,
    MFM_MAX_TRACK_BYTES = 32768,
    MFM_MAX_TRACK_NUMBER = 159,
    ODD_EVEN_MASK = 0x55555555u,
    T_HEADER = 2,
    T_DATA = 8,
    T_LIST = 16,
    ST_FILE = 0xFFFFFFFDu,  // -3
    // The HDR_ values are byte offsets from the start of a file header block. Extension blocks are
    // read with the same offsets for the count, the pointers, the next link and the secondary
    // type.
    HDR_POINTER_COUNT = 8,
    HDR_FIRST_POINTER = 308,
    HDR_FILE_SIZE = 324,
    HDR_NAME_LEN = 432,
    HDR_NAME = 433,
    HDR_EXTENSION = 504,
    HDR_SEC_TYPE = 508,
    MAX_POINTERS_PER_BLOCK = 72,
    MAX_NAME = 30,
    DATA_HEADER = 24,
    POINTER_LIST_START = 128,
};

// ------------------------------------------------------------ MFM bits

struct BitTrack {
    const uint8_t *bytes;
    uint64_t bits;
};

// Bit 0 is the top bit of the first byte. n must be below t.bits, as nothing wraps here.
uint32_t bit_at(const BitTrack &t, uint64_t n) { return (t.bytes[n >> 3] >> (7 - (n & 7))) & 1u; }

// The 32 bits from bit pos (below t.bits) on, wrapping round the track.
uint32_t long_at(const BitTrack &t, uint64_t pos) {
    if (pos + 32 <= t.bits) {
        const uint8_t *b = t.bytes + (pos >> 3);
        unsigned shift = (unsigned)(pos & 7);
        uint64_t v = ((uint64_t)b[0] << 24) | ((uint64_t)b[1] << 16) | ((uint64_t)b[2] << 8) | b[3];
        if (shift == 0) return (uint32_t)v;
        // An unaligned window reaches into a fifth byte, which lies inside
        // the track because the window's last bit does.
        v = (v << 8) | b[4];
        // The 40-bit value has shift unwanted bits above the window and 8 - shift below it. With
        // shift 3, the move by 5 drops the low ones and the cast to 32 bits drops the upper 3.
        return (uint32_t)(v >> (8 - shift));
    }
    uint32_t v = 0;
    for (unsigned i = 0; i < 32; ++i) {
        uint64_t n = pos + i;
        if (n >= t.bits) n -= t.bits;
        v = (v << 1) | bit_at(t, n);
    }
    return v;
}

// A data long is stored as two raw longs, its odd bits first and its even bits second, with clock
// bits in between that the mask clears. Odd 0x5 and even 0x1 give 0xA | 0x1 = 0xB.
uint32_t mfm_decode(uint32_t odd, uint32_t even) { return ((odd & ODD_EVEN_MASK) << 1) | (even & ODD_EVEN_MASK); }

// Decodes the sector whose sync starts at bit p; false when a check fails.
bool mfm_decode_sector(const BitTrack &t, uint64_t p, int track_number, int spt, AmigaMfmSector *out) {
    // Offsets count bits from the start of the 32-bit sync: info long at 32 and 64, label from 96,
    // header checksum at 352 and 384, data checksum at 416 and 448, then 128 odd longs from 480
    // and 128 even longs from 4576 (480 + 128 * 32).
    auto raw = [&](uint64_t off) {
        uint64_t q = p + off;
        if (q >= t.bits) q -= t.bits;
        return long_at(t, q);
    };
    uint32_t sum = 0;
    // The checksum is the XOR of the raw longs, info and label together. Clock bits take part in
    // the XOR, so they are masked off before the comparison.
    for (uint64_t i = 0; i < 10; ++i) sum ^= raw(32 + 32 * i);
    if ((sum & ODD_EVEN_MASK) != mfm_decode(raw(352), raw(384))) return false;
    uint32_t info = mfm_decode(raw(32), raw(64));
    uint32_t format = info >> 24;
    uint32_t trk = (info >> 16) & 0xFF;
    uint32_t sec = (info >> 8) & 0xFF;
    uint32_t gap = info & 0xFF;
    // An info long of 0xFF050308 reads as format 0xFF, track 5, sector 3 and gap value 8. A sector
    // that names another track is refused even when its header checksum holds.
    if (format != 0xFF || (int)trk != track_number || (int)sec >= spt || gap < 1 || (int)gap > spt) return false;
    sum = 0;
    for (uint64_t i = 0; i < 256; ++i) sum ^= raw(480 + 32 * i);
    if ((sum & ODD_EVEN_MASK) != mfm_decode(raw(416), raw(448))) return false;
    // Nothing is written to out before both checksums have passed, so after a false result it
    // still holds whatever was there before.
    for (uint64_t i = 0; i < 128; ++i) {
        uint32_t v = mfm_decode(raw(480 + 32 * i), raw(4576 + 32 * i));
        out->data[4 * i] = (uint8_t)(v >> 24);
        out->data[4 * i + 1] = (uint8_t)(v >> 16);
        out->data[4 * i + 2] = (uint8_t)(v >> 8);
        out->data[4 * i + 3] = (uint8_t)v;
    }
    out->track = (uint8_t)trk;
    out->cylinder = (uint8_t)(trk / 2);
    out->head = (uint8_t)(trk & 1);
    out->sector = (uint8_t)sec;
    out->sectors_to_gap = (uint8_t)gap;
    return true;
}

// ------------------------------------------------------------ disk pictures

struct Picture {
    uint8_t *disk;
    // One byte per sector, set once the sector's data is in place. A sector that was never found
    // stays zero in disk, and only this array tells it from a sector of real zeros.
    uint8_t *present;
};

// On failure one of the two blocks may still have been allocated, so callers run picture_free
// after a false result as well.
bool picture_alloc(Picture *p) {
    p->disk = static_cast<uint8_t *>(std::calloc(AMIGA_DISK_BYTES, 1));
    p->present = static_cast<uint8_t *>(std::calloc(AMIGA_DISK_SECTORS, 1));
    return p->disk && p->present;
}

void picture_free(Picture *p) {
    std::free(p->disk);
    std::free(p->present);
    p->disk = p->present = nullptr;
}

// The extended format is a 12-byte header with the track count at offset 10, one 12-byte record
// per track, then the track data back to back in the same order. With 160 tracks the data starts
// at 12 + 12 * 160 = 1932. A false result can leave the picture partly filled.
bool build_from_extended(const uint8_t *img, size_t size, Picture *pic) {
    if (size < EXT_HEADER_BYTES || gk_be16(img + 8) != 0) return false;
    const uint64_t tracks = gk_be16(img + 10);
    if (tracks < EXT_MIN_TRACKS || tracks > EXT_MAX_TRACKS) return false;
    uint64_t data = EXT_HEADER_BYTES + EXT_TRACK_HEADER_BYTES * tracks;
    if (data > size) return false;
    for (uint64_t t = 0; t < tracks; ++t) {
        const uint8_t *h = img + EXT_HEADER_BYTES + EXT_TRACK_HEADER_BYTES * t;
        const uint32_t type = gk_be16(h + 2);
        const uint64_t len = gk_be32(h + 4);
        const uint64_t bits = gk_be32(h + 8);
        // data never exceeds size, so size - data cannot wrap; checking len against it before data
        // grows keeps that true for the next track.
        if (gk_be16(h) != 0 || len > EXT_MAX_TRACK_BYTES || len > size - data || bits > len * 8) return false;
        if (t >= AMIGA_DISK_TRACKS) {
            // The picture has no room for tracks past the standard disk, so they may be listed but
            // must be empty.
            if (type != 1 || len != 0 || bits != 0) return false;
        } else if (type == 0) {
            if (len != TRACK_BYTES || bits != (uint64_t)TRACK_BYTES * 8) return false;
            std::memcpy(pic->disk + t * TRACK_BYTES, img + data, TRACK_BYTES);
            std::memset(pic->present + t * SPT, 1, SPT);
        } else if (type == 1) {
            // An empty raw track is accepted and leaves its sectors marked absent. That matters
            // only later, if the file walk needs one of them.
            if (len > 0) {
                if (len > RAW_MAX_TRACK_BYTES || bits < RAW_MIN_TRACK_BITS) return false;
                // The final 0 leaves compare_duplicates off: a sector number that decodes twice on
                // one track is an error here.
                AdfMfmContext c{pic->disk, pic->present, (int)t, 0, 0};
                int n = glimmerak_amiga_mfm_scan_track(img + data, (size_t)len, bits, (int)t, SPT, adf_mfm_sector, &c);
                // A refusal by the sink only stops the scan, which still returns its count, so
                // c.error has to be looked at separately.
                if (n < 0 || c.error) return false;
            }
        } else {
            return false;
        }
        data += len;
    }
    return data == size;
}

// Captures can hold several revolutions of a track, so the same sector may turn up repeatedly. The
// final 1 in the context lets repeats through as long as their bytes agree.
bool build_from_caps(const uint8_t *img, size_t size, Picture *pic) {
    AdfMfmContext c{pic->disk, pic->present, 0, 0, 1};
    CapsRawReadStatus st;
    if (glimmerak_caps_raw_read(img, size, adf_caps_pack, &c, &st) != CAPS_RAW_OK) return false;
    return st.tracks_read >= EXT_MIN_TRACKS && st.tracks_read <= EXT_MAX_TRACKS;
}

// ------------------------------------------------------------ operations on files

int scan_list_file(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512], int *found) {
    return asset_disk_image_file_find_list(ASSET_CONTAINER_AMIGA_DISK, image_path, md5s, count, out_paths, found);
}

}  // namespace

// Returns how many sectors decoded correctly and went to the sink, or -1 for bad arguments or a
// failed allocation. A sector that fails its checks is passed over silently, so damage shows as a
// low count and not as -1. The sink gets the same AmigaMfmSector each time and must copy what it
// wants to keep.
int glimmerak_amiga_mfm_scan_track(const uint8_t *track, size_t byte_len, uint64_t bit_len, int track_number,
                                   int sectors_per_track, AmigaMfmSectorSink sink, void *sink_ctx) {
    if (!track || !sink || byte_len < 1 || byte_len > MFM_MAX_TRACK_BYTES || bit_len < 64 ||
        bit_len > (uint64_t)byte_len * 8 || track_number < 0 || track_number > (int)MFM_MAX_TRACK_NUMBER ||
        (sectors_per_track != 11 && sectors_per_track != 22)) {
        return -1;
    }
    if (bit_len < AMIGA_MFM_SECTOR_BITS) return 0;
    // The track is circular: a linear copy followed by its first sector's
    // worth of bits again lets a sector that crosses the end be read without
    // wrapping, and the sync search work a byte at a time.
    const uint64_t tail_bits = AMIGA_MFM_SECTOR_BITS + 32;
    const uint64_t lin_bits = bit_len + tail_bits;
    const size_t lin_bytes = (size_t)((lin_bits + 7) / 8) + 8;
    uint8_t *lin = static_cast<uint8_t *>(std::calloc(lin_bytes, 1));
    if (!lin) return -1;
    const size_t whole = (size_t)(bit_len / 8);
    std::memcpy(lin, track, whole);
    // Keeps only the valid bits of a partly used last byte, since the tail is ORed in right behind
    // them. With 3 bits left over, 0xFF00 >> 3 ends in 0xE0, the top three bits.
    if (bit_len % 8) lin[whole] = (uint8_t)(track[whole] & (0xFF00u >> (bit_len % 8)));
    const BitTrack src{track, bit_len};
    for (uint64_t i = 0; i < tail_bits; ++i) {
        // The tail is 32 bits longer than a sector while the track may be exactly one sector long,
        // so i can pass bit_len and needs the modulo. Setting bits is enough because calloc
        // cleared the buffer.
        if (bit_at(src, i % bit_len)) {
            const uint64_t n = bit_len + i;
            lin[n >> 3] = (uint8_t)(lin[n >> 3] | (0x80u >> (n & 7)));
        }
    }
    const BitTrack t{lin, lin_bits};

    // A sync at bit 8b + k leaves byte b + 1 a fixed value for each k, so
    // most bytes rule out all eight positions at one look.
    uint8_t sync_alignments[256] = {};
    for (unsigned k = 0; k < 8; ++k) {
        // Different alignments may share a byte value, so an entry is a set in which bit k stands
        // for alignment k. For k = 3, byte b + 1 covers bits 5 to 12 of the sync, counted from its
        // top bit.
        sync_alignments[(AMIGA_MFM_SYNC >> (16 + k)) & 0xFF] |= (uint8_t)(1u << k);
    }
    int count = 0;
    AmigaMfmSector sec;
    bool stop = false;
    for (uint64_t b = 0; b * 8 < bit_len && !stop; ++b) {
        const uint8_t ks = sync_alignments[lin[b + 1]];
        if (!ks) continue;
        for (unsigned k = 0; k < 8 && !stop; ++k) {
            // Syncs must start within the first bit_len bits. One found in the repeated tail would
            // report a sector from the start of the track a second time.
            const uint64_t p = b * 8 + k;
            if (!(ks & (1u << k)) || p >= bit_len || long_at(t, p) != AMIGA_MFM_SYNC) continue;
            if (!mfm_decode_sector(t, p, track_number, sectors_per_track, &sec)) continue;
            ++count;
            // The count is raised before the sink runs, so a sector the sink refuses is included.
            // Stopping at INT_MAX keeps the count from overflowing.
            if (sink(&sec, sink_ctx) != 0 || count == INT_MAX) stop = true;
        }
    }
    std::free(lin);
    return count;
}

// Returns 0 to go on and 1 to stop the scan. Conflicts and sectors out of range also set c->error,
// which is how the caller learns why the scan stopped.
int adf_mfm_sector(const AmigaMfmSector *sector, void *ctx) {
    AdfMfmContext *c = static_cast<AdfMfmContext *>(ctx);
    if (!sector || !c || !c->disk || !c->present) return 1;
    if ((int)sector->track != c->expected_track || sector->sector > SPT - 1) {
        c->error = 1;
        return 1;
    }
    // Both callers keep expected_track below AMIGA_DISK_TRACKS, and the test above ties the sector
    // to it, so the index stays inside the picture.
    const uint32_t index = (uint32_t)sector->track * SPT + sector->sector;
    uint8_t *dst = c->disk + (uint64_t)index * SECTOR;
    if (!c->present[index]) {
        std::memcpy(dst, sector->data, SECTOR);
        c->present[index] = 1;
        return 0;
    }
    // Later revolutions must agree with the copy taken first.
    if (c->compare_duplicates && std::memcmp(dst, sector->data, SECTOR) == 0) return 0;
    c->error = 1;
    return 1;
}

// Returns 0 when a chunk is taken or passed over and 1 to refuse it. Kind 0 and tracks beyond the
// standard disk are passed over, but an index above 167 is refused first, whatever the kind.
int adf_caps_pack(const CapsRawTrackChunk *chunk, void *ctx) {
    AdfMfmContext *c = static_cast<AdfMfmContext *>(ctx);
    if (!chunk || !c) return 1;
    if (chunk->track_index > CAPS_MAX_TRACK_INDEX) return 1;
    if (chunk->kind == 0 || chunk->track_index >= AMIGA_DISK_TRACKS) return 0;
    if (chunk->kind != 1 || chunk->unpacked_size > CAPS_MAX_UNPACKED) return 1;
    CapsRawTracks revs;
    if (glimmerak_caps_raw_unpack_tracks(chunk, &revs) != CAPS_RAW_OK) return 1;
    c->expected_track = (int)chunk->track_index;
    int bad = 0;
    uint64_t off = 0;
    // The revolutions lie back to back in revs.data, with lengths in bytes, and off steps through
    // them. Failures set bad instead of returning, so that revs is freed below on each path.
    for (uint64_t r = 0; r < revs.revolution_count && !bad; ++r) {
        const uint64_t len = revs.revolution_lengths[r];
        if (len < 1 || len > RAW_MAX_TRACK_BYTES) {
            bad = 1;
            break;
        }
        int n = glimmerak_amiga_mfm_scan_track(revs.data + off, (size_t)len, len * 8, c->expected_track, SPT,
                                               adf_mfm_sector, c);
        if (n < 0 || c->error) bad = 1;
        off += len;
    }
    glimmerak_caps_raw_free_tracks(&revs);
    return bad;
}

// Appends the data block numbers of one file to the caller's list, following its extension blocks.
// Returns 1 when complete, 0 when the chain is malformed and the file should be skipped, and -1
// when memory runs out or a needed sector is absent from the picture. The list belongs to the
// caller after any result.
int adf_append_pointers(const uint8_t *disk, const uint8_t *present, uint32_t block_count, uint32_t header_block,
                        uint32_t **list, uint32_t *count, uint32_t *capacity) {
    if (!disk || !list || !count || !capacity || header_block >= block_count) return 0;
    const uint8_t *b = disk + (uint64_t)header_block * SECTOR;
    uint32_t extensions = 0;
    for (;;) {
        const uint32_t n = gk_be32(b + HDR_POINTER_COUNT);
        if (n > MAX_POINTERS_PER_BLOCK || *count + n > AMIGA_MAX_DATA_POINTERS) return 0;
        if (*count + n > *capacity) {
            // Capacity doubles from 128: with 72 entries held and 72 more to come, 144 are needed
            // and it grows to 256. *list changes only after realloc succeeds, so the old block is
            // not lost.
            uint32_t cap = *capacity ? *capacity : POINTER_LIST_START;
            while (cap < *count + n) cap *= 2;
            uint32_t *grown = static_cast<uint32_t *>(std::realloc(*list, sizeof(uint32_t) * cap));
            if (!grown) return -1;
            *list = grown;
            *capacity = cap;
        }
        for (uint32_t i = 0; i < n; ++i) {
            // The pointer table runs downwards: entry 0 lies at offset 308, entry 1 at 304, and
            // entry 71, the last one allowed, at 24.
            const uint32_t p = gk_be32(b + HDR_FIRST_POINTER - 4 * i);
            if (p == 0 || p >= block_count) return 0;
            if (present && !present[p]) return -1;
            (*list)[(*count)++] = p;
        }
        const uint32_t ext = gk_be32(b + HDR_EXTENSION);
        if (ext == 0) return 1;
        // The cap on extension blocks also ends a chain that leads back to an earlier block.
        if (++extensions > AMIGA_MAX_EXTENSION_BLOCKS || ext >= block_count) return 0;
        if (present && !present[ext]) return -1;
        b = disk + (uint64_t)ext * SECTOR;
        if (gk_be32(b) != T_LIST || gk_be32(b + HDR_SEC_TYPE) != ST_FILE || gk_be32(b + 4) != ext) return 0;
    }
}

// Returns the number of files handed to the visitor, or -1. A file whose own blocks do not add up
// is skipped, while an absent sector, a failed allocation or a negative visitor result ends the
// walk, even if files have been visited already.
int glimmerak_amiga_adf_visit_ofs_files(const uint8_t *img, size_t size, AssetDiskVisitor visit, void *ctx) {
    if (!img || !visit || size < 4) return -1;
    Picture pic{nullptr, nullptr};
    const uint8_t *disk = img;
    uint64_t disk_size = size;
    if (size >= 8 && std::memcmp(img, "UAE-1ADF", 8) == 0) {
        if (!picture_alloc(&pic) || !build_from_extended(img, size, &pic)) {
            picture_free(&pic);
            return -1;
        }
        disk = pic.disk;
        disk_size = AMIGA_DISK_BYTES;
    } else if (std::memcmp(img, "CAPS", 4) == 0) {
        if (!picture_alloc(&pic) || !build_from_caps(img, size, &pic)) {
            picture_free(&pic);
            return -1;
        }
        disk = pic.disk;
        disk_size = AMIGA_DISK_BYTES;
    } else if (size < PLAIN_MIN_BYTES) {
        return -1;
    }
    // Plain OFS only: FFS and international-mode disks carry a non-zero
    // fourth byte.
    if (disk_size % SECTOR != 0 || std::memcmp(disk, "DOS\0", 4) != 0) {
        picture_free(&pic);
        return -1;
    }
    // Null for a plain image, where all blocks count as present; the tests below rely on that.
    const uint8_t *present = pic.present;
    const uint32_t blocks = (uint32_t)(disk_size / SECTOR);
    uint32_t *pointers = nullptr;
    uint32_t capacity = 0;
    uint8_t *buf = nullptr;
    int files = 0;
    int result = 0;
    // Headers are found by scanning blocks, not by walking directories. Files therefore come in
    // block order with bare names, files in subdirectories are included, and one name may come up
    // more than once.
    for (uint32_t blk = 2; blk < blocks; ++blk) {
        if (present && !present[blk]) continue;
        const uint8_t *h = disk + (uint64_t)blk * SECTOR;
        if (gk_be32(h) != T_HEADER || gk_be32(h + HDR_SEC_TYPE) != ST_FILE || gk_be32(h + 4) != blk) continue;
        const uint32_t name_len = h[HDR_NAME_LEN];
        const uint32_t file_size = gk_be32(h + HDR_FILE_SIZE);
        if (name_len < 1 || name_len > MAX_NAME || file_size < 1 || file_size > AMIGA_MAX_FILE_BYTES) continue;
        uint32_t count = 0;
        int r = adf_append_pointers(disk, present, blocks, blk, &pointers, &count, &capacity);
        if (r < 0) {
            result = -1;
            break;
        }
        if (r == 0) continue;
        // The buffer of the previous file is released here, so a visitor cannot keep the pointer
        // it was given.
        std::free(buf);
        buf = static_cast<uint8_t *>(std::malloc(file_size));
        if (!buf) {
            result = -1;
            break;
        }
        uint64_t done = 0;
        bool ok = true;
        for (uint32_t k = 0; k < count && done < file_size; ++k) {
            const uint32_t p = pointers[k];
            if (p == 0 || p >= blocks) {
                ok = false;
                break;
            }
            if (present && !present[p]) {
                result = -1;
                break;
            }
            const uint8_t *d = disk + (uint64_t)p * SECTOR;
            const uint32_t dsize = gk_be32(d + 12);
            // Each data block must name this header and carry its 1-based place in the file. For
            // 1000 bytes, blocks 1, 2 and 3 could hold 488, 488 and 24 bytes; a size beyond what
            // is still missing rejects the file before anything is copied.
            if (gk_be32(d) != T_DATA || gk_be32(d + 4) != blk || gk_be32(d + 8) != k + 1 ||
                dsize > AMIGA_OFS_DATA_BYTES || dsize > file_size - done) {
                ok = false;
                break;
            }
            std::memcpy(buf + done, d + DATA_HEADER, dsize);
            done += dsize;
        }
        if (result < 0) break;
        if (!ok || done != file_size) continue;
        char name[MAX_NAME + 1];
        std::memcpy(name, h + HDR_NAME, name_len);
        name[name_len] = '\0';
        // Only a negative result stops the walk; zero and positive values both go on to the next
        // file.
        if (visit(name, buf, file_size, ctx) < 0) {
            result = -1;
            break;
        }
        ++files;
    }
    std::free(buf);
    std::free(pointers);
    picture_free(&pic);
    return result < 0 ? -1 : files;
}

int adf_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path) {
    if (!image_path || !file_name || !out_path) return 0;
    size_t n = 0;
    uint8_t *img = adf_load_image(image_path, &n);
    if (!img) return 0;
    int ok = asset_disk_image_extract_file(ASSET_CONTAINER_AMIGA_DISK, img, n, file_name, out_path);
    std::free(img);
    return ok;
}

// The image is an archive member here. Both it and the file inside it must be named, and the bytes
// read from the archive are freed whether or not the extraction works.
int external_adf_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                       const char *out_path) {
    if (!archive || !member || !file_name || !out_path) return 0;
    size_t n = 0;
    uint8_t *img = external_read_entry_bytes(archive, member, &n);
    if (!img) return 0;
    int ok = asset_disk_image_extract_file(ASSET_CONTAINER_AMIGA_DISK, img, n, file_name, out_path);
    std::free(img);
    return ok;
}

int scan_adf_by_md5(const char *image_path, const char *md5, char *out, size_t out_size) {
    return asset_disk_image_file_find_single(ASSET_CONTAINER_AMIGA_DISK, image_path, md5, out, out_size);
}

int scan_adf_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    return scan_list_file(image_path, md5s, count, out_paths, found);
}

int is_adf_path(const char *path) { return has_case_suffix(path, ".adf"); }

// An ".adf" name is enough by itself, without a look at the bytes. A ".raw" name is shared by
// other formats, so it also needs the opening bytes of a CAPS file.
int is_amiga_disk_payload(const char *name, const uint8_t *bytes, size_t size) {
    if (!name) return 0;
    if (has_case_suffix(name, ".adf")) return 1;
    return has_case_suffix(name, ".raw") && bytes && size >= 12 && std::memcmp(bytes, "CAPS\0\0\0\x0c", 8) == 0;
}

// Accepts names that end in digits, a dot, digits and ".raw". In "disk00.1.raw" the scan steps
// back over "1", finds the dot at index 6, then finds "00" before it. "disk00.raw" fails, since a
// letter and not a dot comes before its digits.
int is_kryoflux_raw_track_path(const char *name) {
    if (!name || !has_case_suffix(name, ".raw")) return 0;
    size_t end = std::strlen(name) - 4;
    size_t i = end;
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    if (i == end || i == 0 || name[i - 1] != '.') return 0;
    size_t dot = i - 1;
    size_t j = dot;
    while (j > 0 && name[j - 1] >= '0' && name[j - 1] <= '9') --j;
    return j < dot;
}
