// Whole-file digests of many files at once, a file to each lane of the
// core's vector unit (deps_md5_lanes_*): the scan's loose files are most of
// its bytes, and one file after another leaves most of a core idle.
#pragma once

#include <cstddef>
#include <cstdint>

struct AssetMd5LaneCalls {
    // The open file to hash for entry i, or -1 when it is not hashed here
    // (the callee has dealt with it).
    int (*open)(size_t i, void *user);
    // The first bytes read of entry i's file; whole when they are all of it.
    void (*start)(size_t i, int fd, const unsigned char *bytes, size_t n, int whole, void *user);
    // Entry i is hashed: its digest as 32 lower-case hex digits, or null
    // when a read failed. The callee owns fd from here.
    void (*done)(size_t i, int fd, const char *md5, void *user);
    void *user;
};

// The lanes this processor hashes at once; under 8 the batch is not worth it.
int asset_md5_lanes_width(void);

// Hashes entries 0 .. count-1, taken in that order as lanes come free; give
// the longest first so the lanes end together. 1, or 0 without memory for
// the lanes' buffers (then nothing was opened).
int asset_md5_lanes_files(size_t count, const AssetMd5LaneCalls *calls);

// Digests of n streams already in memory, one arena holding them all:
// stream i is length[i] bytes from base + offset[i], every byte below
// base + 2 GiB. hex[i] gets its 32 lower-case hex digits. An archive's
// members, decoded or inflated, are hashed so rather than one after
// another. 1, or 0 when a stream lies outside the arena's 2 GiB (then
// nothing is written) or a digest could not be made.
int asset_md5_lanes_buffers(const unsigned char *base, const uint64_t *offset, const uint64_t *length, size_t n,
                            char (*hex)[33]);
