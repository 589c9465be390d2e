/*
 * Converts between Image values and picture files: PNG in both directions, BMP for reading only.
 * zlib does the compression and checksums, while chunk framing, row filters and pixel order are
 * handled here. Both readers check sizes before they allocate or index, build the result in a
 * local Image and assign it to the caller's only at the end, so a failed read leaves that one
 * unchanged. Failures go through one helper that stores a reason and returns false.
 */
#include "support/png_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>

#include "support/test_support.h"
#include "shared/video/vga_palette_tk1.h"

namespace gktest {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Sides stop at 16384, which holds the largest RGBA buffer, filter bytes included, to (4 * 16384 +
// 1) * 16384 bytes, just over 1 GiB and within 32 bits.
constexpr uint32_t kMaxSide = 1 << 14;

// Most significant byte first, so 0x0102 becomes 00 00 01 02. The shift count must be signed, as
// the loop ends when it reaches -8.
void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(v >> s));
}

uint32_t get32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// The length counts the data alone, but the checksum covers type and data, which is why `start` is
// taken after the length is written. An empty chunk therefore takes 12 bytes.
void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    put32(out, (uint32_t)data.size());
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, (uint32_t)crc32(0, out.data() + start, (uInt)(out.size() - start)));
}

bool fail(std::string *error, const std::string &reason) {
    if (error) *error = reason;
    return false;
}

// The file's bytes, held in `holder` and seen unsigned through `out`.
bool read_all(const std::string &path, std::string *holder, std::span<const uint8_t> *out) {
    // The span borrows the holder's buffer, so the holder must outlive it and stay unmodified.
    if (!read_file(path, holder)) return false;
    *out = {reinterpret_cast<const uint8_t *>(holder->data()), holder->size()};
    return true;
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. With 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and 20 is returned. Ties must go to a,
// then b, or files from other encoders decode wrongly.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return (uint8_t)a;
    return (uint8_t)(pb <= pc ? b : c);
}

}  // namespace

// Copies one byte per pixel. `palette_entries` counts colours of three bytes; those past 256 are
// ignored, and entries not supplied keep the Image's initial values.
Image Image::indexed(int width, int height, const uint8_t *pixels, const uint8_t *palette_rgb, int palette_entries) {
    Image im;
    im.kind = Kind::Indexed;
    im.width = width;
    im.height = height;
    im.pixels.assign(pixels, pixels + (size_t)width * (size_t)height);
    if (palette_rgb) std::memcpy(im.palette.data(), palette_rgb, (size_t)3 * (size_t)std::min(palette_entries, 256));
    return im;
}

Image Image::rgba(int width, int height, const uint8_t *rgba) {
    Image im;
    im.kind = Kind::Rgba;
    im.width = width;
    im.height = height;
    im.pixels.assign(rgba, rgba + (size_t)4 * (size_t)width * (size_t)height);
    return im;
}

// Averages each 2x2 block, channel by channel. The input must have four bytes per pixel; an odd
// last column or row is dropped, so 5x3 becomes 2x1.
Image half_size(const Image &in) {
    const int w = in.width / 2, h = in.height / 2;
    std::vector<uint8_t> out((size_t)w * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = in.pixels.data() + (size_t)2 * y * in.width * 4;
        const uint8_t *below = row + (size_t)in.width * 4;
        uint8_t *to = out.data() + (size_t)y * w * 4;
        for (int x = 0; x < w * 4; ++x) {
            // `x` counts output bytes: 5 is channel 1 of pixel 1, which maps to byte 9, the same
            // channel of source pixel 2. Its right neighbour lies 4 bytes on.
            const int at = (x / 4) * 8 + x % 4;
            to[x] = (uint8_t)((row[at] + row[at + 4] + below[at] + below[at + 4]) / 4);
        }
    }
    return Image::rgba(w, h, out.data());
}

// Fills the first 48 bytes with 16 colours; the other 240 entries stay black, as does a colour the
// lookup returns null for.
std::array<uint8_t, 768> tk1_brightest_palette() {
    std::array<uint8_t, 768> p{};
    for (int c = 0; c < 16; ++c) {
        const uint8_t *rgb = F9010_VGA_GetColorRgb_Compat(c, 0);
        for (int k = 0; k < 3; ++k) p[(size_t)(3 * c + k)] = rgb ? rgb[k] : 0;
    }
    return p;
}

