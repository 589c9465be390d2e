/*
 * Reads graphics items out of a container, either a file on disk or an image of one in memory.
 * Both kinds of open share one reference-counted stream, which the last close releases. The header
 * loaders take a reference, parse the size and dimension tables and give the reference back, so a
 * caller needs an open of its own before loading item bytes. Item positions are not stored but
 * summed from the stored sizes, and item bytes pass through a one-block cache inside the stream.
 * The stream must be initialised before its first open, because opening tests its reference count.
 */
#include "shared/formats/tk1_graphics_dat.h"

#include <sys/types.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_expand_graphic.h"

namespace {

// Either field alone is enough to make the next item load go back to the file, since the loader
// tests both before it uses the cached bytes.
void empty_cache(Tk1GraphicsDatStream *stream) {
    stream->cached_block = -1;
    stream->cache_valid = 0;
}

// Works on a stream with no file too, so it serves both the last close and a failed first open.
// The cache goes with the file, or a later open of another file could be served the old file's
// block.
void close_file(Tk1GraphicsDatStream *stream) {
    if (stream->file) std::fclose(stream->file);
    stream->file = nullptr;
    stream->reference_count = 0;
    stream->size = 0;
    empty_cache(stream);
}

// Size of the open file; the read position is put back where it was.
int64_t measure(FILE *file) {
    off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0) return -1;
    return end < 0 ? -1 : (int64_t)end;
}

// Finishes a first open: size known, cache empty. A stream whose size cannot
// be learnt is closed again, so that a failed open never holds a reference.
int finish_first_open(Tk1GraphicsDatStream *stream, FILE *file) {
    // The fields are filled in before the size is checked, so that close_file finds the file to
    // close when measuring fails.
    stream->file = file;
    stream->reference_count = 1;
    stream->size = measure(file);
    empty_cache(stream);
    if (stream->size < 0) {
        close_file(stream);
        return 0;
    }
    return 1;
}

// Header reads go straight to the file; they never disturb the block cache,
// which only ever holds file bytes anyway.
bool read_at(Tk1GraphicsDatStream *stream, int64_t offset, void *out, size_t n) {
    // The length is compared with what is left after the offset instead of adding the two, so a
    // huge length cannot wrap past the test. With a size of 10 and an offset of 8, a read of 3 is
    // refused because only 2 bytes remain. An empty read at the very end succeeds.
    if (offset < 0 || stream->size < 0 || (uint64_t)offset > (uint64_t)stream->size ||
        n > (uint64_t)(stream->size - offset)) {
        return false;
    }
    if (fseeko(stream->file, (off_t)offset, SEEK_SET) != 0) return false;
    return n == 0 || std::fread(out, 1, n, stream->file) == n;
}

// Clearing the whole header leaves null pointers and a zero count, so freeing it twice does no
// harm and partly allocated arrays are handled as well.
void free_arrays(Tk1GraphicsDatHeader *header) {
    std::free(header->stored_sizes);
    std::free(header->expanded_sizes);
    std::free(header->dimensions);
    std::memset(header, 0, sizeof *header);
}

bool read_words(Tk1GraphicsDatStream *stream, int64_t offset, int32_t count, bool big_endian,
                uint16_t *out) {
    size_t bytes = (size_t)count * 2;
    // A zero count still asks for one byte, since malloc(0) may return null and would look like a
    // failure.
    uint8_t *raw = (uint8_t *)std::malloc(bytes ? bytes : 1);
    if (!raw) return false;
    bool ok = read_at(stream, offset, raw, bytes);
    if (ok) {
        for (int32_t i = 0; i < count; ++i) out[i] = gk_u16(raw + 2 * i, big_endian);
    }
    std::free(raw);
    return ok;
}

// The signed form has a 2-byte mark, a 2-byte count and 8 bytes per item: stored size, expanded
// size, width and height. The legacy form has only the count and the two sizes. Three items
// therefore need 28 bytes signed and 14 bytes legacy.
int64_t header_size_of(int32_t form, int32_t count) {
    return form == TK1_GRAPHICS_DAT_FORM_SIGNED ? 4 + 8 * (int64_t)count : 2 + 4 * (int64_t)count;
}

