// What kind of container a path names, by its extension and by its first
// bytes, and the name tests that decide it.
#pragma once
#include <cstdint>
#include <cstdio>

// AssetContainerKind codes.
enum AssetContainerKind : int {
    ASSET_CONTAINER_NONE = 0,
    ASSET_CONTAINER_ZIP = 1,
    ASSET_CONTAINER_DISC_IMAGE = 2,
    ASSET_CONTAINER_CUE = 3,
    ASSET_CONTAINER_TAR = 4,
    ASSET_CONTAINER_TGZ = 5,
    ASSET_CONTAINER_GZIP = 6,
    ASSET_CONTAINER_LHA = 7,
    ASSET_CONTAINER_CHD = 8,
    ASSET_CONTAINER_AMIGA_DISK = 9,
    ASSET_CONTAINER_PRODOS_DISK = 10,
    ASSET_CONTAINER_ATARI_ST = 11,
    ASSET_CONTAINER_ATARI_STX = 12,
    ASSET_CONTAINER_ATARI_MSA = 13,
    ASSET_CONTAINER_EXTERNAL = 14,
};

// The kind of the path; 0 for a null path. The extension decides for CUE
// sheets and gzip-compressed tars; otherwise a recognised content signature
// wins over the extension, and a file that cannot be opened keeps its
// extension's kind.
int asset_container_kind_for_path(const char *path);
// The same for a path whose regular file the caller has already opened for
// reading as fd (below 0: a file that cannot be opened). The descriptor's
// offset is left alone.
int asset_container_kind_for_fd(const char *path, int fd);
// The same for an open file whose first `size` bytes the caller has read
// into `start` (the whole file when `whole`): the signatures are looked for
// there, and only what lies beyond them is read from fd.
int asset_container_kind_for_start(const char *path, int fd, const unsigned char *start, size_t size, int whole);

// 1 when text ends with suffix, letters A-Z compared without case; 0 for
// null arguments or a suffix longer than the text.
int has_case_suffix(const char *text, const char *suffix);

// Seeks the open file to offset and reads 5 bytes; 1 when they equal the
// first 5 bytes of magic.
int asset_magic_at(FILE *fp, int64_t offset, const char *magic);

// Names that only an external archive program opens (compressed tars, RAR,
// cabinet files, other emulators' disk images, ...).
int is_external_archive_path(const char *path);
// The compressed-tar names among them (.tar.bz2, .txz, .tar.zst, ...).
int is_external_tar_archive_path(const char *path);
