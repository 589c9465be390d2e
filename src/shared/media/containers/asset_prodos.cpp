/*
 * Checks a ProDOS volume image in full, then hands its files one at a time to a visitor with their
 * paths and contents. glimmerak_prodos_visit_files validates the volume header, claims the bitmap
 * blocks and starts pd_directory, which recurses through subdirectories and calls pd_file for
 * other entries. PdWalk carries the claim map and the growing item list between them. The visiting
 * pass must come after the whole tree has passed, because file_block follows block pointers
 * without range checks and relies on their having been claimed.
 */
#include "shared/media/containers/asset_prodos.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/core/gk_bytes.h"

namespace {

// Thirteen entries of 39 bytes after 4 bytes of links end at byte 511, so an entry stays within
// its 512-byte block. One bitmap block holds 512 * 8 = 4096 bits, and a sapling's single index
// block reaches 256 * 512 = 131072 bytes.
enum : uint32_t {
    BLOCK = PRODOS_BLOCK_BYTES,
    ENTRY_BYTES = 0x27,
    ENTRIES_PER_BLOCK = 0x0D,
    VOLUME_KEY_BLOCK = 2,
    BITS_PER_BITMAP_BLOCK = 4096,
    SAPLING_MAX_EOF = 256 * 512,
    PATH_MAX_BYTES = 511,
    ST_SEEDLING = 1,
    ST_SAPLING = 2,
    ST_TREE = 3,
    ST_SUBDIRECTORY = 0xD,
    ST_SUBDIR_HEADER = 0xE,
    ST_VOLUME_HEADER = 0xF,
};

struct PdItem {
    char path[PATH_MAX_BYTES + 1];
    // Points into the caller's image, so an item is usable only as long as that image is.
    const uint8_t *entry;
};

struct PdWalk {
    const uint8_t *image;
    uint32_t total;       // blocks of the volume
    uint32_t bitmap;      // first bitmap block
    uint8_t *claimed;     // one byte per block
    PdItem *items;        // grown as entries are found, up to PRODOS_MAX_ITEMS
    uint32_t item_count;
    uint32_t item_capacity;
};

// Makes room for one more item: 64 slots at first, then doubling up to PRODOS_MAX_ITEMS. The array
// may move, so pointers to items taken before the call are stale afterwards. When realloc fails,
// w->items still holds the old array for the final free.
bool reserve_item(PdWalk *w) {
    if (w->item_count < w->item_capacity) return true;
    if (w->item_count >= PRODOS_MAX_ITEMS) return false;
    uint32_t cap = w->item_capacity ? w->item_capacity * 2 : 64;
    if (cap > PRODOS_MAX_ITEMS) cap = PRODOS_MAX_ITEMS;
    PdItem *grown = static_cast<PdItem *>(std::realloc(w->items, sizeof(PdItem) * cap));
    if (!grown) return false;
    w->items = grown;
    w->item_capacity = cap;
    return true;
}

const uint8_t *block_at(const PdWalk *w, uint32_t b) { return w->image + (uint64_t)b * BLOCK; }

// A set bit in the volume bitmap marks a free block.
bool block_in_use(const PdWalk *w, uint32_t b) {
    const uint8_t *bm = block_at(w, w->bitmap);
    // The highest bit comes first: block 10 is looked up in byte 1 under mask 0x20.
    return (bm[b / 8] & (0x80u >> (b % 8))) == 0;
}

// Every block a volume reaches is taken once: it must lie on the volume, be
// marked in use and not be taken already.
bool claim(PdWalk *w, uint32_t b) {
    // The range test must come first, as it guards both array reads. Refusing a taken block also
    // stops looping chains and files that share blocks.
    if (b == 0 || b >= w->total || w->claimed[b] || !block_in_use(w, b)) return false;
    w->claimed[b] = 1;
    return true;
}

bool valid_name(const uint8_t *name, uint32_t len) {
    if (len < 1 || len > 15) return false;
    if (name[0] < 'A' || name[0] > 'Z') return false;
    for (uint32_t i = 1; i < len; ++i) {
        uint8_t c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) return false;
    }
    return true;
}

