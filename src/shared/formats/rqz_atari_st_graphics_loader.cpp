/*
 * Loads a graphics file whose items are stored plain or LZW-packed and hands out single items
 * expanded. Opening by path or from memory gives the loader its own copy, parsing turns the size
 * tables into offsets, and reading an item compares its two sizes to choose between copying and
 * decoding. One LZW decoder serves two forms: the loader's, whose output passes a run-length
 * stage, and the signed one, used to read an entry straight from a file in memory. Init must zero
 * a loader before its first open, because opening frees the image it holds.
 */
#include "shared/formats/rqz_atari_st_graphics_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"

namespace {

// The last file opened by path, so that reading one sound after another
// from the same file does not read it again each time.
uint8_t *g_rqz_atari_st_graphics_cached_bytes = nullptr;
// Size and path describe the cached bytes, so the three change together, and only after a file has
// parsed.
size_t g_rqz_atari_st_graphics_cached_size = 0;
char g_rqz_atari_st_graphics_cached_path[1024] = "";

void drop_image(RqzV1AtariStGraphicsLoader *loader) {
    std::free(loader->bytes);
    loader->bytes = nullptr;
    loader->size = 0;
}

}  // namespace

// Layout: a count word, n stored sizes, n expanded sizes, then the item data. With n = 3 the
// stored sizes start at 2, the expanded sizes at 8 and the data at 14. A bad table frees the
// image, so the loader does not keep bytes it cannot index.
int rqz_atari_st_graphics_loader_parse_loaded(RqzV1AtariStGraphicsLoader *loader) {
    if (!loader || !loader->bytes || loader->size < 2) return 0;
    const uint8_t *b = loader->bytes;
    const size_t size = loader->size;
    const int n = gk_be16(b);
    if (n < 1 || n > RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS) {
        drop_image(loader);
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const size_t at_stored = 2 + 2 * (size_t)i;
        const size_t at_expanded = 2 + 2 * (size_t)n + 2 * (size_t)i;
        if (at_stored + 2 > size || at_expanded + 2 > size) {
            drop_image(loader);
            return 0;
        }
        loader->stored_sizes[i] = gk_be16(b + at_stored);
        loader->expanded_sizes[i] = gk_be16(b + at_expanded);
    }
    // Offsets are not in the file; they are the running sum of the stored sizes. Summing in 64
    // bits lets the limit be tested before a value is cut to 32 bits.
    uint64_t offset = 2 + 4 * (uint64_t)n;
    loader->data_start = (uint32_t)offset;
    for (int i = 0; i < n; ++i) {
        loader->offsets[i] = (uint32_t)offset;
        offset += loader->stored_sizes[i];
        if (offset > 0xFFFFFFFFull || offset > size) {
            drop_image(loader);
            return 0;
        }
    }
    loader->item_count = n;
    loader->loaded = 1;
    return 1;
}

void rqz_atari_st_graphics_loader_init(RqzV1AtariStGraphicsLoader *loader) {
    if (loader) std::memset(loader, 0, sizeof *loader);
}

int rqz_atari_st_graphics_loader_open(RqzV1AtariStGraphicsLoader *loader, const char *path) {
    if (!loader || !path) return 0;
    // A loader opened again gives up the image it held.
    drop_image(loader);
    loader->loaded = 0;
    loader->item_count = 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    uint8_t *cache_copy = nullptr;
    // A hit is decided by the path text alone, and the file is then not read again.
    const bool hit = g_rqz_atari_st_graphics_cached_bytes &&
                     std::strcmp(g_rqz_atari_st_graphics_cached_path, path) == 0;
    if (hit) {
        // The loader gets its own copy even on a hit, since closing it frees its bytes while the
        // cache must keep its own.
        bytes = static_cast<uint8_t *>(std::malloc(g_rqz_atari_st_graphics_cached_size));
        if (!bytes) return 0;
        std::memcpy(bytes, g_rqz_atari_st_graphics_cached_bytes, g_rqz_atari_st_graphics_cached_size);
        size = g_rqz_atari_st_graphics_cached_size;
    } else {
        const int ok = std::strstr(path, "::") ? asset_read_virtual_path_alloc(path, &bytes, &size)
                                               : asset_read_path_alloc(path, &bytes, &size);
        if (ok != 1) {
            std::free(bytes);
            return 0;
        }
        // A path too long for the buffer would be cut off and could not match later, so such a
        // file is not cached. Failing to get memory for the copy is no error either: the file just
        // stays uncached.
        if (std::strlen(path) < sizeof g_rqz_atari_st_graphics_cached_path && size > 0) {
            cache_copy = static_cast<uint8_t *>(std::malloc(size));
            // Copied before parsing, because a failed parse frees the loader's bytes.
            if (cache_copy) std::memcpy(cache_copy, bytes, size);
        }
    }
    loader->bytes = bytes;
    loader->size = size;
    std::snprintf(loader->path, sizeof loader->path, "%s", path);
    const int parsed = rqz_atari_st_graphics_loader_parse_loaded(loader);
    // Ownership of the copy passes to the cache only for a file that parsed, so a bad file does
    // not push out a good one.
    if (!hit && cache_copy && parsed) {
        std::free(g_rqz_atari_st_graphics_cached_bytes);
        g_rqz_atari_st_graphics_cached_bytes = cache_copy;
        g_rqz_atari_st_graphics_cached_size = size;
        std::snprintf(g_rqz_atari_st_graphics_cached_path, sizeof g_rqz_atari_st_graphics_cached_path,
                      "%s", path);
        return 1;
    }
    std::free(cache_copy);
    return parsed;
}

