/*
 * Decodes start-up pictures from graphics files into one-byte-per-pixel surfaces and builds a
 * session from the set that must be present. Opening a session loads surfaces from the profile's
 * bindings, with the file decoder picked by profile variant; the decoder hands back a malloc'd
 * pixel buffer and a receipt of sizes and hashes. The title picture is cut into bands, and
 * receipts and dimensions are checked before the readiness flags are set. Surfaces own their
 * pixels, so a session has to be released when done. A required picture that fails undoes the
 * whole session.
 */
#include "rqz/startup/rqz_v1_startup_assets.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "deps/deps_sha256.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "shared/formats/tk1_graphics_dat.h"
#include "shared/formats/tk1_legacy_picture.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr size_t kWorkBuffer = 1u << 20;

bool given(const char *s) { return s && *s; }

// Decoders call this before checking their arguments, so a caller still sees a null pointer and
// zero sizes after a refusal.
void clear_outputs(uint8_t **pixels, int *width, int *height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
}

// A buffer of exactly `count` bytes holding the first `count` of `work`.
uint8_t *own_copy(const uint8_t *work, size_t count) {
    // Asking for at least one byte keeps a null result meaning allocation failure, since malloc(0)
    // may return null.
    auto *out = static_cast<uint8_t *>(std::malloc(count ? count : 1));
    if (out) std::memcpy(out, work, count);
    return out;
}

int sha256_text(const uint8_t *bytes, size_t size, char out[65]) {
    uint8_t digest[32];
    out[0] = 0;
    if (!deps_sha256_buffer(bytes, size, digest)) return 0;
    deps_sha256_hex(digest, out);
    return out[0] ? 1 : 0;
}

// ------------------------------------------------------------ IMG3 forms

// Byte-command form: every failure sends the item to the planar form.
bool decode_byte_commands(const uint8_t *src, size_t size, int width, uint64_t total, uint8_t *dst,
                          uint64_t *consumed) {
    // Starts past the four header bytes, which the caller has already matched. After a failure dst
    // may hold part of a picture, so the caller clears it.
    size_t pos = 4;
    uint64_t i = 0;
    while (i < total) {
        if (pos >= size) return false;
        const uint8_t c = src[pos++];
        const uint8_t colour = c & 15;
        // With the top bit clear, one byte holds a whole run: 0x35 writes four pixels of colour 5.
        if (!(c & 0x80)) {
            const uint64_t run = (uint64_t)(c >> 4) + 1;
            if (run > total - i) return false;
            std::memset(dst + i, colour, run);
            i += run;
            continue;
        }
        uint64_t n;
        // Longer commands take n from a big-endian word or from one byte. The bytes C7 01 00 give
        // n = 256, which case 0 turns into 257 pixels of colour 7.
        if (c & 0x40) {
            if (size - pos < 2) return false;
            n = gk_be16(src + pos);
            pos += 2;
        } else {
            if (pos >= size) return false;
            n = src[pos++];
        }
        // n stands for n + 1 pixels, so n equal to the space left is already one too many.
        if (n >= total - i) return false;
        switch ((c >> 4) & 3) {
        case 0:
            std::memset(dst + i, colour, n + 1);
            i += n + 1;
            break;
        case 1: {
            // Pixels are packed two to a byte, high half first. An odd pixel count takes its first
            // pixel from the command's colour so that the rest fill whole bytes: n = 4 means one
            // such pixel and four from two bytes.
            uint64_t nibbles = n + 1;
            if ((n & 1) == 0) {
                dst[i++] = colour;
                --nibbles;
            }
            if ((nibbles + 1) / 2 > size - pos) return false;
            for (uint64_t k = 0; k < nibbles; ++k) {
                const uint8_t b = src[pos + k / 2];
                dst[i++] = (k & 1) ? (b & 15) : (b >> 4);
            }
            pos += (size_t)((nibbles + 1) / 2);
            break;
        }
        case 3:
            // This command writes n + 2 pixels, n + 1 copied from the row above and one of its own
            // colour, so the earlier bound on n is tightened here. There must also be a full row
            // behind i.
            if (i < (uint64_t)width || n + 2 > total - i) return false;
            // Goes pixel by pixel in rising order, because a copy longer than one row reads pixels
            // that this loop has just written.
            for (uint64_t k = 0; k <= n; ++k, ++i) dst[i] = dst[i - width];
            dst[i++] = colour;
            break;
        default:
            return false;
        }
    }
    *consumed = pos;
    return true;
}

