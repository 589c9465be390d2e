/*
 * Reads sectors and files out of Atari ST floppy images held in memory, in two container forms.
 * The MSA functions unpack the whole image into a heap buffer on each call, and the directory
 * functions then take the geometry from its boot sector, walk the root directory and, to extract,
 * follow the 12-bit FAT; nothing is kept between calls. The STX functions work through a handle
 * that must be opened first and holds only a borrowed pointer, so the image has to outlive it.
 */
#include "rqz/media/rqz_v1_atari_disk_images.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_atari_st.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t kSector = 512;
// Cluster numbers that may hold file data: 0 and 1 are reserved in a FAT, and the end marks, 4088
// and up, lie above the range, so meeting one before the file is complete fails the extraction.
constexpr uint32_t kMinCluster = 2, kMaxCluster = 4087;

// The boot sector's fields, in whichever order its bytes-per-sector word
// reads 512 (big-endian boot sectors keep their FAT little-endian).
struct Volume {
    // Also governs the cluster and size fields of the directory entries.
    bool big;
    uint32_t sectors_per_cluster, reserved, fats, root_entries, sectors_per_fat;
    // Byte offsets into the decoded image, not sector numbers.
    size_t root, data, fat;
};

uint32_t word(const uint8_t *p, bool big) { return big ? gk_be16(p) : gk_le16(p); }

// Bytes 00 02 at offset 11 select little-endian and 02 00 big-endian. Only the root directory is
// checked against the image size; the cluster size and the data offset are left to callers that
// need them, so a listing can succeed where an extraction is refused.
bool volume_of(const uint8_t *img, size_t size, Volume *v) {
    if (size < kSector) return false;
    if (gk_le16(img + 11) == 512) {
        v->big = false;
    } else if (gk_be16(img + 11) == 512) {
        v->big = true;
    } else {
        return false;
    }
    v->sectors_per_cluster = img[13];
    v->reserved = word(img + 14, v->big);
    v->fats = img[16];
    v->root_entries = word(img + 17, v->big);
    v->sectors_per_fat = word(img + 22, v->big);
    if (!v->fats || !v->root_entries || !v->sectors_per_fat) return false;
    v->fat = (size_t)v->reserved * kSector;
    // With 1 reserved sector and 2 FATs of 5 sectors, the root directory starts at sector 11, byte
    // 5632.
    v->root = ((size_t)v->reserved + (size_t)v->fats * v->sectors_per_fat) * kSector;
    const size_t root_bytes = (size_t)v->root_entries * 32;
    // The data area starts on a sector boundary: 112 entries fill 3584 bytes, exactly 7 sectors,
    // while 113 need 3616 and round up to 8.
    v->data = v->root + (root_bytes + kSector - 1) / kSector * kSector;
    return v->root + root_bytes <= size;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

bool letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "NAME.EXT" of an entry; false when a character is neither a letter nor a
// digit or the name is blank.
bool entry_name(const uint8_t *e, char out[13]) {
    // Trailing padding is trimmed from both fields first; a space left inside a name is then
    // refused by the character test.
    int n = 8, x = 3;
    while (n > 0 && e[n - 1] == ' ') --n;
    while (x > 0 && e[8 + x - 1] == ' ') --x;
    if (n == 0) return false;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (!letter_or_digit((char)e[i])) return false;
        out[k++] = upper((char)e[i]);
    }
    if (x > 0) {
        out[k++] = '.';
        for (int i = 0; i < x; ++i) {
            if (!letter_or_digit((char)e[8 + i])) return false;
            out[k++] = upper((char)e[8 + i]);
        }
    }
    out[k] = 0;
    return true;
}

// 0xE5 marks a deleted entry; attribute bits 0x08 and 0x10 mark a volume label and a directory.
bool listed_file(const uint8_t *e) { return e[0] != 0xE5 && !(e[11] & 0x18); }

// The 11-byte directory form: 1-8 characters before the last point, 1-3
// after it (or 1-8 without a point), letters and digits only.
bool name11_of(const char *name, uint8_t out[11]) {
    if (!name) return false;
    const size_t len = std::strlen(name);
    // Splitting at the last point leaves any earlier one in the base, where the character test
    // refuses it: "A.B.C" has the base "A.B" and fails.
    const char *dot = std::strrchr(name, '.');
    const size_t base = dot ? (size_t)(dot - name) : len;
    const size_t ext = dot ? len - base - 1 : 0;
    if (base < 1 || base > 8 || (dot && (ext < 1 || ext > 3))) return false;
    // Short names stay padded with spaces, as the directory stores them, so the caller can compare
    // all 11 bytes at once.
    std::memset(out, ' ', 11);
    for (size_t i = 0; i < base; ++i) {
        if (!letter_or_digit(name[i])) return false;
        out[i] = (uint8_t)upper(name[i]);
    }
    for (size_t i = 0; i < ext; ++i) {
        if (!letter_or_digit(dot[1 + i])) return false;
        out[8 + i] = (uint8_t)upper(dot[1 + i]);
    }
    return true;
}