bool write_png(const std::string &path, const Image &im, std::string *error) {
    if (im.width < 1 || im.height < 1 || (uint32_t)im.width > kMaxSide || (uint32_t)im.height > kMaxSide ||
        im.pixels.size() != (size_t)im.width * (size_t)im.height * (size_t)im.bytes_per_pixel()) {
        return fail(error, "picture size");
    }
    const size_t row = (size_t)im.width * (size_t)im.bytes_per_pixel();
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * (size_t)im.height);
    for (int y = 0; y < im.height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), im.pixels.begin() + (long)(row * (size_t)y), im.pixels.begin() + (long)(row * (size_t)(y + 1)));
    }
    // compressBound gives the worst case; compress2 then replaces it with the real length, to
    // which the buffer is cut.
    uLongf packed_size = compressBound((uLong)raw.size());
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), (uLong)raw.size(), 9) != Z_OK) {
        return fail(error, "compression failed");
    }
    packed.resize(packed_size);

    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    put32(ihdr, (uint32_t)im.width);
    put32(ihdr, (uint32_t)im.height);
    // Eight bits per channel, then colour type 3 (palette) or 6 (RGBA), then zeros for
    // compression, filter method and interlace: the form read_png accepts.
    ihdr.push_back(8);
    ihdr.push_back(im.kind == Image::Kind::Indexed ? 3 : 6);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    chunk(out, "IHDR", ihdr);
    if (im.kind == Image::Kind::Indexed) chunk(out, "PLTE", std::vector<uint8_t>(im.palette.begin(), im.palette.end()));
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});

    // Writing beside the target and renaming means a failed write leaves an existing picture at
    // `path` as it was.
    const std::string temp = path + ".tmp";
    {
        // The flush brings out write errors while they can still be reported, and the block closes
        // the stream before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) f.write(reinterpret_cast<const char *>(out.data()), (std::streamsize)out.size());
        if (f) f.flush();
        if (!f) {
            std::remove(temp.c_str());
            return fail(error, "cannot write " + path);
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail(error, "cannot write " + path);
    }
    return true;
}

bool read_png(const std::string &path, Image *image, std::string *error) {
    std::string bytes;
    std::span<const uint8_t> file;
    if (!read_all(path, &bytes, &file)) return fail(error, "cannot read " + path);
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return fail(error, "not a PNG file");
    uint32_t width = 0, height = 0;
    int colour_type = -1;
    std::vector<uint8_t> idat, plte;
    size_t at = 8;
    bool ended = false;
    while (!ended) {
        if (at + 12 > file.size()) return fail(error, "truncated PNG file");
        const uint32_t length = get32(&file[at]);
        // The check above guarantees 12 bytes at `at`, so this subtraction cannot wrap below zero.
        if (length > file.size() - at - 12) return fail(error, "truncated PNG chunk");
        const std::string type(file.begin() + (long)at + 4, file.begin() + (long)at + 8);
        const uint8_t *data = &file[at + 8];
        if ((uint32_t)crc32(0, &file[at + 4], (uInt)(length + 4)) != get32(data + length)) {
            return fail(error, "PNG chunk checksum");
        }
        if (type == "IHDR") {
            if (length != 13) return fail(error, "PNG header");
            width = get32(data);
            height = get32(data + 4);
            colour_type = data[9];
            if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                return fail(error, "only 8-bit PNG without interlace");
            }
        } else if (type == "PLTE") {
            plte.assign(data, data + length);
        } else if (type == "IDAT") {
            // The compressed stream may be split over several chunks, so it is joined before
            // unpacking.
            idat.insert(idat.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // A file without a header chunk also ends here, as both sides are still 0.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return fail(error, "PNG size");
    int channels;
    switch (colour_type) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 6: channels = 4; break;
    default: return fail(error, "PNG colour type");
    }
    const size_t row = (size_t)width * (size_t)channels;
    std::vector<uint8_t> raw((row + 1) * height);
    uLongf raw_size = (uLongf)raw.size();
    // A stream with too much data fails in uncompress, one with too little fails the size
    // comparison. A 3x2 RGB picture must give exactly (9 + 1) * 2 = 20 bytes.
    if (uncompress(raw.data(), &raw_size, idat.data(), (uLong)idat.size()) != Z_OK || raw_size != raw.size()) {
        return fail(error, "PNG data");
    }
    std::vector<uint8_t> px(row * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (row + 1)];
        const uint8_t *src = &raw[y * (row + 1) + 1];
        uint8_t *dst = &px[y * row];
        const uint8_t *up = y > 0 ? &px[(y - 1) * row] : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // Neighbours come from rows already decoded, one whole pixel back, and count as 0
            // outside the picture.
            const int a = i >= (size_t)channels ? dst[i - (size_t)channels] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= (size_t)channels) ? up[i - (size_t)channels] : 0;
            uint8_t v = src[i];
            switch (filter) {
            case 0: break;
            case 1: v = (uint8_t)(v + a); break;
            case 2: v = (uint8_t)(v + b); break;
            // The sum is taken as int, so 255 and 255 average to 255; only the final addition
            // wraps at 256, as in 200 + 100 giving 44.
            case 3: v = (uint8_t)(v + (a + b) / 2); break;
            case 4: v = (uint8_t)(v + paeth(a, b, c)); break;
            default: return fail(error, "PNG filter");
            }
            dst[i] = v;
        }
    }
    Image im;
    im.width = (int)width;
    im.height = (int)height;
    if (colour_type == 3) {
        im.kind = Image::Kind::Indexed;
        im.pixels = std::move(px);
        std::memcpy(im.palette.data(), plte.data(), std::min<size_t>(plte.size(), 768));
    } else {
        im.kind = Image::Kind::Rgba;
        im.pixels.resize((size_t)width * height * 4);
        // Grey is repeated into all three colours, and pixels without alpha become opaque.
        for (size_t i = 0; i < (size_t)width * height; ++i) {
            const uint8_t *s = &px[i * (size_t)channels];
            uint8_t *d = &im.pixels[i * 4];
            d[0] = s[0];
            d[1] = channels >= 3 ? s[1] : s[0];
            d[2] = channels >= 3 ? s[2] : s[0];
            d[3] = channels == 4 ? s[3] : 255;
        }
    }
    *image = std::move(im);
    return true;
}