// Whether a legacy header read in one byte order accounts for the file
// exactly: the count, the size table, and every item fitting what is left.
bool legacy_order_fits(Tk1GraphicsDatStream *stream, uint16_t count, bool big_endian) {
    if (count == 0) return false;
    int64_t header = header_size_of(TK1_GRAPHICS_DAT_FORM_LEGACY, count);
    if (stream->size < header) return false;
    uint16_t *sizes = (uint16_t *)std::malloc((size_t)count * sizeof(uint16_t));
    if (!sizes) return false;
    bool fits = read_words(stream, 2, count, big_endian, sizes);
    // The stored sizes must use up exactly what follows the header. For a 30-byte file with a
    // count of 2, the header takes 10 bytes, so sizes 12 and 8 fit, while 12 and 7 leave a byte
    // over and are refused.
    int64_t left = stream->size - header;
    for (int32_t i = 0; fits && i < count; ++i) {
        if (sizes[i] > left) fits = false;
        left -= sizes[i];
    }
    std::free(sizes);
    return fits && left == 0;
}

bool allocate_arrays(Tk1GraphicsDatHeader *header, int32_t count) {
    header->stored_sizes = (uint16_t *)std::calloc((size_t)count, sizeof(uint16_t));
    header->expanded_sizes = (uint16_t *)std::calloc((size_t)count, sizeof(uint16_t));
    header->dimensions = (Tk1GraphicsDatDimensions *)std::calloc((size_t)count, sizeof(Tk1GraphicsDatDimensions));
    return header->stored_sizes && header->expanded_sizes && header->dimensions;
}

// Works out form, byte order and count, then fills the arrays. A false return may leave some
// arrays allocated, and the caller has to release them with free_arrays.
bool parse_header(Tk1GraphicsDatStream *stream, Tk1GraphicsDatHeader *header) {
    uint8_t b[4];
    if (!read_at(stream, 0, b, 2)) return false;
    bool big_endian = false;
    int32_t count = 0;
    // The mark is the value 0x8001, and the order of its bytes gives the byte order: 80 01 is
    // big-endian and 01 80 is little-endian.
    if (b[0] == 0x80 && b[1] == 0x01) {
        header->form = TK1_GRAPHICS_DAT_FORM_SIGNED;
        big_endian = true;
    } else if (b[1] & 0x80) {
        if ((((b[1] << 8) | b[0]) & 0x7FFF) != 1) return false;
        header->form = TK1_GRAPHICS_DAT_FORM_SIGNED;
    } else {
        header->form = TK1_GRAPHICS_DAT_FORM_LEGACY;
        // The legacy form has no mark, so both byte orders are tried against the file size. The
        // bytes 05 00 could mean 5 items or 1280, and normally just one of them accounts for the
        // whole length.
        bool little_fits = legacy_order_fits(stream, gk_u16(b, false), false);
        bool big_fits = legacy_order_fits(stream, gk_u16(b, true), true);
        if (little_fits == big_fits) return false;  // neither, or no way to tell
        big_endian = big_fits;
        count = gk_u16(b, big_endian);
    }
    if (header->form == TK1_GRAPHICS_DAT_FORM_SIGNED) {
        // The buffer is reused here, so the mark is gone from this point on; form and byte order
        // have to be settled first.
        if (!read_at(stream, 2, b, 2)) return false;
        count = gk_u16(b, big_endian);
    }
    if (count == 0) return false;
    header->item_count = count;
    if (!allocate_arrays(header, count)) return false;

    int64_t size_table = header->form == TK1_GRAPHICS_DAT_FORM_SIGNED ? 4 : 2;
    if (!read_words(stream, size_table, count, big_endian, header->stored_sizes) ||
        !read_words(stream, size_table + 2 * (int64_t)count, count, big_endian, header->expanded_sizes)) {
        return false;
    }
    int64_t data_start = header_size_of(header->form, count);
    int64_t data_end = data_start;
    // The sum is kept in 64 bits because 65535 items of 65535 bytes come to more than 32 bits of
    // data.
    for (int32_t i = 0; i < count; ++i) data_end += header->stored_sizes[i];
    // Every item must lie inside the file, or a later item read would fail
    // far from the cause.
    if (data_end > stream->size) return false;
    header->data_end = data_end;

    if (header->form == TK1_GRAPHICS_DAT_FORM_SIGNED) {
        uint16_t *pairs = (uint16_t *)std::malloc((size_t)count * 2 * sizeof(uint16_t));
        if (!pairs) return false;
        // The width and height pairs follow the two size tables, each of 2 bytes per item, hence 4
        // + 4 * count. With 3 items they start at byte 16 and run up to the data at byte 28.
        bool ok = read_words(stream, 4 + 4 * (int64_t)count, count * 2, big_endian, pairs);
        for (int32_t i = 0; ok && i < count; ++i) {
            header->dimensions[i].width = pairs[2 * i];
            header->dimensions[i].height = pairs[2 * i + 1];
        }
        std::free(pairs);
        return ok;
    }
    // Without a dimension table, each item's first four bytes are read as width and height, so the
    // loop walks the data item by item. Items skipped below keep the zeros from calloc.
    int64_t offset = data_start;
    for (int32_t i = 0; i < count; ++i) {
        // An item too short for its own size header has no dimensions; its
        // neighbour's bytes are not its size.
        if (header->stored_sizes[i] >= 4) {
            if (!read_at(stream, offset, b, 4)) return false;
            header->dimensions[i].width = gk_u16(b, big_endian);
            header->dimensions[i].height = gk_u16(b + 2, big_endian);
        }
        offset += header->stored_sizes[i];
    }
    return true;
}

