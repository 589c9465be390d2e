/*
 * Reads files from Atari ST disk images in three forms: plain sector dumps, MSA images with
 * run-length packed tracks, and STX images made of track records. The plain and STX visitors go
 * through the root directory, follow each file's FAT12 chain into a temporary buffer and pass it
 * to the visitor. For STX, stx_open first checks the records and builds a table from logical
 * sector to byte offset, which the later steps look sectors up in and the caller must free. The
 * MSA decoder only unpacks, returning a plain sector image. Path-based functions choose a
 * container kind and go through the shared disk-image code.
 */
#include "shared/media/containers/asset_atari_st.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/gk_bytes.h"

namespace {

// The 64-bit underlying type makes products such as count * SECTOR 64-bit too, so sizes taken from
// 16-bit and 32-bit image fields do not wrap.
enum : uint64_t {
    SECTOR = ATARI_ST_SECTOR_BYTES,
    DIR_ENTRY_BYTES = 32,
    MSA_HEADER_BYTES = 10,
    STX_HEADER_BYTES = 16,
    STX_RECORD_BYTES = 16,
    STX_DESCRIPTOR_BYTES = 16,
    STX_MAX_SECTORS_PER_RECORD = 64,
    // The STX file system is read with one fixed layout: FAT12 in logical
    // sectors 1 to 4, a one-sector root directory in sector 5 and two-sector
    // clusters from sector 6 (cluster c at sectors 2c + 2 and 2c + 3).
    STX_ROOT_SECTOR = 5,
    STX_ROOT_ENTRIES = 16,
    STX_FAT_FIRST_SECTOR = 1,
    STX_FAT_BYTES = 4 * 512,
    STX_CLUSTER_BYTES = 1024,
    STX_MIN_CLUSTER = 2,
    STX_MAX_CLUSTER = 4087,
};

// FAT12 entry n of a table of fat_bytes bytes; -1 when either byte lies
// outside it.
int64_t fat12_next(const uint8_t *fat, uint64_t fat_bytes, uint64_t n) {
    // Two 12-bit entries share three bytes. Entries 2 and 3 lie in bytes 3 to 5: with 03 40 00
    // there, entry 2 is 0x03 | (0x0 << 8) = 3 and entry 3 is (0x40 >> 4) | (0x00 << 4) = 4.
    uint64_t at = n + n / 2;
    if (at + 1 >= fat_bytes) return -1;
    unsigned lo = fat[at];
    unsigned hi = fat[at + 1];
    return (n & 1) ? (int64_t)((lo >> 4) | (hi << 4)) : (int64_t)(lo | ((hi & 0x0F) << 8));
}

// ------------------------------------------------------------ STX sectors

struct StxImage {
    const uint8_t *bytes;
    uint64_t *sector_offsets;  // logical sector -> byte offset of its 512 bytes
    uint64_t sectors;
};

// Checks every track record and lists the logical sectors in file order.
int stx_open(const uint8_t *img, size_t size, StxImage *out) {
    out->bytes = img;
    out->sector_offsets = nullptr;
    out->sectors = 0;
    if (!img || size < STX_HEADER_BYTES) return 0;
    if (std::memcmp(img, "RSY\0", 4) != 0 || gk_le16(img + 4) != 3) return 0;
    unsigned records = img[10];
    if (records < 1) return 0;
    // Room for the largest legal sector count in each record, so the writes below need no check of
    // n. With 255 records that is 255 * 64 * 8 = 130560 bytes.
    uint64_t *offs = static_cast<uint64_t *>(std::malloc(sizeof(uint64_t) * records * STX_MAX_SECTORS_PER_RECORD));
    if (!offs) return 0;
    uint64_t n = 0;
    uint64_t off = STX_HEADER_BYTES;
    for (unsigned r = 0; r < records; ++r) {
        if (off > size || size - off < STX_RECORD_BYTES) goto bad;
        {
            const uint8_t *rec = img + off;
            uint64_t rec_size = gk_le32(rec);
            uint64_t fuzzy = gk_le32(rec + 4);
            uint64_t count = gk_le16(rec + 8);
            unsigned flags = rec[10];
            // A record must at least cover its own header, which also makes the loop advance, and
            // must end inside the image, which keeps off at or below size.
            if (rec_size < STX_RECORD_BYTES || rec_size > size - off || count > STX_MAX_SECTORS_PER_RECORD) goto bad;
            uint64_t after = off + STX_RECORD_BYTES;
            // With this flag set, sector descriptors follow the record header, then the fuzzy
            // bytes, then the track data that the descriptors' offsets count from. Otherwise plain
            // 512-byte sectors follow the header directly.
            if (flags & 1) {
                uint64_t desc_end = after + count * STX_DESCRIPTOR_BYTES;
                if (desc_end > size) goto bad;
                uint64_t track_data = desc_end + fuzzy;
                for (uint64_t s = 0; s < count; ++s) {
                    const uint8_t *d = img + after + s * STX_DESCRIPTOR_BYTES;
                    uint64_t at = track_data + gk_le32(d);
                    // One sector that fails these tests refuses the whole image. Leaving it out
                    // would shift the logical number of each sector after it, since numbers are
                    // just positions in this list.
                    if ((d[11] & 3) != 2 || (d[14] & 0x10) != 0) goto bad;
                    // The first test must come before the subtraction, as size - at would wrap for
                    // an offset past the end.
                    if (at > size || size - at < SECTOR) goto bad;
                    offs[n++] = at;
                }
            } else {
                if (count * SECTOR > size - after) goto bad;
                for (uint64_t s = 0; s < count; ++s) offs[n++] = after + s * SECTOR;
            }
            off += rec_size;
        }
    }
    // The records must fill the image exactly and yield at least one sector. Only then does the
    // table pass to the caller, who frees it; after a failure out->sector_offsets stays null.
    if (off != size || n == 0) goto bad;
    out->sector_offsets = offs;
    out->sectors = n;
    return 1;
bad:
    std::free(offs);
    return 0;
}

// Returns a pointer into the image itself, or null past the last sector, so it stays valid after
// the offset table has been freed.
const uint8_t *stx_sector(const StxImage *s, uint64_t k) {
    return k < s->sectors ? s->bytes + s->sector_offsets[k] : nullptr;
}

// The 11 name bytes of an entry, upper-cased as the file's name is.
void upper_name11(const uint8_t *entry, uint8_t out[11]) {
    // The bytes are unsigned, which keeps the argument within the range toupper accepts; a
    // negative char would not be.
    for (int i = 0; i < 11; ++i) out[i] = (uint8_t)std::toupper(entry[i]);
}

// The entry the file is read through: the first live entry of the root
// sector whose stored 11 name bytes equal the upper-cased name and whose
// attribute byte is 0. Stored names in lower case, or any attribute bit
// (read-only, hidden, archive), make the lookup fail, as the original did.
const uint8_t *stx_lookup(const StxImage *s, const uint8_t name11[11]) {
    const uint8_t *root = stx_sector(s, STX_ROOT_SECTOR);
    if (!root) return nullptr;
    for (uint64_t i = 0; i < STX_ROOT_ENTRIES; ++i) {
        const uint8_t *e = root + i * DIR_ENTRY_BYTES;
        // A first byte of 0 marks the end of the directory, so no entry behind it is looked at,
        // whereas 0xE5 marks just one deleted entry.
        if (e[0] == 0) return nullptr;
        if (e[0] == 0xE5) continue;
        if (std::memcmp(e, name11, 11) == 0 && e[11] == 0) return e;
    }
    return nullptr;
}

// Joins the four FAT sectors into one table, because they may lie anywhere in the image and a
// 12-bit entry can straddle two of them. Returns 0 when the image has too few sectors.
int stx_fat(const StxImage *s, uint8_t fat[STX_FAT_BYTES]) {
    for (uint64_t k = 0; k < 4; ++k) {
        const uint8_t *sec = stx_sector(s, STX_FAT_FIRST_SECTOR + k);
        if (!sec) return 0;
        std::memcpy(fat + k * SECTOR, sec, SECTOR);
    }
    return 1;
}

// ------------------------------------------------------------ operations on files

int extract_from_file(const char *image_path, int kind, const char *file_name, const char *out_path) {
    // Loads the whole image, lets the shared code for the given kind write the file out, and frees
    // the image whatever the outcome. Null arguments and an image that cannot be loaded give 0.
    if (!image_path || !file_name || !out_path) return 0;
    size_t n = 0;
    uint8_t *img = adf_load_image(image_path, &n);
    if (!img) return 0;
    int ok = asset_disk_image_extract_file(kind, img, n, file_name, out_path);
    std::free(img);
    return ok;
}

int extract_from_external(const char *archive, const char *member, int kind, const char *file_name,
                          const char *out_path) {
    if (!archive || !member || !file_name || !out_path) return 0;
    size_t n = 0;
    uint8_t *img = external_read_entry_bytes(archive, member, &n);
    if (!img) return 0;
    int ok = asset_disk_image_extract_file(kind, img, n, file_name, out_path);
    std::free(img);
    return ok;
}

int scan_single(const char *image_path, int kind, const char *md5, char *out_path, size_t capacity) {
    return asset_disk_image_file_find_single(kind, image_path, md5, out_path, capacity);
}

int scan_list(const char *image_path, int kind, const char *const *md5s, int count, char (*out_paths)[512],
              int *found) {
    return asset_disk_image_file_find_list(kind, image_path, md5s, count, out_paths, found);
}

}  // namespace

