// Atari ST floppy images: plain sector dumps (.st), run-length packed dumps
// (.msa) and per-track record images (.stx). The walkers visit the files of
// the image's root directory; on top of them one file is extracted to a path
// or files are found by MD5 ("image::NAME.EXT").
//
// Walker results: 0 when every file was visited; the visitor's result when
// it returned non-zero (the walk stops there); -1 for a bad image or a
// damaged file, also when files were visited before.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_vpath.h"

enum : uint64_t {
    ATARI_ST_SECTOR_BYTES = 512,
    ATARI_ST_IMAGE_LIMIT = 32ull << 20,  // a file, and a decoded MSA image
    ATARI_ST_MAX_CLUSTERS = 4084,        // FAT12
    ATARI_STX_FILE_LIMIT = 16ull << 20,  // larger entries are passed over
    ATARI_STX_MAX_FILE_BYTES = 1397760,
};

int atari_st_visit_files(const uint8_t *image, size_t size, AssetDiskVisitor visit, void *ctx);
int atari_stx_visit_files(const uint8_t *image, size_t size, AssetDiskVisitor visit, void *ctx);
// A new heap buffer with the plain sector image (owned by the caller), or
// null. The input must be used up exactly.
uint8_t *atari_msa_decode_image(const uint8_t *msa, size_t size, size_t *out_size);
// The STX track reader's logical sector (numbered across tracks in record
// order, within a track in descriptor order): 1 with its 512 bytes in out
// (when given); *total (when given) receives the sector count of a valid
// image, 0 otherwise. 0 for a bad image or a sector past the last.
int atari_stx_sector(const uint8_t *image, size_t size, uint64_t sector, uint8_t out[512], uint64_t *total);
// 1 when the 32-byte directory entry names a file (not deleted, not a volume
// label or folder, not blank), with "NAME.EXT" (upper case, at most 12
// characters) in out_name.
int atari_st_entry_name(const uint8_t *entry, char out_name[13]);

// Name tests, letters compared without regard to ASCII case.
int is_atari_st_path(const char *path);
int is_atari_stx_path(const char *path);
int is_atari_msa_path(const char *path);

// One file of an image file written to out_path: 1 when the walk did not
// fail and the file was written.
int atari_st_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path);
int atari_stx_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path);
int atari_msa_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path);
// The same for an image that is a member of an archive only an external
// program opens.
int external_atari_st_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                            const char *out_path);
int external_atari_msa_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                             const char *out_path);

// One digest (32 hex digits, either case): 1 and "image::NAME" in out_path
// (the matching name that sorts first) when it fits below capacity and 512.
int scan_atari_st_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity);
int scan_atari_stx_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity);
int scan_atari_msa_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity);
// A list of normalized digests: the number of entries newly found ("image::
// NAME"), 0 when the walk failed.
int scan_atari_st_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                              int *found);
int scan_atari_stx_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found);
int scan_atari_msa_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found);
