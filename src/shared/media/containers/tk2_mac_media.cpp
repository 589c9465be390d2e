#include "tk2_mac_media.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "asset_zip.h"
#include "fmtowns_disc.h"
#include "gk_ascii.h"
#include "gk_bytes.h"

namespace {

constexpr uint64_t k_raw_sector = 2352;
constexpr uint64_t k_block = 512;
constexpr uint64_t k_fork_limit = 64ull << 20;
constexpr uint32_t k_node = 512;

// Block n of the volume: four to a raw sector, after its 16-byte header.
const uint8_t *block_at(const uint8_t *image, size_t size, uint64_t n) {
    const uint64_t offset = (n / 4) * k_raw_sector + 16 + (n % 4) * k_block;
    if (n / 4 > size / k_raw_sector || offset > size || size - offset < k_block) return nullptr;
    return image + offset;
}

struct Volume {
    const uint8_t *image;
    size_t size;
    uint64_t start;        // block of the volume's start
    uint64_t first_alloc;  // first allocation block, in 512-byte blocks from the start
    uint64_t per_alloc;    // 512-byte blocks in one allocation block
    uint64_t catalog_size;
    uint64_t catalog_start;  // allocation block
};

// The first block from block 2 on that carries a usable master directory
// block; the volume starts two blocks before it.
bool find_volume(const uint8_t *image, size_t size, Volume *v) {
    const uint64_t blocks = (uint64_t)(size / k_raw_sector) * 4;
    for (uint64_t i = 0; i < blocks; ++i) {
        const uint8_t *b = block_at(image, size, i + 2);
        if (!b) return false;
        if (b[0] != 'B' || b[1] != 'D') continue;
        // Only the low 16 bits of the allocation block size are used.
        const uint32_t alloc = gk_be32(b + 20) & 0xFFFFu;
        const uint32_t catalog_size = gk_be32(b + 146);
        const uint16_t catalog_start = gk_be16(b + 150);
        if (alloc == 0 || alloc % k_block != 0 || catalog_size == 0 || catalog_start == 0) continue;
        *v = Volume{image, size, i, gk_be16(b + 28), alloc / k_block, catalog_size, catalog_start};
        return true;
    }
    return false;
}

// The catalog file, read block by block from its first extent.
uint8_t *read_catalog(const Volume &v, uint64_t *out_size) {
    const uint64_t bytes = (v.catalog_size + k_block - 1) / k_block * k_block;
    const uint64_t first = v.start + v.first_alloc + v.catalog_start * v.per_alloc;
    const uint64_t count = bytes / k_block;
    // Blocks grow with their number: the first and the last inside the
    // image mean all are, before anything of that size is allocated.
    if (!block_at(v.image, v.size, first) || !block_at(v.image, v.size, first + count - 1)) return nullptr;
    uint8_t *catalog = static_cast<uint8_t *>(std::malloc((size_t)bytes));
    if (!catalog) return nullptr;
    for (uint64_t k = 0; k < count; ++k) std::memcpy(catalog + k * k_block, block_at(v.image, v.size, first + k), k_block);
    *out_size = bytes;
    return catalog;
}

struct Extent {
    uint16_t start, count;
};

struct FileRecord {
    uint32_t data_length;
    Extent data[3];
};

// The first file record of that name in any leaf node, in file order (the
// tree's index is not used).
bool find_file(const uint8_t *catalog, uint64_t size, const char *wanted, FileRecord *out) {
    for (uint64_t at = 0; at + k_node <= size; at += k_node) {
        const uint8_t *node = catalog + at;
        const uint16_t records = gk_be16(node + 10);
        if (node[8] != 0xFF || records < 1 || records > 64) continue;
        for (uint32_t r = 0; r < records; ++r) {
            const uint32_t key = gk_be16(node + k_node - 2 * (r + 1));
            if (key + 7 > k_node) continue;
            const uint32_t key_length = node[key], name_length = node[key + 6];
            // Key: its length, a reserved byte, the parent folder's id, the
            // name's length and the name; the record follows at an even
            // offset and needs its extents inside the node.
            if (name_length > 31 || key_length < 6 + name_length) continue;
            uint32_t record = key + 1 + key_length;
            record += record & 1;
            if (record + 98 > k_node || node[record] != 2) continue;
            if (!gk_ascii_equal_nocase_n((const char *)(node + key + 7), name_length, wanted,
                                         std::strlen(wanted)))
                continue;
            out->data_length = gk_be32(node + record + 26);
            for (int e = 0; e < 3; ++e) {
                out->data[e] = Extent{gk_be16(node + record + 74 + 4 * e), gk_be16(node + record + 76 + 4 * e)};
            }
            return true;
        }
    }
    return false;
}

// A data fork through its three extents, allocation block after block.
uint8_t *copy_fork(const Volume &v, const FileRecord &file, uint64_t *out_size) {
    const uint64_t length = file.data_length;
    if (length == 0 || length > k_fork_limit || length > v.size) return nullptr;
    uint8_t *fork = static_cast<uint8_t *>(std::malloc((size_t)length));
    if (!fork) return nullptr;
    uint64_t done = 0;
    for (int e = 0; e < 3 && done < length; ++e) {
        for (uint64_t a = 0; a < file.data[e].count && done < length; ++a) {
            for (uint64_t k = 0; k < v.per_alloc && done < length; ++k) {
                const uint64_t n = v.start + v.first_alloc + v.per_alloc * (file.data[e].start + a) + k;
                const uint8_t *b = block_at(v.image, v.size, n);
                if (!b) {
                    std::free(fork);
                    return nullptr;
                }
                const uint64_t piece = length - done < k_block ? length - done : k_block;
                std::memcpy(fork + done, b, (size_t)piece);
                done += piece;
            }
        }
    }
    if (done < length) {
        std::free(fork);
        return nullptr;
    }
    *out_size = length;
    return fork;
}

uint8_t *read_member(const char *archive, const char *name, uint64_t *size) {
    uint8_t *bytes = nullptr;
    if (glimmerak_zip_extract_by_name(archive, name, &bytes, size) != GLIMMERAK_ZIP_OK) {
        std::free(bytes);
        *size = 0;
        return nullptr;
    }
    return bytes;
}

}  // namespace