// ------------------------------------------------------------ names

int atari_st_entry_name(const uint8_t *entry, char out_name[13]) {
    // The name is emptied before anything else is tested, so after a result of 0 the caller still
    // holds a valid, empty string.
    if (out_name) out_name[0] = '\0';
    if (!entry || !out_name) return 0;
    if (entry[0] == 0 || entry[0] == 0xE5) return 0;
    // Skips volume labels (0x08) and directories (0x10). Read-only, hidden, system and archive
    // files are kept.
    if (entry[11] & (0x08 | 0x10)) return 0;
    // Only trailing spaces are padding, so both parts are trimmed from the right and inner spaces
    // survive. "README  TXT" has base 6 and ext 3 and becomes "README.TXT"; the longest result, 8
    // + 1 + 3 characters and the terminator, just fills the 13 bytes.
    int base = 8;
    while (base > 0 && entry[base - 1] == ' ') --base;
    if (base == 0) return 0;
    int ext = 3;
    while (ext > 0 && entry[8 + ext - 1] == ' ') --ext;
    int n = 0;
    for (int i = 0; i < base; ++i) out_name[n++] = (char)std::toupper(entry[i]);
    if (ext > 0) {
        out_name[n++] = '.';
        for (int i = 0; i < ext; ++i) out_name[n++] = (char)std::toupper(entry[8 + i]);
    }
    out_name[n] = '\0';
    return 1;
}