int load_header_from_open_stream(int opened, Tk1GraphicsDatStream *stream, Tk1GraphicsDatHeader *header) {
    if (!opened) {
        if (stream->reference_count > 0) F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(stream);
        return 0;
    }
    bool ok = parse_header(stream, header);
    // Gives back the reference taken by the open. A stream that was already open before the load
    // stays open for its other holders.
    F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(stream);
    if (!ok) free_arrays(header);
    return ok ? 1 : 0;
}

// Hands the three arrays over without copying them. The header is cleared afterwards so that they
// have one owner, and freeing the header later cannot pull them from under the index.
void move_into_index(Tk1GraphicsDatHeader *header, Tk1GraphicsDatIndex *index) {
    index->initialised = 1;
    index->form = header->form;
    index->item_count = header->item_count;
    index->stored_sizes = header->stored_sizes;
    index->expanded_sizes = header->expanded_sizes;
    index->dimensions = header->dimensions;
    index->data_end = header->data_end;
    std::memset(header, 0, sizeof *header);
}

}  // namespace

int F0477_MEMORY_OpenGraphicsDat_CPSDF_Compat(const char *path, Tk1GraphicsDatStream *stream) {
    if (!stream) return 0;
    // An open stream is shared: the path is not looked at, and the call only adds a reference,
    // which needs its own close.
    if (stream->reference_count > 0 && stream->file) {
        ++stream->reference_count;
        return stream->size >= 0 ? 1 : 0;
    }
    if (!path || !path[0]) return 0;
    FILE *file = asset_open_regular_file(path);
    if (!file) {
        stream->reference_count = 0;
        return 0;
    }
    return finish_first_open(stream, file);
}

int F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                   Tk1GraphicsDatStream *stream) {
    if (!buffer || !stream || size <= 0) return 0;
    if (stream->reference_count > 0 && stream->file) {
        ++stream->reference_count;
        return stream->size >= 0 ? 1 : 0;
    }
    // The stream only reads; the cast is for the C interface alone.
    FILE *file = fmemopen(const_cast<uint8_t *>(buffer), (size_t)size, "rb");
    if (!file) {
        stream->reference_count = 0;
        return 0;
    }
    return finish_first_open(stream, file);
}