void tk2_v1_mac_media_free(Tk2MacMedia *media) {
    if (!media) return;
    std::free(media->graphics);
    std::free(media->dungeon);
    std::free(media->music_map);
    std::memset(media, 0, sizeof *media);
}

int tk2_v1_mac_media_read_image(const uint8_t *image, size_t size, Tk2MacMedia *media) {
    if (!media) return -1;
    std::memset(media, 0, sizeof *media);
    Volume v{};
    if (!image || size < k_raw_sector || !find_volume(image, size, &v)) return -1;
    uint64_t catalog_size = 0;
    uint8_t *catalog = read_catalog(v, &catalog_size);
    if (!catalog) return -1;
    FileRecord file{};
    if (find_file(catalog, catalog_size, "Graphics.dat", &file)) media->graphics = copy_fork(v, file, &media->graphics_size);
    if (find_file(catalog, catalog_size, "Dungeon.dat", &file)) media->dungeon = copy_fork(v, file, &media->dungeon_size);
    if (find_file(catalog, catalog_size, "md.dat", &file)) media->music_map = copy_fork(v, file, &media->music_map_size);
    std::free(catalog);
    if (!media->graphics || !media->dungeon) {
        tk2_v1_mac_media_free(media);
        return -1;
    }
    return 0;
}

int tk2_v1_mac_media_read_zip(const char *archive, Tk2MacMedia *media) {
    if (!media) return -1;
    std::memset(media, 0, sizeof *media);
    if (!archive) return -1;
    uint8_t *cue = nullptr;
    uint64_t cue_size = 0;
    if (glimmerak_zip_extract_by_suffix(archive, ".cue", &cue, &cue_size) == GLIMMERAK_ZIP_OK) {
        char member[GLIMMERAK_ZIP_NAME_MAX + 1];
        const int named = fmtowns_cue_parse_image_member((const char *)cue, (size_t)cue_size, member, sizeof member);
        std::free(cue);
        uint8_t *image = nullptr;
        uint64_t image_size = 0;
        if (named == 1 &&
            glimmerak_zip_extract_by_name_mapped(archive, member, &image, &image_size) == GLIMMERAK_ZIP_OK) {
            const int rc = tk2_v1_mac_media_read_image(image, (size_t)image_size, media);
            glimmerak_zip_free_mapped(image, image_size);
            return rc;
        }
    } else {
        std::free(cue);
    }
    // The CD's files as loose members: their data forks only.
    media->graphics = read_member(archive, "Graphics.dat", &media->graphics_size);
    media->dungeon = read_member(archive, "Dungeon.dat", &media->dungeon_size);
    media->music_map = read_member(archive, "md.dat", &media->music_map_size);
    if (!media->graphics || !media->dungeon) {
        tk2_v1_mac_media_free(media);
        return -1;
    }
    return 0;
}