bool path_listed(const PdWalk *w, const char *path) {
    for (uint32_t i = 0; i < w->item_count; ++i) {
        if (std::strcmp(w->items[i].path, path) == 0) return true;
    }
    return false;
}

int pd_file(PdWalk *w, const uint8_t *entry);

// Validates one directory, appends its entries to the item list and descends into subdirectories
// as they turn up. parent_block and parent_entry_number say where the naming entry sits; they and
// parent_entry are unused at depth 0. A 0 from any level ends the entire walk.
int pd_directory(PdWalk *w, uint32_t key, const char *parent_path, uint32_t depth, uint32_t parent_block,
                 uint32_t parent_entry_number, const uint8_t *parent_entry) {
    if (depth > PRODOS_MAX_DEPTH || key == 0 || key >= w->total) return 0;
    const uint8_t *kb = block_at(w, key);
    const uint8_t *hdr = kb + 4;
    const uint32_t type = hdr[0] >> 4;
    const uint32_t name_len = hdr[0] & 0x0F;
    const uint32_t want_type = depth == 0 ? ST_VOLUME_HEADER : ST_SUBDIR_HEADER;
    if (type != want_type || !valid_name(hdr + 1, name_len)) return 0;
    if (kb[35] != ENTRY_BYTES || kb[36] != ENTRIES_PER_BLOCK) return 0;
    const uint32_t file_count = gk_le16(kb + 37);
    if (depth > 0) {
        // A subdirectory's header points back at the entry that names it.
        if (gk_le16(kb + 39) != parent_block || kb[41] != parent_entry_number || kb[42] != ENTRY_BYTES) return 0;
        if ((parent_entry[0] & 0x0F) != name_len || std::memcmp(parent_entry + 1, hdr + 1, name_len) != 0) return 0;
    }

    uint32_t active = 0;
    uint32_t chain_blocks = 0;
    uint32_t prev = 0;
    uint32_t b = key;
    while (b != 0) {
        if (!claim(w, b)) return 0;
        const uint8_t *blk = block_at(w, b);
        // The back link must name the block just left; for the key block prev is still 0.
        if (gk_le16(blk) != prev) return 0;
        ++chain_blocks;
        // Slot 0 of the key block is the directory header, not an entry.
        for (uint32_t i = (b == key ? 1 : 0); i < ENTRIES_PER_BLOCK; ++i) {
            const uint8_t *e = blk + 4 + i * ENTRY_BYTES;
            const uint32_t st = e[0] >> 4;
            if (st == 0) continue;
            const uint32_t len = e[0] & 0x0F;
            if (!valid_name(e + 1, len) || gk_le16(e + 37) != key) return 0;
            if (++active > file_count) return 0;
            if (w->item_count >= PRODOS_MAX_ITEMS || !reserve_item(w)) return 0;
            PdItem *item = &w->items[w->item_count];
            // Length of the parent path with its slash: 2 for parent "A", so the name starts at
            // index 2, and 0 at the root.
            size_t pn = parent_path[0] ? std::strlen(parent_path) + 1 : 0;
            if (pn + len > PATH_MAX_BYTES) return 0;
            if (pn) {
                std::memcpy(item->path, parent_path, pn - 1);
                item->path[pn - 1] = '/';
            }
            std::memcpy(item->path + pn, e + 1, len);
            item->path[pn + len] = '\0';
            if (path_listed(w, item->path)) return 0;
            item->entry = e;
            ++w->item_count;
            if (st == ST_SUBDIRECTORY) {
                // The recursion may grow w->items and move it, so the parent path is copied off
                // the array first.
                char path[PATH_MAX_BYTES + 1];
                std::memcpy(path, item->path, pn + len + 1);
                if (!pd_directory(w, gk_le16(e + 17), path, depth + 1, b, i + 1, e)) return 0;
            } else if (!pd_file(w, e)) {
                return 0;
            }
        }
        prev = b;
        b = gk_le16(blk + 2);
    }
    if (active != file_count) return 0;
    // The entry naming a subdirectory must give the length of its chain: 3 blocks need a used
    // count of 3 and an end of file of 1536.
    if (depth > 0 && (gk_le16(parent_entry + 19) != chain_blocks || gk_le24(parent_entry + 21) != chain_blocks * BLOCK)) {
        return 0;
    }
    return 1;
}

