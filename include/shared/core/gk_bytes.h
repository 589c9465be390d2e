// Byte order and bounds-checked reading of untrusted bytes: the one place
// the program turns stored little- and big-endian words into numbers and
// back. The plain helpers read or write at a pointer the caller has already
// checked; the cursor reads a span from its start and refuses every read
// that would pass its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t gk_le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t gk_le24(const uint8_t *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
}
inline uint32_t gk_le32(const uint8_t *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline uint64_t gk_le64(const uint8_t *p) {
    return (uint64_t)gk_le32(p) | ((uint64_t)gk_le32(p + 4) << 32);
}
inline uint16_t gk_be16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }
inline uint32_t gk_be32(const uint8_t *p) {
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}
// A 16-bit word in the byte order a file declares.
inline uint16_t gk_u16(const uint8_t *p, bool big_endian) {
    return big_endian ? gk_be16(p) : gk_le16(p);
}

inline void gk_put_le16(uint8_t *p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void gk_put_le32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
inline void gk_put_le64(uint8_t *p, uint64_t v) {
    gk_put_le32(p, (uint32_t)v);
    gk_put_le32(p + 4, (uint32_t)(v >> 32));
}
// `count` 32-bit words from `words` (which need not be aligned) as
// little-endian bytes: one copy on a little-endian machine, where a record
// of thousands of words written word by word cost a world hash a quarter
// of its time.
inline void gk_put_le32_words(uint8_t *p, const void *words, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, words, count * 4);
#else
    const uint8_t *w = static_cast<const uint8_t *>(words);
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, w + 4 * i, 4);
        gk_put_le32(p + 4 * i, v);
    }
#endif
}
inline void gk_put_be16(uint8_t *p, uint16_t v) {
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
inline void gk_put_be32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (24 - 8 * i));
}

// The first place at or after `from` where the `n` bytes of `needle` stand
// in the `size` bytes of `data`, or SIZE_MAX (also for an empty needle).
// Disc images of megabytes are searched on every start: the C library's
// search, not a byte-by-byte loop.
inline size_t gk_find_bytes(const uint8_t *data, size_t size, size_t from, const void *needle, size_t n) {
    if (!data || !needle || n == 0 || from > size || size - from < n) return SIZE_MAX;
    const void *at = memmem(data + from, size - from, needle, n);
    return at ? (size_t)((const uint8_t *)at - data) : SIZE_MAX;
}

// A read position in a span of bytes. A read that would pass the end reads
// nothing, returns 0 and marks the cursor failed; later reads fail too, so a
// parser may read a whole record and test `failed` once.
struct GkByteCursor {
    const uint8_t *data;
    size_t size;
    size_t pos;
    int failed;
};

inline GkByteCursor gk_cursor(const uint8_t *data, size_t size) {
    return GkByteCursor{data, data ? size : 0, 0, 0};
}
// 1 when n more bytes lie ahead (and the cursor has not failed).
inline int gk_cursor_has(const GkByteCursor *c, size_t n) {
    return !c->failed && n <= c->size - c->pos;
}
// The next n bytes (null and failed when fewer remain), stepping over them.
inline const uint8_t *gk_cursor_take(GkByteCursor *c, size_t n) {
    if (!gk_cursor_has(c, n)) {
        c->failed = 1;
        return nullptr;
    }
    const uint8_t *p = c->data + c->pos;
    c->pos += n;
    return p;
}
// Moves to an absolute offset; past the end fails.
inline int gk_cursor_seek(GkByteCursor *c, size_t offset) {
    if (c->failed || offset > c->size) {
        c->failed = 1;
        return 0;
    }
    c->pos = offset;
    return 1;
}
inline uint8_t gk_read_u8(GkByteCursor *c) {
    const uint8_t *p = gk_cursor_take(c, 1);
    return p ? p[0] : 0;
}
inline uint16_t gk_read_le16(GkByteCursor *c) {
    const uint8_t *p = gk_cursor_take(c, 2);
    return p ? gk_le16(p) : 0;
}
inline uint32_t gk_read_le32(GkByteCursor *c) {
    const uint8_t *p = gk_cursor_take(c, 4);
    return p ? gk_le32(p) : 0;
}
inline uint16_t gk_read_be16(GkByteCursor *c) {
    const uint8_t *p = gk_cursor_take(c, 2);
    return p ? gk_be16(p) : 0;
}
inline uint32_t gk_read_be32(GkByteCursor *c) {
    const uint8_t *p = gk_cursor_take(c, 4);
    return p ? gk_be32(p) : 0;
}
