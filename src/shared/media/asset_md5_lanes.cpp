#include "shared/media/asset_md5_lanes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include "deps/deps_md5.h"

namespace {

// A lane's piece of its file: the lanes' pieces together stay within the
// core's own cache between the read that fills them and the hashing.
enum : size_t { kPiece = 64u << 10 };

struct Lane {
    long long entry = -1;  // -1: free
    int fd = -1;
    uint64_t total = 0;  // bytes read of the file so far
    off_t at = 0;        // where the next piece starts
    uint32_t next_block = 0;  // the piece's first block not hashed yet
    uint32_t blocks = 0;      // whole blocks in the piece
    uint32_t tail = 0;        // bytes after them
    bool last = false;        // the piece ends the file
};

// This thread's pieces, one a lane, and a piece of zeros for the lanes
// without a file; null without memory.
unsigned char *lane_pieces() {
    thread_local std::unique_ptr<unsigned char[]> buf;
    if (!buf) buf.reset(new (std::nothrow) unsigned char[((size_t)DEPS_MD5_LANES_MAX + 1) * kPiece]());
    return buf.get();
}

// A piece from `at`: its length, or -1 on a read error; end when the file
// ended within it.
ssize_t read_piece(int fd, off_t at, unsigned char *buf, bool *end) {
    size_t n = 0;
    *end = false;
    while (n < kPiece) {
        const ssize_t got = ::pread(fd, buf + n, kPiece - n, at + (off_t)n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) {
            *end = true;
            break;
        }
        n += (size_t)got;
    }
    return (ssize_t)n;
}

struct Run {
    const AssetMd5LaneCalls *calls;
    size_t count;
    size_t next = 0;
    unsigned char *pieces;
    DepsMd5Lanes lanes;
    Lane lane[DEPS_MD5_LANES_MAX];

    unsigned char *piece(int k) { return pieces + (size_t)k * kPiece; }

    void end_lane(int k, const char *md5) {
        Lane &l = lane[k];
        calls->done((size_t)l.entry, l.fd, md5, calls->user);
        l = Lane{};
    }

    // Reads the lane's next piece; false when a read failed (the lane is
    // free again).
    bool refill(int k) {
        Lane &l = lane[k];
        bool end = false;
        const ssize_t n = read_piece(l.fd, l.at, piece(k), &end);
        if (n < 0) {
            end_lane(k, nullptr);
            return false;
        }
        if (l.at == 0 && calls->start) calls->start((size_t)l.entry, l.fd, piece(k), (size_t)n, end ? 1 : 0, calls->user);
        l.at += n;
        l.total += (uint64_t)n;
        l.next_block = 0;
        l.blocks = (uint32_t)((size_t)n / 64);
        l.tail = (uint32_t)((size_t)n % 64);
        l.last = end;
        return true;
    }

    // A lane whose piece is used up reads its next one, or ends its file.
    void advance(int k) {
        while (lane[k].entry >= 0 && lane[k].next_block == lane[k].blocks) {
            Lane &l = lane[k];
            if (!l.last) {
                refill(k);
                continue;
            }
            uint8_t d[16];
            deps_md5_lanes_finish(&lanes, k, piece(k) + (size_t)l.blocks * 64, l.tail, l.total, d);
            char hex[33];
            deps_md5_hex(d, hex);
            end_lane(k, hex);
        }
    }

    // Gives a free lane the next entry that is hashed here.
    void take(int k) {
        while (next < count && lane[k].entry < 0) {
            const size_t i = next++;
            const int fd = calls->open(i, calls->user);
            if (fd < 0) continue;
            lane[k] = Lane{};
            lane[k].entry = (long long)i;
            lane[k].fd = fd;
            deps_md5_lanes_restart(&lanes, k);
            if (refill(k)) advance(k);
        }
    }
};

}  // namespace

int asset_md5_lanes_width(void) { return deps_md5_lanes_width(); }