int F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(Tk1GraphicsDatStream *stream) {
    // Returns 0 when there is no reference to give back, so a surplus close cannot drive the count
    // below zero.
    if (!stream || stream->reference_count <= 0) return 0;
    if (--stream->reference_count == 0) close_file(stream);
    return 1;
}

// Copies a byte range that may span several blocks. If a read fails part of the way through, the
// call returns 0 and the destination may already hold the earlier blocks.
int F0474_MEMORY_LoadGraphic_CPSDF_Compat(int64_t offset, int64_t size, Tk1GraphicsDatStream *stream,
                                          uint8_t *destination) {
    if (!stream || stream->reference_count <= 0 || !stream->file) return 0;
    // An empty item counts as loaded, and the destination may then be null.
    if (size <= 0) return 1;
    // Bytes past the end of the file do not exist; a cached block must never
    // stand in for them.
    if (!destination || offset < 0 || stream->size < 0 || offset > stream->size || size > stream->size - offset) {
        return 0;
    }
    // Block numbers are kept as int32_t, so the last block touched has to fit. The range check
    // above has already made sure that the sum cannot overflow.
    if ((offset + size - 1) / TK1_GRAPHICS_DAT_BLOCK_SIZE > INT32_MAX) return 0;
    // If blocks were 1000 bytes, offset 2500 with size 800 would start in block 2 at position 500,
    // copy 500 bytes, then take the other 300 from the start of block 3.
    int32_t block = (int32_t)(offset / TK1_GRAPHICS_DAT_BLOCK_SIZE);
    int64_t within = offset % TK1_GRAPHICS_DAT_BLOCK_SIZE;
    while (size > 0) {
        if (!stream->cache_valid || stream->cached_block != block) {
            stream->cached_block = block;
            int64_t start = (int64_t)block * TK1_GRAPHICS_DAT_BLOCK_SIZE;
            // The last block of the file is usually short, and asking for a full one would make
            // the length test on fread fail.
            int64_t length = stream->size - start;
            if (length > TK1_GRAPHICS_DAT_BLOCK_SIZE) length = TK1_GRAPHICS_DAT_BLOCK_SIZE;
            if (length <= 0 || fseeko(stream->file, (off_t)start, SEEK_SET) != 0 ||
                std::fread(stream->cache, 1, (size_t)length, stream->file) != (size_t)length) {
                // The failed read may have overwritten part of the cache, so the old block cannot
                // be kept either.
                empty_cache(stream);
                return 0;
            }
            stream->cache_valid = 1;
        }
        int64_t n = TK1_GRAPHICS_DAT_BLOCK_SIZE - within;
        if (n > size) n = size;
        std::memcpy(destination, stream->cache + within, (size_t)n);
        destination += n;
        size -= n;
        // Only the first block is entered part of the way in; the following ones are copied from
        // their start.
        within = 0;
        ++block;
    }
    return 1;
}

int F0479_MEMORY_LoadGraphicsDatHeader_Compat(const char *path, Tk1GraphicsDatStream *stream,
                                              Tk1GraphicsDatHeader *header) {
    if (!stream || !header) return 0;
    // The header is cleared, not freed, so arrays from an earlier load must be released by the
    // caller first. The same holds for the buffer variant and for the index in the two
    // initialisers.
    std::memset(header, 0, sizeof *header);
    return load_header_from_open_stream(F0477_MEMORY_OpenGraphicsDat_CPSDF_Compat(path, stream), stream, header);
}

int F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                         Tk1GraphicsDatStream *stream,
                                                         Tk1GraphicsDatHeader *header) {
    if (!stream || !header) return 0;
    std::memset(header, 0, sizeof *header);
    return load_header_from_open_stream(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(buffer, size, stream),
                                        stream, header);
}

void F0479_MEMORY_FreeGraphicsDatHeader_Compat(Tk1GraphicsDatHeader *header) {
    if (header) free_arrays(header);
}