int is_atari_st_path(const char *path) { return has_case_suffix(path, ".st"); }
int is_atari_stx_path(const char *path) { return has_case_suffix(path, ".stx"); }
int is_atari_msa_path(const char *path) { return has_case_suffix(path, ".msa"); }

// ------------------------------------------------------------ plain images

int atari_st_visit_files(const uint8_t *img, size_t size, AssetDiskVisitor visit, void *ctx) {
    // Returns 0 when the directory has been read to its end, -1 for a volume or file that does not
    // check out, or the visitor's own non-zero result. Requiring a full sector first puts the boot
    // sector fields read below within the image.
    if (!img || !visit || size < SECTOR) return -1;
    const uint64_t bps = gk_le16(img + 11);
    const uint64_t spc = img[13];
    const uint64_t reserved = gk_le16(img + 14);
    const uint64_t fats = img[16];
    const uint64_t root_entries = gk_le16(img + 17);
    uint64_t total = gk_le16(img + 19);
    // The 16-bit sector count is 0 on volumes that keep it in the 32-bit field instead.
    if (total == 0) total = gk_le32(img + 32);
    const uint64_t spf = gk_le16(img + 22);
    if (bps != SECTOR || spc < 1 || reserved < 1 || fats < 1 || fats > 2 || root_entries < 1 || spf < 1) return -1;

    // Worked layout: 1 reserved sector, 2 FATs of 5 sectors and 112 root entries put the root at
    // sector 11, take 112 * 32 / 512 = 7 sectors for it and start the data at 18. With 1440
    // sectors and 2 per cluster that leaves 711 clusters, numbered 2 to 712.
    const uint64_t root_sectors = (root_entries * DIR_ENTRY_BYTES + SECTOR - 1) / SECTOR;
    const uint64_t root_sector = reserved + fats * spf;
    const uint64_t first_data = root_sector + root_sectors;
    // The image may be longer than the volume but not shorter. The first test also keeps total -
    // first_data from wrapping below.
    if (first_data >= total || total * SECTOR > size) return -1;
    const uint64_t fat_off = reserved * SECTOR;
    const uint64_t fat_bytes = spf * SECTOR;
    const uint64_t root_off = root_sector * SECTOR;
    if (fat_off + fat_bytes > size || root_off + root_entries * DIR_ENTRY_BYTES > size) return -1;
    if (total - first_data < spc) return -1;
    const uint64_t clusters = (total - first_data) / spc;
    // This limit is what makes the fixed-size seen bitmap below large enough for any cluster
    // number that gets past the range checks.
    if (clusters > ATARI_ST_MAX_CLUSTERS) return -1;
    const uint64_t cluster_bytes = spc * SECTOR;
    const uint8_t *fat = img + fat_off;

    // Only the root directory is walked: the games' files lie there.
    for (uint64_t i = 0; i < root_entries; ++i) {
        const uint8_t *e = img + root_off + i * DIR_ENTRY_BYTES;
        if (e[0] == 0) return 0;
        char name[13];
        if (!atari_st_entry_name(e, name)) continue;
        const uint64_t file_size = gk_le32(e + 28);
        if (file_size > ATARI_ST_IMAGE_LIMIT) return -1;
        uint64_t cluster = gk_le16(e + 26);
        // An empty file has no cluster, so its start field is not checked and it still reaches the
        // visitor with size 0.
        if (file_size > 0 && (cluster < 2 || cluster > clusters + 1)) return -1;
        // malloc(0) may return null, which would look like a failed allocation, so an empty file
        // gets one byte.
        uint8_t *buf = static_cast<uint8_t *>(std::malloc(file_size ? (size_t)file_size : 1));
        if (!buf) return -1;
        uint64_t done = 0;
        uint64_t followed = 0;
        bool ok = true;
        // A chain that comes back to a cluster it passed is damaged even when
        // the file is too short to exceed the volume's cluster count: reading
        // on would hand out the same bytes again as the file's.
        uint8_t seen[(ATARI_ST_MAX_CLUSTERS + 2 + 7) / 8] = {};
        while (done < file_size) {
            // Checked before the cluster number is used for anything. A link to 0 or 1, past the
            // last cluster or back to a visited one means the chain cannot supply the bytes the
            // directory promises.
            if (cluster < 2 || cluster > clusters + 1 || followed >= clusters ||
                (seen[cluster / 8] & (1u << (cluster % 8)))) {
                ok = false;
                break;
            }
            seen[cluster / 8] = (uint8_t)(seen[cluster / 8] | (1u << (cluster % 8)));
            ++followed;
            // Cluster numbers start at 2, hence the subtraction. With data from sector 18 and 2
            // sectors per cluster, cluster 5 starts at sector 18 + 3 * 2 = 24, byte 12288.
            const uint64_t at = (first_data + (cluster - 2) * spc) * SECTOR;
            if (at > size || size - at < cluster_bytes) {
                ok = false;
                break;
            }
            const uint64_t take = file_size - done < cluster_bytes ? file_size - done : cluster_bytes;
            std::memcpy(buf + done, img + at, (size_t)take);
            done += take;
            // Leaving here means the last cluster's FAT entry is never read, so a missing end mark
            // does no harm to a complete file.
            if (done == file_size) break;
            const int64_t next = fat12_next(fat, fat_bytes, cluster);
            if (next < 0) {
                ok = false;
                break;
            }
            cluster = (uint64_t)next;
        }
        if (!ok) {
            std::free(buf);
            // One damaged file ends the whole walk, though files earlier in the directory have
            // already been visited.
            return -1;
        }
        const int r = visit(name, buf, (size_t)file_size, ctx);
        std::free(buf);
        // Any non-zero result stops the walk and is returned unchanged. The buffer is gone by
        // then, so the visitor must have copied what it needs.
        if (r != 0) return r;
    }
    return 0;
}

