/*
 * Decodes raw LZMA, LZMA2 and x86-filtered data, which carries no container header, into a buffer
 * whose size the caller declares. The entry points fetch the library's function table, let
 * make_chain turn the coder descriptions into a liblzma filter array, and wrap the caller's
 * allocator for the library. A full decode is one buffer call, a prefix decode streams until the
 * output is full, and a lone x86 filter has its own streaming route. Library results pass through
 * map_error before they reach the caller.
 */
#include "deps/deps_lzma_raw.h"

#include "deps/deps_lzma_library.h"

#include <cstring>
#include "shared/core/gk_bytes.h"

namespace {

// Requests below this are raised to it; a dictionary larger than the stream needs still decodes
// the same bytes.
enum : uint32_t { MIN_DICT = 4096 };

// LZMA2 chunks that carry their bytes uncompressed are at most 64 KiB.
enum : size_t { STORED_CHUNK = 65536 };

// The filters' options point at lzma and bcj in the same object, so a Chain is filled in place and
// passed by reference; a copy would still point into the original.
struct Chain {
    lzma_options_lzma lzma;
    lzma_options_bcj bcj;
    // Room for two coders and the LZMA_VLI_UNKNOWN entry that ends the array.
    lzma_filter filters[3];
    bool x86_alone;
};

// The floor comes after the cap, so a tiny output still gets a valid size: with cap 100, a 1 MiB
// request drops to 100 and then rises to 4096. The 1 GiB ceiling makes the narrowing cast
// lossless.
uint32_t clamp_dict(uint64_t dict, uint64_t cap) {
    if (dict > cap) dict = cap;
    if (dict < MIN_DICT) dict = MIN_DICT;
    if (dict > (1u << 30)) dict = 1u << 30;
    return (uint32_t)dict;
}

bool props_ok(const DepsLzmaRawCoder &k) { return k.props_size == 0 || k.props; }

// The LZMA or LZMA2 filter of a coder into *f.
bool make_lz(Chain *c, const DepsLzmaRawCoder &k, uint64_t out_size, uint64_t dict_cap, lzma_filter *f) {
    if (!props_ok(k)) return false;
    if (k.kind == DEPS_LZMA_RAW_LZMA1) {
        // The first property byte packs (pb * 5 + lp) * 9 + lc, so valid values stay below 225.
        // For 93, lc is 3, the quotient 10 gives lp 0, and pb is 2.
        if (k.props_size != 5 || k.props[0] >= 9 * 5 * 5) return false;
        unsigned d = k.props[0];
        c->lzma.lc = d % 9;
        d /= 9;
        c->lzma.lp = d % 5;
        c->lzma.pb = d / 5;
        // The library decodes only streams with lc + lp of at most 4.
        if (c->lzma.lc + c->lzma.lp > LZMA_LCLP_MAX) return false;
        c->lzma.dict_size = clamp_dict(gk_le32(k.props + 1), dict_cap);
        // The size is passed explicitly, split into two 32-bit halves; the flag also accepts a
        // stream that carries an end marker.
        c->lzma.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        c->lzma.ext_size_low = (uint32_t)out_size;
        c->lzma.ext_size_high = (uint32_t)(out_size >> 32);
        f->id = LZMA_FILTER_LZMA1EXT;
        f->options = &c->lzma;
        return true;
    }
    if (k.kind == DEPS_LZMA_RAW_LZMA2) {
        if (k.props_size != 1 || k.props[0] > 40) return false;
        const uint8_t p = k.props[0];
        // The size is 2 or 3 shifted left: p = 0 gives 2 << 11 = 4096, p = 1 gives 6144 and p = 24
        // gives 16 MiB. The value 40 is a special case for 4 GiB minus 1.
        const uint64_t dict = p == 40 ? 0xFFFFFFFFull : (uint64_t)(2u | (p & 1u)) << (p / 2 + 11);
        c->lzma.dict_size = clamp_dict(dict, dict_cap);
        f->id = LZMA_FILTER_LZMA2;
        f->options = &c->lzma;
        return true;
    }
    return false;
}

bool make_x86(Chain *c, const DepsLzmaRawCoder &k, lzma_filter *f) {
    if (k.kind != DEPS_LZMA_RAW_X86 || !props_ok(k) || (k.props_size != 0 && k.props_size != 4)) return false;
    // Four property bytes hold the position the branch addresses are counted from; without
    // properties it is 0.
    c->bcj.start_offset = k.props_size == 4 ? gk_le32(k.props) : 0;
    f->id = LZMA_FILTER_X86;
    f->options = &c->bcj;
    return true;
}

// Fills the library's filter chain; false when it is not decodable. The
// chain's whole output is out_size bytes; the dictionary need not be
// larger than dict_cap.
bool make_chain(Chain *c, const DepsLzmaRawCoder *chain, int count, uint64_t out_size, uint64_t dict_cap) {
    std::memset(c, 0, sizeof *c);
    // Each entry starts as a terminator, so the array is properly ended however many filters are
    // filled in below.
    for (lzma_filter &f : c->filters) f.id = LZMA_VLI_UNKNOWN;
    if (!chain || count < 1 || count > 2) return false;
    // The library lists filters in encoding order, with the compressor last, so only x86 followed
    // by LZMA or LZMA2 is accepted.
    if (count == 2) return make_x86(c, chain[0], &c->filters[0]) && make_lz(c, chain[1], out_size, dict_cap, &c->filters[1]);
    if (chain[0].kind != DEPS_LZMA_RAW_X86) return make_lz(c, chain[0], out_size, dict_cap, &c->filters[0]);
    // The library runs a branch filter only in front of a compressor; alone,
    // its input is handed over as stored LZMA2 chunks, which a 4 KiB
    // dictionary copies through.
    c->x86_alone = true;
    c->lzma.dict_size = MIN_DICT;
    c->filters[1].id = LZMA_FILTER_LZMA2;
    c->filters[1].options = &c->lzma;
    return make_x86(c, chain[0], &c->filters[0]);
}

void *lz_alloc(void *opaque, size_t nmemb, size_t size) {
    const DepsAllocator *a = static_cast<const DepsAllocator *>(opaque);
    // Refuses a product that would wrap and yield too small a block; the test on size also avoids
    // dividing by zero.
    if (size && nmemb > SIZE_MAX / size) return nullptr;
    return a->alloc(a->opaque, nmemb * size);
}

void lz_free(void *opaque, void *block) {
    const DepsAllocator *a = static_cast<const DepsAllocator *>(opaque);
    a->free(a->opaque, block);
}

DepsLibrary<DepsLzmaApi> s_lzma_library;

bool fill_lzma(void *handle, DepsLzmaApi *table) { return true DEPS_LZMA_FUNCTIONS(DEPS_LIBRARY_FIND); }

bool allocator_ok(const DepsAllocator *a) { return a && a->alloc && a->free; }

// For failed calls only: LZMA_OK and LZMA_STREAM_END would fall into the default and come out as
// data errors.
int map_error(lzma_ret rc) {
    switch (rc) {
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR: return DEPS_LZMA_RAW_ERR_MEMORY;
    case LZMA_OPTIONS_ERROR: return DEPS_LZMA_RAW_ERR_PROPS;
    default: return DEPS_LZMA_RAW_ERR_DATA;
    }
}

// Hands `size` bytes at `p` to the decoder; false on an error or when the
// output is full before the input is used up.
bool feed(const DepsLzmaApi *api, lzma_stream *s, const uint8_t *p, size_t size, lzma_ret *rc) {
    s->next_in = p;
    s->avail_in = size;
    while (s->avail_in > 0) {
        const size_t room = s->avail_out;
        const size_t left = s->avail_in;
        *rc = api->lzma_code(s, LZMA_RUN);
        if (*rc != LZMA_OK) return false;
        // LZMA_OK without any progress means the output is full while input remains; without this
        // test the result would not tell the caller so.
        if (room == s->avail_out && left == s->avail_in) {
            *rc = LZMA_DATA_ERROR;
            return false;
        }
    }
    return true;
}

int decode_x86_alone(const Chain &c, const uint8_t *in, size_t in_size, uint8_t *out, size_t out_size,
                     const lzma_allocator *lz, const DepsLzmaApi *api) {
    // The x86 filter rewrites addresses in place and never changes the length.
    if (in_size != out_size) return DEPS_LZMA_RAW_ERR_DATA;
    lzma_stream s = LZMA_STREAM_INIT;
    s.allocator = lz;
    lzma_ret rc = api->lzma_raw_decoder(&s, c.filters);
    if (rc != LZMA_OK) return map_error(rc);
    s.next_out = out;
    s.avail_out = out_size;
    bool ok = true;
    for (size_t pos = 0; ok && pos < in_size; pos += STORED_CHUNK) {
        // The header stores the size minus one, high byte first. For 70000 bytes the chunks are
        // 65536 and 4464 long, with headers 01 FF FF and 02 11 6F.
        const size_t n = in_size - pos < STORED_CHUNK ? in_size - pos : STORED_CHUNK;
        // Control 1 resets the dictionary (first chunk), 2 keeps it.
        const uint8_t head[3] = {(uint8_t)(pos == 0 ? 1 : 2), (uint8_t)((n - 1) >> 8), (uint8_t)(n - 1)};
        ok = feed(api, &s, head, sizeof head, &rc) && feed(api, &s, in + pos, n, &rc);
    }
    if (ok) {
        static const uint8_t end_mark = 0;
        s.next_in = &end_mark;
        s.avail_in = 1;
        // The filter may hold back the last few bytes until it sees the end of the stream, so this
        // loop also flushes them. It ends because the library reports an error on repeated calls
        // without progress.
        do {
            rc = api->lzma_code(&s, LZMA_FINISH);
        } while (rc == LZMA_OK);
        ok = rc == LZMA_STREAM_END;
    }
    const size_t produced = out_size - s.avail_out;
    api->lzma_end(&s);
    if (!ok) return map_error(rc == LZMA_STREAM_END ? LZMA_DATA_ERROR : rc);
    return produced == out_size ? DEPS_LZMA_RAW_OK : DEPS_LZMA_RAW_ERR_DATA;
}

}  // namespace

