/*
 * Runs MD5 over several independent messages at once, one message to each 32-bit lane of a vector
 * register. The state is stored word by word with the lanes side by side, so each row loads
 * straight into a register. A single step table is expanded into scalar, 8-lane and 16-lane code,
 * and the width chosen at initialisation selects between them. Callers initialise the lanes, feed
 * whole 64-byte blocks, then finish each lane with its leftover bytes and restart it before giving
 * it another message.
 */
#include "deps/deps_md5.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DEPS_MD5_X86 1
#endif

namespace {

const uint32_t k_init[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// The 64 steps in order: role, additive constant, message word, rotation. The order matters
// because each step reads registers written by the steps before it. The second group of 16 takes
// words 1, 6, 11, 0 and so on, adding 5 modulo 16.
#define DEPS_MD5_K(X)                                                                                  \
    X(0, 0xd76aa478, 0, 7) X(1, 0xe8c7b756, 1, 12) X(2, 0x242070db, 2, 17) X(3, 0xc1bdceee, 3, 22)     \
    X(0, 0xf57c0faf, 4, 7) X(1, 0x4787c62a, 5, 12) X(2, 0xa8304613, 6, 17) X(3, 0xfd469501, 7, 22)     \
    X(0, 0x698098d8, 8, 7) X(1, 0x8b44f7af, 9, 12) X(2, 0xffff5bb1, 10, 17) X(3, 0x895cd7be, 11, 22)   \
    X(0, 0x6b901122, 12, 7) X(1, 0xfd987193, 13, 12) X(2, 0xa679438e, 14, 17) X(3, 0x49b40821, 15, 22) \
    X(4, 0xf61e2562, 1, 5) X(5, 0xc040b340, 6, 9) X(6, 0x265e5a51, 11, 14) X(7, 0xe9b6c7aa, 0, 20)     \
    X(4, 0xd62f105d, 5, 5) X(5, 0x02441453, 10, 9) X(6, 0xd8a1e681, 15, 14) X(7, 0xe7d3fbc8, 4, 20)    \
    X(4, 0x21e1cde6, 9, 5) X(5, 0xc33707d6, 14, 9) X(6, 0xf4d50d87, 3, 14) X(7, 0x455a14ed, 8, 20)     \
    X(4, 0xa9e3e905, 13, 5) X(5, 0xfcefa3f8, 2, 9) X(6, 0x676f02d9, 7, 14) X(7, 0x8d2a4c8a, 12, 20)    \
    X(8, 0xfffa3942, 5, 4) X(9, 0x8771f681, 8, 11) X(10, 0x6d9d6122, 11, 16) X(11, 0xfde5380c, 14, 23) \
    X(8, 0xa4beea44, 1, 4) X(9, 0x4bdecfa9, 4, 11) X(10, 0xf6bb4b60, 7, 16) X(11, 0xbebfbc70, 10, 23)  \
    X(8, 0x289b7ec6, 13, 4) X(9, 0xeaa127fa, 0, 11) X(10, 0xd4ef3085, 3, 16) X(11, 0x04881d05, 6, 23)  \
    X(8, 0xd9d4d039, 9, 4) X(9, 0xe6db99e5, 12, 11) X(10, 0x1fa27cf8, 15, 16) X(11, 0xc4ac5665, 2, 23) \
    X(12, 0xf4292244, 0, 6) X(13, 0x432aff97, 7, 10) X(14, 0xab9423a7, 14, 15) X(15, 0xfc93a039, 5, 21) \
    X(12, 0x655b59c3, 12, 6) X(13, 0x8f0ccc92, 3, 10) X(14, 0xffeff47d, 10, 15) X(15, 0x85845dd1, 1, 21) \
    X(12, 0x6fa87e4f, 8, 6) X(13, 0xfe2ce6e0, 15, 10) X(14, 0xa3014314, 6, 15) X(15, 0x4e0811a1, 13, 21) \
    X(12, 0xf7537e82, 4, 6) X(13, 0xbd3af235, 11, 10) X(14, 0x2ad7d2bb, 2, 15) X(15, 0xeb86d391, 9, 21)

// A step's first number in the table above names its role: the round
// function (role / 4) and which of a, b, c, d it writes. The register
// names rotate by one a step, so writing the steps out with the names in
// their places keeps every value where it is. A role stands for the
// function's number and the four names in the step's order.
#define DEPS_MD5_ROLE_0 0, a, b, c, d
#define DEPS_MD5_ROLE_1 0, d, a, b, c
#define DEPS_MD5_ROLE_2 0, c, d, a, b
#define DEPS_MD5_ROLE_3 0, b, c, d, a
#define DEPS_MD5_ROLE_4 1, a, b, c, d
#define DEPS_MD5_ROLE_5 1, d, a, b, c
#define DEPS_MD5_ROLE_6 1, c, d, a, b
#define DEPS_MD5_ROLE_7 1, b, c, d, a
#define DEPS_MD5_ROLE_8 2, a, b, c, d
#define DEPS_MD5_ROLE_9 2, d, a, b, c
#define DEPS_MD5_ROLE_10 2, c, d, a, b
#define DEPS_MD5_ROLE_11 2, b, c, d, a
#define DEPS_MD5_ROLE_12 3, a, b, c, d
#define DEPS_MD5_ROLE_13 3, d, a, b, c
#define DEPS_MD5_ROLE_14 3, c, d, a, b
#define DEPS_MD5_ROLE_15 3, b, c, d, a
// Two levels, so that macro arguments are expanded before ## pastes them.
#define DEPS_MD5_CAT(x, y) DEPS_MD5_CAT_(x, y)
#define DEPS_MD5_CAT_(x, y) x##y
// step(function, A, B, C, D, k, g, r) for the table row (role, k, g, r).
#define DEPS_MD5_CALL(m, ...) m(__VA_ARGS__)
// X(5, 0xc040b340, 6, 9) becomes step(1, d, a, b, c, 0xc040b340, 6, 9). The detour through
// DEPS_MD5_CALL lets the role spread into five arguments first; called directly, step would count
// it as one.
#define DEPS_MD5_ROW(step, role, k, g, r) DEPS_MD5_CALL(step, DEPS_MD5_ROLE_##role, k, g, r)

// r must lie in 1 to 31, since a shift by 32 is undefined; the table uses 4 to 23.
inline uint32_t rol32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// Advances one state by a single 64-byte block, in place. Padding is left to the caller.
void block_scalar(uint32_t s[4], const uint8_t *p) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = gk_le32(p + 4 * i);
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
// Picks c where a bit of b is set and d elsewhere, with one operation fewer than the and/or form.
// F1 is the same choice with d as the selector between b and c.
#define DEPS_F0(b, c, d) (d ^ (b & (c ^ d)))
#define DEPS_F1(b, c, d) (c ^ (d & (b ^ c)))
#define DEPS_F2(b, c, d) (b ^ c ^ d)
#define DEPS_F3(b, c, d) (c ^ (b | ~d))
// Besides its arguments this uses a local array w, and the roles name locals a, b, c and d, so
// every function that expands the table must declare them.
#define DEPS_STEP1(f, A, B, C, D, k, g, r) A = B + rol32(A + DEPS_MD5_CAT(DEPS_F, f)(B, C, D) + (uint32_t)k + w[g], r);
#define DEPS_X1(role, k, g, r) DEPS_MD5_ROW(DEPS_STEP1, role, k, g, r)
    DEPS_MD5_K(DEPS_X1)
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
}

#if DEPS_MD5_X86

// Round functions as three-input truth tables: 0xca is "b ? c : d",
// 0x96 is b ^ c ^ d, 0x39 is c ^ (b | ~d).
#define DEPS_V16_F0(b, c, d) _mm512_ternarylogic_epi32(b, c, d, 0xca)
// The truth table's bit number is 4 * first + 2 * second + third. 0xca has bits 1, 3, 6 and 7 set,
// so it yields the third input when the first is 0 and the second when it is 1. Passing d first
// makes this "d ? b : c".
#define DEPS_V16_F1(b, c, d) _mm512_ternarylogic_epi32(d, b, c, 0xca)
#define DEPS_V16_F2(b, c, d) _mm512_ternarylogic_epi32(b, c, d, 0x96)
#define DEPS_V16_F3(b, c, d) _mm512_ternarylogic_epi32(b, c, d, 0x39)
// Adds function result, message word and constant to A, rotates, then adds B, in all 16 lanes at
// once. The all-ones mask keeps every lane.
#define DEPS_V16_STEP(f, A, B, C, D, k, g, r)                                                        \
    A = _mm512_add_epi32(A, _mm512_add_epi32(DEPS_MD5_CAT(DEPS_V16_F, f)(B, C, D),                   \
                                             _mm512_add_epi32(w[g], _mm512_set1_epi32((int)k))));       \
    A = _mm512_add_epi32(B, _mm512_maskz_rol_epi32((__mmask16)0xffff, A, r));
#define DEPS_X16(role, k, g, r) DEPS_MD5_ROW(DEPS_V16_STEP, role, k, g, r)

// Sixteen lanes' 64-byte blocks in, each block's word j of every lane out
// in w[j]: a transpose through the shuffle units, which on some processors
// is several times faster than gathering each word.
// (The masked forms throughout: the plain ones start from an undefined
// register, which one compiler takes for a read of one.)
__attribute__((target("avx512f"))) inline void transpose16(const uint8_t *const p[16], __m512i w[16]) {
    __m512i t[16], u[16];
    for (int g = 0; g < 4; ++g) {
        const __m512i r0 = _mm512_loadu_si512(p[4 * g]), r1 = _mm512_loadu_si512(p[4 * g + 1]);
        const __m512i r2 = _mm512_loadu_si512(p[4 * g + 2]), r3 = _mm512_loadu_si512(p[4 * g + 3]);
        // Interleaves two rows: in the first quarter t[4g] holds word 0 of r0 and r1, then word 1
        // of both, and t[4g+1] holds words 2 and 3 likewise.
        t[4 * g] = _mm512_maskz_unpacklo_epi32((__mmask16)0xffff, r0, r1);
        t[4 * g + 1] = _mm512_maskz_unpackhi_epi32((__mmask16)0xffff, r0, r1);
        t[4 * g + 2] = _mm512_maskz_unpacklo_epi32((__mmask16)0xffff, r2, r3);
        t[4 * g + 3] = _mm512_maskz_unpackhi_epi32((__mmask16)0xffff, r2, r3);
        // Within each 128-bit quarter q: u[4g+m] holds word 4q+m of rows
        // 4g .. 4g+3.
        u[4 * g] = _mm512_maskz_unpacklo_epi64((__mmask8)0xff, t[4 * g], t[4 * g + 2]);
        u[4 * g + 1] = _mm512_maskz_unpackhi_epi64((__mmask8)0xff, t[4 * g], t[4 * g + 2]);
        u[4 * g + 2] = _mm512_maskz_unpacklo_epi64((__mmask8)0xff, t[4 * g + 1], t[4 * g + 3]);
        u[4 * g + 3] = _mm512_maskz_unpackhi_epi64((__mmask8)0xff, t[4 * g + 1], t[4 * g + 3]);
    }
    for (int m = 0; m < 4; ++m) {
        // Whole quarters are moved from here on. 0x44 takes quarters 0 and 1 of both inputs and
        // 0xee takes 2 and 3. Then 0x88 takes quarters 0 and 2, and 0xdd takes 1 and 3. For m = 1
        // this collects words 1, 5, 9 and 13 of all sixteen rows, in lane order.
        const __m512i v0 = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, u[m], u[4 + m], 0x44);
        const __m512i v1 = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, u[m], u[4 + m], 0xee);
        const __m512i v2 = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, u[8 + m], u[12 + m], 0x44);
        const __m512i v3 = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, u[8 + m], u[12 + m], 0xee);
        w[m] = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, v0, v2, 0x88);
        w[4 + m] = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, v0, v2, 0xdd);
        w[8 + m] = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, v1, v3, 0x88);
        w[12 + m] = _mm512_maskz_shuffle_i32x4((__mmask16)0xffff, v1, v3, 0xdd);
    }
}