// Planar form: rows padded to a multiple of 16; the bitplane groups hold a
// 4-bit value per padded position, kept here one per byte.
bool decode_planar(const uint8_t *src, size_t size, int width, int height, uint8_t *dst,
                   RqzV1StartupDecodeReceipt *r) {
    // Width 105 gives a pitch of 112, while 320 stays 320. Runs and row copies work on padded
    // positions, and the padding is dropped at the end.
    const uint64_t pitch = ((uint64_t)width + 15) & ~(uint64_t)15;
    if (pitch == 0) return false;
    const uint64_t positions = pitch * (uint64_t)height;
    std::vector<uint8_t> plane(positions, 0);
    size_t pos = 4;
    uint64_t i = 0;
    bool exhausted = false;
    while (i < positions) {
        // Input that ends between commands is accepted: the remaining positions stay zero, and
        // input_exhausted records it. A command cut off inside its count is refused instead.
        if (pos >= size) {
            exhausted = true;
            break;
        }
        const uint8_t c = src[pos++];
        const uint8_t colour = c & 15;
        const uint64_t left = positions - i;
        if (!(c & 0x80)) {
            uint64_t run = (uint64_t)(c >> 4) + 1;
            if (run > left) run = left;
            std::memset(plane.data() + i, colour, run);
            i += run;
            continue;
        }
        uint64_t n;
        if (c & 0x40) {
            if (size - pos < 2) return false;
            n = gk_be16(src + pos);
            pos += 2;
        } else {
            if (pos >= size) return false;
            n = src[pos++];
        }
        // Unlike the byte-command form, a run past the end is shortened, not refused: with 10
        // positions left and n = 15, run is 10.
        uint64_t run = n + 1 > left ? left : n + 1;
        switch ((c >> 4) & 3) {
        case 1: {
            uint64_t k = 0, nib = 0;
            if (n & 1) {
                plane[i++] = colour;
                k = 1;
            }
            for (; k < run; ++k, ++nib) {
                const size_t at = pos + (size_t)(nib / 2);
                if (at >= size) {
                    exhausted = true;
                    break;
                }
                plane[i++] = (nib & 1) ? (src[at] & 15) : (src[at] >> 4);
            }
            pos += (size_t)((nib + 1) / 2);
            if (pos > size) pos = size;
            break;
        }
        case 3:
            // Row copies step back by the padded pitch, and no extra colour pixel follows as it
            // does in the byte-command form.
            if (i < pitch) return false;
            for (uint64_t k = 0; k < run; ++k, ++i) plane[i] = plane[i - pitch];
            break;
        default:  // 00 and 10 are both plain runs here
            std::memset(plane.data() + i, colour, run);
            i += run;
            break;
        }
        if (exhausted) break;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + (size_t)y * width, plane.data() + (size_t)y * pitch, (size_t)width);
    // These counts are in padded positions: a 105 by 161 picture expects 18032, not 16905. That is
    // why receipt_admitted treats the expected size as a minimum.
    r->consumed = pos;
    r->produced = i;
    r->expected = positions;
    r->input_exhausted = exhausted ? 1 : 0;
    return true;
}

struct Nibbles {
    const uint8_t *src;
    size_t size;
    uint64_t at;  // nibble index from the start of the item
    bool next(uint32_t *out) {
        if (at / 2 >= size) return false;
        const uint8_t b = src[at / 2];
        *out = (at & 1) ? (b & 15u) : (uint32_t)(b >> 4);
        ++at;
        return true;
    }
};