// ------------------------------------------------------------ MSA

uint8_t *atari_msa_decode_image(const uint8_t *msa, size_t size, size_t *out_size) {
    // Unpacks an MSA image into a plain one. The caller frees the result; on failure the result is
    // null and *out_size stays 0.
    if (out_size) *out_size = 0;
    if (!msa || !out_size || size < 12) return nullptr;
    if (msa[0] != 0x0E || msa[1] != 0x0F) return nullptr;
    const uint64_t spt = gk_be16(msa + 2);
    const uint64_t sides = gk_be16(msa + 4);
    const uint64_t first = gk_be16(msa + 6);
    const uint64_t last = gk_be16(msa + 8);
    if (spt < 1 || spt > 36 || sides > 1 || last < first) return nullptr;
    // Track numbers are inclusive, and the sides field holds one less than the number of sides.
    // Tracks 0 to 79, sides 1 and 9 sectors give 160 track sides of 4608 bytes, 737280 in all.
    const uint64_t track_sides = (last - first + 1) * (sides + 1);
    const uint64_t track_bytes = spt * SECTOR;
    const uint64_t total = track_sides * track_bytes;
    if (total > ATARI_ST_IMAGE_LIMIT) return nullptr;
    // Every record takes at least three bytes: an input too short for its
    // track count fails anyway, so no image is allocated for it.
    if ((size - MSA_HEADER_BYTES) / 3 < track_sides) return nullptr;
    uint8_t *out = static_cast<uint8_t *>(std::malloc((size_t)total));
    if (!out) return nullptr;
    uint64_t pos = MSA_HEADER_BYTES;
    for (uint64_t t = 0; t < track_sides; ++t) {
        // pos never passes size, because each length is checked before pos moves over it, so this
        // subtraction cannot wrap.
        if (size - pos < 2) goto bad;
        {
            const uint64_t len = gk_be16(msa + pos);
            pos += 2;
            if (len < 1 || size - pos < len) goto bad;
            const uint8_t *rec = msa + pos;
            uint8_t *track = out + t * track_bytes;
            // A record as long as the track is stored unpacked. It must be told apart here, since
            // an E5 byte in it is plain data and not the start of a run.
            if (len == track_bytes) {
                std::memcpy(track, rec, (size_t)len);
            } else {
                uint64_t o = 0;
                uint64_t i = 0;
                while (i < len) {
                    if (rec[i] != 0xE5) {
                        if (o >= track_bytes) goto bad;
                        track[o++] = rec[i++];
                        continue;
                    }
                    // E5, value, big-endian count: the run must lie inside
                    // the record and the track.
                    if (len - i < 4) goto bad;
                    const uint8_t value = rec[i + 1];
                    const uint64_t count = gk_be16(rec + i + 2);
                    // Example: E5 00 02 00 writes 0x0200 = 512 zero bytes. o never exceeds
                    // track_bytes, so the room left is computed without wrapping; a count of 0 is
                    // refused.
                    if (count < 1 || count > track_bytes - o) goto bad;
                    std::memset(track + o, value, (size_t)count);
                    o += count;
                    i += 4;
                }
                // A packed track must come out at its full length. The output comes from malloc,
                // so a short one would leave bytes in the image that were never set.
                if (o != track_bytes) goto bad;
            }
            pos += len;
        }
    }
    // Bytes left over after the last track make the whole image invalid.
    if (pos != size) goto bad;
    *out_size = (size_t)total;
    return out;
bad:
    std::free(out);
    return nullptr;
}

