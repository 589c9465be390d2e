// tar archives, plain and gzip-compressed: walking the regular members,
// extracting one member named exactly, and finding members by MD5.
//
// Member names are the header's name, joined after its 155-byte prefix
// ("prefix/name") only in POSIX ustar headers (magic "ustar" and a zero
// byte): GNU headers keep access and change times where the prefix would
// be. Long-name extension entries, folders, links and every other type are
// skipped like any non-regular entry. A member over 32 MiB is skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    TAR_BLOCK_BYTES = 512,
    TAR_MEMBER_LIMIT = 32u << 20,
    TAR_LIST_LIMIT = 64,  // a longer digest list finds nothing in a tar
};

// The size field (12 bytes of octal text): leading zero bytes and spaces
// skipped, digits up to a zero byte, a space or the field's end. 1 and the
// value; 0 for a field without digits, another character, or a value of
// 2^32 or more (base-256 sizes included).
int tar_parse_size(const uint8_t field[12], uint32_t *out);

// A member's name from its 512-byte header: 1 with the name (at most 511
// bytes) in out; 0 for an empty name.
int tar_member_name(const uint8_t header[512], char out[512]);

// Called for each regular member with a non-empty name of at most 32 MiB:
// its name, where its bytes start (a file offset, or an offset into the
// memory archive) and its size. 0 goes on; any other value ends the walk
// and is returned.
typedef int (*TarMemberVisitor)(const char *name, uint64_t data_offset, uint32_t size, void *ctx);

// Walks an open tar file from its start. 0 at the end of the archive (a zero
// block or the end of the file), -1 for a damaged size field, or the
// visitor's non-zero result.
int tar_walk_file(FILE *fp, TarMemberVisitor visit, void *ctx);
// Walks a tar held in memory. A member whose data (rounded up to 512 bytes)
// runs past the end gives -1 before its size is looked at.
int tar_walk_memory(const uint8_t *data, size_t size, TarMemberVisitor visit, void *ctx);

// Writes the regular member named exactly (byte comparison) to out_path
// (through a temporary file). 1 or 0.
int tar_extract_file_entry(const char *tar_path, const char *member, const char *out_path);
// The same for a gzip-compressed tar (decompressed whole in memory first).
int tgz_extract_entry_to_path(const char *tgz_path, const char *member, const char *out_path);

// Offers every member the finds search (regular, a non-empty name, at most
// 32 MiB) with its digest to visit, in the archive's order, until the walk
// ends. 1 when the archive could be read (a tgz decompressed), 0 otherwise.
int tar_member_digests(const char *tar_path, int (*visit)(const char *member, const char md5[33], void *user),
                       void *user);
int tgz_member_digests(const char *tgz_path, int (*visit)(const char *member, const char md5[33], void *user),
                       void *user);
// One digest (32 lower-case hex digits): "tar::member" of the matching
// member whose name sorts first in byte order. 1 or 0.
int scan_tar_by_md5(const char *tar_path, const char *md5, char *out, size_t out_size);
int scan_tgz_by_md5(const char *tgz_path, const char *md5, char *out, size_t out_size);
// A list of at most 64 digests: each matching member is a candidate of the
// first entry with its digest (the name that sorts first wins); afterwards
// every entry not yet found takes its candidate. While a path collection
// runs, members are offered to it instead. Returns the number newly found.
int scan_tar_by_md5_list(const char *tar_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found);
int scan_tgz_by_md5_list(const char *tgz_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found);