// Reads six 4-bit colours from bytes 4 to 6, then nibble commands. The low three bits of a command
// pick a table colour (0 to 5), a copy from the row above (6) or a literal colour in the next
// nibble (7); the high bit says that a length follows.
bool decode_nibbles(const uint8_t *src, size_t size, int width, uint64_t total, uint8_t *dst, uint64_t *consumed) {
    if (size <= 6) return false;
    const uint8_t table[6] = {(uint8_t)(src[4] >> 4), (uint8_t)(src[4] & 15), (uint8_t)(src[5] >> 4),
                              (uint8_t)(src[5] & 15), (uint8_t)(src[6] >> 4), (uint8_t)(src[6] & 15)};
    // Nibble 14 is the start of byte 7, just past the header and the colour table.
    Nibbles s{src, size, 14};
    uint64_t i = 0;
    while (i < total) {
        uint32_t k = 0, literal = 0;
        if (!s.next(&k)) return false;
        const uint32_t what = k & 7;
        // The literal comes before the length in the stream, so it is read first: F 7 3 means five
        // pixels of colour 7.
        if (what == 7 && !s.next(&literal)) return false;
        uint64_t count = 1;
        if (k >= 8) {
            uint32_t x = 0;
            if (!s.next(&x)) return false;
            // One nibble covers lengths 2 to 16, two more cover 17 to 271, and 255 in those two
            // calls for a 16-bit length. The nibbles F 0 A give 10 + 17 = 27.
            if (x < 15) {
                count = x + 2;
            } else {
                uint32_t hi = 0, lo = 0;
                if (!s.next(&hi) || !s.next(&lo)) return false;
                const uint32_t y = hi << 4 | lo;
                if (y < 255) {
                    count = y + 17;
                } else {
                    uint32_t v = 0;
                    for (int q = 0; q < 4; ++q) {
                        uint32_t d = 0;
                        if (!s.next(&d)) return false;
                        v = v << 4 | d;
                    }
                    if (v == 0) return false;
                    count = v;
                }
            }
        }
        if (count > total - i) return false;
        if (what == 6) {
            if (i < (uint64_t)width) return false;
            for (uint64_t q = 0; q < count; ++q, ++i) dst[i] = dst[i - width];
        } else {
            std::memset(dst + i, what == 7 ? (uint8_t)literal : table[what], count);
            i += count;
        }
    }
    *consumed = (s.at + 1) / 2;
    return true;
}

// ------------------------------------------------------------ surfaces

void surface_release(RqzV1StartupSurface *s) {
    // The surface must be zeroed or own its pixels, since whatever pointer it holds is freed.
    // Zeroing it afterwards makes a second release harmless.
    std::free(s->pixels);
    std::memset(s, 0, sizeof *s);
}

bool any_nonzero(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return true;
    return false;
}

// A decode can succeed with input bytes left over; it is here, through fully_consumed, that such a
// picture gets turned down. Both hashes must be nonzero as well.
bool receipt_admitted(const RqzV1StartupDecodeReceipt &r, int width, int height, uint64_t expected_min) {
    return r.decoded && r.width == width && r.height == height && r.input_size > 4 && r.consumed > 3 &&
           r.consumed <= r.input_size && r.produced != 0 && r.expected >= expected_min && r.input_hash &&
           r.output_hash && r.fully_consumed && r.complete;
}

bool slot_matches(const RqzV1StartupSurface &s, int graphic, int width, int height, uint64_t expected_min) {
    return s.valid && s.pixels && s.graphic == graphic && s.width == width && s.height == height &&
           receipt_admitted(s.receipt, width, height, expected_min);
}

}  // namespace

// Zero becomes 1 because receipt_admitted reads a zero hash as missing.
uint32_t rqz_v1_startup_content_hash(const uint8_t *bytes, size_t size) {
    uint32_t h = kFnvBasis;
    h = gk_fnv1a32_update(h, bytes, size);
    return h ? h : 1;
}

// Equal arguments restart from the FNV basis: folding 5 into a state of 5 returns 2166136261.
uint32_t rqz_v1_startup_fold(uint32_t h, uint32_t v) {
    return h == v ? kFnvBasis : gk_fnv1a32_word(h, v);
}

