#include "deps/deps_inflate.h"

#include <zlib.h>

#include "deps/deps_library.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// clang-format off
#define DEPS_ZLIB_FUNCTIONS(X) X(inflateInit2_) X(inflate) X(inflateEnd)
// clang-format on

struct ZlibApi {
    DEPS_ZLIB_FUNCTIONS(DEPS_LIBRARY_MEMBER)
};

DepsLibrary<ZlibApi> s_zlib_library;

bool fill_zlib(void *handle, ZlibApi *table) { return true DEPS_ZLIB_FUNCTIONS(DEPS_LIBRARY_FIND); }

const ZlibApi *zlib() { return deps_library_get(s_zlib_library, "libz.so.1", fill_zlib); }

}  // namespace

int deps_inflate_begin_raw(DepsInflate *s) {
    if (!s) return 0;
    std::memset(s, 0, sizeof *s);
    const ZlibApi *api = zlib();
    if (!api) return 0;
    z_stream *z = new (std::nothrow) z_stream;
    if (!z) return 0;
    std::memset(z, 0, sizeof *z);
    // Negative window bits: zip and gzip members carry bare deflate data.
    if (api->inflateInit2_(z, -15, ZLIB_VERSION, (int)sizeof(z_stream)) != Z_OK) {
        delete z;
        return 0;
    }
    s->impl = z;
    return 1;
}

int deps_inflate_step(DepsInflate *s, int finish) {
    if (!s || !s->impl) return DEPS_INFLATE_ERROR;
    if ((s->avail_in && !s->next_in) || (s->avail_out && !s->next_out)) return DEPS_INFLATE_ERROR;
    z_stream *z = static_cast<z_stream *>(s->impl);
    uInt in_len = s->avail_in > UINT_MAX ? UINT_MAX : (uInt)s->avail_in;
    uInt out_len = s->avail_out > UINT_MAX ? UINT_MAX : (uInt)s->avail_out;
    z->next_in = const_cast<Bytef *>(s->next_in);
    z->avail_in = in_len;
    z->next_out = s->next_out;
    z->avail_out = out_len;
    // Finishing only promises that no more input follows when all of it
    // fits in this call's window.
    int flush = (finish && in_len == s->avail_in) ? Z_FINISH : Z_NO_FLUSH;
    // A stream exists only after the library was opened.
    int rc = zlib()->inflate(z, flush);
    size_t used = in_len - z->avail_in;
    size_t made = out_len - z->avail_out;
    if (s->next_in) s->next_in += used;
    s->avail_in -= used;
    if (s->next_out) s->next_out += made;
    s->avail_out -= made;
    s->total_in += used;
    s->total_out += made;
    switch (rc) {
    case Z_OK: return DEPS_INFLATE_OK;
    case Z_STREAM_END: return DEPS_INFLATE_STREAM_END;
    case Z_BUF_ERROR: return DEPS_INFLATE_BUF_ERROR;
    default: return DEPS_INFLATE_ERROR;
    }
}

void deps_inflate_end(DepsInflate *s) {
    if (!s || !s->impl) return;
    z_stream *z = static_cast<z_stream *>(s->impl);
    zlib()->inflateEnd(z);
    delete z;
    s->impl = nullptr;
}

namespace {

#if defined(__x86_64__)
__m128i load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// One lane folded over 128 bits onto the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The world hash runs this over some 80 KB on every tick, where zlib's
// table-driven CRC costs too much. Carry-less multiplication folds 64 bytes
// a round in four lanes, then down to 16 bytes and by Barrett reduction to
// the 32-bit remainder, in the bit-reflected domain of the standard
// polynomial. `crc` is the register value (the inverted CRC); `len` is a
// multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) uint32_t crc32_fold(const uint8_t *buf, size_t len,
                                                               uint32_t crc) {
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
    __m128i x1 = _mm_xor_si128(load(buf), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
    buf += 64;
    len -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    for (; len >= 64; buf += 64, len -= 64) {
        x1 = fold(x1, k, load(buf));
        x2 = fold(x2, k, load(buf + 16));
        x3 = fold(x3, k, load(buf + 32));
        x4 = fold(x4, k, load(buf + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    for (; len >= 16; buf += 16, len -= 16) x1 = fold(x1, k, load(buf));

    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x00),
                       _mm_srli_si128(x1, 4));
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    __m128i x2r = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x10);
    x2r = _mm_clmulepi64_si128(_mm_and_si128(x2r, mask), k, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2r), 1));
}

bool crc32_fold_supported() {
    static const bool supported =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
#endif

}  // namespace

namespace {

// The reflected CRC-32 of zip and gzip, a byte at a time: the folding
// above takes every long run, so only short tails and machines without
// carry-less multiplication come here.
constexpr auto k_crc_table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

}  // namespace

namespace {

// Products modulo the polynomial in the bit-reflected domain (x^0 the top
// bit), as zlib combines two CRCs: a zero byte multiplies the register by
// x^8, so len zeros multiply it by x^(8 len).
constexpr uint32_t k_crc_poly = 0xEDB88320u;

constexpr uint32_t mult_mod_poly(uint32_t a, uint32_t b) {
    if (a == 0) return 0;
    uint32_t m = 1u << 31, p = 0;
    for (;;) {
        if (a & m) {
            p ^= b;
            if ((a & (m - 1)) == 0) break;
        }
        m >>= 1;
        b = (b & 1) ? (b >> 1) ^ k_crc_poly : b >> 1;
    }
    return p;
}

// x^(2^k) modulo the polynomial, k = 0..63.
constexpr auto k_x2n = [] {
    std::array<uint32_t, 64> t{};
    uint32_t p = 1u << 30;  // x^1
    for (uint32_t &v : t) {
        v = p;
        p = mult_mod_poly(p, p);
    }
    return t;
}();

}  // namespace

uint32_t deps_crc32_zeros(uint32_t crc, size_t len) {
    // x^(8 len): bit k of len stands for x^(2^(k+3)).
    uint32_t power = 1u << 31;  // x^0
    for (size_t k = 3; len != 0 && k < k_x2n.size(); ++k, len >>= 1) {
        if (len & 1) power = mult_mod_poly(k_x2n[k], power);
    }
    return ~mult_mod_poly(power, ~crc);
}

uint32_t deps_crc32(uint32_t crc, const void *data, size_t len) {
    if (!data) return crc;
    const uint8_t *p = static_cast<const uint8_t *>(data);
#if defined(__x86_64__)
    if (len >= 64 && crc32_fold_supported()) {
        const size_t folded = len & ~static_cast<size_t>(15);
        crc = ~crc32_fold(p, folded, ~crc);
        p += folded;
        len -= folded;
    }
#endif
    uint32_t c = ~crc;
    for (; len > 0; --len, ++p) c = k_crc_table[(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}