// All 16 offsets are read, and each must lead to blocks * 64 readable bytes. The state stays in
// registers between blocks and is written back once at the end.
__attribute__((target("avx512f"))) void blocks16(uint32_t s[4][DEPS_MD5_LANES_MAX], const uint8_t *base,
                                                 const uint32_t offset[], size_t blocks) {
    __m512i a = _mm512_loadu_si512(s[0]), b = _mm512_loadu_si512(s[1]);
    __m512i c = _mm512_loadu_si512(s[2]), d = _mm512_loadu_si512(s[3]);
    const uint8_t *p[16];
    for (int i = 0; i < 16; ++i) p[i] = base + offset[i];
    for (size_t n = 0; n < blocks; ++n) {
        __m512i w[16];
        transpose16(p, w);
        for (int i = 0; i < 16; ++i) p[i] += 64;
        // MD5 adds the state from before the block to the result of its 64 steps, so it is kept
        // here.
        const __m512i a0 = a, b0 = b, c0 = c, d0 = d;
        DEPS_MD5_K(DEPS_X16)
        a = _mm512_add_epi32(a, a0);
        b = _mm512_add_epi32(b, b0);
        c = _mm512_add_epi32(c, c0);
        d = _mm512_add_epi32(d, d0);
    }
    _mm512_storeu_si512(s[0], a);
    _mm512_storeu_si512(s[1], b);
    _mm512_storeu_si512(s[2], c);
    _mm512_storeu_si512(s[3], d);
}

