// 7z archives read by the program itself: visiting every file of an archive
// in memory, reading one named member, finding members (and files on disk
// images inside them) by MD5 with the scan cache remembering what an
// unchanged archive holds, and a small reader of its own for archives that
// hold exactly one LZMA2-compressed file (the form Atari ST disk images are
// often packed in).
//
// Read here (asset_7z_archive.h): archives of at most 32 MiB whose files
// unpack to at most 32 MiB in total, with at most 8,192 entries, packed with
// copy, LZMA, LZMA2, BCJ or BCJ2, whose member names are safe relative paths.
// Everything else (larger archives, other methods, encrypted ones, unsafe
// names) is refused, and the digest search then leaves the archive to the
// external programs when the player allows them; a damaged archive (cut
// short, empty, a CRC mismatch) is not, as no program could read it.
#pragma once
#include <sys/stat.h>
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_vpath.h"

enum : uint32_t {
    GK7Z_MAX_ARCHIVE_BYTES = 32u << 20,
    GK7Z_MAX_UNPACKED_BYTES = 32u << 20,
    GK7Z_MAX_ENTRIES = 8192,
    GK7Z_MAX_NAME_BYTES = 16383,  // UTF-8 bytes of a member name
    GK7Z_LIST_LIMIT = 64,
};

// Detailed results of the _ex calls (the plain calls give 1 or 0).
enum : int {
    GK7Z_OK = 1,
    GK7Z_NOT_FOUND = 0,          // read: no member of that name
    GK7Z_ERR_ARGS = -1,
    GK7Z_ERR_READ = -2,          // the file cannot be read, or is larger than 32 MiB
    GK7Z_ERR_DAMAGED = -3,       // empty, cut short, damaged headers or data, a CRC mismatch
    GK7Z_ERR_ENCRYPTED = -4,     // a password is needed
    GK7Z_ERR_TOO_LARGE = -5,     // too many entries, or too many unpacked bytes
    GK7Z_ERR_UNSAFE_NAME = -6,   // a member name that is not a safe relative path
    GK7Z_ERR_CALLBACK = -7,      // the visit callback asked to abort
    GK7Z_ERR_MEMORY = -8,
    GK7Z_ERR_UNSUPPORTED = -9,   // a packing method or layout not read here (BZip2, PPMd, Deflate, ...)
    GK7Z_ERR_FOREIGN = -10,      // no 7z signature (another program may know the file)
};

// Visit callback: member name (UTF-8), its bytes (valid only during the
// call), its size, user data. Negative aborts the visit, 0 goes on, positive
// stops it with success.
typedef int (*Glimmerak7zVisitFn)(const char *name, const uint8_t *bytes, size_t size, void *user);

// Visits every file in archive order (folders and empty files are skipped).
// 1 when every file was visited or the callback stopped with success; 0
// otherwise. An archive with no file to visit gives 1.
int glimmerak_7z_visit_files(const char *path, Glimmerak7zVisitFn fn, void *user);
// The same with a detailed result and a reason text (may be null) such as
// "the archive is encrypted".
int glimmerak_7z_visit_files_ex(const char *path, Glimmerak7zVisitFn fn, void *user, char *reason,
                                size_t reason_size);

// Reads the member whose name equals `member` ignoring ASCII case into a new
// block (at least 1 byte allocated; caller frees). The name must be safe;
// an unsafe one fails before the archive is opened. 1 or 0 (outputs null).
int glimmerak_7z_read_member(const char *path, const char *member, uint8_t **out, size_t *out_size);
int glimmerak_7z_read_member_ex(const char *path, const char *member, uint8_t **out, size_t *out_size,
                                char *reason, size_t reason_size);

// 1 when the name is a safe relative member path: not empty, no leading "/"
// or "\", no ":" or "\" anywhere, no empty, "." or ".." component.
int glimmerak_7z_safe_member_path(const char *name);

// The program's own reader of a 7z archive holding exactly one file packed
// with LZMA2 and stored with its CRC (as "7zz a -t7z -m0=lzma2 -mhc=off"
// writes it). 1 with the unpacked file (caller frees) and its name (at most
// name_size - 1 bytes, name_size above 1); 0 otherwise.
int glimmerak_7z_extract_single_lzma2_file(const char *path, uint8_t **out, size_t *out_size, char *name,
                                           size_t name_size);
// The same over an archive held in memory.
int glimmerak_7z_parse_single_lzma2(const uint8_t *data, size_t size, uint8_t **out, size_t *out_size, char *name,
                                    size_t name_size);

// Digest searches (32 lower-case hex digits). The scan cache is asked first;
// an archive whose members are all cached (a completion marker) is never
// decoded again. *handled is 1 when this reader answered for the archive
// (found or known not to hold the digest, or damaged or unreadable: then no
// program could read it either, and a damaged one is listed in the scan
// diagnostics), 0 when it is not read here (the external programs may).
// One digest: 1 and the virtual path that sorts first by bytes.
int scan_native_7z_members_by_md5(const char *path, const char *md5, char *out, size_t out_size, int *handled);
// A list: the number of entries found, counting those found on entry.
int scan_native_7z_members_by_md5_list(const char *path, const char *const *md5s, int count,
                                       char (*out_paths)[512], int *found, int *handled);
// For hashing ahead of a scan on worker threads (it touches no scan cache):
// when every member of the archive is a plain file (no disk image, Atari
// disk, CUE sheet, flux track or numbered CD track payload), each member's
// name and digest in storage order, one decode for the whole archive, and
// 1; 0 (fn may have been called) otherwise or when the archive cannot be
// read, which the searches then meet themselves.
typedef void (*Native7zMemberDigestFn)(const char *member, const char *md5, void *user);
int native_7z_plain_member_digests(const char *path, Native7zMemberDigestFn fn, void *user);
// 1 when the scan cache holds every member of the archive of this identity
// (its completion marker); marks it so, once the members are stored.
int native_7z_members_cached(const char *path, const struct stat *st);
int native_7z_mark_members_cached(const char *path, const struct stat *st);
// The suffix of that mark's key (the archive's path followed by it), for
// readers that look it up themselves.
const char *native_7z_members_cached_marker(void);
// An Atari ST disk image packed alone in a single-file LZMA2 archive:
// "archive::image::file" of a file on it with the digest.
int scan_native_7z_atari_stx_by_md5(const char *path, const char *md5, char *out, size_t out_size);
int scan_native_7z_atari_stx_by_md5_list(const char *path, const char *const *md5s, int count,
                                         char (*out_paths)[512], int *found);
// 1 when the own reader extracts the archive's single file and it is an
// Atari ST disk whose files can be walked.
int native_7z_atari_disk_supported(const char *path);
// Walks an Atari disk image by the member's extension (".stx", ".st",
// ".msa"); the walker's result, -1 for other names.
int native_7z_atari_disk_visit(const char *name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                               void *user);