// Claims every non-zero pointer of an index block; the number claimed, or
// -1 when one cannot be claimed.
int64_t claim_index(PdWalk *w, uint32_t index_block) {
    const uint8_t *ib = block_at(w, index_block);
    int64_t n = 0;
    for (uint32_t k = 0; k < 256; ++k) {
        // Low bytes fill the first half of the block and high bytes the second: 0x23 at k and 0x01
        // at 256 + k make block 0x0123.
        uint32_t p = (uint32_t)ib[k] | ((uint32_t)ib[256 + k] << 8);
        if (p == 0) continue;
        if (!claim(w, p)) return -1;
        ++n;
    }
    return n;
}

// Claims a file's blocks by storage type and compares their number with the entry's used count,
// index blocks included: a sapling with 3 data blocks needs 4. Types other than seedling, sapling
// and tree fail the volume.
int pd_file(PdWalk *w, const uint8_t *entry) {
    const uint32_t st = entry[0] >> 4;
    const uint32_t key = gk_le16(entry + 17);
    const uint32_t used = gk_le16(entry + 19);
    const uint32_t eof = gk_le24(entry + 21);
    if (st == ST_SEEDLING) {
        if (key == 0) return eof == 0 && used == 0;
        return claim(w, key) && used == 1;
    }
    if (st != ST_SAPLING && st != ST_TREE) return 0;
    if (key == 0 || (st == ST_SAPLING && eof > SAPLING_MAX_EOF)) return 0;
    if (!claim(w, key)) return 0;
    int64_t blocks = 1;
    int64_t n = claim_index(w, key);
    if (n < 0) return 0;
    blocks += n;
    // For a tree, the claim_index call above took the second-level index blocks; this pass takes
    // the data blocks they list. The pointers followed here were range-checked by that first
    // claim.
    if (st == ST_TREE) {
        const uint8_t *master = block_at(w, key);
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t p = (uint32_t)master[k] | ((uint32_t)master[256 + k] << 8);
            if (p == 0) continue;
            n = claim_index(w, p);
            if (n < 0) return 0;
            blocks += n;
        }
    }
    return (int64_t)used == blocks;
}

uint32_t index_pointer(const uint8_t *ib, uint32_t k) { return (uint32_t)ib[k] | ((uint32_t)ib[256 + k] << 8); }

// Block k of a file, or 0 for a block the file does not store (zeros).
uint32_t file_block(const PdWalk *w, const uint8_t *entry, uint32_t k) {
    const uint32_t st = entry[0] >> 4;
    const uint32_t key = gk_le16(entry + 17);
    if (key == 0) return 0;
    if (st == ST_SEEDLING) return k == 0 ? key : 0;
    if (st == ST_SAPLING) return k < 256 ? index_pointer(block_at(w, key), k) : 0;
    // Tree files split the number in two: block 600 is slot 88 of second-level index 2.
    uint32_t m = k / 256;
    if (m >= 256) return 0;
    uint32_t ib = index_pointer(block_at(w, key), m);
    return ib ? index_pointer(block_at(w, ib), k % 256) : 0;
}

}  // namespace

int is_prodos_path(const char *path) { return has_case_suffix(path, ".po"); }

