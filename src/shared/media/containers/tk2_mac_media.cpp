/*
 * Gathers the game's Macintosh files into one struct, from a raw CD image or a zip archive, and
 * reads single movies from loose files. For an image it finds the HFS volume, copies the catalog
 * into memory, looks files up by name and copies their forks out. A zip is first tried as a cue
 * sheet with its image, then as loose members whose resource forks sit in "._" AppleDouble
 * companions. Both ways need the graphics and dungeon files, treat the others as optional and end
 * by setting the presence masks. The struct owns its buffers until tk2_v1_mac_media_free.
 */
#include "shared/media/containers/tk2_mac_media.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "shared/core/asset_file_io.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/fmtowns_disc.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

// A name's index is also its slot in the media arrays and its bit in the masks, so the order
// matters: "Swoosh.MooV" is slot 2 and bit 1 << 2.
const char *const tk2_mac_movie_names[TK2_MAC_MOVIE_COUNT] = {"Title.MooV", "Story.MooV", "Swoosh.MooV",
                                                               "Credits.MooV", "Ending.MooV"};
const char *const tk2_mac_sound_names[TK2_MAC_SOUND_COUNT] = {"Music", "General.sounds", "Weapon.sounds"};
const char *const tk2_mac_application_name = "Tarkaneth II";