#define DEPS_V8_NOT(x) _mm256_xor_si256(x, _mm256_set1_epi32(-1))
#define DEPS_V8_F0(b, c, d) _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)))
#define DEPS_V8_F1(b, c, d) _mm256_xor_si256(c, _mm256_and_si256(d, _mm256_xor_si256(b, c)))
#define DEPS_V8_F2(b, c, d) _mm256_xor_si256(_mm256_xor_si256(b, c), d)
#define DEPS_V8_F3(b, c, d) _mm256_xor_si256(c, _mm256_or_si256(b, DEPS_V8_NOT(d)))
// AVX2 has no 32-bit rotate instruction, so the rotation is built from two shifts and an or.
#define DEPS_V8_STEP(f, A, B, C, D, k, g, r)                                                         \
    A = _mm256_add_epi32(A, _mm256_add_epi32(DEPS_MD5_CAT(DEPS_V8_F, f)(B, C, D),                    \
                                             _mm256_add_epi32(w[g], _mm256_set1_epi32((int)k))));       \
    A = _mm256_add_epi32(B, _mm256_or_si256(_mm256_slli_epi32(A, r), _mm256_srli_epi32(A, 32 - r)));
#define DEPS_X8(role, k, g, r) DEPS_MD5_ROW(DEPS_V8_STEP, role, k, g, r)