// The caller keeps its buffer, as the loader works on a copy. The buffer must not be the loader's
// own image, which is freed before the copy is made.
int rqz_atari_st_graphics_loader_open_bytes(RqzV1AtariStGraphicsLoader *loader,
                                            const uint8_t *bytes, size_t size) {
    if (!loader || !bytes || size < 2) return 0;
    drop_image(loader);
    loader->loaded = 0;
    loader->item_count = 0;
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(size));
    if (!copy) return 0;
    std::memcpy(copy, bytes, size);
    loader->bytes = copy;
    loader->size = size;
    std::snprintf(loader->path, sizeof loader->path, "%s", "<memory>");
    return rqz_atari_st_graphics_loader_parse_loaded(loader);
}

// Returns the number of bytes written, 0 for an empty item, or -1. The destination may be partly
// written when decoding fails.
int rqz_atari_st_graphics_loader_read_item(RqzV1AtariStGraphicsLoader *loader, int item,
                                           uint8_t *destination, size_t capacity) {
    if (!loader || !loader->loaded || !destination || !loader->bytes || item < 0 ||
        item >= loader->item_count) {
        return -1;
    }
    const size_t stored = loader->stored_sizes[item];
    const size_t expanded = loader->expanded_sizes[item];
    // An empty item clears the whole destination, whatever its expanded size says, so this comes
    // before the capacity check.
    if (stored == 0) {
        if (capacity > 0) std::memset(destination, 0, capacity);
        return 0;
    }
    if (expanded > capacity) return -1;
    const size_t offset = loader->offsets[item];
    // Written as a subtraction after the offset test, so that no sum can wrap.
    if (offset > loader->size || stored > loader->size - offset) return -1;
    const uint8_t *src = loader->bytes + offset;
    // Equal sizes mark an item stored without packing.
    if (stored == expanded) {
        std::memcpy(destination, src, stored);
        return (int)expanded;
    }
    size_t produced = 0;
    // The declared size, not the caller's capacity, limits the decoder, so an item cannot spill
    // past its own length; one that comes out shorter is refused as well.
    if (rqz_v1_graphics_lzw_decode_pc34_compat(src, stored, destination, expanded, &produced) != 0 ||
        produced != expanded) {
        return -1;
    }
    return (int)expanded;
}

void rqz_atari_st_graphics_loader_close(RqzV1AtariStGraphicsLoader *loader) {
    if (!loader) return;
    drop_image(loader);
    loader->loaded = 0;
    loader->item_count = 0;
}

namespace {

// The run-length stage: 0x90 n repeats the last byte n - 1 more times,
// 0x90 0 is a literal 0x90 (which does not become the byte to repeat).
// The signed form writes its bytes directly. One byte past the capacity
// fails.
int lzw_stage(RqzV1LzwRunState *run, uint8_t x, uint8_t *out, size_t capacity, size_t *written) {
    auto put = [&](uint8_t b) {
        if (*written >= capacity) return -1;
        out[(*written)++] = b;
        return 0;
    };
    if (run->direct) return put(x);
    // The flag is kept in run between calls, so a marker and its count may fall in two different
    // LZW strings.
    if (run->escape) {
        run->escape = 0;
        if (x == 0) return put(0x90);
        // The byte itself was already written once: 41 90 04 gives 41 four times, 3 of them here.
        // A count of 1 adds nothing.
        const size_t more = (size_t)x - 1;
        if (capacity - *written < more) return -1;
        for (size_t i = 0; i < more; ++i) out[(*written)++] = run->last;
        return 0;
    }
    if (x == 0x90) {
        run->escape = 1;
        return 0;
    }
    if (put(x) != 0) return -1;
    run->last = x;
    return 0;
}

}  // namespace