namespace {

using tk2_mac::Extent;
using tk2_mac::HfsFile;
using tk2_mac::HfsVolume;

// A raw sector holds 2048 data bytes, which makes four 512-byte blocks; the rest is header and
// check data.
constexpr uint64_t k_raw_sector = 2352;
constexpr uint64_t k_block = 512;
constexpr uint32_t k_node = 512;

// Block n of the volume: four to a raw sector, after its 16-byte header.
const uint8_t *block_at(const uint8_t *image, size_t size, uint64_t n) {
    // Bounding the sector number first keeps the multiplication below from overflowing on a wild
    // block number. Block 6 lies in sector 1 at 2352 + 16 + 2 * 512 = 3392. The check after it
    // catches a last sector that is cut short.
    if (n / 4 > size / k_raw_sector) return nullptr;
    const uint64_t offset = (n / 4) * k_raw_sector + 16 + (n % 4) * k_block;
    if (offset > size || size - offset < k_block) return nullptr;
    return image + offset;
}

// The first block from block 2 on that carries a usable master directory
// block; the volume starts two blocks before it.
bool find_volume(const uint8_t *image, size_t size, HfsVolume *v) {
    const uint64_t blocks = (uint64_t)(size / k_raw_sector) * 4;
    for (uint64_t i = 0; i < blocks; ++i) {
        const uint8_t *b = block_at(image, size, i + 2);
        if (!b) return false;
        // Two matching letters can turn up in ordinary data, so the fields must also make sense
        // before the block is accepted; if they do not, the search goes on.
        if (b[0] != 'B' || b[1] != 'D') continue;
        // Only the low 16 bits of the allocation block size are used.
        const uint32_t alloc = gk_be32(b + 20) & 0xFFFFu;
        const uint32_t catalog_size = gk_be32(b + 146);
        const uint16_t catalog_start = gk_be16(b + 150);
        if (alloc == 0 || alloc % k_block != 0 || catalog_size == 0 || catalog_start == 0) continue;
        *v = HfsVolume{image, size, i, gk_be16(b + 28), alloc / k_block, catalog_size, catalog_start};
        return true;
    }
    return false;
}

// The catalog file, read block by block from its first extent.
uint8_t *read_catalog(const HfsVolume &v, uint64_t *out_size) {
    // Rounds up to whole blocks in 64 bits: a catalog of 1000 bytes is read as 1024, or two
    // blocks. find_volume refuses a size of 0, so count is at least 1.
    const uint64_t bytes = (v.catalog_size + k_block - 1) / k_block * k_block;
    // Allocation blocks are counted from first_alloc, which is itself counted from the volume
    // start. With start 64, first_alloc 16, catalog_start 3 and 8 blocks per allocation block,
    // this is 64 + 16 + 24 = 104.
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

// Calls visit(record) for every file record of that name in the leaf nodes,
// in file order, until it returns false.
template <typename Visit>
void each_file(const uint8_t *catalog, uint64_t size, const char *wanted, Visit visit) {
    const size_t wanted_length = std::strlen(wanted);
    // Steps through the nodes as they lie in the file and does not follow the tree's links; the
    // type byte 0xFF picks out the leaves.
    for (uint64_t at = 0; at + k_node <= size; at += k_node) {
        const uint8_t *node = catalog + at;
        const uint16_t records = gk_be16(node + 10);
        if (node[8] != 0xFF || records < 1 || records > 64) continue;
        for (uint32_t r = 0; r < records; ++r) {
            // Record offsets are stored backwards from the end of the node: record 0 has its
            // offset at byte 510, record 1 at byte 508. The offset comes from the image, so it is
            // checked before the key bytes are read.
            const uint32_t key = gk_be16(node + k_node - 2 * (r + 1));
            if (key + 7 > k_node) continue;
            const uint32_t key_length = node[key], name_length = node[key + 6];
            // Key: its length, a reserved byte, the parent folder's id, the
            // name's length and the name; the record follows at an even
            // offset and needs its extents inside the node.
            if (name_length > 31 || key_length < 6 + name_length || key + 7 + name_length > k_node) continue;
            // The key's length byte does not count itself, hence the 1. A key at 14 with length 12
            // ends at 27, so the record starts at 28.
            uint32_t record = key + 1 + key_length;
            record += record & 1;
            // The last extent field read below ends 98 bytes into the record. Type 2 is a file;
            // folders and thread records are passed over.
            if (record + 98 > k_node || node[record] != 2) continue;
            if (!gk_ascii_equal_nocase_n((const char *)(node + key + 7), name_length, wanted, wanted_length)) continue;
            const uint8_t *f = node + record;
            HfsFile file{gk_be32(f + 26), gk_be32(f + 36), {}, {}};
            for (int e = 0; e < 3; ++e) {
                file.data[e] = Extent{gk_be16(f + 74 + 4 * e), gk_be16(f + 76 + 4 * e)};
                file.resource[e] = Extent{gk_be16(f + 86 + 4 * e), gk_be16(f + 88 + 4 * e)};
            }
            if (!visit(file)) return;
        }
    }
}

// The movie header a movie's resource fork must give: at least an atom
// header whose type reads "moov".
bool is_movie_resource(const uint8_t *p, uint64_t n) { return p && n >= 8 && std::memcmp(p + 4, "moov", 4) == 0; }

void drop(uint8_t **p, uint64_t *n) {
    std::free(*p);
    *p = nullptr;
    *n = 0;
}

// The first 'moov' resource of movie n's fork, kept when it is one.
void take_movie_resource(Tk2MacMedia *m, int n) {
    if (!m->movie_fork[n]) return;
    if (tk2_mac::copy_resource_type(m->movie_fork[n], (size_t)m->movie_fork_size[n], &m->movie_resource[n],
                                    &m->movie_resource_size[n]) != 0) {
        return;
    }
    if (!is_movie_resource(m->movie_resource[n], m->movie_resource_size[n])) {
        drop(&m->movie_resource[n], &m->movie_resource_size[n]);
        return;
    }
    // The bit is set only for a resource that passed the check, so it can be missing while the
    // fork's own bit is set.
    m->movie_resource_mask |= 1u << n;
}

// Only adds bits, so the masks must be zero beforehand; both readers clear the struct at their
// start. Presence is judged by the pointer alone, which is why empty buffers have to be dropped
// before this runs.
void set_masks(Tk2MacMedia *m) {
    for (int n = 0; n < TK2_MAC_MOVIE_COUNT; ++n) {
        if (m->movie_data[n]) m->movie_data_mask |= 1u << n;
        if (m->movie_fork[n]) m->movie_fork_mask |= 1u << n;
        take_movie_resource(m, n);
    }
    for (int n = 0; n < TK2_MAC_SOUND_COUNT; ++n) {
        if (m->sound_fork[n]) m->sound_flags |= 1u << n;
    }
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

// Keeps a buffer only when it holds something.
void keep_if_not_empty(uint8_t **p, uint64_t *n) {
    if (*p && *n == 0) drop(p, n);
}

// One file of the volume: its data fork, its resource fork or both; a
// fork the file does not have, or that cannot be copied, stays empty.
void copy_file(const HfsVolume &v, const HfsFile &f, uint8_t **data, uint64_t *data_size, uint8_t **fork,
               uint64_t *fork_size) {
    // A null data or fork pointer means the caller does not want that fork. copy_fork refuses
    // length 0, so an empty data fork ends up as a null pointer and its mask bit stays clear.
    if (data && tk2_mac::copy_fork(v, f.data_length, f.data, data, data_size) != 0) drop(data, data_size);
    if (fork && f.resource_length != 0 && tk2_mac::copy_fork(v, f.resource_length, f.resource, fork, fork_size) != 0) {
        drop(fork, fork_size);
    }
}

// Returns -1 when the graphics or dungeon file cannot be read. Whatever was read by then stays in
// the struct, and the caller frees it.
int read_zip_files(const char *archive, Tk2MacMedia *m) {
    uint8_t *unused = nullptr;
    uint64_t unused_size = 0;
    // Game files: only their data forks count.
    if (tk2_mac::read_zip_loose_fork(archive, "Graphics.dat", &m->graphics, &m->graphics_size, nullptr, nullptr) != 0 ||
        tk2_mac::read_zip_loose_fork(archive, "Dungeon.dat", &m->dungeon, &m->dungeon_size, nullptr, nullptr) != 0) {
        return -1;
    }
    if (tk2_mac::read_zip_loose_fork(archive, "md.dat", &m->music_map, &m->music_map_size, nullptr, nullptr) != 0) {
        drop(&m->music_map, &m->music_map_size);
    }
    for (int n = 0; n < TK2_MAC_SOUND_COUNT; ++n) {
        // Only the resource fork of a sound file is wanted, but the data fork must be read too:
        // read_zip_loose_fork looks for the companion only after the plain member was found. The
        // data is then thrown away.
        if (tk2_mac::read_zip_loose_fork(archive, tk2_mac_sound_names[n], &unused, &unused_size, &m->sound_fork[n],
                                         &m->sound_fork_size[n]) == 0) {
            drop(&unused, &unused_size);
        }
    }
    for (int n = 0; n < TK2_MAC_MOVIE_COUNT; ++n) {
        // The result is ignored because movies are optional; on failure the pointers are left null
        // and the masks show the gap.
        tk2_mac::read_zip_loose_fork(archive, tk2_mac_movie_names[n], &m->movie_data[n], &m->movie_data_size[n],
                                     &m->movie_fork[n], &m->movie_fork_size[n]);
        keep_if_not_empty(&m->movie_data[n], &m->movie_data_size[n]);
    }
    tk2_mac::read_zip_loose_fork(archive, tk2_mac_application_name, &m->application_data, &m->application_data_size,
                                 &m->application_fork, &m->application_fork_size);
    keep_if_not_empty(&m->application_data, &m->application_data_size);
    set_masks(m);
    return 0;
}

}  // namespace

namespace tk2_mac {

int find_file(const uint8_t *catalog, uint64_t size, const char *name, HfsFile *out) {
    if (!catalog || !name || !out) return 0;
    int found = 0;
    // Returning false from the visitor stops the walk, so the first record of that name wins.
    each_file(catalog, size, name, [&](const HfsFile &f) {
        *out = f;
        found = 1;
        return false;
    });
    return found;
}

// Like find_file, but walks the whole catalog and keeps the record whose two forks are largest
// together. On a tie the earlier record stays.
int find_file_largest(const uint8_t *catalog, uint64_t size, const char *name, HfsFile *out) {
    if (!catalog || !name || !out) return 0;
    int found = 0;
    uint64_t best = 0;
    each_file(catalog, size, name, [&](const HfsFile &f) {
        const uint64_t total = (uint64_t)f.data_length + f.resource_length;
        if (!found || total > best) {
            *out = f;
            best = total;
            found = 1;
        }
        return true;
    });
    return found;
}

// Copies a fork block by block through its three extents into a new buffer that the caller frees.
// An empty fork, one over the limit or one that needs more than the three extents gives -1 and a
// null pointer.
int copy_fork(const HfsVolume &v, uint64_t length, const Extent extents[3], uint8_t **out, uint64_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    if (length == 0 || length > TK2_MAC_FORK_LIMIT || length > v.size) return -1;
    // The extents must cover the fork before room is made for it.
    uint64_t covered = 0;
    // With 4 blocks per allocation block, extents of 2, 1 and 0 cover 3 * 4 * 512 = 6144 bytes,
    // enough for a fork of 5000.
    for (int e = 0; e < 3; ++e) covered += (uint64_t)extents[e].count * v.per_alloc * k_block;
    if (covered < length) return -1;
    uint8_t *fork = static_cast<uint8_t *>(std::malloc((size_t)length));
    if (!fork) return -1;
    uint64_t done = 0;
    for (int e = 0; e < 3 && done < length; ++e) {
        for (uint64_t a = 0; a < extents[e].count && done < length; ++a) {
            for (uint64_t k = 0; k < v.per_alloc && done < length; ++k) {
                const uint64_t n = v.start + v.first_alloc + v.per_alloc * (extents[e].start + a) + k;
                const uint8_t *b = block_at(v.image, v.size, n);
                if (!b) {
                    std::free(fork);
                    return -1;
                }
                // The last block is usually cut: 5000 bytes take nine full blocks, 4608 bytes, and
                // 392 bytes of the tenth.
                const uint64_t piece = length - done < k_block ? length - done : k_block;
                std::memcpy(fork + done, b, (size_t)piece);
                done += piece;
            }
        }
    }
    *out = fork;
    *out_size = length;
    return 0;
}

// Success depends on the data member alone. A missing "._" companion still returns 0 with a null
// fork, so callers must look at the fork pointer. Passing a null fork or fork_size skips the
// companion.
int read_zip_loose_fork(const char *archive, const char *name, uint8_t **data, uint64_t *data_size, uint8_t **fork,
                        uint64_t *fork_size) {
    *data = nullptr;
    *data_size = 0;
    if (fork) *fork = nullptr;
    if (fork_size) *fork_size = 0;
    if (!archive || !name) return -1;
    *data = read_member(archive, name, data_size);
    if (!*data) return -1;
    if (!fork || !fork_size) return 0;
    const std::string double_name = std::string("._") + name;
    uint64_t size = 0;
    uint8_t *apple_double = read_member(archive, double_name.c_str(), &size);
    if (apple_double) {
        extract_appledouble_fork(apple_double, (size_t)size, fork, fork_size);
        std::free(apple_double);
    }
    return 0;
}

int read_loose_file(const char *path, uint8_t **out, uint64_t *out_size) {
    *out = nullptr;
    *out_size = 0;
    size_t size = 0;
    if (!path || asset_read_regular_file(path, 1, (size_t)TK2_MAC_FORK_LIMIT, out, &size) != 1) return -1;
    *out_size = size;
    return 0;
}

}  // namespace tk2_mac

// Frees the buffers but not the struct itself. Clearing it afterwards means a second call finds
// only null pointers.
void tk2_v1_mac_media_free(Tk2MacMedia *media) {
    if (!media) return;
    std::free(media->graphics);
    std::free(media->dungeon);
    std::free(media->music_map);
    for (int n = 0; n < TK2_MAC_MOVIE_COUNT; ++n) {
        std::free(media->movie_data[n]);
        std::free(media->movie_fork[n]);
        std::free(media->movie_resource[n]);
    }
    for (int n = 0; n < TK2_MAC_SOUND_COUNT; ++n) std::free(media->sound_fork[n]);
    std::free(media->application_data);
    std::free(media->application_fork);
    std::memset(media, 0, sizeof *media);
}

// Clears the struct without freeing, so buffers from an earlier read must be freed first. The
// forks are copied out, and the image is not needed after the return.
int tk2_v1_mac_media_read_image(const uint8_t *image, size_t size, Tk2MacMedia *media) {
    if (!media) return -1;
    std::memset(media, 0, sizeof *media);
    HfsVolume v{};
    if (!image || size < k_raw_sector || !find_volume(image, size, &v)) return -1;
    uint64_t catalog_size = 0;
    uint8_t *catalog = read_catalog(v, &catalog_size);
    if (!catalog) return -1;
    HfsFile f{};
    if (tk2_mac::find_file(catalog, catalog_size, "Graphics.dat", &f)) {
        copy_file(v, f, &media->graphics, &media->graphics_size, nullptr, nullptr);
    }
    if (tk2_mac::find_file(catalog, catalog_size, "Dungeon.dat", &f)) {
        copy_file(v, f, &media->dungeon, &media->dungeon_size, nullptr, nullptr);
    }
    // Testing the pointers after copying covers both cases at once: a file missing from the
    // catalog and one whose fork could not be copied.
    if (!media->graphics || !media->dungeon) {
        std::free(catalog);
        tk2_v1_mac_media_free(media);
        return -1;
    }
    if (tk2_mac::find_file(catalog, catalog_size, "md.dat", &f)) {
        copy_file(v, f, &media->music_map, &media->music_map_size, nullptr, nullptr);
    }
    for (int n = 0; n < TK2_MAC_SOUND_COUNT; ++n) {
        if (tk2_mac::find_file(catalog, catalog_size, tk2_mac_sound_names[n], &f)) {
            copy_file(v, f, nullptr, nullptr, &media->sound_fork[n], &media->sound_fork_size[n]);
        }
    }
    for (int n = 0; n < TK2_MAC_MOVIE_COUNT; ++n) {
        if (tk2_mac::find_file(catalog, catalog_size, tk2_mac_movie_names[n], &f)) {
            copy_file(v, f, &media->movie_data[n], &media->movie_data_size[n], &media->movie_fork[n],
                      &media->movie_fork_size[n]);
        }
    }
    // Several records may carry the application's name, so the largest is taken and not the first.
    if (tk2_mac::find_file_largest(catalog, catalog_size, tk2_mac_application_name, &f)) {
        copy_file(v, f, &media->application_data, &media->application_data_size, &media->application_fork,
                  &media->application_fork_size);
    }
    std::free(catalog);
    set_masks(media);
    return 0;
}

// A cue sheet that names an image found in the archive settles the matter: the result of reading
// that image is returned even when it is a failure. Loose members are tried only when there is no
// cue sheet, it names no image or the image cannot be extracted.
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
            // The image can be unmapped right after this call because media holds only copies.
            const int rc = tk2_v1_mac_media_read_image(image, (size_t)image_size, media);
            glimmerak_zip_free_mapped(image, image_size);
            return rc;
        }
    } else {
        std::free(cue);
    }
    if (read_zip_files(archive, media) != 0) {
        tk2_v1_mac_media_free(media);
        return -1;
    }
    return 0;
}