// Eight lanes' 32-byte halves in, word j of every lane out in w[j].
__attribute__((target("avx2"))) inline void transpose8(const uint8_t *const p[8], int half, __m256i w[8]) {
    __m256i r[8], t[8], u[8];
    // half selects bytes 0 to 31 or 32 to 63 of the block, since a register holds only eight
    // words.
    for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p[i] + 32 * half));
    for (int g = 0; g < 2; ++g) {
        t[4 * g] = _mm256_unpacklo_epi32(r[4 * g], r[4 * g + 1]);
        t[4 * g + 1] = _mm256_unpackhi_epi32(r[4 * g], r[4 * g + 1]);
        t[4 * g + 2] = _mm256_unpacklo_epi32(r[4 * g + 2], r[4 * g + 3]);
        t[4 * g + 3] = _mm256_unpackhi_epi32(r[4 * g + 2], r[4 * g + 3]);
        u[4 * g] = _mm256_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 1] = _mm256_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
        u[4 * g + 2] = _mm256_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
        u[4 * g + 3] = _mm256_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
    }
    for (int m = 0; m < 4; ++m) {
        // The low half of u[m] holds word m of rows 0 to 3 and the high half word 4 + m; u[4 + m]
        // has the same for rows 4 to 7. 0x20 joins the two low halves and 0x31 the two high ones.
        w[m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x20);
        w[4 + m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x31);
    }
}

// Works like blocks16 on lanes 0 to 7; any further lanes in the state rows are left untouched.
__attribute__((target("avx2"))) void blocks8(uint32_t s[4][DEPS_MD5_LANES_MAX], const uint8_t *base,
                                             const uint32_t offset[], size_t blocks) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s[0]));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s[1]));
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s[2]));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s[3]));
    const uint8_t *p[8];
    for (int i = 0; i < 8; ++i) p[i] = base + offset[i];
    for (size_t n = 0; n < blocks; ++n) {
        __m256i w[16];
        // The first call fills words 0 to 7 and the second words 8 to 15, so the step table can
        // index w directly.
        transpose8(p, 0, w);
        transpose8(p, 1, w + 8);
        for (int i = 0; i < 8; ++i) p[i] += 64;
        const __m256i a0 = a, b0 = b, c0 = c, d0 = d;
        DEPS_MD5_K(DEPS_X8)
        a = _mm256_add_epi32(a, a0);
        b = _mm256_add_epi32(b, b0);
        c = _mm256_add_epi32(c, c0);
        d = _mm256_add_epi32(d, d0);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(s[0]), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(s[1]), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(s[2]), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(s[3]), d);
}

#endif

