// Archives that only an archiver installed on the machine opens (RAR, ARJ,
// cpio, xz and bzip2 tarballs, cabinet files, other emulators' images, ...):
// 7-Zip ("7zz" or "7z"), "bsdtar" or "unrar", run through the shell.
//
// Scans and listings use them only when the player allows it
// (GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS exactly "1", and
// GLIMMERAK_TEST_DISABLE_EXTERNAL_ARCHIVE_TOOLS unset); reading one member
// through its virtual path runs a program whenever one is installed.
//
// Every name on a command line is single-quoted (a quote inside written as
// '\'') and follows "--", so no archive or member name can be taken for an
// option; the programs' error output is discarded. Output is read until the
// end of the pipe and every program is waited for before a call returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "shared/media/asset_vpath.h"

enum : uint32_t {
    EXTERNAL_ENTRY_COMMAND_BYTES = 2048,
    EXTERNAL_LIST_COMMAND_BYTES = 1536,
    EXTERNAL_READ_LIMIT = 32u << 20,         // a member read into memory
    EXTERNAL_IMAGE_READ_LIMIT = 512u << 20,  // ... when it is named ".iso" or ".bin"
    EXTERNAL_LIST_LIMIT = 64,
    EXTERNAL_MIN_MEMBER_BYTES = 16,
    EXTERNAL_MAX_MEMBER_BYTES = 32u << 20,
};

// Entries of an archive program's listing, read from its output: 7-Zip's
// technical listing (blocks of "Path = ", "Size = " and "Folder = +" lines)
// or one name per line from the other programs. Lines longer than 1,023
// bytes are dropped whole; 7-Zip's names are cut to 511 bytes.
struct ExternalListing {
    FILE *in;
    int seven;
    int done;
    // The 7-Zip entry being read, and the one handed out.
    int active;
    int folder;
    char name[512];
    int64_t size;
    char out_name[512];
    char *line;
    size_t cap;
};
// Starts reading `in` (which stays the caller's).
void external_listing_begin(ExternalListing *l, FILE *in, int seven_zip);
// The next entry that is no folder: 1 with its name (valid until the next
// call) and its size (-1 when the listing gives none; at most 0xFFFFFFFF);
// 0 at the end.
int external_listing_next(ExternalListing *l, const char **name, int64_t *size);
// Frees the line buffer.
void external_listing_end(ExternalListing *l);

// The first program of the archive's list that the shell finds ("bsdtar",
// "7zz", "7z" for compressed tars; "unrar", "7zz", "7z", "bsdtar" for
// ".rar"; "7zz", "7z", "bsdtar" otherwise), or null. Looked up at every call.
const char *external_archive_tool_for_path(const char *archive_path);
// 1 when the switches allow external programs and one is present.
int external_tool_available_for_path(const char *archive_path);
// 1 when a program for the archive at the path (one the scan took for an
// external archive, by its name or its content) is present, whatever the
// switches say (to tell "needs the switch" from "needs a program").
int asset_external_archive_tool_available(const char *path);
// 1 when the switches allow external programs at all.
int external_archive_tools_allowed(void);

// Command lines; 1 when built (a command that does not fit is not run).
int external_entry_command(char *buf, size_t size, const char *program, const char *archive, const char *member);
int external_list_command(char *buf, size_t size, const char *program, const char *archive);

// The member's bytes in a new block (caller frees), or null. Limit 32 MiB,
// 512 MiB for members named ".iso" or ".bin"; the program must exit with 0
// and produce at least one byte.
uint8_t *external_read_entry_bytes(const char *archive, const char *member, size_t *out_size);
// Writes the member to a file (through a temporary file). No size limit. 1 or 0.
int external_extract_entry_to_path(const char *archive, const char *member, const char *dest);
// The member's MD5 text, through the scan cache ("archive::member" with the
// archive's identity) when the cache is active. 1 or 0.
int external_entry_md5(const char *archive, const char *member, char out_md5[33]);

// Whether a listed member is worth extracting and hashing: never CUE sheets
// or KryoFlux track files; a numbered CD track only when it is track 2 and
// the digest sought is one of the known large whole files.
int external_archive_entry_may_match_md5(const char *member, const char *md5);
int external_archive_entry_may_match_md5_list(const char *member, const char *const *md5s, int count);
// Hashes one listed member (size -1 when unknown) and keeps it in best (512
// bytes) when it matches and is the first or sorts before the one kept.
void external_archive_commit_entry(const char *archive, const char *md5, const char *member, int64_t size,
                                   char best[512], int *found);

// The digest searches over the archive's listing (the caller has decided
// that a program may run). One digest: 1 and "archive::member" (or
// "archive::disk::file" for a file on a disk image inside). A list of at
// most 64: the number of entries newly found.
int scan_external_archive_by_md5(const char *archive, const char *md5, char *out, size_t out_size);
int scan_external_archive_by_md5_list(const char *archive, const char *const *md5s, int count,
                                      char (*out_paths)[512], int *found);

// Files on a disk image that is a member of an external archive.
int scan_external_adf_by_md5(const char *archive, const char *disk, const char *md5, char *out, size_t out_size);
int scan_external_atari_st_by_md5(const char *archive, const char *disk, const char *md5, char *out,
                                  size_t out_size);
int scan_external_atari_msa_by_md5(const char *archive, const char *disk, const char *md5, char *out,
                                   size_t out_size);
int scan_external_atari_st_by_md5_list(const char *archive, const char *disk, const char *const *md5s, int count,
                                       char (*out_paths)[512], int *found);
int scan_external_atari_msa_by_md5_list(const char *archive, const char *disk, const char *const *md5s,
                                        int count, char (*out_paths)[512], int *found);

// The cache of files on disk images inside archives: one scan-cache entry
// per file ("archive::disk::file", keyed with the archive's identity) and a
// completion marker ("archive::disk::@glimmerak-adf-complete-v1") once every
// file was hashed. Find answers only for a complete image: 1 with the path
// of a file with the digest; 0 otherwise, *out_complete telling whether the
// image is known complete (so that it need not be opened).
int external_adf_cache_find(const char *archive, const char *disk, const char *md5, char *out, size_t out_size,
                            int *out_complete);
int external_adf_cache_store_file(const char *archive, const char *disk, const char *file, const char *md5);
int external_adf_cache_mark_complete(const char *archive, const char *disk);

// Visitors (AssetDiskVisitor). The single form stores every file's digest in
// the cache above and keeps the first matching file in walk order; the list
// form stores them too, offers matches to a running collection and gives the
// first entry not yet found with the digest the path "archive::disk::file".
struct ExternalAdfSingleContext {
    const char *archive;
    const char *disk;
    const char *md5;
    char match[512];
    int found;
};
int external_adf_find_single_cache_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);
struct ExternalAdfListContext {
    const char *archive;
    const char *disk;
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    int new_found;
};
int external_adf_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);

// Walks a disk image held in memory with the walker its name calls for
// (".adf" or a CAPS ".raw": Amiga; ".st": Atari ST; ".stx": STX; ".msa":
// decoded, then Atari ST; ".po": ProDOS). The walker's result; -1 when the
// name calls for no walker or the walker is not built in.
int external_disk_image_visit(const char *image_name, const uint8_t *bytes, size_t size, AssetDiskVisitor visit,
                              void *ctx);
// Writes file `file` of disk image `disk` (a member of an external archive)
// to dest. 1 or 0.
int external_extract_disk_file_to_path(const char *archive, const char *disk, const char *file, const char *dest);