// Returns -1 when the image fails a check or memory runs out, otherwise the number of files
// visited, counting the one at which the visitor stopped. Subdirectories are walked but not
// visited. The buffer passed to visit is overwritten by the next file and freed at the end, so the
// visitor must copy what it wants to keep.
int glimmerak_prodos_visit_files(const uint8_t *image, size_t size, AssetDiskVisitor visit, void *ctx) {
    if (!image || !visit) return -1;
    if (size % BLOCK != 0 || size < PRODOS_MIN_IMAGE_BYTES || size > PRODOS_MAX_IMAGE_BYTES) return -1;
    const uint8_t *vol = image + (uint64_t)VOLUME_KEY_BLOCK * BLOCK;
    PdWalk w;
    w.image = image;
    w.total = gk_le16(vol + 41);
    w.bitmap = gk_le16(vol + 39);
    w.claimed = nullptr;
    w.items = nullptr;
    w.item_count = 0;
    w.item_capacity = 0;
    if (w.total <= 2 || (uint64_t)w.total * BLOCK > size) return -1;
    if (w.bitmap < 1 || w.bitmap >= w.total) return -1;
    // Rounds up: 4096 blocks need one bitmap block, 4097 need two.
    const uint32_t bitmap_blocks = (w.total + BITS_PER_BITMAP_BLOCK - 1) / BITS_PER_BITMAP_BLOCK;
    if (bitmap_blocks > w.total - w.bitmap) return -1;
    // Blocks 0 and 1 (the boot blocks) must be marked in use.
    if (block_at(&w, w.bitmap)[0] >= 0x40) return -1;

    w.claimed = static_cast<uint8_t *>(std::calloc(w.total, 1));
    int result = -1;
    uint8_t *buf = nullptr;
    if (!w.claimed) goto done;
    // Keeps the boot blocks out of reach of files and directories.
    w.claimed[0] = w.claimed[1] = 1;
    for (uint32_t i = 0; i < bitmap_blocks; ++i) {
        if (!claim(&w, w.bitmap + i)) goto done;
    }
    if (!pd_directory(&w, VOLUME_KEY_BLOCK, "", 0, 0, 0, nullptr)) goto done;

    {
        // One buffer, as large as the largest file, serves every file.
        uint32_t largest = 1;
        for (uint32_t i = 0; i < w.item_count; ++i) {
            const uint8_t *e = w.items[i].entry;
            if ((e[0] >> 4) != ST_SUBDIRECTORY && gk_le24(e + 21) > largest) largest = gk_le24(e + 21);
        }
        buf = static_cast<uint8_t *>(std::malloc(largest));
        if (!buf) goto done;
        int count = 0;
        for (uint32_t i = 0; i < w.item_count; ++i) {
            const uint8_t *e = w.items[i].entry;
            if ((e[0] >> 4) == ST_SUBDIRECTORY) continue;
            const uint32_t eof = gk_le24(e + 21);
            // Clears what the previous file left in the shared buffer, and supplies the zeros for
            // blocks that are not stored.
            std::memset(buf, 0, eof);
            for (uint32_t k = 0; (uint64_t)k * BLOCK < eof; ++k) {
                uint32_t b = file_block(&w, e, k);
                if (b == 0) continue;  // a sparse block reads as zeros
                uint32_t take = eof - k * BLOCK < BLOCK ? eof - k * BLOCK : BLOCK;
                std::memcpy(buf + (uint64_t)k * BLOCK, block_at(&w, b), take);
            }
            ++count;
            if (visit(w.items[i].path, buf, eof, ctx) != 0) break;
        }
        result = count;
    }
done:
    std::free(buf);
    std::free(w.items);
    std::free(w.claimed);
    return result;
}

int scan_prodos_by_md5(const char *image_path, const char *md5, char *out, size_t out_size) {
    return asset_disk_image_file_find_single(ASSET_CONTAINER_PRODOS_DISK, image_path, md5, out, out_size);
}

int scan_prodos_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                            int *found) {
    return asset_disk_image_file_find_list(ASSET_CONTAINER_PRODOS_DISK, image_path, md5s, count, out_paths, found);
}