// Decodes one IMG3 picture into the caller's buffer, choosing the form by the byte order of the
// dimensions in the header. Those must equal width and height, so the caller needs to know them
// beforehand. Refused arguments leave destination untouched; a failed decode leaves it zeroed.
int rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(const uint8_t *source, size_t size, int width,
                                                                   int height, uint8_t *destination,
                                                                   size_t capacity,
                                                                   RqzV1StartupDecodeReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!source || !destination || width <= 0 || height <= 0 || size <= 4) return 0;
    const uint64_t total = (uint64_t)width * (uint64_t)height;
    if (capacity < total) return 0;
    std::memset(destination, 0, (size_t)total);
    RqzV1StartupDecodeReceipt r{};
    r.input_size = size;
    // Holds for the byte-command and nibble forms, which succeed after filling the picture
    // exactly; the planar form overwrites both counts.
    r.produced = r.expected = total;
    bool ok = false;
    // For 320 by 200, the bytes 01 40 00 C8 lead to the big-endian forms and 40 01 C8 00 to the
    // nibble form. The byte-command form goes first because it is strict, whereas the planar form
    // clips runs and tolerates short input.
    if (gk_be16(source) == width && gk_be16(source + 2) == height) {
        ok = decode_byte_commands(source, size, width, total, destination, &r.consumed);
        if (!ok) {
            std::memset(destination, 0, (size_t)total);
            ok = decode_planar(source, size, width, height, destination, &r);
        }
    } else if (gk_le16(source) == width && gk_le16(source + 2) == height) {
        ok = decode_nibbles(source, size, width, total, destination, &r.consumed);
    }
    if (!ok) {
        std::memset(destination, 0, (size_t)total);
        return 0;
    }
    r.decoded = 1;
    r.width = (uint16_t)width;
    r.height = (uint16_t)height;
    r.input_hash = rqz_v1_startup_content_hash(source, size);
    r.output_hash = rqz_v1_startup_content_hash(destination, (size_t)total);
    r.fully_consumed = r.consumed == size ? 1 : 0;
    r.complete = 1;
    if (receipt) *receipt = r;
    return 1;
}

int rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(const uint8_t *bytes, size_t size, int graphic,
                                                       uint8_t **pixels, int *width, int *height,
                                                       RqzV1StartupDecodeReceipt *receipt) {
    clear_outputs(pixels, width, height);
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!bytes || !pixels || !width || !height || graphic < 0 || graphic >= RQZ_STARTUP_GRAPHIC_LIMIT ||
        size > (size_t)RQZ_STARTUP_PC_FILE_LIMIT || !rqz_v1_fmtowns_graphics_probe(bytes, size))
        return 0;
    // The work space is kept from one picture to the next and cleared for
    // each as a new one would be: fresh pages for every picture of a
    // start-up cost more than the decoding.
    thread_local std::unique_ptr<uint8_t[]> work;
    if (!work) work.reset(new (std::nothrow) uint8_t[kWorkBuffer]);
    if (!work) return 0;
    std::memset(work.get(), 0, kWorkBuffer);
    RqzV1Img2Receipt d{};
    // The offset is compared with size first so that the subtraction cannot wrap around.
    if (!rqz_v1_fmtowns_graphics_decode_item(bytes, size, graphic, work.get(), kWorkBuffer, &d) || !d.width ||
        !d.height || d.item_offset > size || d.input_bytes > size - d.item_offset)
        return 0;
    RqzV1StartupDecodeReceipt r{};
    // The SHA-256 covers the item as stored in the file, not the decoded pixels. Hashing before
    // the copy is made means a failure has nothing to free.
    if (!sha256_text(bytes + d.item_offset, (size_t)d.input_bytes, r.sha256)) return 0;
    const size_t count = (size_t)d.width * d.height;
    // The original hands out its shared work buffer; each picture gets its
    // own here so that the surfaces of one session never alias.
    uint8_t *out = own_copy(work.get(), count);
    if (!out) return 0;
    r.decoded = 1;
    r.width = d.width;
    r.height = d.height;
    r.input_size = d.input_bytes;
    r.consumed = d.consumed_bytes;
    r.produced = d.output_bytes;
    r.expected = count;
    r.input_hash = d.input_hash;
    r.output_hash = d.output_hash;
    r.fully_consumed = d.consumed_bytes == d.input_bytes ? 1 : 0;
    r.complete = 1;
    if (receipt) *receipt = r;
    *pixels = out;
    *width = d.width;
    *height = d.height;
    return 1;
}