int asset_md5_lanes_files(size_t count, const AssetMd5LaneCalls *calls) {
    if (!calls || !calls->open || !calls->done) return 0;
    unsigned char *pieces = lane_pieces();
    if (!pieces) return 0;
    std::unique_ptr<Run> r(new (std::nothrow) Run{calls, count, 0, pieces, {}, {}});
    if (!r) return 0;
    deps_md5_lanes_init(&r->lanes, 0);
    const int width = r->lanes.width;
    const uint32_t zeros = (uint32_t)((size_t)DEPS_MD5_LANES_MAX * kPiece);
    for (;;) {
        int active = 0;
        for (int k = 0; k < width; ++k) {
            r->take(k);
            active += r->lane[k].entry >= 0 ? 1 : 0;
        }
        if (active == 0) break;
        // The last file or two of the batch go on alone rather than beside
        // lanes of zeros. A lane of a full step hashes at about half the
        // speed of one stream alone, so even three or four files left still
        // go faster side by side.
        if (r->next >= count && active * 8 <= width) {
            for (int k = 0; k < width; ++k) {
                while (r->lane[k].entry >= 0) {
                    Lane &l = r->lane[k];
                    deps_md5_lanes_one(&r->lanes, k, r->piece(k) + (size_t)l.next_block * 64, l.blocks - l.next_block);
                    l.next_block = l.blocks;
                    r->advance(k);
                }
            }
            break;
        }
        uint32_t step = UINT32_MAX;
        uint32_t offset[DEPS_MD5_LANES_MAX];
        for (int k = 0; k < width; ++k) {
            const Lane &l = r->lane[k];
            if (l.entry < 0) {
                offset[k] = zeros;
                continue;
            }
            offset[k] = (uint32_t)((size_t)k * kPiece + (size_t)l.next_block * 64);
            if (l.blocks - l.next_block < step) step = l.blocks - l.next_block;
        }
        deps_md5_lanes_blocks(&r->lanes, pieces, offset, step);
        for (int k = 0; k < width; ++k) {
            if (r->lane[k].entry < 0) continue;
            r->lane[k].next_block += step;
            r->advance(k);
        }
    }
    return 1;
}

int asset_md5_lanes_buffers(const unsigned char *base, const uint64_t *offset, const uint64_t *length, size_t n,
                            char (*hex)[33]) {
    if (n == 0) return 1;
    if (!base || !offset || !length || !hex) return 0;
    constexpr uint64_t kArena = 2ull << 30;
    for (size_t i = 0; i < n; ++i) {
        if (offset[i] > kArena || length[i] > kArena - offset[i]) return 0;
    }
    DepsMd5Lanes lanes;
    deps_md5_lanes_init(&lanes, 0);
    const int width = lanes.width;
    if (width < 8) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t d[16];
            if (!deps_md5_buffer(base + offset[i], (size_t)length[i], d)) return 0;
            deps_md5_hex(d, hex[i]);
        }
        return 1;
    }
    struct Stream {
        long long index = -1;  // -1: the lane is free
        uint64_t at = 0;       // bytes hashed so far
    } lane[DEPS_MD5_LANES_MAX];
    const auto finish = [&](int k) {
        const size_t i = (size_t)lane[k].index;
        uint8_t d[16];
        deps_md5_lanes_finish(&lanes, k, base + offset[i] + lane[k].at, (size_t)(length[i] - lane[k].at), length[i], d);
        deps_md5_hex(d, hex[i]);
        lane[k] = Stream{};
    };
    size_t next = 0;
    for (;;) {
        int active = 0, some = -1;
        for (int k = 0; k < width; ++k) {
            // A stream shorter than a block ends as soon as it is taken.
            while (lane[k].index < 0 && next < n) {
                lane[k].index = (long long)next++;
                deps_md5_lanes_restart(&lanes, k);
                if (length[lane[k].index] < 64) finish(k);
            }
            if (lane[k].index >= 0) ++active, some = k;
        }
        if (active == 0) return 1;
        uint64_t step = UINT64_MAX;
        for (int k = 0; k < width; ++k) {
            if (lane[k].index >= 0) step = std::min(step, (length[lane[k].index] - lane[k].at) / 64);
        }
        // As in the files' runs: the last one or two go on alone, and one
        // not begun yet goes through the one-stream digest, which is faster
        // than a lane alone.
        if (next >= n && active * 8 <= width) {
            for (int k = 0; k < width; ++k) {
                if (lane[k].index < 0) continue;
                const size_t i = (size_t)lane[k].index;
                uint8_t d[16];
                if (lane[k].at == 0 && deps_md5_buffer(base + offset[i], (size_t)length[i], d)) {
                    deps_md5_hex(d, hex[i]);
                    lane[k] = Stream{};
                    continue;
                }
                const uint64_t blocks = (length[i] - lane[k].at) / 64;
                deps_md5_lanes_one(&lanes, k, base + offset[i] + lane[k].at, (size_t)blocks);
                lane[k].at += blocks * 64;
                finish(k);
            }
            return 1;
        }
        // A free lane hashes another's blocks and drops the result.
        uint32_t at[DEPS_MD5_LANES_MAX];
        for (int k = 0; k < width; ++k) {
            const int from = lane[k].index >= 0 ? k : some;
            at[k] = (uint32_t)(offset[lane[from].index] + lane[from].at);
        }
        deps_md5_lanes_blocks(&lanes, base, at, (size_t)step);
        for (int k = 0; k < width; ++k) {
            if (lane[k].index < 0) continue;
            lane[k].at += step * 64;
            if (length[lane[k].index] - lane[k].at < 64) finish(k);
        }
    }
}
