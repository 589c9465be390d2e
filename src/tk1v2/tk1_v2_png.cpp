// The viewport's PNG writer: 8-bit RGBA, no filtering, the image data in
// stored (uncompressed) deflate blocks inside a zlib stream.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deps/deps_inflate.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "tk1v2/tk1_v2_viewport.h"

namespace {

constexpr size_t kStoredBlockMax = 65535;

uint32_t adler32(const uint8_t *data, size_t n) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// The zlib stream of the picture's rows (filter byte 0, then the pixels).
uint8_t *build_idat(const uint8_t *rgba, int32_t width, int32_t height, int32_t pitch,
                    size_t *length_out) {
    const size_t row = 1 + (size_t)width * 4;
    const size_t raw_size = row * (size_t)height;
    const size_t blocks = (raw_size + kStoredBlockMax - 1) / kStoredBlockMax;
    const size_t total = 2 + raw_size + 5 * blocks + 4;
    // A chunk's length is a 31-bit number.
    if (total > 0x7FFFFFFFu) return nullptr;
    uint8_t *raw = static_cast<uint8_t *>(std::malloc(raw_size));
    uint8_t *out = static_cast<uint8_t *>(std::malloc(total));
    if (!raw || !out) {
        std::free(raw);
        std::free(out);
        return nullptr;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *r = raw + (size_t)y * row;
        r[0] = 0;
        std::memcpy(r + 1, rgba + (size_t)y * (size_t)pitch * 4, (size_t)width * 4);
    }
    size_t o = 0;
    out[o++] = 0x78;
    out[o++] = 0x01;
    for (size_t at = 0; at < raw_size; at += kStoredBlockMax) {
        const size_t n = raw_size - at < kStoredBlockMax ? raw_size - at : kStoredBlockMax;
        out[o++] = at + n == raw_size ? 1 : 0;  // final-block flag, stored type
        out[o++] = (uint8_t)n;
        out[o++] = (uint8_t)(n >> 8);
        out[o++] = (uint8_t)~n;
        out[o++] = (uint8_t)(~n >> 8);
        std::memcpy(out + o, raw + at, n);
        o += n;
    }
    gk_put_be32(out + o, adler32(raw, raw_size));
    o += 4;
    std::free(raw);
    *length_out = o;
    return out;
}

}  // namespace

int tk1_v2_png_write_chunk(std::FILE *file, const char type[4], const uint8_t *data,
                           uint32_t length) {
    if (!file || !type || (length > 0 && !data)) return 0;
    uint8_t head[8];
    gk_put_be32(head, length);
    std::memcpy(head + 4, type, 4);
    uint32_t crc = deps_crc32(0, type, 4);
    if (length > 0) crc = deps_crc32(crc, data, length);
    uint8_t tail[4];
    gk_put_be32(tail, crc);
    return std::fwrite(head, 1, 8, file) == 8 &&
                   (length == 0 || std::fwrite(data, 1, length, file) == length) &&
                   std::fwrite(tail, 1, 4, file) == 4
               ? 1
               : 0;
}

int tk1_v2_vp_write_png_rgba(const char *path, const uint8_t *rgba, int32_t width, int32_t height,
                             int32_t pitch_pixels) {
    if (!path || !path[0] || !rgba || width <= 0 || height <= 0 || pitch_pixels < width) return 0;
    size_t idat_length = 0;
    uint8_t *idat = build_idat(rgba, width, height, pitch_pixels, &idat_length);
    if (!idat) return 0;

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t ihdr[13];
    gk_put_be32(ihdr, (uint32_t)width);
    gk_put_be32(ihdr + 4, (uint32_t)height);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // no filtering beyond the per-row byte
    ihdr[12] = 0;  // no interlace

    // The picture lands whole or not at all: a full disk or a file-size
    // limit must not leave a cut PNG at the target.
    const std::string temp = std::string(path) + ".tmp";
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::free(idat);
        return 0;
    }
    bool ok = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
              tk1_v2_png_write_chunk(f, "IHDR", ihdr, sizeof ihdr) &&
              tk1_v2_png_write_chunk(f, "IDAT", idat, (uint32_t)idat_length) &&
              tk1_v2_png_write_chunk(f, "IEND", nullptr, 0);
    std::free(idat);
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = FSP_ReplaceFile(temp.c_str(), path) == 1;
    if (!ok) std::remove(temp.c_str());
    return ok ? 1 : 0;
}