// Reads one expanded item through the Atari ST loader and decodes it into a malloc'd buffer that
// passes to the caller. The receipt is optional, and its sha256 stays cleared on this path.
int rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(const char *path, int graphic, uint8_t **pixels,
                                                        int *width, int *height,
                                                        RqzV1StartupDecodeReceipt *receipt) {
    clear_outputs(pixels, width, height);
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!given(path) || !pixels || !width || !height || graphic < 0 || graphic >= RQZ_STARTUP_GRAPHIC_LIMIT)
        return 0;
    auto *loader = static_cast<RqzV1AtariStGraphicsLoader *>(std::calloc(1, sizeof(RqzV1AtariStGraphicsLoader)));
    if (!loader) return 0;
    rqz_atari_st_graphics_loader_init(loader);
    int ok = 0;
    std::vector<uint8_t> item;
    // Items of four bytes or fewer are refused, as the four header bytes are read below without a
    // further check.
    if (rqz_atari_st_graphics_loader_open(loader, path) && graphic < loader->item_count &&
        loader->expanded_sizes[graphic] > 4) {
        item.resize(loader->expanded_sizes[graphic]);
        ok = rqz_atari_st_graphics_loader_read_item(loader, graphic, item.data(), item.size()) == (int)item.size();
    }
    // Runs whether or not the open worked, so one path cleans up before ok is tested; item holds
    // its own bytes by then.
    rqz_atari_st_graphics_loader_close(loader);
    std::free(loader);
    if (!ok) return 0;
    // Decoded straight into a buffer of the picture's own size, which its
    // header gives (the decoder checks it and clears what it fills): a
    // start-up decodes a few dozen pictures, and a megabyte of work space
    // cleared for each cost more than the decoding.
    const size_t count = (size_t)gk_be16(item.data()) * gk_be16(item.data() + 2);
    // A header larger than any picture is refused before anything is taken
    // for it.
    if (count > kWorkBuffer) return 0;
    auto *out = static_cast<uint8_t *>(std::malloc(count ? count : 1));
    if (!out) return 0;
    uint16_t w = 0, h = 0;
    if (!tk1_v1_legacy_graphics_decode_item(item.data(), item.size(), 1, out, count, &w, &h) || !w || !h ||
        (size_t)w * h != count) {
        std::free(out);
        return 0;
    }
    if (receipt) {
        receipt->decoded = 1;
        receipt->width = w;
        receipt->height = h;
        receipt->input_size = receipt->consumed = item.size();
        receipt->produced = receipt->expected = count;
        receipt->input_hash = rqz_v1_startup_content_hash(item.data(), item.size());
        receipt->output_hash = rqz_v1_startup_content_hash(out, count);
        receipt->fully_consumed = 1;
        receipt->complete = 1;
    }
    *pixels = out;
    *width = w;
    *height = h;
    return 1;
}

// Tries the file as FM Towns first and then as an indexed graphics file whose items may be
// compressed. Unlike the other two file decoders it requires a receipt, because the hash of the
// stored bytes is written straight into it.
int rqz_v1_boot_decode_graphics_dat_asset_pc34(const char *path, int graphic, uint8_t **pixels, int *width,
                                               int *height, RqzV1StartupDecodeReceipt *receipt) {
    clear_outputs(pixels, width, height);
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    if (!given(path) || !pixels || !width || !height || !receipt || graphic < 0) return 0;
    uint8_t *file = nullptr;
    size_t file_size = 0;
    const int read = asset_read_path_alloc(path, &file, &file_size);
    if (read == 1 && file_size >= 1 && file_size <= (size_t)RQZ_STARTUP_PC_FILE_LIMIT &&
        rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(file, file_size, graphic, pixels, width, height,
                                                           receipt)) {
        std::free(file);
        return 1;
    }
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatIndex index{};
    // A path containing :: is opened from the bytes read above and so depends on that read. An
    // ordinary path is opened again by name, even if the read failed.
    const bool virtual_path = std::strstr(path, "::") != nullptr;
    int opened = 0;
    if (virtual_path) {
        if (read == 1 && file_size > 0) {
            opened = F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(file, (int64_t)file_size, &stream,
                                                                               &index) &&
                     F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(file, (int64_t)file_size, &stream);
        }
    } else {
        opened = F0479_MEMORY_InitializeGraphicsDatState_Compat(path, &stream, &index) &&
                 F0477_MEMORY_OpenGraphicsDat_CPSDF_Compat(path, &stream);
    }
    int ok = 0;
    std::vector<uint8_t> stored, expanded;
    uint16_t w = 0, h = 0;
    if (opened && graphic < index.item_count && index.dimensions) {
        const uint16_t stored_size = index.stored_sizes[graphic];
        const uint16_t expanded_size = index.expanded_sizes[graphic];
        w = index.dimensions[graphic].width;
        h = index.dimensions[graphic].height;
        const uint64_t area = (uint64_t)w * h;
        const int64_t offset =
            F0467_MEMORY_GetGraphicOffset_Compat(index.form, index.item_count, index.stored_sizes, graphic);
        if (w && h && area <= (uint64_t)RQZ_STARTUP_MAX_PIXELS && stored_size && expanded_size && offset >= 0) {
            stored.resize(stored_size);
            if (F0474_MEMORY_LoadGraphic_CPSDF_Compat(offset, stored_size, &stream, stored.data())) {
                // Equal stored and expanded sizes mean the item is used as it is. Otherwise the
                // LZW output has to fill expanded_size exactly.
                if (stored_size == expanded_size) {
                    expanded = stored;
                    ok = 1;
                } else {
                    expanded.resize(expanded_size);
                    size_t produced = 0;
                    ok = rqz_v1_graphics_lzw_decode_pc34_compat(stored.data(), stored.size(), expanded.data(),
                                                                expanded.size(), &produced) == 0 &&
                         produced == expanded_size;
                }
            }
        }
    }
    // The stream may have been opened over the file buffer, so it is closed before that buffer is
    // freed. Failed and successful reads share this clean-up, and ok is tested after it.
    if (opened) F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
    F0479_MEMORY_FreeGraphicsDatState_Compat(&index);
    std::free(file);
    if (!ok) return 0;
    const size_t count = (size_t)w * h;
    auto *out = static_cast<uint8_t *>(std::malloc(count));
    if (!out) return 0;
    if (!rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(expanded.data(), expanded.size(), w, h, out,
                                                                        count, receipt) ||
        !sha256_text(stored.data(), stored.size(), receipt->sha256)) {
        // The picture may have decoded before the hash failed, so the receipt is wiped too and
        // does not report a decode.
        std::memset(receipt, 0, sizeof *receipt);
        std::free(out);
        return 0;
    }
    *pixels = out;
    *width = w;
    *height = h;
    return 1;
}

