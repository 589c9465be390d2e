// Byte builders for fixtures: little- and big-endian words written into a
// byte string or vector at an offset that already exists, appended to its
// end, or read back. They are written here apart from the program's own
// byte helpers (gk_bytes.h), so a fixture checks the readers against an
// independent writer.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gktest {

template <typename Bytes>
void put_le16(Bytes &b, size_t at, uint32_t v) {
    using T = typename Bytes::value_type;
    b[at] = (T)(v & 0xFF);
    b[at + 1] = (T)((v >> 8) & 0xFF);
}
template <typename Bytes>
void put_le24(Bytes &b, size_t at, uint32_t v) {
    put_le16(b, at, v & 0xFFFF);
    b[at + 2] = (typename Bytes::value_type)((v >> 16) & 0xFF);
}
template <typename Bytes>
void put_le32(Bytes &b, size_t at, uint32_t v) {
    put_le16(b, at, v & 0xFFFF);
    put_le16(b, at + 2, v >> 16);
}
template <typename Bytes>
void put_be16(Bytes &b, size_t at, uint32_t v) {
    using T = typename Bytes::value_type;
    b[at] = (T)((v >> 8) & 0xFF);
    b[at + 1] = (T)(v & 0xFF);
}
template <typename Bytes>
void put_be32(Bytes &b, size_t at, uint32_t v) {
    put_be16(b, at, v >> 16);
    put_be16(b, at + 2, v & 0xFFFF);
}
template <typename Bytes>
void put16(Bytes &b, size_t at, uint32_t v, bool big_endian) {
    if (big_endian) {
        put_be16(b, at, v);
    } else {
        put_le16(b, at, v);
    }
}

template <typename Bytes>
void append_le16(Bytes &b, uint32_t v) {
    b.resize(b.size() + 2);
    put_le16(b, b.size() - 2, v);
}
template <typename Bytes>
void append_le32(Bytes &b, uint32_t v) {
    b.resize(b.size() + 4);
    put_le32(b, b.size() - 4, v);
}
template <typename Bytes>
void append_be16(Bytes &b, uint32_t v) {
    b.resize(b.size() + 2);
    put_be16(b, b.size() - 2, v);
}
template <typename Bytes>
void append16(Bytes &b, uint32_t v, bool big_endian) {
    b.resize(b.size() + 2);
    put16(b, b.size() - 2, v, big_endian);
}

template <typename Bytes>
uint32_t get_le16(const Bytes &b, size_t at) {
    return (uint32_t)(uint8_t)b[at] | ((uint32_t)(uint8_t)b[at + 1] << 8);
}
template <typename Bytes>
uint32_t get_le32(const Bytes &b, size_t at) {
    return get_le16(b, at) | (get_le16(b, at + 2) << 16);
}
template <typename Bytes>
uint32_t get_be32(const Bytes &b, size_t at) {
    return ((uint32_t)(uint8_t)b[at] << 24) | ((uint32_t)(uint8_t)b[at + 1] << 16) |
           ((uint32_t)(uint8_t)b[at + 2] << 8) | (uint32_t)(uint8_t)b[at + 3];
}

}  // namespace gktest