// ------------------------------------------------------------ STX

int atari_stx_sector(const uint8_t *img, size_t size, uint64_t sector, uint8_t out[512], uint64_t *total) {
    if (total) *total = 0;
    StxImage s;
    if (!stx_open(img, size, &s)) return 0;
    // The total is set even when the requested sector lies past the end and the result is 0, so a
    // caller can learn the count that way.
    if (total) *total = s.sectors;
    const uint8_t *at = stx_sector(&s, sector);
    if (at && out) std::memcpy(out, at, SECTOR);
    std::free(s.sector_offsets);
    // at points into img and not into the freed table, and only its being null or not matters
    // here.
    return at ? 1 : 0;
}

// Returns 0 when all listed files were visited, the visitor's own non-zero result, or -1 when the
// image or one of its files does not check out. Each way out after stx_open has succeeded must
// free the offset table.
int atari_stx_visit_files(const uint8_t *img, size_t size, AssetDiskVisitor visit, void *ctx) {
    if (!img || !visit) return -1;
    StxImage s;
    if (!stx_open(img, size, &s)) return -1;
    int result = 0;
    const uint8_t *root = stx_sector(&s, STX_ROOT_SECTOR);
    uint8_t fat[STX_FAT_BYTES];
    if (!root || !stx_fat(&s, fat)) {
        std::free(s.sector_offsets);
        return -1;
    }
    for (uint64_t i = 0; i < STX_ROOT_ENTRIES && result == 0; ++i) {
        const uint8_t *e = root + i * DIR_ENTRY_BYTES;
        if (e[0] == 0) break;
        char name[13];
        if (!atari_st_entry_name(e, name)) continue;
        const uint64_t listed = gk_le32(e + 28);
        // Empty and oversized entries are passed over, not treated as damage.
        if (listed == 0 || listed > ATARI_STX_FILE_LIMIT) continue;

        // The file is read through the entry a by-name lookup finds.
        uint8_t name11[11];
        upper_name11(e, name11);
        // The entry found need not be e: an earlier one with the same name and attribute 0 wins.
        // If e has a lower-case name or an attribute bit and no other entry matches, the lookup
        // fails and the walk ends with -1.
        const uint8_t *f = stx_lookup(&s, name11);
        if (!f) {
            result = -1;
            break;
        }
        const uint64_t file_size = gk_le32(f + 28);
        uint64_t cluster = gk_le16(f + 26);
        if (file_size > listed || file_size < 1 || file_size > ATARI_STX_MAX_FILE_BYTES ||
            cluster < STX_MIN_CLUSTER || cluster > STX_MAX_CLUSTER) {
            result = -1;
            break;
        }
        uint8_t *buf = static_cast<uint8_t *>(std::malloc((size_t)file_size));
        if (!buf) {
            result = -1;
            break;
        }
        uint64_t done = 0;
        // Rounds up: 2500 bytes need (2500 + 1023) / 1024 = 3 clusters. This also bounds the loop,
        // whatever the chain says.
        const uint64_t max_clusters = (file_size + STX_CLUSTER_BYTES - 1) / STX_CLUSTER_BYTES;
        // As on plain images, a chain that returns to any cluster it passed
        // is damaged (the original caught only a cluster naming itself).
        uint8_t seen[(STX_MAX_CLUSTER + 1 + 7) / 8] = {};
        for (uint64_t k = 0; k < max_clusters && done < file_size; ++k) {
            if (seen[cluster / 8] & (1u << (cluster % 8))) break;
            seen[cluster / 8] = (uint8_t)(seen[cluster / 8] | (1u << (cluster % 8)));
            const uint8_t *a = stx_sector(&s, 2 * cluster + 2);
            const uint8_t *b = stx_sector(&s, 2 * cluster + 3);
            // Both sectors of a cluster must exist, even when the rest of the file would fit into
            // the first.
            if (!a || !b) break;
            const uint64_t take = file_size - done < STX_CLUSTER_BYTES ? file_size - done : STX_CLUSTER_BYTES;
            // The two halves of a cluster need not be neighbours in the image, so they are copied
            // separately. A final piece of 700 bytes takes 512 from a and 188 from b.
            const uint64_t from_a = take < SECTOR ? take : SECTOR;
            std::memcpy(buf + done, a, (size_t)from_a);
            if (take > SECTOR) std::memcpy(buf + done + SECTOR, b, (size_t)(take - SECTOR));
            done += take;
            if (done == file_size) break;
            // The four FAT sectors hold entries up to 1364 (1364 + 682 = 2046, the last pair of
            // bytes). For a higher cluster this gives -1, so such a cluster can only be the last
            // of a file.
            const int64_t next = fat12_next(fat, STX_FAT_BYTES, cluster);
            if (next < 0 || (uint64_t)next == cluster || next < (int64_t)STX_MIN_CLUSTER ||
                next > (int64_t)STX_MAX_CLUSTER) {
                break;
            }
            cluster = (uint64_t)next;
        }
        // Each early break above leaves done short and ends up here. As file_size is at most
        // listed, equality also proves that the entry read has the same size as the entry listed.
        if (done != listed) {
            std::free(buf);
            result = -1;
            break;
        }
        // The result feeds the loop condition, so any non-zero value from the visitor stops the
        // walk and becomes the return value.
        result = visit(name, buf, (size_t)file_size, ctx);
        std::free(buf);
    }
    std::free(s.sector_offsets);
    return result;
}