// Expands one code by following its prefixes down to a plain byte. This yields the string back to
// front, so the suffixes are stacked and then popped. If 258 is C after 257 and 257 is B after A,
// the stack holds C, B and the output is A, B, C. *first_byte receives A, which the decoder needs
// for its next table entry.
int rqz_v1_graphics_lzw_emit(int code, const uint16_t *prefixes, const uint8_t *suffixes, uint8_t *stack,
                             RqzV1LzwRunState *run, uint8_t *output, size_t capacity, size_t *out_length,
                             uint8_t *first_byte) {
    if (!prefixes || !suffixes || !stack || !run || !output || !out_length || !first_byte) return -1;
    size_t depth = 0;
    while (code >= 256) {
        // An unset prefix means the code was never defined; the depth test keeps the chain within
        // the 4096-byte stack.
        if (code > 4095 || prefixes[code] == 0xFFFF || depth >= 4096) return -1;
        stack[depth++] = suffixes[code];
        code = prefixes[code];
    }
    *first_byte = (uint8_t)code;
    if (lzw_stage(run, (uint8_t)code, output, capacity, out_length) != 0) return -1;
    while (depth > 0) {
        if (lzw_stage(run, stack[--depth], output, capacity, out_length) != 0) return -1;
    }
    return 0;
}

namespace {

// Both LZW forms: 9- to 12-bit codes grouped as the classic compress tool
// writes them (a width change starts a new group, a clear code does not).
// The Atari ST form has no end code, 257 is its first free code and its
// output passes the run-length stage; the signed form has clear (256) and
// end (257) codes and writes bytes directly.
int lzw_decode(const uint8_t *input, size_t input_length, uint8_t *output, size_t capacity, size_t *out_length,
               bool signed_form) {
    if (!input || input_length == 0 || !output || !out_length) return -1;
    *out_length = 0;
    struct Tables {
        uint16_t prefix[4096];
        uint8_t suffix[4096];
        uint8_t stack[4096];
    };
    // Held in a vector to keep these 16384 bytes off the call stack.
    std::vector<Tables> holder(1);
    Tables &t = holder[0];
    for (int i = 0; i < 4096; ++i) {
        t.prefix[i] = 0xFFFF;
        t.suffix[i] = (uint8_t)i;
    }
    RqzV1LzwRunState run{};
    run.direct = signed_form ? 1 : 0;
    const int first_free = signed_form ? 258 : 257;
    int width = 9, next_free = first_free, previous = -1;
    uint8_t first_byte = 0;
    size_t in_pos = 0, bit = 0, group_bits_limit = 0;
    uint8_t group[16];
    bool need_group = true;
    for (;;) {
        if (need_group || bit >= group_bits_limit) {
            if (in_pos >= input_length) break;
            const size_t glen = std::min<size_t>((size_t)width, input_length - in_pos);
            std::memcpy(group, input + in_pos, glen);
            in_pos += glen;
            bit = 0;
            // The limit is the first bit position at which a full code no longer fits. A 9-byte
            // group at width 9 gives 72 - 9 + 1 = 64, so 8 codes start at bits 0 to 63; a last
            // group of 4 bytes gives 24, so 3 codes, and the left-over bits are dropped.
            const int64_t limit = 8 * (int64_t)glen - width + 1;
            group_bits_limit = limit > 0 ? (size_t)limit : 0;
            need_group = false;
            continue;
        }
        int code = 0;
        for (int k = 0; k < width; ++k) {
            const size_t b = bit + (size_t)k;
            // Codes are packed from the lowest bit of each byte upwards.
            if ((group[b / 8] >> (b % 8)) & 1) code |= 1 << k;
        }
        bit += (size_t)width;
        if (code == 256) {
            for (int i = 0; i < 256; ++i) {
                t.prefix[i] = 0xFFFF;
                t.suffix[i] = (uint8_t)i;
            }
            width = 9;
            next_free = signed_form ? 258 : 256;
            previous = -1;
            continue;
        }
        if (signed_form && code == 257) return 0;
        uint8_t emitted_first = 0;
        // Only codes below next_free are looked up, so entries left from before a clear code
        // cannot be reached.
        if (code < next_free) {
            if (rqz_v1_graphics_lzw_emit(code, t.prefix, t.suffix, t.stack, &run, output, capacity, out_length,
                                         &emitted_first) != 0) {
                return -1;
            }
            first_byte = emitted_first;
        } else {
            // The one code allowed ahead of the table is the entry about to be made: the previous
            // string plus its own first byte. After code 65, a code equal to next_free therefore
            // gives 65 twice. Without a previous code there is nothing to build on.
            if (code != next_free || previous < 0) return -1;
            if (rqz_v1_graphics_lzw_emit(previous, t.prefix, t.suffix, t.stack, &run, output, capacity, out_length,
                                         &emitted_first) != 0 ||
                *out_length >= capacity || lzw_stage(&run, first_byte, output, capacity, out_length) != 0) {
                return -1;
            }
            first_byte = emitted_first;
        }
        // Each code after the first adds the previous string plus the first byte of the current
        // one. Once entry 4095 is filled the table stays as it is and decoding goes on at 12 bits.
        if (previous >= 0 && next_free <= 4095) {
            t.prefix[next_free] = (uint16_t)previous;
            t.suffix[next_free] = emitted_first;
            ++next_free;
            // Filling entry 511 makes next_free 512, which 9 bits cannot express, so the width
            // becomes 10. The rest of the current group is skipped.
            if (width <= 11 && next_free - 1 >= (1 << width) - 1) {
                ++width;
                need_group = true;
            }
        }
        previous = code;
    }
    // The signed form must end with its end code; the Atari ST form ends
    // with its input, never inside an escape.
    if (signed_form) return -1;
    return run.escape ? -1 : 0;
}

}  // namespace

