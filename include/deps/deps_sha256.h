// SHA-256 digests through the system's crypto library: the fingerprints of
// media whose known-file tables name a SHA-256 (some title C files, the
// X68000 disk receipts, title D's audio payloads) rather than an MD5.
#pragma once
#include <cstddef>
#include <cstdint>

struct DepsSha256 {
    void *impl;  // digest state, owned; null when not started or finished
};

// 1 on success, 0 when the state cannot be made.
int deps_sha256_begin(DepsSha256 *s);
// 1 on success, 0 for a stream that is not started or a null block with bytes.
int deps_sha256_update(DepsSha256 *s, const void *data, size_t len);
// Writes the 32 digest bytes and releases the state; 1 on success, 0
// otherwise (the state is released either way).
int deps_sha256_finish(DepsSha256 *s, uint8_t digest[32]);
// Releases a stream that will not be finished.
void deps_sha256_discard(DepsSha256 *s);

// One block at once; a null block is accepted only with length 0.
int deps_sha256_buffer(const void *data, size_t len, uint8_t digest[32]);

// 64 lower-case hexadecimal digits and a terminating zero.
void deps_sha256_hex(const uint8_t digest[32], char out[65]);