// Needs the data fork, the resource fork and a movie resource inside it, and returns -1 if one is
// missing. Results stay in locals until all three are there, so after a failure the outputs are
// null and 0.
int tk2_v1_mac_media_read_loose_movie(const char *path, uint8_t **data, uint64_t *data_size, uint8_t **fork,
                                      uint64_t *fork_size, uint8_t **movie, uint64_t *movie_size) {
    uint8_t *d = nullptr, *f = nullptr, *mv = nullptr;
    uint64_t dn = 0, fn = 0, mn = 0;
    if (data) *data = nullptr;
    if (data_size) *data_size = 0;
    if (fork) *fork = nullptr;
    if (fork_size) *fork_size = 0;
    if (movie) *movie = nullptr;
    if (movie_size) *movie_size = 0;
    if (!path || !data || !data_size || !fork || !fork_size || !movie || !movie_size) return -1;
    if (tk2_mac::read_loose_file(path, &d, &dn) != 0) return -1;
    // Linux keeps a foreign resource fork in the user namespace; a fork
    // that changes size between the two calls is not taken.
    const ssize_t attribute = getxattr(path, "user.com.apple.ResourceFork", nullptr, 0);
    if (attribute > 0 && (uint64_t)attribute <= TK2_MAC_FORK_LIMIT) {
        f = static_cast<uint8_t *>(std::malloc((size_t)attribute));
        // The first call only asked for the size. If the attribute has shrunk or grown since, this
        // call returns another length or an error, and the buffer is dropped.
        if (f && getxattr(path, "user.com.apple.ResourceFork", f, (size_t)attribute) == attribute) {
            fn = (uint64_t)attribute;
        } else {
            std::free(f);
            f = nullptr;
        }
    }
    // Without a usable attribute, the fork is looked for in a companion beside the movie: for
    // movies/Title.MooV that is movies/._Title.MooV. A path without a slash uses the current
    // folder.
    if (!f) {
        char folder[4096], sidecar[4096];
        const char *slash = std::strrchr(path, '/');
        const std::string name = slash ? slash + 1 : path;
        uint8_t *apple_double = nullptr;
        uint64_t size = 0;
        const bool placed = slash ? FSP_ParentDir(folder, sizeof folder, path) == 1 &&
                                        FSP_JoinPath(sidecar, sizeof sidecar, folder, ("._" + name).c_str()) == 1
                                  : FSP_JoinPath(sidecar, sizeof sidecar, ".", ("._" + name).c_str()) == 1;
        if (placed && tk2_mac::read_loose_file(sidecar, &apple_double, &size) == 0) {
            tk2_mac::extract_appledouble_fork(apple_double, (size_t)size, &f, &fn);
            std::free(apple_double);
        }
    }
    if (!f || tk2_mac::copy_resource_type(f, (size_t)fn, &mv, &mn) != 0) {
        std::free(d);
        std::free(f);
        return -1;
    }
    *data = d;
    *data_size = dn;
    *fork = f;
    *fork_size = fn;
    *movie = mv;
    *movie_size = mn;
    return 0;
}
