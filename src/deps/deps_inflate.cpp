#include "deps_inflate.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

int deps_inflate_begin_raw(DepsInflate *s) {
    if (!s) return 0;
    std::memset(s, 0, sizeof *s);
    z_stream *z = new (std::nothrow) z_stream;
    if (!z) return 0;
    std::memset(z, 0, sizeof *z);
    // Negative window bits: zip and gzip members carry bare deflate data.
    if (inflateInit2(z, -15) != Z_OK) {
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
    int rc = inflate(z, flush);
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
    inflateEnd(z);
    delete z;
    s->impl = nullptr;
}

uint32_t deps_crc32(uint32_t crc, const void *data, size_t len) {
    if (!data) return crc;
    const Bytef *p = static_cast<const Bytef *>(data);
    uLong c = crc;
    while (len > 0) {
        uInt piece = len > UINT_MAX ? UINT_MAX : (uInt)len;
        c = crc32(c, p, piece);
        p += piece;
        len -= piece;
    }
    return (uint32_t)c;
}
