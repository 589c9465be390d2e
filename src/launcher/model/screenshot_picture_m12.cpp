/*
 * Decodes a BMP or PNG held in memory and draws it, scaled to fit a box, into the top left of the
 * caller's RGBA pixels. The load entry reads a whole file and hands its bytes to the decode entry,
 * which tries the BMP reader and then the PNG reader. Both readers check the header, let make_fit
 * choose the target size, and only then write pixels through put. A target pixel copies one source
 * pixel, with no averaging. The PNG reader keeps two rows at a time rather than the whole picture.
 */
#include "launcher/model/screenshot_picture_m12.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"

namespace {

// Where the picture lands in the box, and which source pixel each target
// pixel shows.
struct Fit {
    // make_fit sets both target sizes to at least 1, so the divisions below are defined once it
    // has succeeded.
    int32_t src_w, src_h, dst_w, dst_h;
    // For x below dst_w the result stays below src_w: with 100 source and 40 target columns, x =
    // 39 gives 3900 / 40 = 97. The product is taken in 64 bits so that large sizes do not
    // overflow.
    int32_t src_x(int32_t x) const { return (int32_t)((int64_t)x * src_w / dst_w); }
    int32_t src_y(int32_t y) const { return (int32_t)((int64_t)y * src_h / dst_h); }
};

// Fits the width first and falls back to the height, keeping the proportions. In a 320x240 box,
// 1600x900 gives 320x180, while 600x800 would need a height of 426 and so becomes 180x240. Small
// pictures are enlarged by the same sums.
bool make_fit(int64_t w, int64_t h, int32_t box_w, int32_t box_h, Fit *fit) {
    if (w <= 0 || h <= 0 || box_w <= 0 || box_h <= 0) return false;
    if (w * h > M12_SCREENSHOT_PICTURE_MAX_PIXELS) return false;
    int64_t dw = box_w, dh = h * box_w / w;
    if (dh > box_h) {
        dh = box_h;
        dw = w * box_h / h;
    }
    fit->src_w = (int32_t)w;
    fit->src_h = (int32_t)h;
    // A very flat or narrow picture rounds down to nothing, as 4000x1 does in a width of 320, so
    // each side is raised to one pixel.
    fit->dst_w = (int32_t)(dw < 1 ? 1 : dw);
    fit->dst_h = (int32_t)(dh < 1 ? 1 : dh);
    return true;
}

// Blends the colour over black and stores it opaque: 200 at alpha 128 becomes 25600 / 255 = 100.
// Rows lie box_w pixels apart, not dst_w, so the buffer keeps the layout of the whole box.
void put(uint8_t *rgba, int32_t box_w, int32_t x, int32_t y, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint8_t *p = rgba + ((size_t)y * (size_t)box_w + (size_t)x) * 4;
    p[0] = (uint8_t)(r * a / 255);
    p[1] = (uint8_t)(g * a / 255);
    p[2] = (uint8_t)(b * a / 255);
    p[3] = 255;
}

// ------------------------------------------------------------ BMP

bool decode_bmp(const uint8_t *bytes, size_t size, int32_t box_w, int32_t box_h, uint8_t *rgba, Fit *fit) {
    // The two headers take 14 and 40 bytes, so this one test covers the fixed reads below.
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t offset = gk_le32(bytes + 10);
    const uint32_t header = gk_le32(bytes + 14);
    const int64_t w = (int32_t)gk_le32(bytes + 18);
    // The height is signed, and a negative one means that the top row is stored first. It is
    // widened before the negation below, which would overflow in 32 bits for the lowest value.
    const int64_t raw_h = (int32_t)gk_le32(bytes + 22);
    const uint16_t bits = gk_le16(bytes + 28);
    const uint32_t compression = gk_le32(bytes + 30);
    if (header < 40 || compression != 0 || (bits != 24 && bits != 32)) return false;
    const bool top_down = raw_h < 0;
    const int64_t h = top_down ? -raw_h : raw_h;
    if (!make_fit(w, h, box_w, box_h, fit)) return false;
    // Stored rows are padded to a multiple of four bytes: five pixels of 24 bits give (120 + 31) /
    // 32 * 4 = 16 bytes, not 15.
    const uint64_t row = ((uint64_t)w * bits + 31) / 32 * 4;
    // The offset is tested first because size - offset would wrap round if it were larger. Once
    // this passes, no row read below can leave the file.
    if (offset > size || row * (uint64_t)h > size - offset) return false;
    const size_t step = bits / 8;
    for (int32_t y = 0; y < fit->dst_h; ++y) {
        const int32_t sy = fit->src_y(y);
        // A bottom-up file of 100 rows holds picture row 0 as stored row 99.
        const int64_t stored = top_down ? sy : h - 1 - sy;
        const uint8_t *line = bytes + offset + row * (uint64_t)stored;
        for (int32_t x = 0; x < fit->dst_w; ++x) {
            const uint8_t *p = line + (size_t)fit->src_x(x) * step;
            // The file stores blue, green, red, hence the reversed indices. The fourth byte of a
            // 32-bit pixel is ignored.
            put(rgba, box_w, x, y, p[2], p[1], p[0], 255);
        }
    }
    return true;
}

// ------------------------------------------------------------ PNG

struct PngChunks {
    // Borrowed from the caller. The type and data pointers that next_chunk hands out lead into
    // these bytes and live as long as they do.
    const uint8_t *bytes;
    size_t size;
    size_t pos;  // at the next chunk's length
};

// The next chunk; false at the end of the bytes or for a chunk that does
// not fit in them.
bool next_chunk(PngChunks *c, const uint8_t **type, const uint8_t **data, uint32_t *length) {
    // Twelve bytes are the length, type and checksum around the data. pos does not pass size, so
    // the subtraction cannot wrap.
    if (c->size - c->pos < 12) return false;
    const uint32_t n = gk_be32(c->bytes + c->pos);
    // Added in 64 bits, since a length close to 2^32 would otherwise wrap to a small sum and pass.
    if ((uint64_t)n + 12 > c->size - c->pos) return false;
    *length = n;
    *type = c->bytes + c->pos + 4;
    *data = c->bytes + c->pos + 8;
    c->pos += (size_t)n + 12;
    return true;
}

// Predicts from the left, upper and upper-left bytes by picking the one nearest to a + b - c. With
// 10, 20 and 15 the estimate is 15, so c is chosen. Ties go to a, then b, and that order must
// match the encoder's.
uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes a row's filter in place; `prev` is the row above (zeros for the
// first).
bool unfilter(uint8_t filter, uint8_t *row, const uint8_t *prev, size_t n, size_t bpp) {
    // The loops run left to right because the left neighbour must already be restored when it is
    // read. bpp is the distance back to the same byte of the pixel before.
    switch (filter) {
    case 0: return true;
    case 1:
        for (size_t i = bpp; i < n; ++i) row[i] = (uint8_t)(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < n; ++i) row[i] = (uint8_t)(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            // The sum is made as an int before it is halved: 200 and 100 give 150, where a byte
            // sum would have wrapped to 44.
            row[i] = (uint8_t)(row[i] + ((left + prev[i]) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < n; ++i) {
            const uint8_t left = i >= bpp ? row[i - bpp] : 0, upleft = i >= bpp ? prev[i - bpp] : 0;
            row[i] = (uint8_t)(row[i] + paeth(left, prev[i], upleft));
        }
        return true;
    default: return false;
    }
}

// The palette points into the file bytes and stays null, with no entries, until a PLTE chunk is
// met.
struct PngFormat {
    uint8_t color_type;
    uint32_t depth_bytes;  // 1 or 2 per sample
    uint32_t channels;
    const uint8_t *palette;
    uint32_t palette_entries;
};

void put_png_pixel(const PngFormat &f, const uint8_t *p, uint8_t *rgba, int32_t box_w, int32_t x, int32_t y) {
    const uint32_t s = f.depth_bytes;  // the high byte of a 16-bit sample comes first
    switch (f.color_type) {
    case 0: put(rgba, box_w, x, y, p[0], p[0], p[0], 255); break;
    case 2: put(rgba, box_w, x, y, p[0], p[s], p[2 * s], 255); break;
    case 3:
        // An index past the palette draws black instead of reading beyond its entries.
        if (p[0] < f.palette_entries) {
            const uint8_t *c = f.palette + 3u * p[0];
            put(rgba, box_w, x, y, c[0], c[1], c[2], 255);
        } else {
            put(rgba, box_w, x, y, 0, 0, 0, 255);
        }
        break;
    case 4: put(rgba, box_w, x, y, p[0], p[0], p[0], p[s]); break;
    // Only colour type 6 arrives here, since decode_png refuses types not listed in its own
    // switch.
    default: put(rgba, box_w, x, y, p[0], p[s], p[2 * s], p[3 * s]); break;
    }
}

// Inflates one row at a time, undoes its filter against the row above, and draws the target rows
// that show it. ok turns true only when the last source row has been drawn, so a truncated or
// damaged file ends as a failure.
bool decode_png(const uint8_t *bytes, size_t size, int32_t box_w, int32_t box_h, uint8_t *rgba, Fit *fit) {
    static const uint8_t k_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(bytes, k_signature, 8) != 0) return false;
    PngChunks chunks{bytes, size, 8};
    const uint8_t *type = nullptr, *data = nullptr;
    uint32_t length = 0;
    if (!next_chunk(&chunks, &type, &data, &length) || std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
        return false;
    }
    const uint32_t w = gk_be32(data), h = gk_be32(data + 4);
    const uint8_t depth = data[8], color_type = data[9];
    if (data[10] != 0 || data[11] != 0 || data[12] != 0) return false;  // interlaced or unknown methods
    PngFormat f{color_type, depth == 16 ? 2u : 1u, 0, nullptr, 0};
    switch (color_type) {
    case 0: f.channels = 1; break;
    case 2: f.channels = 3; break;
    case 3: f.channels = 1; break;
    case 4: f.channels = 2; break;
    case 6: f.channels = 4; break;
    default: return false;
    }
    if (!(depth == 8 || (depth == 16 && color_type != 3))) return false;
    if (w >= 65536 || h >= 65536 || !make_fit(w, h, box_w, box_h, fit)) return false;

    const size_t bpp = f.channels * f.depth_bytes;
    const size_t row_bytes = (size_t)w * bpp;
    // Each of the two rows has one byte more for the filter number in front: 100 pixels of 8-bit
    // RGB need 301 bytes.
    std::vector<uint8_t> rows(2 * (row_bytes + 1), 0);
    uint8_t *row = rows.data(), *prev = rows.data() + row_bytes + 1;
    std::memset(prev, 0, row_bytes + 1);

    DepsInflate z{};
    // Raw inflate does not expect the two-byte zlib header, which is why the loop takes it off by
    // hand. From here on failures leave by break, so that the inflater is ended below.
    if (!deps_inflate_begin_raw(&z)) return false;
    bool ok = false;
    uint32_t y = 0;
    int32_t next_out_row = 0;
    // Counted outside the chunk loop because a short first IDAT may hold only one of the two
    // bytes.
    size_t zlib_header_left = 2;
    uint8_t zlib_header[2] = {0, 0};
    bool header_checked = false;
    size_t filled = 0;
    bool seen_data = false, ended = false;
    while (!ended) {
        if (!next_chunk(&chunks, &type, &data, &length)) break;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length > 768) break;
            f.palette = data;
            f.palette_entries = length / 3;
            continue;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) != 0) {
            if (seen_data) ended = true;  // data chunks must follow one another
            continue;
        }
        seen_data = true;
        if (color_type == 3 && !f.palette) break;
        const uint8_t *in = data;
        size_t left = length;
        while (zlib_header_left > 0 && left > 0) {
            zlib_header[2 - zlib_header_left--] = *in++;
            --left;
        }
        if (zlib_header_left == 0 && !header_checked) {
            // Deflate, a window of at most 32 KiB, the check bits, no preset
            // dictionary.
            const bool good = (zlib_header[0] & 0x0F) == 8 && (zlib_header[0] >> 4) <= 7 &&
                              ((zlib_header[0] << 8) | zlib_header[1]) % 31 == 0 && !(zlib_header[1] & 0x20);
            // The common pair 0x78 0x9C passes: the low half is 8, the high half 7, the dictionary
            // bit is clear, and 0x789C is 30876, or 996 times 31.
            if (!good) break;
            header_checked = true;
        }
        z.next_in = in;
        z.avail_in = left;
        bool failed = false;
        while (z.avail_in > 0 && y < h) {
            z.next_out = row + filled;
            // Output is limited to what the current row still lacks, so a row is finished before
            // the next begins. filled carries a part row over to the next chunk.
            z.avail_out = row_bytes + 1 - filled;
            const size_t before_in = z.avail_in, before_out = z.avail_out;
            const int r = deps_inflate_step(&z, 0);
            filled = row_bytes + 1 - z.avail_out;
            // The row always has room, so a step that takes and gives
            // nothing will never get further.
            if (r == DEPS_INFLATE_ERROR || (z.avail_in == before_in && z.avail_out == before_out)) {
                failed = true;
                break;
            }
            if (filled == row_bytes + 1) {
                if (!unfilter(row[0], row + 1, prev + 1, row_bytes, bpp)) {
                    failed = true;
                    break;
                }
                // A loop, because enlarging shows one source row several times: with 2 source and
                // 5 target rows, source row 0 fills target rows 0 to 2. When shrinking, some
                // source rows match none.
                while (next_out_row < fit->dst_h && fit->src_y(next_out_row) == (int32_t)y) {
                    for (int32_t x = 0; x < fit->dst_w; ++x) {
                        put_png_pixel(f, row + 1 + (size_t)fit->src_x(x) * bpp, rgba, box_w, x, next_out_row);
                    }
                    ++next_out_row;
                }
                // The finished row becomes the row above, unfiltered as the next filter needs it,
                // and the older buffer is reused.
                uint8_t *t = prev;
                prev = row;
                row = t;
                filled = 0;
                ++y;
            }
            if (r == DEPS_INFLATE_STREAM_END) break;
        }
        if (failed) break;
        if (y == h) {
            ok = next_out_row == fit->dst_h;
            break;
        }
    }
    deps_inflate_end(&z);
    return ok;
}

}  // namespace

