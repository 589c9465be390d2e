// The catalogue's MD5 services: digest texts of files, virtual paths and
// memory blocks as the version matching, the admission rules and the titles'
// start-up readers ask for them. Texts are 32 lower-case hexadecimal digits
// and a terminating zero. One MD5 implementation serves this module and the
// container walkers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_md5.h"

// An incremental digest for callers that hash memory they already hold.
typedef AssetMd5Context M12Md5Context;

// 1 when the context is ready.
int m12_md5_init(M12Md5Context *ctx);
// Does nothing for a null context, or for null data with a non-zero length.
void m12_md5_update(M12Md5Context *ctx, const void *data, size_t len);
// Writes the digest text into out (33 bytes) and releases the context.
int m12_md5_final(M12Md5Context *ctx, char *out);

// A plain file (read whole, without the scan cache; an empty file gives the
// digest of no data) or a virtual path (the member read whole; an empty
// member fails). 1 on success; out (at least 33 bytes) is cleared first.
int m12_file_md5_hex(const char *path, char *out);
// As m12_file_md5_hex, but a virtual path is answered from the scan cache
// while its archive is unchanged.
int m12_path_md5_hex(const char *path, char *out);
// 1 when the path's digest text equals the expected text exactly; so an
// upper-case expectation never matches.
int m12_file_md5_matches_spec(const char *path, const char *expected_md5);
// Digest of a memory block; 0 and an empty text for null data or length 0.
int m12_bytes_md5_hex(const void *data, size_t len, char *out);