// ------------------------------------------------------------ session

void rqz_v1_boot_startup_runtime_asset_session_init_pc34(RqzV1StartupAssetSession *session) {
    // Zeroes without freeing, so it suits fresh memory; on an open session it would lose the pixel
    // buffers.
    if (session) std::memset(session, 0, sizeof *session);
}

void rqz_v1_boot_startup_runtime_surface_set_release_pc34(RqzV1StartupSurfaceSet *set) {
    if (!set) return;
    for (auto &s : set->surfaces) std::free(s.pixels);
    std::memset(set, 0, sizeof *set);
}

void rqz_v1_boot_startup_runtime_asset_session_release_pc34(RqzV1StartupAssetSession *session) {
    if (!session) return;
    rqz_v1_boot_startup_runtime_surface_set_release_pc34(&session->set);
    std::memset(session, 0, sizeof *session);
}

// Replaces surface with the picture its binding names. The new one is built in a local first, so a
// failure leaves the old surface as it was. surface must be zeroed or own its pixels, because
// success releases what it held.
int rqz_v1_startup_session_load_surface_pc34(const RqzV1BootProfile *profile, const RqzV1StartupAssetBinding *binding,
                                             RqzV1StartupSurface *surface) {
    if (!profile || !binding || !surface || !binding->available || binding->graphic_number == 0 ||
        !given(binding->source_path))
        return 0;
    if (binding->source_kind != RQZ_STARTUP_SOURCE_GRAPHICS) {
        // The rqzwin graphics file is not held by the profile yet.
        return 0;
    }
    RqzV1StartupSurface s{};
    uint8_t *pixels = nullptr;
    int w = 0, h = 0, ok;
    if (profile->variant == 3 || profile->variant == 4) {
        ok = rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(binding->source_path, binding->graphic_number,
                                                                 &pixels, &w, &h, &s.receipt);
    } else {
        // FM Towns editions decode the same way until the profile holds
        // their graphics bytes: the PC-style path tries the FM Towns form
        // first.
        ok = rqz_v1_boot_decode_graphics_dat_asset_pc34(binding->source_path, binding->graphic_number, &pixels, &w,
                                                        &h, &s.receipt);
    }
    if (!ok) return 0;
    s.pixels = pixels;
    s.width = w;
    s.height = h;
    s.graphic = binding->graphic_number;
    // No unsigned byte equals -1, so no pixel value counts as transparent until a caller sets one.
    s.transparent = -1;
    s.valid = 1;
    s.source_kind = RQZ_STARTUP_SOURCE_GRAPHICS;
    s.content_hash = rqz_v1_startup_content_hash(pixels, (size_t)w * h);
    surface_release(surface);
    *surface = s;
    return 1;
}