int widest(void) {
#if DEPS_MD5_X86
    // The lanes take a block's words in the processor's byte order, which
    // on these processors is the digest's own.
    static const int w = __builtin_cpu_supports("avx512f") ? 16 : __builtin_cpu_supports("avx2") ? 8 : 1;
    return w;
#else
    return 1;
#endif
}

}  // namespace

int deps_md5_lanes_width(void) { return widest(); }

void deps_md5_block(uint32_t state[4], const uint8_t block[64]) {
    if (state && block) block_scalar(state, block);
}

void deps_md5_lanes_init(DepsMd5Lanes *l, int width) {
    if (!l) return;
    const int top = widest();
    // Zero, negative or too large a width selects the widest supported one. Others round down to
    // 16, 8 or 1: where 16 lanes are available, a request for 12 gives 8 and a request for 5 gives
    // 1.
    if (width <= 0 || width > top) width = top;
    l->width = width >= 16 ? 16 : width >= 8 ? 8 : 1;
    // Covers lanes beyond the chosen width too, because the single-lane calls accept them.
    for (int i = 0; i < DEPS_MD5_LANES_MAX; ++i) deps_md5_lanes_restart(l, i);
}

// Resets one column of the state, so a lane can take a new message while the others carry on.
void deps_md5_lanes_restart(DepsMd5Lanes *l, int lane) {
    if (!l || lane < 0 || lane >= DEPS_MD5_LANES_MAX) return;
    for (int k = 0; k < 4; ++k) l->state[k][lane] = k_init[k];
}

void deps_md5_lanes_one(DepsMd5Lanes *l, int lane, const uint8_t *data, size_t blocks) {
    if (!l || lane < 0 || lane >= DEPS_MD5_LANES_MAX || (!data && blocks)) return;
    // Gathers the lane's four words from the separate rows; they are scattered back after the last
    // block.
    uint32_t s[4] = {l->state[0][lane], l->state[1][lane], l->state[2][lane], l->state[3][lane]};
    for (size_t n = 0; n < blocks; ++n) block_scalar(s, data + 64 * n);
    for (int k = 0; k < 4; ++k) l->state[k][lane] = s[k];
}

// Every active lane advances by the same number of blocks. Offsets count bytes from base, and
// there must be one for each lane of the chosen width.
void deps_md5_lanes_blocks(DepsMd5Lanes *l, const uint8_t *base, const uint32_t offset[], size_t blocks) {
    if (!l || !base || !offset || blocks == 0) return;
#if DEPS_MD5_X86
    if (l->width == 16) return blocks16(l->state, base, offset, blocks);
    if (l->width == 8) return blocks8(l->state, base, offset, blocks);
#endif
    for (int i = 0; i < l->width; ++i) deps_md5_lanes_one(l, i, base + offset[i], blocks);
}

// tail is what remains after the whole blocks already fed, and total is the length of the entire
// message in bytes, tail included. Arguments that fail the check leave the digest unwritten.
void deps_md5_lanes_finish(DepsMd5Lanes *l, int lane, const uint8_t *tail, size_t tail_len, uint64_t total,
                           uint8_t digest[16]) {
    if (!l || lane < 0 || lane >= DEPS_MD5_LANES_MAX || tail_len >= 64 || (!tail && tail_len)) return;
    uint8_t pad[128] = {0};
    if (tail_len) std::memcpy(pad, tail, tail_len);
    pad[tail_len] = 0x80;
    // The 0x80 byte and the 8-byte length must fit behind the tail: 55 bytes fill exactly one
    // block (55 + 1 + 8 = 64), while 56 need a second.
    const size_t end = tail_len < 56 ? 64 : 128;
    const uint64_t bits = total * 8u;
    // The length is stored in bits, low byte first, modulo 2^64. A 3-byte message puts 24 in
    // pad[56] and zeros after it.
    for (int i = 0; i < 8; ++i) pad[end - 8 + i] = (uint8_t)(bits >> (8 * i));
    // This advances the lane's state even when digest is null, so the lane must be restarted
    // before its next message.
    deps_md5_lanes_one(l, lane, pad, end / 64);
    if (!digest) return;
    for (int k = 0; k < 4; ++k) {
        const uint32_t v = l->state[k][lane];
        // Each state word is written low byte first: 0x67452301 would come out as 01 23 45 67.
        for (int i = 0; i < 4; ++i) digest[4 * k + i] = (uint8_t)(v >> (8 * i));
    }
}