int rqz_v1_graphics_lzw_decode_pc34_compat(const uint8_t *input, size_t input_length, uint8_t *output,
                                           size_t capacity, size_t *out_length) {
    return lzw_decode(input, input_length, output, capacity, out_length, false);
}

int rqz_v1_graphics_lzw_decode(const uint8_t *input, size_t input_length, uint8_t *output, size_t capacity,
                               size_t *out_length) {
    return lzw_decode(input, input_length, output, capacity, out_length, true);
}

// Reads one entry without a loader. Tables and data are laid out as 4 header bytes, n stored
// sizes, n decoded sizes, 4 more bytes per entry that are not read here, then the data: with n = 2
// the sizes start at 4 and 8 and the data at 20.
int rqz_v1_graphics_decode_raw_entry_pc34(const uint8_t *file, size_t file_size, int index, uint8_t *output,
                                          size_t capacity, size_t *out_length) {
    if (!file || file_size < 4 || !output || !out_length) return -1;
    *out_length = 0;
    bool big;
    // The first two bytes settle the byte order of every later word: 01 80 means little-endian, a
    // set top bit in the first byte big-endian.
    if (file[0] == 0x01 && file[1] == 0x80) {
        big = false;
    } else if (file[0] & 0x80) {
        big = true;
    } else {
        return -1;
    }
    auto word = [&](size_t at) -> uint32_t { return big ? gk_be16(file + at) : gk_le16(file + at); };
    const uint32_t n = word(2);
    if (index < 0 || (uint32_t)index >= n) return -1;
    const uint64_t data_start = 4 + 8 * (uint64_t)n;
    if (data_start > file_size) return -1;
    uint64_t offset = data_start;
    // As there is no offset table, the stored sizes of all earlier entries are added up.
    for (int i = 0; i < index; ++i) {
        offset += word(4 + 2 * (size_t)i);
        if (offset > file_size) return -1;
    }
    const uint32_t stored = word(4 + 2 * (size_t)index), decoded = word(4 + 2 * (size_t)n + 2 * (size_t)index);
    // An entry with either size 0 is an error here, whereas the loader treats a stored size of 0
    // as an empty item.
    if (stored == 0 || decoded == 0 || decoded > capacity || offset + stored > file_size) return -1;
    if (stored == decoded) {
        std::memcpy(output, file + offset, stored);
    } else {
        size_t produced = 0;
        if (rqz_v1_graphics_lzw_decode(file + offset, stored, output, decoded, &produced) != 0 || produced != decoded) {
            return -1;
        }
    }
    *out_length = decoded;
    return 0;
}