// Copies a band of rows from the left 320 columns into a new surface. The crop's receipt stays
// zero, so it does not pass slot_matches. Copying before out is released means a failure leaves
// out alone.
int rqz_v1_startup_surface_crop_pc34(const RqzV1StartupSurface *source, int first_row, int rows, int transparent,
                                     RqzV1StartupSurface *out) {
    if (!source || !out || !source->pixels || source->width < 320 || first_row < 0 || rows <= 0 ||
        source->height < first_row + rows)
        return 0;
    auto *pixels = static_cast<uint8_t *>(std::malloc((size_t)320 * rows));
    if (!pixels) return 0;
    for (int y = 0; y < rows; ++y)
        std::memcpy(pixels + (size_t)y * 320, source->pixels + (size_t)(first_row + y) * source->width, 320);
    surface_release(out);
    out->pixels = pixels;
    out->width = 320;
    out->height = rows;
    out->graphic = 1;
    out->source_row = first_row;
    out->transparent = transparent;
    out->valid = 1;
    out->source_kind = RQZ_STARTUP_SOURCE_GRAPHICS;
    out->content_hash = rqz_v1_startup_content_hash(pixels, (size_t)320 * rows);
    return 1;
}

// Checks that each title band has a nonzero pixel. The lengths are rows times 320: 80 rows make
// 25600, 57 make 18240 and 16 make 5120, matching the bands the session crops. Together they are
// 153 rows, hence the height test.
int rqz_v1_startup_title_c001_regions_admit_pc34_compat(const uint8_t *pixels, int width, int height) {
    if (!pixels || width != 320 || height <= 152) return 0;
    return any_nonzero(pixels, 25600) && any_nonzero(pixels + 25600, 18240) && any_nonzero(pixels + 43840, 5120)
               ? 1
               : 0;
}

int rqz_v1_startup_graphic_decode_capture_admitted_pc34(const RqzV1StartupSurface *surface, int graphic, int width,
                                                        int height) {
    if (!surface) return 0;
    return slot_matches(*surface, graphic, width, height, (uint64_t)width * height) ? 1 : 0;
}

// A picture with a good receipt is still refused if its 64000 pixels are all zero.
int rqz_v1_startup_credits_decode_capture_matches_pc34(const RqzV1StartupSurface *surface) {
    if (!rqz_v1_startup_graphic_decode_capture_admitted_pc34(surface, 5, 320, 200)) return 0;
    return any_nonzero(surface->pixels, 64000) ? 1 : 0;
}

int rqz_v1_startup_package_geometry_matches_pc34(const RqzV1StartupSurfaceSet *set) {
    if (!set) return 0;
    const RqzV1StartupSurface &left = set->surfaces[RQZ_STARTUP_SLOT_LEFT_DOOR];
    // The left door may be 105 or 128 pixels wide, with 105 * 161 = 16905 and 128 * 161 = 20608 as
    // the minimum counts; the right door has one accepted width.
    const bool left_ok = slot_matches(left, 2, 105, 161, 16905) || slot_matches(left, 2, 128, 161, 20608);
    return left_ok && slot_matches(set->surfaces[RQZ_STARTUP_SLOT_RIGHT_DOOR], 3, 128, 161, 20608) &&
                   slot_matches(set->surfaces[RQZ_STARTUP_SLOT_ENTRANCE], 4, 320, 200, 64000)
               ? 1
               : 0;
}

