// MD5 digests through the system's crypto library. The catalogue names every
// known file by its MD5, so this is the hot path of every media scan.
#pragma once
#include <cstddef>
#include <cstdint>

struct DepsMd5 {
    void *impl;  // digest state, owned; null when not started or finished
};

// 1 on success, 0 when the state cannot be made.
int deps_md5_begin(DepsMd5 *m);
// 1 on success, 0 for a stream that is not started or a null block with bytes.
int deps_md5_update(DepsMd5 *m, const void *data, size_t len);
// Writes the 16 digest bytes and releases the state; 1 on success, 0 otherwise
// (the state is released either way).
int deps_md5_finish(DepsMd5 *m, uint8_t digest[16]);
// Releases a stream that will not be finished.
void deps_md5_discard(DepsMd5 *m);

// One block at once; a null block is accepted only with length 0.
int deps_md5_buffer(const void *data, size_t len, uint8_t digest[16]);

// 32 lower-case hexadecimal digits and a terminating zero.
void deps_md5_hex(const uint8_t digest[16], char out[33]);