// Owns the unpacked image, so each early return in the functions below releases it.
struct Decoded {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~Decoded() { std::free(bytes); }
};

}  // namespace

// On success the caller owns the buffer and releases it with std::free; on failure the outputs
// stay null and zero.
int msa_decode(const uint8_t *image, size_t size, uint8_t **out_bytes, size_t *out_size, RqzV1MsaInfo *info) {
    if (out_bytes) *out_bytes = nullptr;
    if (out_size) *out_size = 0;
    // The header fields read further down occupy bytes 2 to 9.
    if (!image || !out_bytes || !out_size || size <= 10) return 0;
    size_t n = 0;
    uint8_t *plain = atari_msa_decode_image(image, size, &n);
    if (!plain) return 0;
    *out_bytes = plain;
    *out_size = n;
    if (info) {
        *info = RqzV1MsaInfo{};
        info->sectors_per_track = (uint16_t)gk_be16(image + 2);
        // The header counts sides from 0, so a stored 1 means two sides.
        info->sides = (uint16_t)(gk_be16(image + 4) + 1);
        info->first_track = (uint16_t)gk_be16(image + 6);
        info->last_track = (uint16_t)gk_be16(image + 8);
        info->image_bytes = (uint32_t)n;
    }
    return 1;
}

int rqz_v1_atari_msa_probe(const uint8_t *image, size_t size, RqzV1MsaInfo *info) {
    Decoded d;
    return msa_decode(image, size, &d.bytes, &d.size, info);
}

// A call with null names only counts. If the capacity is too small the call fails with a count of
// 0, although the names that fitted have already been written; info is filled on success only.
int rqz_v1_atari_msa_list_root_files(const uint8_t *image, size_t size, char (*names)[13], int capacity,
                                     int *out_count, RqzV1MsaInfo *info) {
    if (out_count) *out_count = 0;
    Decoded d;
    RqzV1MsaInfo local{};
    Volume v{};
    if (!msa_decode(image, size, &d.bytes, &d.size, &local) || !volume_of(d.bytes, d.size, &v)) return 0;
    int count = 0;
    for (uint32_t i = 0; i < v.root_entries; ++i) {
        const uint8_t *e = d.bytes + v.root + 32 * (size_t)i;
        // A zero first byte ends the directory, and whatever follows it is not looked at.
        if (e[0] == 0) break;
        if (!listed_file(e)) continue;
        char name[13];
        // One listed file with an unusual name fails the whole listing; deleted entries and
        // folders were skipped before this test.
        if (!entry_name(e, name)) return 0;
        if (names && count < capacity) std::memcpy(names[count], name, sizeof name);
        ++count;
    }
    if (names && count > capacity) return 0;
    if (out_count) *out_count = count;
    local.root_files = (uint32_t)count;
    if (info) *info = local;
    return 1;
}

int rqz_v1_atari_msa_read_sector(const uint8_t *image, size_t size, uint32_t sector, uint8_t output[512],
                                 RqzV1MsaInfo *info) {
    Decoded d;
    // The decode has to come before the range test, which uses the decoded size. An out-of-range
    // sector therefore still leaves info filled.
    if (!output || !msa_decode(image, size, &d.bytes, &d.size, info) || sector >= d.size / kSector) return 0;
    std::memcpy(output, d.bytes + (size_t)sector * kSector, kSector);
    return 1;
}