const DepsLzmaApi *deps_lzma_api(void) {
    return deps_library_get(s_lzma_library, "liblzma.so.5", fill_lzma);
}

uint64_t deps_lzma_raw_memusage(const DepsLzmaRawCoder *chain, int count, uint64_t out_size) {
    const DepsLzmaApi *api = deps_lzma_api();
    if (!api) return 0;
    Chain c;
    if (!make_chain(&c, chain, count, out_size, out_size)) return 0;
    uint64_t n = api->lzma_raw_decoder_memusage(c.filters);
    // UINT64_MAX is the library's answer for an unsupported chain; 0 stands for every failure
    // here.
    return n == UINT64_MAX ? 0 : n;
}

int deps_lzma_raw_decode(const DepsLzmaRawCoder *chain, int count, const uint8_t *in, size_t in_size, uint8_t *out,
                         size_t out_size, const DepsAllocator *allocator) {
    if ((in_size && !in) || (out_size && !out) || !allocator_ok(allocator)) return DEPS_LZMA_RAW_ERR_ARGS;
    const DepsLzmaApi *api = deps_lzma_api();
    if (!api) return DEPS_LZMA_RAW_ERR_LIBRARY;
    Chain c;
    if (!make_chain(&c, chain, count, out_size, out_size)) return DEPS_LZMA_RAW_ERR_PROPS;
    lzma_allocator lz{lz_alloc, lz_free, const_cast<DepsAllocator *>(allocator)};
    if (c.x86_alone) return decode_x86_alone(c, in, in_size, out, out_size, &lz, api);
    size_t in_pos = 0;
    size_t out_pos = 0;
    lzma_ret rc = api->lzma_raw_buffer_decode(c.filters, &lz, in, &in_pos, in_size, out, &out_pos, out_size);
    if (rc != LZMA_OK) return map_error(rc);
    // The stream ended; it must have ended exactly at the declared size.
    return out_pos == out_size ? DEPS_LZMA_RAW_OK : DEPS_LZMA_RAW_ERR_DATA;
}

