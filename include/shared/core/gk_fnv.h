// The FNV-1a digest, 32- and 64-bit: the one place the program keeps its
// primes. Receipts, fingerprints and replays store these values, so every
// form here is fixed: a changed step moves every golden that was taken with
// it. A digest starts from the standard offset basis, or continues from a
// state the caller kept (a running digest over several pieces gives what
// one digest over the pieces joined would give).
//
// Besides the standard byte-by-byte step, the modules fold a few other
// shapes that their stored values were taken with; each keeps its own
// name here:
//   - a whole 32-bit value XORed in at once (`gk_fnv1a32_word`), which is
//     not the digest of its four bytes;
//   - the bytes of a 16-, 32- or 64-bit value, low byte first (`_le16`,
//     `_le32`, `_le64`), which is;
//   - FNV-1's order, multiply then XOR (`gk_fnv1_32_word`);
//   - a 16-bit form with basis and prime cut to their low halves
//     (`gk_fnv1a_low16_word`).
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t GK_FNV32_BASIS = 2166136261u;
inline constexpr uint32_t GK_FNV32_PRIME = 16777619u;
inline constexpr uint64_t GK_FNV64_BASIS = 14695981039346656037ull;
inline constexpr uint64_t GK_FNV64_PRIME = 1099511628211ull;

// One byte.
constexpr uint32_t gk_fnv1a32_byte(uint32_t h, uint8_t b) { return (h ^ b) * GK_FNV32_PRIME; }
constexpr uint64_t gk_fnv1a64_byte(uint64_t h, uint8_t b) { return (h ^ b) * GK_FNV64_PRIME; }

// A whole value XORed in as one step. A byte's value gives the byte step; a
// negative char or int passed in keeps its sign bits, as stored checks that
// fold such values were taken.
constexpr uint32_t gk_fnv1a32_word(uint32_t h, uint32_t v) { return (h ^ v) * GK_FNV32_PRIME; }
constexpr uint64_t gk_fnv1a64_word(uint64_t h, uint64_t v) { return (h ^ v) * GK_FNV64_PRIME; }

// The bytes of a value, low byte first.
constexpr uint32_t gk_fnv1a32_le16(uint32_t h, uint16_t v) {
    return gk_fnv1a32_byte(gk_fnv1a32_byte(h, (uint8_t)v), (uint8_t)(v >> 8));
}
constexpr uint32_t gk_fnv1a32_le32(uint32_t h, uint32_t v) {
    for (int i = 0; i < 4; ++i) h = gk_fnv1a32_byte(h, (uint8_t)(v >> (8 * i)));
    return h;
}
constexpr uint64_t gk_fnv1a64_le32(uint64_t h, uint32_t v) {
    for (int i = 0; i < 4; ++i) h = gk_fnv1a64_byte(h, (uint8_t)(v >> (8 * i)));
    return h;
}
constexpr uint64_t gk_fnv1a64_le64(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) h = gk_fnv1a64_byte(h, (uint8_t)(v >> (8 * i)));
    return h;
}

// FNV-1's order (multiply, then XOR the whole value), kept where a stored
// check was taken that way.
constexpr uint32_t gk_fnv1_32_word(uint32_t h, uint32_t v) { return (h * GK_FNV32_PRIME) ^ v; }

// Basis and prime cut to 16 bits, the state kept to 16 bits after every
// word: the form an original 16-bit save check used.
inline constexpr uint16_t GK_FNV_LOW16_BASIS = (uint16_t)GK_FNV32_BASIS;
constexpr uint16_t gk_fnv1a_low16_word(uint16_t h, uint16_t w) {
    return (uint16_t)((uint32_t)(h ^ w) * (GK_FNV32_PRIME & 0xFFFFu));
}

// Whole buffers, from the basis or from `h`; null reads as no bytes.
uint32_t gk_fnv1a32_update(uint32_t h, const void *data, size_t size);
uint64_t gk_fnv1a64_update(uint64_t h, const void *data, size_t size);
inline uint32_t gk_fnv1a32(const void *data, size_t size) {
    return gk_fnv1a32_update(GK_FNV32_BASIS, data, size);
}
inline uint64_t gk_fnv1a64(const void *data, size_t size) {
    return gk_fnv1a64_update(GK_FNV64_BASIS, data, size);
}

// Continues over the bytes of a zero-ended string, without its end (null
// reads as no bytes).
uint32_t gk_fnv1a32_str_update(uint32_t h, const char *s);