// A null buffer asks for the size alone, yet the whole cluster chain is still followed and
// checked. A chain that breaks midway leaves the clusters already copied in the buffer and reports
// size 0.
int rqz_v1_atari_msa_extract_root_file(const uint8_t *image, size_t size, const char *name, uint8_t *buffer,
                                       size_t capacity, size_t *out_size, RqzV1MsaInfo *info) {
    if (out_size) *out_size = 0;
    uint8_t want[11];
    if (!out_size || !name11_of(name, want)) return 0;
    Decoded d;
    RqzV1MsaInfo local{};
    Volume v{};
    // A zero cluster size must be refused here, since the step limit below divides by the
    // cluster's byte count.
    if (!msa_decode(image, size, &d.bytes, &d.size, &local) || !volume_of(d.bytes, d.size, &v) ||
        !v.sectors_per_cluster || v.data > d.size) {
        return 0;
    }
    const uint8_t *found = nullptr;
    for (uint32_t i = 0; i < v.root_entries; ++i) {
        const uint8_t *e = d.bytes + v.root + 32 * (size_t)i;
        if (e[0] == 0) break;
        if (listed_file(e) && std::memcmp(e, want, 11) == 0) found = e;  // the last one wins
    }
    if (!found) return 0;
    const uint32_t file_size = v.big ? gk_be32(found + 28) : gk_le32(found + 28);
    uint32_t cluster = word(found + 26, v.big);
    // An empty file counts as a failure, and the capacity is tested before the first copy.
    if (file_size == 0 || file_size > d.size || cluster < kMinCluster || (buffer && capacity < file_size)) return 0;
    const size_t cluster_bytes = (size_t)v.sectors_per_cluster * kSector;
    const size_t fat_end = v.fat + (size_t)v.sectors_per_fat * kSector;
    size_t done = 0;
    // Every cluster adds bytes, so a chain longer than the image is a loop.
    for (size_t steps = 0; done < file_size && steps <= d.size / cluster_bytes + 1; ++steps) {
        if (cluster < kMinCluster || cluster > kMaxCluster) return 0;
        // Cluster 2 is the first in the data area: with 2 sectors per cluster, cluster 5 starts 3
        // * 1024 = 3072 bytes into it.
        const size_t at = v.data + (size_t)(cluster - 2) * cluster_bytes;
        // The whole cluster must lie inside the image even when the file uses only part of it;
        // comparing the remainder keeps the sum from wrapping.
        if (at > d.size || d.size - at < cluster_bytes) return 0;
        const size_t take = file_size - done < cluster_bytes ? file_size - done : cluster_bytes;
        if (buffer) std::memcpy(buffer + done, d.bytes + at, take);
        done += take;
        if (done == file_size) break;
        // Two 12-bit entries share 3 bytes. Cluster 4 reads the pair at byte 6 and takes its low
        // 12 bits; cluster 5 reads at byte 7 and takes the high 12.
        const size_t entry = v.fat + cluster + cluster / 2;
        if (entry + 2 > fat_end || entry + 2 > d.size) return 0;
        const uint32_t pair = gk_le16(d.bytes + entry);
        const uint32_t next = (cluster & 1) ? pair >> 4 : pair & 0xFFF;
        if (next == cluster) return 0;
        cluster = next;
    }
    // The loop can also stop at its step limit with the file incomplete.
    if (done != file_size) return 0;
    *out_size = file_size;
    if (info) *info = local;
    return 1;
}

// Asks for sector 0 with no output buffer, just to get the sector total. The handle is cleared
// first, so after a failed open its null image makes the later calls refuse it.
int tk1_v1_atari_st_stx_open(const uint8_t *image, size_t size, Tk1V1AtariStStx *stx) {
    if (!stx) return 0;
    *stx = Tk1V1AtariStStx{};
    uint64_t total = 0;
    if (!image || size <= 15 || !atari_stx_sector(image, size, 0, nullptr, &total) || total == 0) return 0;
    stx->image = image;
    stx->size = size;
    stx->track_count = image[10];
    stx->total_sectors = (uint32_t)total;
    return 1;
}

int tk1_v1_atari_st_stx_read_sector(const Tk1V1AtariStStx *stx, uint32_t sector, uint8_t *output, size_t capacity) {
    if (!stx || !stx->image || !output || capacity < kSector || sector >= stx->total_sectors) return 0;
    return atari_stx_sector(stx->image, stx->size, sector, output, nullptr);
}

namespace {

// Carries the wanted name and the destination into the directory walk and the size back out.
struct StxWanted {
    char name[13];
    uint8_t *buffer;
    size_t capacity;
    size_t size;
    int found;
};

// Returns 0 for other names, 1 once the file is taken and -1 when its size is unusable. The
// comparison is exact, so the wanted name has to be in upper case already.
int take_wanted(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    StxWanted *w = static_cast<StxWanted *>(ctx);
    if (std::strcmp(name, w->name) != 0) return 0;
    if (size < 1 || size > ATARI_STX_MAX_FILE_BYTES || (w->buffer && size > w->capacity)) return -1;
    if (w->buffer) std::memcpy(w->buffer, bytes, size);
    w->size = size;
    w->found = 1;
    return 1;
}

}  // namespace

// A null buffer yields only the size. Characters are not restricted as they are for MSA names, so
// "A.B.C" is accepted as base "A" with extension "B.C".
int tk1_v1_atari_st_stx_extract_file(const Tk1V1AtariStStx *stx, const char *name, uint8_t *buffer, size_t capacity,
                                     size_t *out_size) {
    if (out_size) *out_size = 0;
    if (!stx || !stx->image || !name || !out_size) return 0;
    // The first point splits the name: 1-8 characters, then 0-3.
    const char *dot = std::strchr(name, '.');
    const size_t base = dot ? (size_t)(dot - name) : std::strlen(name);
    const size_t ext = dot ? std::strlen(dot + 1) : 0;
    if (base < 1 || base > 8 || ext > 3) return 0;
    StxWanted w{};
    for (size_t i = 0; i < base; ++i) w.name[i] = upper(name[i]);
    size_t k = base;
    // A point with nothing after it is dropped: "readme." is looked up as "README".
    if (ext > 0) {
        w.name[k++] = '.';
        for (size_t i = 0; i < ext; ++i) w.name[k++] = upper(dot[1 + i]);
    }
    w.name[k] = 0;
    w.buffer = buffer;
    w.capacity = capacity;
    if (atari_stx_visit_files(stx->image, stx->size, take_wanted, &w) != 1 || !w.found) return 0;
    *out_size = w.size;
    return 1;
}