// rgba must hold box_width * box_height * 4 bytes; the area outside the picture is left as it was.
// The two sizes are written only on success, though a PNG that fails part way may already have
// drawn rows.
int M12_ScreenshotPicture_Decode(const uint8_t *bytes, size_t size, int32_t box_width, int32_t box_height,
                                 uint8_t *rgba, int32_t *out_width, int32_t *out_height) {
    if (!bytes || !rgba || !out_width || !out_height || box_width < 1 || box_height < 1) return 0;
    Fit fit{};
    const bool ok = decode_bmp(bytes, size, box_width, box_height, rgba, &fit) ||
                    decode_png(bytes, size, box_width, box_height, rgba, &fit);
    if (!ok) return 0;
    *out_width = fit.dst_w;
    *out_height = fit.dst_h;
    return 1;
}

int M12_ScreenshotPicture_Load(const char *path, int32_t box_width, int32_t box_height, uint8_t *rgba,
                               int32_t *out_width, int32_t *out_height) {
    if (!path || !*path) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, M12_SCREENSHOT_FILE_LIMIT, &bytes, &size)) return 0;
    const int ok = M12_ScreenshotPicture_Decode(bytes, size, box_width, box_height, rgba, out_width, out_height);
    // The pixels have been copied into rgba by now, so the file bytes are released whether or not
    // decoding worked.
    std::free(bytes);
    return ok;
}
