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

// Many streams at once, one to each lane of a core's vector unit. A file's
// MD5 is one chain of dependent steps that no core can share out, so one
// stream after another leaves most of the core idle; a scan of thousands
// of files hashes them side by side instead. The caller owns the reading:
// it keeps every lane's bytes in one buffer and tells each lane where its
// next blocks start.
enum { DEPS_MD5_LANES_MAX = 16 };

struct DepsMd5Lanes {
    uint32_t state[4][DEPS_MD5_LANES_MAX];  // the four chaining words, lane by lane
    int width;                              // lanes hashed at once: 16, 8 or 1
};

// The widest the running processor offers: 16, 8, or 1 (no vector unit;
// then a lane is hashed after another, slower than deps_md5_update).
int deps_md5_lanes_width(void);
// Starts every lane; width 0 takes deps_md5_lanes_width(), a width the
// processor lacks or an unknown one falls back to the widest it has below.
void deps_md5_lanes_init(DepsMd5Lanes *l, int width);
// Starts one lane afresh for its next stream.
void deps_md5_lanes_restart(DepsMd5Lanes *l, int lane);
// Hashes `blocks` 64-byte blocks on every one of the `width` lanes at once:
// lane i's bytes start at base + offset[i], and all lie below base + 2 GiB.
// A lane with nothing to hash is given zeros whose result it then drops.
void deps_md5_lanes_blocks(DepsMd5Lanes *l, const uint8_t *base, const uint32_t offset[], size_t blocks);
// Hashes one lane's blocks alone (the last long stream of a batch).
void deps_md5_lanes_one(DepsMd5Lanes *l, int lane, const uint8_t *data, size_t blocks);
// Ends a lane's stream: `tail` holds its last `tail_len` (< 64) bytes and
// `total` is the whole stream's length in bytes.
void deps_md5_lanes_finish(DepsMd5Lanes *l, int lane, const uint8_t *tail, size_t tail_len, uint64_t total,
                           uint8_t digest[16]);
// The block step of RFC 1321 on one chaining state.
void deps_md5_block(uint32_t state[4], const uint8_t block[64]);