// ------------------------------------------------------------ operations on files

int atari_st_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path) {
    // The public functions from here on differ only in the container kind they pass; argument
    // checks and clean-up for extraction sit in the two helpers near the top.
    return extract_from_file(image_path, ASSET_CONTAINER_ATARI_ST, file_name, out_path);
}

int atari_stx_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path) {
    return extract_from_file(image_path, ASSET_CONTAINER_ATARI_STX, file_name, out_path);
}

int atari_msa_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path) {
    return extract_from_file(image_path, ASSET_CONTAINER_ATARI_MSA, file_name, out_path);
}

// archive is the outer file, member the disk image inside it and file_name the file on that disk.
// The member is read into memory whole, so no temporary image is written here.
int external_atari_st_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                            const char *out_path) {
    return extract_from_external(archive, member, ASSET_CONTAINER_ATARI_ST, file_name, out_path);
}

int external_atari_msa_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                             const char *out_path) {
    return extract_from_external(archive, member, ASSET_CONTAINER_ATARI_MSA, file_name, out_path);
}

int scan_atari_st_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity) {
    return scan_single(image_path, ASSET_CONTAINER_ATARI_ST, md5, out_path, capacity);
}

int scan_atari_stx_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity) {
    return scan_single(image_path, ASSET_CONTAINER_ATARI_STX, md5, out_path, capacity);
}

int scan_atari_msa_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity) {
    return scan_single(image_path, ASSET_CONTAINER_ATARI_MSA, md5, out_path, capacity);
}

int scan_atari_st_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                              int *found) {
    return scan_list(image_path, ASSET_CONTAINER_ATARI_ST, md5s, count, out_paths, found);
}

int scan_atari_stx_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found) {
    return scan_list(image_path, ASSET_CONTAINER_ATARI_STX, md5s, count, out_paths, found);
}

int scan_atari_msa_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found) {
    return scan_list(image_path, ASSET_CONTAINER_ATARI_MSA, md5s, count, out_paths, found);
}
