// What every floppy-image walker shares: loading an image whole, the
// visitors that extract one file or match files against a digest list, and
// the choice of walker for an image by its kind or its name.
//
// Walkers (Atari ST .st/.stx/.msa, Amiga ADF/extended ADF/CAPS, ProDOS .po)
// call an AssetDiskVisitor (asset_vpath.h) once per file with its name, its
// bytes (owned by the walker, valid only during the call), its size and the
// caller's context. A negative walker result means a damaged image.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_vpath.h"

enum : uint64_t {
    ASSET_DISK_IMAGE_LOAD_LIMIT = 32ull << 20,  // an image file read whole
};

// The whole file in a new heap buffer (freed by the caller), at most 32 MiB
// and not empty; null otherwise.
uint8_t *adf_load_image(const char *path, size_t *out_size);

// Extraction visitor: the file whose name equals `wanted` (letters compared
// without regard to ASCII case) is written to out_path through a temporary
// file; the walk goes on, so a later file of an equal name replaces it.
// Returns 0, or -1 when the output cannot be written (which fails the walk).
struct AdfExtractContext {
    const char *wanted;
    const char *out_path;
    int written;
};
int adf_extract_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);

// Digest-list visitor: hashes every file, offers "container::file" (or
// "container::inner::file" when inner is given) to a running collection, and
// otherwise gives the first entry not yet found with that digest the path
// "container::file" (the inner part is left to callers that pass one).
// Always returns 0.
struct AdfFindListContext {
    const char *container;
    const char *inner;  // may be null
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    int new_found;
};
int adf_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);
// The same for a file whose digest is known.
void adf_find_list_offer(AdfFindListContext *c, const char *name, const char *md5);

// Walks an image held in memory with the walker of image_kind (an
// AssetContainerKind: ProDOS, Amiga, ST, STX, or MSA, which is decoded
// first). The walker's own result; -1 for another kind or a damaged image.
int asset_disk_image_visit(int image_kind, const uint8_t *bytes, size_t size, AssetDiskVisitor visit, void *ctx);
// The walker a disk image member calls for by its name: ".po" ProDOS, an
// Amiga payload (".adf", or ".raw" with a CAPS header), ".stx", ".st",
// ".msa"; 0 (ASSET_CONTAINER_NONE) when none.
int asset_disk_image_kind_for_name(const char *name, const uint8_t *bytes, size_t size);
// The same walk with the walker chosen by name; -1 when the name calls for none.
int asset_disk_image_visit_named(const char *name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                                 void *ctx);

// Writes one file of an image held in memory to out_path. 1 when the walk
// did not fail and the file was written; the destination changes only then
// (a walk that fails after the file was seen leaves it as it was).
int asset_disk_image_extract_file(int image_kind, const uint8_t *bytes, size_t size, const char *file_name,
                                  const char *out_path);

// Searches an image held in memory with a digest list (adf_find_list_visitor,
// container as given): the number of entries newly found, 0 when the walk
// failed (entries it filled before failing stay filled).
int asset_disk_image_find_list(int image_kind, const uint8_t *bytes, size_t size, const char *container,
                               const char *const *md5s, int count, char (*out_paths)[512], int *found);
// Searches it for one digest (normalized or not): 1 and "container::name" in
// out (the matching name that sorts first) when the walk did not fail and
// the path fits both 512 bytes and out_size.
int asset_disk_image_find_single(int image_kind, const uint8_t *bytes, size_t size, const char *container,
                                 const char *md5, char *out, size_t out_size);

// The searches above of an image file (read whole with adf_load_image and
// walked as image_kind), through the scan cache while this thread holds an
// active one: a walk that completes files every file's digest under
// "image::file" with the image's identity, in the walk's order, and marks
// the listing replayable; while that mark holds, a search replays the
// listing and reads nothing of the image. A damaged image is walked anew
// each time. Same results as the in-memory searches.
int asset_disk_image_file_find_list(int image_kind, const char *image_path, const char *const *md5s, int count,
                                    char (*out_paths)[512], int *found);
int asset_disk_image_file_find_single(int image_kind, const char *image_path, const char *md5, char *out,
                                      size_t out_size);

// 1 for the container kinds walked above (ProDOS, Amiga, ST, STX, MSA).
int asset_disk_image_is_walked_kind(int kind);
// Every file of an image file (read and walked as the searches above do)
// with its digest, in the walk's order: the listing a live search keeps in
// the scan cache, made ahead of the searches on the scan's workers. 1 when
// the walk completed and every file can be filed and named back; 0 when it
// completed but some file cannot (its digest failed, or its name holds
// "::"), after which a search walks the image itself; -1 unreadable or
// damaged.
typedef int (*AssetDiskDigestVisit)(const char *name, const char md5[33], void *user);
int asset_disk_image_file_digests(int image_kind, const char *image_path,
                                  AssetDiskDigestVisit visit, void *user);
