// ProDOS disk images (.po, blocks in ProDOS order), as the Apple IIGS
// edition ships. The whole volume is checked before any file is read: every
// block reachable from the volume directory may be used once only and must
// be marked in use, and every count and size must agree; an image that fails
// any check is refused whole, so a visitor never sees a file of it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_vpath.h"

enum : uint64_t {
    PRODOS_BLOCK_BYTES = 512,
    PRODOS_MIN_IMAGE_BYTES = 3 * 512,
    PRODOS_MAX_IMAGE_BYTES = (32ull << 20) - 512,
    PRODOS_MAX_ITEMS = 4096,
    PRODOS_MAX_DEPTH = 32,
};

// Hands every file to the visitor with its path inside the volume (folders
// and name joined with "/", without the volume name), its bytes and its
// size. Returns the number of files handed over (a non-zero visitor result
// stops the walk, and that file counts), or -1 when the image is refused.
int glimmerak_prodos_visit_files(const uint8_t *image, size_t size, AssetDiskVisitor visit, void *ctx);

// 1 when the path ends with ".po" (any case).
int is_prodos_path(const char *path);

// One digest in an image file: 1 and "image::PATH" in out. A digest list:
// the number of entries newly found, 0 when the image is refused.
int scan_prodos_by_md5(const char *image_path, const char *md5, char *out, size_t out_size);
int scan_prodos_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                            int *found);