// Zeroes the session without freeing, so one that is already open must be released first. On
// failure the pictures loaded so far are freed and the session is left zeroed, which spares the
// caller a release.
int rqz_v1_boot_startup_runtime_asset_session_open_pc34(const RqzV1BootProfile *profile,
                                                        RqzV1StartupAssetSession *session) {
    if (!session) return 0;
    std::memset(session, 0, sizeof *session);
    if (!profile || !given(profile->graphics_path) || !profile->startup_assets_resolved) return 0;
    // Indexed by binding number from 1, so b[0] stays null. The title in s[0] comes from b[1],
    // while slots 4 to 9 share their number with the binding.
    const RqzV1StartupAssetBinding *b[10] = {};
    for (int n = 1; n <= RQZ_STARTUP_BINDINGS; ++n) b[n] = rqz_v1_boot_startup_asset_binding_pc34(profile, n);
    RqzV1StartupSurfaceSet &set = session->set;
    RqzV1StartupSurface *s = set.surfaces;
    const bool atari = profile->variant == 3 || profile->variant == 4;
    // The crops need the title's pixels, and the region check before them establishes a width of
    // 320 and at least 153 rows. A failed step stops the chain.
    bool ok = rqz_v1_startup_session_load_surface_pc34(profile, b[1], &s[0]) &&
              rqz_v1_startup_title_c001_regions_admit_pc34_compat(s[0].pixels, s[0].width, s[0].height) &&
              rqz_v1_startup_surface_crop_pc34(&s[0], 137, 16, -1, &s[1]) &&
              rqz_v1_startup_surface_crop_pc34(&s[0], 0, 80, -1, &s[2]) &&
              rqz_v1_startup_surface_crop_pc34(&s[0], 80, 57, 0, &s[3]);
    for (int slot = 4; ok && slot <= 7; ++slot) ok = rqz_v1_startup_session_load_surface_pc34(profile, b[slot], &s[slot]);
    ok = ok && rqz_v1_startup_graphic_decode_capture_admitted_pc34(&s[0], 1, 320, atari ? 200 : 153) &&
         rqz_v1_startup_graphic_decode_capture_admitted_pc34(&s[6], 4, 320, 200) &&
         rqz_v1_startup_credits_decode_capture_matches_pc34(&s[7]);
    if (ok) {
        // The first HUD frame's pictures are optional.
        rqz_v1_startup_session_load_surface_pc34(profile, b[8], &s[8]);
        rqz_v1_startup_session_load_surface_pc34(profile, b[9], &s[9]);
        // Has to follow the load, which sets this field to -1.
        s[9].transparent = 6;
        ok = rqz_v1_startup_package_geometry_matches_pc34(&set);
    }
    if (!ok) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(session);
        return 0;
    }
    for (auto &f : set.geometry_flags) f = 1;
    set.hud_viewport_usable =
        s[8].valid && (s[9].valid || (b[8] && b[8]->source_kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS)) ? 1 : 0;
    if (b[8]) session->hud_bindings[0] = *b[8];
    if (b[9]) session->hud_bindings[1] = *b[9];
    // The HUD and palette identity hashes name rqzwin entries, which the
    // profile does not bind yet: they stay 0.
    const bool b9_absent = !b[9] || !b[9]->available;
    if (b[8] && b[8]->available && b[8]->source_kind == RQZ_STARTUP_SOURCE_RQZGRAPHICS && (b9_absent || s[8].valid)) {
        session->hud_graphics_ready = s[8].valid;
    } else if (b9_absent) {
        session->hud_graphics_ready = 0;
    } else {
        // With both bindings available, readiness needs one shared nonzero source kind and both
        // pictures loaded. If binding 9 is available but its picture failed to load, the flag is 0
        // and the session can still open.
        session->hud_graphics_ready = b[8] && b[8]->available && b[9]->available &&
                                      b[8]->source_kind == b[9]->source_kind && b[8]->source_kind != 0 &&
                                      s[8].valid && s[9].valid;
    }
    session->title_bound = 1;
    session->presents_ready = s[1].valid;
    session->logo_ready = s[2].valid;
    session->subtitle_ready = s[3].valid;
    session->entrance_credits_ready = 1;
    session->door_leaves_ready = s[4].valid && s[5].valid ? 1 : 0;
    session->session_generation = 1;
    session->opened = 1;
    const uint32_t bands = s[1].valid && s[2].valid && s[3].valid ? 1 : 0;
    // complete and the two entrance flags share one value: 1 when the three bands and both door
    // leaves are valid. The HUD pictures play no part in it.
    session->complete = session->entrance_ready[0] = session->entrance_ready[1] =
        bands ? session->door_leaves_ready : 0;
    if (!session->complete) {
        // opened is already set at this point, but the release zeroes it with the rest.
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(session);
        return 0;
    }
    return 1;
}