int deps_lzma_raw_decode_prefix(const DepsLzmaRawCoder *chain, int count, const uint8_t *in, size_t in_size,
                                uint64_t full_size, uint8_t *out, size_t out_size, const DepsAllocator *allocator) {
    if ((in_size && !in) || (out_size && !out) || out_size > full_size || !allocator_ok(allocator)) {
        return DEPS_LZMA_RAW_ERR_ARGS;
    }
    const DepsLzmaApi *api = deps_lzma_api();
    if (!api) return DEPS_LZMA_RAW_ERR_LIBRARY;
    // Within the first out_size bytes no match reaches back further.
    Chain c;
    // The LZMA1 decoder is told the full stream size, while the dictionary is limited to the
    // prefix. A lone x86 filter is refused here.
    if (!make_chain(&c, chain, count, full_size, out_size) || c.x86_alone) return DEPS_LZMA_RAW_ERR_PROPS;
    lzma_allocator lz{lz_alloc, lz_free, const_cast<DepsAllocator *>(allocator)};
    lzma_stream s = LZMA_STREAM_INIT;
    s.allocator = &lz;
    lzma_ret rc = api->lzma_raw_decoder(&s, c.filters);
    if (rc != LZMA_OK) return map_error(rc);
    s.next_in = in;
    s.avail_in = in_size;
    s.next_out = out;
    s.avail_out = out_size;
    while (s.avail_out > 0) {
        const size_t room = s.avail_out;
        const size_t left = s.avail_in;
        rc = api->lzma_code(&s, LZMA_RUN);
        if (rc != LZMA_OK) break;
        if (room == s.avail_out && left == s.avail_in) {
            rc = LZMA_DATA_ERROR;  // the input ran out
            break;
        }
    }
    // A full buffer counts as success even if the last call also reported the end of the stream;
    // data past the prefix is not checked. With out_size 0 the loop never runs and this holds at
    // once.
    const bool full = s.avail_out == 0;
    api->lzma_end(&s);
    if (full) return DEPS_LZMA_RAW_OK;
    // The stream ended, or failed, before the bytes asked for.
    return map_error(rc == LZMA_STREAM_END || rc == LZMA_OK ? LZMA_DATA_ERROR : rc);
}
