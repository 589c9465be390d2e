// MD5 digests of files, byte ranges, virtual paths and memory blocks, as the
// catalogue names every known file. Digests are delivered as 32 lower-case
// hexadecimal digits and a terminating zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "deps/deps_md5.h"

// A running digest. Pair md5_init with md5_final, or with md5_discard when
// the digest is abandoned.
struct AssetMd5Context {
    DepsMd5 impl;
};

int md5_init(AssetMd5Context *ctx);
void md5_update(AssetMd5Context *ctx, const void *bytes, uint32_t len);
// Writes the digest text and releases the context; 1 on success. On failure
// out is the empty text.
int md5_final(AssetMd5Context *ctx, char out[33]);
void md5_discard(AssetMd5Context *ctx);

// Digest text of a memory block; a null block only with size 0.
int asset_memory_md5_hex(const void *bytes, size_t size, char out[33]);

// A plain file's digest through the scan cache while it is active: a hit is
// trusted only while the file can still be opened; a miss is hashed and
// stored. Only regular files are hashed, and none larger than any known
// file (ASSET_FIND_LARGEST_KNOWN_BYTES): those answer 0.
int file_md5(const char *path, char out[33]);
// A plain file's digest, always read (in pieces of a mebibyte). A refusal for
// lack of permission lists the file's folder as unreadable.
int file_md5_raw(const char *path, char out[33]);
// Digest of length bytes from offset of an open file; 0 on a seek failure
// or a short read.
int file_range_md5(FILE *fp, int64_t offset, uint32_t length, char out[33]);

// Digest of a plain file (through file_md5) or of a virtual path (read whole,
// then hashed; a member of a CD image hashed as it is read). out is cleared
// first.
int asset_file_md5_hex(const char *path, char out[33]);
// 1 when the expected text is 32 characters and equals the computed
// lower-case digest byte for byte (an upper-case expectation never matches).
int asset_file_matches_md5(const char *path, const char *md5);
int asset_memory_matches_md5(const void *bytes, size_t size, const char *md5);

// The MD5 compression function: mixes one 64-byte block into the four-word
// state (start from 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476), for
// callers that hash in pieces and pad the message themselves.
void zorva_v1_md5_block(uint32_t state[4], const uint8_t block[64]);