bool read_bmp(const std::string &path, Image *image, std::string *error) {
    std::string bytes;
    std::span<const uint8_t> file;
    if (!read_all(path, &bytes, &file)) return fail(error, "cannot read " + path);
    // Reads four bytes unchecked, so it may be called only after the 54-byte size test below.
    auto le32 = [&](size_t at) { return (uint32_t)(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | (uint32_t)file[at + 3] << 24); };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return fail(error, "not a BMP file");
    const uint32_t offset = le32(10);
    const int32_t width = (int32_t)le32(18);
    int32_t height = (int32_t)le32(22);
    const uint16_t bits = (uint16_t)(file[28] | file[29] << 8);
    if (bits != 24 || le32(30) != 0) return fail(error, "only uncompressed 24-bit BMP");
    // A negative height marks rows stored from the top down; otherwise the bottom row comes first.
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width < 1 || height < 1 || (uint32_t)width > kMaxSide || (uint32_t)height > kMaxSide) {
        return fail(error, "BMP size");
    }
    // Rows are padded to a multiple of four bytes: 5 pixels need 15 and occupy 16.
    const size_t row = ((size_t)width * 3 + 3) / 4 * 4;
    if (offset > file.size() || file.size() - offset < row * (size_t)height) return fail(error, "truncated BMP");
    Image im;
    im.kind = Image::Kind::Rgba;
    im.width = width;
    im.height = height;
    im.pixels.resize((size_t)width * (size_t)height * 4);
    for (int32_t y = 0; y < height; ++y) {
        // In a bottom-up file of height 3, output row 0 comes from stored row 2.
        const uint8_t *src = &file[offset + row * (size_t)(top_down ? y : height - 1 - y)];
        for (int32_t x = 0; x < width; ++x) {
            uint8_t *d = &im.pixels[((size_t)y * (size_t)width + (size_t)x) * 4];
            // BMP stores blue, green, red, so the outer two are swapped.
            d[0] = src[x * 3 + 2];
            d[1] = src[x * 3 + 1];
            d[2] = src[x * 3];
            d[3] = 255;
        }
    }
    *image = std::move(im);
    return true;
}

}  // namespace gktest