int F0479_MEMORY_InitializeGraphicsDatState_Compat(const char *path, Tk1GraphicsDatStream *stream,
                                                   Tk1GraphicsDatIndex *index) {
    if (!index) return 0;
    std::memset(index, 0, sizeof *index);
    Tk1GraphicsDatHeader header;
    if (!F0479_MEMORY_LoadGraphicsDatHeader_Compat(path, stream, &header)) return 0;
    move_into_index(&header, index);
    // On success the index owns the arrays and is released with
    // F0479_MEMORY_FreeGraphicsDatState_Compat. On failure it stays all zero.
    return 1;
}

int F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                              Tk1GraphicsDatStream *stream,
                                                              Tk1GraphicsDatIndex *index) {
    if (!index) return 0;
    std::memset(index, 0, sizeof *index);
    Tk1GraphicsDatHeader header;
    if (!F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(buffer, size, stream, &header)) return 0;
    move_into_index(&header, index);
    return 1;
}

void F0479_MEMORY_FreeGraphicsDatState_Compat(Tk1GraphicsDatIndex *index) {
    if (!index) return;
    std::free(index->stored_sizes);
    std::free(index->expanded_sizes);
    std::free(index->dimensions);
    std::memset(index, 0, sizeof *index);
}

int64_t F0467_MEMORY_GetGraphicOffset_Compat(int32_t form, int32_t item_count, const uint16_t *stored_sizes,
                                             int32_t item) {
    if (!stored_sizes || item < 0 || item_count < 0) return -1;
    // An item at or past the count gives the end of the data. For a legacy header with sizes 10,
    // 20 and 30, item 2 lies at 14 + 30 = 44, and item 3 or anything higher gives 74. The walk is
    // linear in the item number.
    if (item > item_count) item = item_count;
    int64_t offset = header_size_of(form, item_count);
    for (int32_t i = 0; i < item; ++i) offset += stored_sizes[i];
    return offset;
}

int F0490_MEMORY_SelectGraphicFromHeader_Compat(const Tk1GraphicsDatHeader *header, int32_t item,
                                                Tk1GraphicsDatSelection *selection) {
    // The array checks also catch a header that has been freed, since freeing it leaves null
    // pointers. The selection is not touched on failure.
    if (!header || !selection || !header->stored_sizes || !header->expanded_sizes || !header->dimensions ||
        item < 0 || item >= header->item_count) {
        return 0;
    }
    selection->offset = F0467_MEMORY_GetGraphicOffset_Compat(header->form, header->item_count,
                                                             header->stored_sizes, item);
    selection->stored_size = header->stored_sizes[item];
    selection->expanded_size = header->expanded_sizes[item];
    selection->width = header->dimensions[item].width;
    selection->height = header->dimensions[item].height;
    return 1;
}

int F0488_MEMORY_ExpandGraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                              size_t bitmap_capacity,
                                              const Tk1GraphicsDatDimensions *dimensions) {
    int result = F0466_EXPAND_GraphicToBitmap_Compat(item, item_length, bitmap, bitmap_capacity);
    // The size is stored in the four bytes just before the bitmap, so the caller must pass a
    // pointer with at least that much writable room in front of it. Width and height go in host
    // byte order, whatever the expansion returned.
    if (bitmap && dimensions) {
        std::memcpy(bitmap - 4, &dimensions->width, 2);
        std::memcpy(bitmap - 2, &dimensions->height, 2);
    }
    return result;
}

// The result is a string literal, which the caller must neither change nor free.
const char *tk1_memory_pass601_gfxdat_source_evidence() {
    return "MEMORY.C:1212-1285 F0477_MEMORY_OpenGraphicsDat_CPSDF\n"
           "MEMORY.C:1287-1311 F0478_MEMORY_CloseGraphicsDat_CPSDF\n"
           "MEMORY.C:1330-1486 F0479_MEMORY_ReadGraphicsDatHeader\n"
           "MEMORY.C:1313-1328 F0535_MEMORY_GetGraphicsDatFileSize\n"
           "MEMORY.C:1823-2306 F0484_MEMORY_LoadGraphics_CPSDEF bulk pipeline\n";
}
