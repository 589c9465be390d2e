/*
 * Serves single pictures, one byte per pixel, out of graphics files of several platforms, decoding
 * each on first request and keeping it in the loader record. An Init call takes over one source
 * and sets its format flag and `ready`. M11_AssetLoader_Load then turns the number into its
 * language version, looks in the stored pictures and the refused bits, and leaves the rest to the
 * decoder the flags select. Decoders hand their result to store_owned, directly or through
 * store_copy. The record owns its source and pixels until Shutdown; as Init releases old contents
 * first, a record must be zeroed before its first use.
 */
#include "shared/formats/asset_loader_m11.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "shared/formats/tk1_amiga_graphics.h"
#include "shared/formats/tk1_fmtowns_pic_library.h"
#include "shared/formats/tk1_graphics_item_class.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_img3.h"
#include "shared/formats/tk1_legacy_graphics.h"
#include "shared/formats/tk1_legacy_picture.h"

namespace {

constexpr size_t kScratchSize = 1048576;  // legacy, Atari ST and title B Amiga decoders
constexpr size_t kRqzFmtownsScratchSize = 256000;
// Applies to bytes handed in by a caller; the file route does not test it.
constexpr size_t kRqzFmtownsBufferLimit = 420000;
constexpr size_t kGuardSize = 4092;
constexpr uint8_t kGuardByte = 0xCD;

struct Remap {
    int32_t requested;
    int32_t french;
    int32_t german;
};

// The Amiga 3.6 file carries the translated pictures after the English ones.
constexpr Remap kAmiga36Remaps[] = {
    {4, 728, 738},   {6, 729, 739},   {27, 730, 740},  {30, 731, 741},   {31, 732, 742},
    {32, 733, 743},  {40, 734, 744},  {694, 735, 745}, {699, 736, 746}, {700, 737, 747},
};

// The variable's presence is enough, whatever its value, and it is looked up again on each call.
bool tracing() { return std::getenv("GLIMMERAK_ASSET_TRACE") != nullptr; }

// Null text clears the description and long text is cut. `text` must not point into the
// description itself, as snprintf may not read the buffer it writes; callers therefore pass a
// local copy.
void set_description(M11AssetLoader *loader, const char *text) {
    std::snprintf(loader->description, sizeof loader->description, "%s", text ? text : "");
}

// A size of 0 still asks for one byte, so a null result means that memory ran out and nothing
// else. The caller owns the copy.
uint8_t *copy_block(const uint8_t *bytes, size_t size) {
    uint8_t *copy = (uint8_t *)std::malloc(size ? size : 1);
    if (copy && size) std::memcpy(copy, bytes, size);
    return copy;
}

// Releases what the record holds and clears it. Re-initialising a loader
// that is in use must not leak its previous source and pictures.
void reset(M11AssetLoader *loader) { M11_AssetLoader_Shutdown(loader); }

// Paths are copied first, as they may point into the record itself (its
// own description); a path that does not fit is refused, never cut short.
bool copy_path(char (&own)[M11_ASSET_DESCRIPTION_SIZE], const char *path) {
    // A path as long as the buffer is refused as well, since its terminator would have no room.
    if (!path || !path[0] || std::strlen(path) >= sizeof own) return false;
    std::memcpy(own, path, std::strlen(path) + 1);
    return true;
}

// Reads a plain or virtual path whole; an empty file counts as unreadable.
// `member_reader` sends member paths straight to the member reader.
int read_whole(const char *path, uint8_t **out, size_t *size, bool member_reader = false) {
    *out = nullptr;
    *size = 0;
    if (!path || !path[0]) return 0;
    int ok = member_reader && std::strstr(path, "::") ? asset_read_virtual_path_alloc(path, out, size)
                                                      : asset_read_path_alloc(path, out, size);
    if (ok != 1 || *size == 0) {
        // The empty file and the failed read end alike, so callers need to free nothing after a 0.
        std::free(*out);
        *out = nullptr;
        *size = 0;
        return 0;
    }
    return 1;
}

// The Apple IIGS graphics file is accepted only as the catalogue knows it,
// by the same digest the installation finder checks; it comes from the
// catalogue so that a test catalogue can stand in.
const char *iigs_graphics_md5() {
    const char *md5 = M12_Catalogue_Digests()->tk1_iigs_graphics_md5;
    // Without a digest InitTk1IigsFromBuffer refuses whatever it is given, as there is nothing to
    // compare with.
    return md5 && md5[0] ? md5 : nullptr;
}

// The PC index as the header form the item selection reads.
Tk1GraphicsDatHeader header_view(const Tk1GraphicsDatIndex *index) {
    // The tables are shared with the index, not copied, so the view must not outlive it.
    Tk1GraphicsDatHeader h{};
    h.form = index->form;
    h.item_count = index->item_count;
    h.stored_sizes = index->stored_sizes;
    h.expanded_sizes = index->expanded_sizes;
    h.dimensions = index->dimensions;
    h.data_end = index->data_end;
    return h;
}

// Slots below picture_count are searched in order. store_owned reuses the slot of a number it
// finds here, so a number is not stored twice.
M11Picture *find_slot(M11AssetLoader *loader, int32_t graphic) {
    for (int32_t i = 0; i < loader->picture_count; ++i) {
        M11Picture *p = &loader->pictures[i];
        if (p->valid && p->graphic == graphic) return p;
    }
    return nullptr;
}

// Takes ownership of `pixels` (width x height bytes); frees it on failure.
M11Picture *store_owned(M11AssetLoader *loader, int32_t graphic, uint8_t *pixels, uint32_t width, uint32_t height) {
    M11Picture *slot = find_slot(loader, graphic);
    if (slot) {
        // A replaced picture keeps its slot: an M11Picture pointer handed out earlier now shows
        // the new picture, but a `pixels` pointer saved from it is dead.
        std::free(slot->pixels);
    } else {
        if (loader->picture_count >= M11_ASSET_MAX_PICTURES) {
            // The block is gone on this path too, so a caller must not touch or free `pixels`
            // after the call, whatever it returns.
            std::free(pixels);
            return nullptr;
        }
        slot = &loader->pictures[loader->picture_count++];
    }
    slot->valid = 1;
    slot->graphic = graphic;
    slot->width = (uint16_t)width;
    slot->height = (uint16_t)height;
    slot->pixels = pixels;
    return slot;
}

// Copies decoded pixels into an exact block and stores them.
M11Picture *store_copy(M11AssetLoader *loader, int32_t graphic, const uint8_t *pixels, uint32_t width,
                       uint32_t height) {
    // The picture record keeps 16-bit sizes; anything larger would be
    // recorded cut short and read out of bounds by every blit.
    if (!pixels || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
    uint64_t bytes = (uint64_t)width * height;
    uint8_t *copy = copy_block(pixels, (size_t)bytes);
    if (!copy) return nullptr;
    return store_owned(loader, graphic, copy, width, height);
}

const M11Picture *decode_iigs(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic > TK1_LEGACY_GRAPHICS_ITEMS - 1) return nullptr;
    uint16_t w = 0, h = 0;
    const uint8_t *bytes = loader->iigs_bytes;
    size_t size = (size_t)loader->iigs_size;
    // The size is asked for first so that the block can be exactly w * h bytes.
    if (!tk1_v1_iigs_graphics_query(bytes, size, (uint32_t)graphic, &w, &h) || w == 0 || h == 0) return nullptr;
    size_t n = (size_t)w * h;
    uint8_t *block = (uint8_t *)std::calloc(n, 1);
    if (!block) return nullptr;
    uint16_t dw = 0, dh = 0;
    const M11Picture *p = nullptr;
    // The decoder must report the size the query gave, because the block was measured for that
    // one.
    if (tk1_v1_iigs_graphics_decode(bytes, size, (uint32_t)graphic, block, n, &dw, &dh) && dw == w && dh == h) {
        p = store_copy(loader, graphic, block, w, h);
    }
    std::free(block);
    return p;
}

const M11Picture *decode_fmtowns(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic >= loader->item_count) return nullptr;
    // The tables are opened afresh from the held bytes for each picture, so the record keeps no
    // pointers into them.
    Tk1FmtownsPicTables tables{};
    if (tk1_v1_fmtowns_pic_library_open_pc34(loader->fmtowns_bytes, (size_t)loader->fmtowns_size, &tables) !=
        TK1_FMTOWNS_PIC_OK) {
        return nullptr;
    }
    const uint8_t *item = nullptr;
    size_t item_size = 0;
    if (tk1_v1_fmtowns_pic_library_asset_bytes_pc34(&tables, (uint32_t)graphic, &item, &item_size) !=
        TK1_FMTOWNS_PIC_OK) {
        return nullptr;
    }
    Tk1FmtownsGfxHeader header{};
    if (tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(item, item_size, &header) != TK1_FMTOWNS_PIC_OK ||
        header.width == 0 || header.height == 0 || header.padded_width < header.width || header.packed_size == 0 ||
        (uint64_t)header.width * header.height > kScratchSize) {
        // The last test: a header is only a claim, and no edition's picture
        // comes near the 1 MiB every other decoder is given.
        return nullptr;
    }
    uint8_t *packed = (uint8_t *)std::calloc(header.packed_size, 1);
    if (!packed) return nullptr;
    uint32_t produced = 0;
    size_t consumed = 0;
    const M11Picture *p = nullptr;
    // Both counts must match: the item used up to its last byte and the packed block filled
    // exactly. A stream that ends early or leaves bytes over is refused, not stored half unpacked.
    if (tk1_v1_fmtowns_pic_library_decode_asset_pc34(item, item_size, packed, header.packed_size, &produced,
                                                     &consumed, nullptr) == TK1_FMTOWNS_PIC_OK &&
        consumed == item_size && produced == header.packed_size) {
        uint32_t w = header.width, h = header.height;
        uint8_t *pixels = (uint8_t *)std::calloc((size_t)w * h, 1);
        if (pixels) {
            // The library's layout keeps the even pixel of a pair in the low
            // nibble; unpacking in that order keeps every row in its drawn
            // order (the PC order would swap each pair).
            for (uint32_t y = 0; y < h; ++y) {
                // Rows start row_bytes apart, which may be more than the visible width needs; the
                // padding is dropped here.
                const uint8_t *row = packed + (size_t)y * header.row_bytes;
                uint8_t *out = pixels + (size_t)y * w;
                for (uint32_t x = 0; x < w; ++x) {
                    // The byte 0x3A gives 10 at x = 0 and 3 at x = 1.
                    uint8_t b = row[x / 2];
                    out[x] = (x & 1) ? (uint8_t)(b >> 4) : (uint8_t)(b & 0x0F);
                }
            }
            // The block passes to the slot as it is, so only `packed` is left to free.
            p = store_owned(loader, graphic, pixels, w, h);
        }
    }
    std::free(packed);
    return p;
}

// Decodes one picture with a 1 MiB scratch block and stores an exact copy.
template <typename Decode>
const M11Picture *decode_with_scratch(M11AssetLoader *loader, int32_t graphic, size_t scratch_size, Decode decode) {
    uint8_t *scratch = (uint8_t *)std::calloc(scratch_size, 1);
    if (!scratch) return nullptr;
    uint16_t w = 0, h = 0;
    const M11Picture *p = nullptr;
    // The reported size is checked against the block before store_copy reads w * h bytes from it.
    if (decode(scratch, scratch_size, &w, &h) && w > 0 && h > 0 && (size_t)w * h <= scratch_size) {
        p = store_copy(loader, graphic, scratch, w, h);
    }
    std::free(scratch);
    return p;
}

const M11Picture *decode_legacy(M11AssetLoader *loader, int32_t graphic) {
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (graphic < 0 || !tk1_v1_legacy_graphics_is_bitmap_index((uint32_t)graphic)) return nullptr;
    return decode_with_scratch(loader, graphic, kScratchSize, [&](uint8_t *out, size_t cap, uint16_t *w, uint16_t *h) {
        return tk1_v1_legacy_graphics_decode(loader->legacy_bytes, (size_t)loader->legacy_size,
                                             loader->legacy_big_endian, (uint32_t)graphic, out, cap, w, h);
    });
}

const M11Picture *decode_tk1_atari_st(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic > TK1_ATARI_ST_GRAPHICS_ITEMS - 1 ||
        !tk1_v1_legacy_graphics_is_bitmap_index((uint32_t)graphic)) {
        return nullptr;
    }
    Tk1AtariStGraphics *st = (Tk1AtariStGraphics *)std::calloc(1, sizeof(Tk1AtariStGraphics));
    if (!st) return nullptr;
    const M11Picture *p = nullptr;
    // An empty item has no picture: it is not worth the decode scratch,
    // which the view asks for again on every frame.
    if (tk1_v1_atari_st_graphics_open(loader->tk1_atari_st_bytes, (size_t)loader->tk1_atari_st_size, st) &&
        st->stored_sizes[graphic] != 0) {
        p = decode_with_scratch(loader, graphic, kScratchSize, [&](uint8_t *out, size_t cap, uint16_t *w, uint16_t *h) {
            return tk1_v1_atari_st_graphics_decode(st, (uint32_t)graphic, out, cap, w, h);
        });
    }
    std::free(st);
    return p;
}

// Reads one title B Atari ST item whole (expanded when compressed).
uint8_t *read_rqz_atari_st_item(M11AssetLoader *loader, int32_t graphic, size_t *size) {
    *size = 0;
    // The nested loader's own count guards its size table. On success the caller owns the returned
    // block and frees it.
    if (graphic < 0 || graphic >= loader->rqz_atari_st_loader.item_count) return nullptr;
    size_t expanded = loader->rqz_atari_st_loader.expanded_sizes[graphic];
    size_t capacity = expanded ? expanded : 1;
    uint8_t *item = (uint8_t *)std::calloc(capacity, 1);
    if (!item) return nullptr;
    int got = rqz_atari_st_graphics_loader_read_item(&loader->rqz_atari_st_loader, graphic, item, capacity);
    // The read must deliver exactly the listed size. A negative result is caught before the cast
    // could turn it into a huge count, and an item listed as empty counts as missing.
    if (got < 0 || (size_t)got != expanded || expanded == 0) {
        std::free(item);
        return nullptr;
    }
    *size = expanded;
    return item;
}

const M11Picture *decode_rqz_atari_st(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic >= loader->item_count) return nullptr;
    size_t item_size = 0;
    // The item is first read whole into its own block, which must live until the decode below has
    // finished with it.
    uint8_t *item = read_rqz_atari_st_item(loader, graphic, &item_size);
    if (!item) return nullptr;
    const M11Picture *p =
        decode_with_scratch(loader, graphic, kScratchSize, [&](uint8_t *out, size_t cap, uint16_t *w, uint16_t *h) {
            return tk1_v1_legacy_graphics_decode_item(item, item_size, 1, out, cap, w, h);
        });
    std::free(item);
    return p;
}

const M11Picture *decode_rqz_amiga(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic >= loader->item_count) return nullptr;
    RqzV1AmigaGraphicsItem entry{};
    // The entry is looked up first so that an empty or unknown item is refused before the 1 MiB
    // scratch block is allocated.
    if (!rqz_v1_amiga_graphics_item(loader->rqz_amiga_bytes, (size_t)loader->rqz_amiga_size, graphic, &entry) ||
        entry.expanded_size == 0) {
        return nullptr;
    }
    return decode_with_scratch(loader, graphic, kScratchSize, [&](uint8_t *out, size_t cap, uint16_t *w, uint16_t *h) {
        return rqz_v1_amiga_graphics_decode_item(loader->rqz_amiga_bytes, (size_t)loader->rqz_amiga_size, graphic,
                                                 out, cap, w, h);
    });
}

// Decodes one title B FM Towns picture. Only a real IMG2 decode counts: an
// item the decoder would hand back raw is not a picture.
int rqz_fmtowns_decode(const M11AssetLoader *loader, int32_t graphic, uint8_t *out, size_t cap, uint16_t *w,
                       uint16_t *h) {
    RqzV1Img2Receipt receipt{};
    int ok = rqz_v1_fmtowns_graphics_decode_item(loader->rqz_fmtowns_bytes, (size_t)loader->rqz_fmtowns_size,
                                                 graphic, out, cap, &receipt);
    // The size is written on success alone, so callers set w and h to 0 beforehand.
    if (!ok || !receipt.valid || !receipt.decoded) return 0;
    *w = receipt.width;
    *h = receipt.height;
    return 1;
}

const M11Picture *decode_rqz_fmtowns(M11AssetLoader *loader, int32_t graphic) {
    if (graphic < 0 || graphic >= loader->item_count) return nullptr;
    return decode_with_scratch(loader, graphic, kRqzFmtownsScratchSize,
                               [&](uint8_t *out, size_t cap, uint16_t *w, uint16_t *h) {
                                   return rqz_fmtowns_decode(loader, graphic, out, cap, w, h);
                               });
}

// Reads one PC-layout item's stored bytes into a zeroed block 16 bytes
// longer (the expanders may look a little past the end).
uint8_t *read_pc_item(M11AssetLoader *loader, int32_t graphic, uint16_t *stored) {
    Tk1GraphicsDatHeader view = header_view(loader->index);
    Tk1GraphicsDatSelection sel{};
    // The selection works out offset and stored size from the index's tables; a number it cannot
    // place ends here, before anything is allocated. On success the caller frees the item.
    if (!F0490_MEMORY_SelectGraphicFromHeader_Compat(&view, graphic, &sel)) return nullptr;
    uint8_t *item = (uint8_t *)std::calloc((size_t)sel.stored_size + 16, 1);
    if (!item) return nullptr;
    if (!F0474_MEMORY_LoadGraphic_CPSDF_Compat(sel.offset, sel.stored_size, loader->stream, item)) {
        std::free(item);
        return nullptr;
    }
    *stored = sel.stored_size;
    return item;
}

// Decodes from the stream opened by Init. The index must class the item as a picture and give it a
// size; then the stored bytes are read and expanded in one of two ways. The Amiga 3.6 expander
// writes one byte per pixel straight into the final block, while the other one writes packed pairs
// of pixels into a work block, which are split up afterwards.
const M11Picture *decode_pc(M11AssetLoader *loader, int32_t graphic, bool trace) {
    Tk1GraphicsDatIndex *index = loader->index;
    // A loader from InitDecodedOnly is ready but has neither index nor stream. Its requests for
    // pictures that were not installed end up here and are refused.
    if (!index || !loader->stream || graphic < 0 || graphic >= index->item_count) return nullptr;
    Tk1GraphicsDatEntryClass cls{};
    if (!F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(index, (uint32_t)graphic, &cls) || !cls.picture) return nullptr;
    uint32_t w = index->dimensions[graphic].width;
    uint32_t h = index->dimensions[graphic].height;
    if (w == 0 || h == 0) return nullptr;
    if (trace) {
        std::fprintf(stderr, "asset-load %u w=%u h=%u comp=%u dec=%u\n", (unsigned)graphic, w, h,
                     (unsigned)index->stored_sizes[graphic], (unsigned)index->expanded_sizes[graphic]);
    }
    // For the IMG3 limit below an odd width counts as the next even one: 225 x 136 is tested as
    // 226 x 136 = 30,736 pixels.
    size_t pixel_count = (size_t)w * h;
    // The index's size is only a claim. Refuse what no decoder can deliver
    // before allocating for it: an IMG3 picture holds at most 65,536
    // pixels (padded rows), and no edition's decoder goes past 1 MiB.
    if (loader->tk1_amiga36 ? pixel_count > kScratchSize
                            : (uint64_t)(w + (w & 1)) * h > (uint64_t)IMG3_MAX_PIXELS) {
        return nullptr;
    }
    uint16_t stored = 0;
    uint8_t *item = read_pc_item(loader, graphic, &stored);
    if (!item) return nullptr;

    uint8_t *pixels = nullptr;
    if (loader->tk1_amiga36) {
        pixels = (uint8_t *)std::calloc(pixel_count, 1);
        uint16_t ew = 0, eh = 0;
        // The expander reads a size of its own from the item; when it differs from the index's,
        // the picture is dropped.
        if (pixels && !(tk1_v1_amiga36_graphic_expand(item, stored, pixels, pixel_count, &ew, &eh) && ew == w &&
                        eh == h)) {
            std::free(pixels);
            pixels = nullptr;
        }
    } else {
        // Two pixels share a byte and an odd width rounds up, so a row of 225 pixels takes 113
        // bytes.
        size_t row_bytes = (w + 1) / 2;
        size_t area = pixel_count;
        if (area < row_bytes * h) area = row_bytes * h;
        // The expander writes the picture's size into the four bytes before
        // its output; a guard after the output shows a run past the end.
        uint8_t *work = (uint8_t *)std::calloc(area + 4 + kGuardSize, 1);
        if (work) {
            uint8_t *guard = work + 4 + area;
            std::memset(guard, kGuardByte, kGuardSize);
            Tk1GraphicsDatDimensions dims{(uint16_t)w, (uint16_t)h};
            // The output starts four bytes into the block to leave room for the size in front. The
            // capacity passed includes the guard, so a run past the picture's area still lands
            // inside this block.
            int expanded = F0488_MEMORY_ExpandGraphicToBitmap_Compat(item, stored, work + 4, area + kGuardSize, &dims);
            // While no guard byte has changed, `first` stays at kGuardSize, which the trace test
            // below reads as no overrun. The scan serves the trace line and does not alter the
            // result.
            size_t first = kGuardSize, last = 0;
            for (size_t i = 0; i < kGuardSize; ++i) {
                if (guard[i] != kGuardByte) {
                    if (first == kGuardSize) first = i;
                    last = i;
                }
            }
            if (trace && first != kGuardSize) {
                std::fprintf(stderr, "asset-overrun %u first=+%lu last=+%lu\n", (unsigned)graphic,
                             (unsigned long)first, (unsigned long)last);
            }
            // A picture the expander could not finish is refused rather than
            // served half drawn.
            if (expanded) pixels = (uint8_t *)std::calloc(pixel_count, 1);
            if (pixels) {
                const uint8_t *packed = work + 4;
                for (size_t y = 0; y < h; ++y) {
                    const uint8_t *row = packed + y * row_bytes;
                    uint8_t *out = pixels + y * w;
                    for (size_t x = 0; x < w; ++x) {
                        // Here the high half comes first: 0x3A gives 3 at x = 0 and 10 at x = 1,
                        // the reverse of the FM Towns library.
                        uint8_t b = row[x / 2];
                        out[x] = (x & 1) ? (uint8_t)(b & 0x0F) : (uint8_t)(b >> 4);
                    }
                }
            }
            std::free(work);
        }
    }
    std::free(item);
    if (!pixels) return nullptr;
    const M11Picture *p = store_owned(loader, graphic, pixels, w, h);
    if (p && trace) std::fprintf(stderr, "asset-done %u\n", (unsigned)graphic);
    return p;
}

// Common start of every variant that takes a PC-layout source in memory or
// on disk: the stream and index records live beside the loader.
bool allocate_pc_records(M11AssetLoader *loader) {
    // Call this on a record that was just reset, or the old pointers are lost. If one allocation
    // fails the other stays in the record, and the caller's clear_keeping_description frees it.
    loader->stream = (Tk1GraphicsDatStream *)std::calloc(1, sizeof(Tk1GraphicsDatStream));
    loader->index = (Tk1GraphicsDatIndex *)std::calloc(1, sizeof(Tk1GraphicsDatIndex));
    return loader->stream && loader->index;
}

// Frees everything but keeps the description written so far.
void clear_keeping_description(M11AssetLoader *loader) {
    // Shutdown zeroes the whole record, so the text is carried across. A failed Init thus leaves a
    // loader that is not ready but still names the source it refused.
    char description[M11_ASSET_DESCRIPTION_SIZE];
    std::memcpy(description, loader->description, sizeof description);
    M11_AssetLoader_Shutdown(loader);
    std::memcpy(loader->description, description, sizeof description);
}

}  // namespace

int M11_AssetLoader_Init(M11AssetLoader *loader, const char *path) {
    char own_path[M11_ASSET_DESCRIPTION_SIZE];
    if (!loader || !copy_path(own_path, path)) return 0;
    // A virtual path is read into memory and takes the buffer route; a plain path is opened as a
    // file and read item by item later. The two also fail differently: an unreadable member leaves
    // the loader as it was, while on the plain route the old source is already released when the
    // file is opened.
    if (std::strstr(own_path, "::")) {
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (!read_whole(own_path, &bytes, &size)) return 0;
        int ok = M11_AssetLoader_InitFromBuffer(loader, bytes, size);
        std::free(bytes);
        // The buffer route wrote its own description, which the path now replaces.
        if (ok) set_description(loader, own_path);
        return ok;
    }
    reset(loader);
    set_description(loader, own_path);
    if (!allocate_pc_records(loader) ||
        !F0479_MEMORY_InitializeGraphicsDatState_Compat(own_path, loader->stream, loader->index) ||
        !F0477_MEMORY_OpenGraphicsDat_CPSDF_Compat(own_path, loader->stream) || loader->index->item_count > 0xFFFF) {
        clear_keeping_description(loader);
        return 0;
    }
    // Counts above 0xFFFF were refused above because this field has 16 bits: 65,537 items would
    // read as 1.
    loader->item_count = (uint16_t)loader->index->item_count;
    loader->ready = 1;
    return 1;
}

int M11_AssetLoader_InitFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size) {
    // The upper bound keeps the casts to int64_t below from going negative.
    if (!loader || !bytes || size == 0 || size > (size_t)INT64_MAX) return 0;
    // Copied before the record is released: the bytes may be its own.
    uint8_t *copy = copy_block(bytes, size);
    if (!copy) return 0;
    reset(loader);
    std::snprintf(loader->description, sizeof loader->description, "(in-memory buffer, %ld bytes)", (long)size);
    // The record takes the copy before the first step that can fail, so clear_keeping_description
    // frees it too. It has to stay for the loader's whole life, as the stream reads from it.
    loader->memory_copy = copy;
    if (!allocate_pc_records(loader) ||
        !F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(copy, (int64_t)size, loader->stream,
                                                                  loader->index) ||
        !F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(copy, (int64_t)size, loader->stream) ||
        loader->index->item_count > 0xFFFF) {
        clear_keeping_description(loader);
        return 0;
    }
    loader->item_count = (uint16_t)loader->index->item_count;
    loader->ready = 1;
    Tk1AmigaGraphicsReceipt receipt{};
    // The receipt returns 0 on success, unlike the Init calls with their 1. Edition 4 switches
    // decode_pc to the Amiga expander and enables the language remapping. Any other result keeps
    // the PC path and is no failure.
    if (tk1_v1_amiga_graphics_receipt(copy, size, &receipt) == 0 && receipt.edition == 4) loader->tk1_amiga36 = 1;
    return 1;
}

// Sets up a loader without a source: it starts empty and serves what
// M11_AssetLoader_InstallDecodedPixels puts in. A long description is cut here, where a long path
// would be refused.
int M11_AssetLoader_InitDecodedOnly(M11AssetLoader *loader, const char *description) {
    if (!loader || !description || !description[0]) return 0;
    char own[M11_ASSET_DESCRIPTION_SIZE];
    std::snprintf(own, sizeof own, "%s", description);
    reset(loader);
    set_description(loader, own);
    loader->ready = 1;
    return 1;
}

int M11_AssetLoader_InitTk1LegacyFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size,
                                            int big_endian) {
    if (!loader || !tk1_v1_legacy_graphics_probe(bytes, size, big_endian)) return 0;
    // Copying comes before reset because `bytes` may belong to this very record. It also means
    // that a refused file or a failed allocation leaves the loader's present source in place.
    uint8_t *copy = copy_block(bytes, size);
    if (!copy) return 0;
    reset(loader);
    loader->legacy_bytes = copy;
    loader->legacy_size = (int64_t)size;
    loader->legacy_big_endian = big_endian ? 1 : 0;
    loader->legacy = 1;
    loader->item_count = TK1_LEGACY_GRAPHICS_ITEMS;
    loader->ready = 1;
    std::snprintf(loader->description, sizeof loader->description, "(TK1 legacy %s, %ld bytes)",
                  big_endian ? "Amiga" : "FM Towns", (long)size);
    return 1;
}

int M11_AssetLoader_InitTk1FmtownsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size) {
    if (!loader) return 0;
    Tk1FmtownsPicTables tables{};
    // The library must hold the full legacy item count and its tables must mirror each other,
    // since the same bytes are also offered through the legacy fields.
    if (tk1_v1_fmtowns_pic_library_open_pc34(bytes, size, &tables) != TK1_FMTOWNS_PIC_OK ||
        tables.item_count != TK1_LEGACY_GRAPHICS_ITEMS || !tk1_v1_fmtowns_pic_library_tables_are_mirror_pc34(&tables)) {
        return 0;
    }
    // Two separate copies, because Shutdown frees fmtowns_bytes and legacy_bytes each on its own;
    // one shared block would be freed twice.
    uint8_t *library = copy_block(bytes, size);
    uint8_t *legacy = copy_block(bytes, size);
    if (!library || !legacy) {
        std::free(library);
        std::free(legacy);
        return 0;
    }
    reset(loader);
    // Readers of the legacy layout see the same file through the legacy
    // fields; pictures come from the library.
    loader->fmtowns_bytes = library;
    loader->fmtowns_size = (int64_t)size;
    loader->fmtowns = 1;
    loader->legacy_bytes = legacy;
    loader->legacy_size = (int64_t)size;
    loader->legacy_big_endian = 0;
    loader->legacy = 1;
    loader->item_count = tables.item_count;
    loader->ready = 1;
    std::snprintf(loader->description, sizeof loader->description, "(TK1 FM Towns picture library, %ld bytes)",
                  (long)size);
    return 1;
}

int M11_AssetLoader_InitTk1IigsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size) {
    if (!loader || !bytes || size != (size_t)M11_ASSET_IIGS_GRAPHICS_SIZE) return 0;
    const char *md5 = iigs_graphics_md5();
    // Runs from cheap to costly: the exact size was tested above, then comes the digest over all
    // the bytes, and the format probe last.
    if (!md5 || !asset_memory_matches_md5(bytes, size, md5) || !tk1_v1_iigs_graphics_probe(bytes, size)) return 0;
    uint8_t *copy = copy_block(bytes, size);
    if (!copy) return 0;
    reset(loader);
    loader->iigs_bytes = copy;
    loader->iigs_size = (int64_t)size;
    loader->iigs = 1;
    loader->item_count = TK1_LEGACY_GRAPHICS_ITEMS;
    loader->ready = 1;
    std::snprintf(loader->description, sizeof loader->description, "(TK1 Apple IIGS, %ld bytes)", (long)size);
    return 1;
}

int M11_AssetLoader_InitTk1AtariStFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size) {
    if (!loader || !bytes) return 0;
    Tk1AtariStGraphics *st = (Tk1AtariStGraphics *)std::calloc(1, sizeof(Tk1AtariStGraphics));
    if (!st) return 0;
    // This trial open only decides whether the file is accepted. The decoder and QuerySize open
    // the held copy again when they need its tables.
    int opened = tk1_v1_atari_st_graphics_open(bytes, size, st);
    std::free(st);
    if (!opened) return 0;
    uint8_t *copy = copy_block(bytes, size);
    if (!copy) return 0;
    reset(loader);
    loader->tk1_atari_st_bytes = copy;
    loader->tk1_atari_st_size = (int64_t)size;
    loader->tk1_atari_st = 1;
    loader->item_count = TK1_ATARI_ST_GRAPHICS_ITEMS;
    loader->ready = 1;
    std::snprintf(loader->description, sizeof loader->description, "(TK1 Atari ST TKRQZ1, %ld bytes)", (long)size);
    return 1;
}

namespace {

// Shared body of the FromFile calls whose buffer version makes its own copy. The file's bytes are
// therefore freed here whether `init` succeeds or not, and on success the path takes the place of
// the description that `init` wrote.
template <typename InitFromBytes>
int init_from_file(M11AssetLoader *loader, const char *path, size_t limit, InitFromBytes init) {
    char own_path[M11_ASSET_DESCRIPTION_SIZE];
    if (!loader || !copy_path(own_path, path)) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read_whole(own_path, &bytes, &size)) return 0;
    // The limit is compared once the file has been read whole; a larger file never reaches `init`.
    int ok = size <= limit ? init(bytes, size) : 0;
    std::free(bytes);
    if (ok) set_description(loader, own_path);
    return ok;
}

}  // namespace

int M11_AssetLoader_InitTk1LegacyFromFile(M11AssetLoader *loader, const char *path, int big_endian) {
    return init_from_file(loader, path, SIZE_MAX, [&](const uint8_t *b, size_t n) {
        return M11_AssetLoader_InitTk1LegacyFromBuffer(loader, b, n, big_endian);
    });
}

int M11_AssetLoader_InitTk1AtariStFromFile(M11AssetLoader *loader, const char *path) {
    return init_from_file(loader, path, SIZE_MAX,
                          [&](const uint8_t *b, size_t n) { return M11_AssetLoader_InitTk1AtariStFromBuffer(loader, b, n); });
}

int M11_AssetLoader_InitTk1IigsFromFile(M11AssetLoader *loader, const char *path) {
    return init_from_file(loader, path, (size_t)M11_ASSET_IIGS_READ_LIMIT,
                          [&](const uint8_t *b, size_t n) { return M11_AssetLoader_InitTk1IigsFromBuffer(loader, b, n); });
}

int M11_AssetLoader_InitRqzAtariStFromFile(M11AssetLoader *loader, const char *path) {
    char own_path[M11_ASSET_DESCRIPTION_SIZE];
    if (!loader || !copy_path(own_path, path)) return 0;
    // Here the old source goes before the new file is opened, so a refused file leaves an empty
    // record instead of the previous one.
    reset(loader);
    rqz_atari_st_graphics_loader_init(&loader->rqz_atari_st_loader);
    RqzV1AtariStGraphicsLoader *st = &loader->rqz_atari_st_loader;
    // An open that succeeds is not enough: the file must have bytes and exactly the expected
    // number of items, because item_count is set to that constant below.
    if (!rqz_atari_st_graphics_loader_open(st, own_path) || !st->bytes || st->size == 0 ||
        st->item_count != TK1_ATARI_ST_GRAPHICS_ITEMS) {
        rqz_atari_st_graphics_loader_close(st);
        M11_AssetLoader_Shutdown(loader);
        return 0;
    }
    loader->rqz_atari_st = 1;
    loader->item_count = TK1_ATARI_ST_GRAPHICS_ITEMS;
    loader->ready = 1;
    set_description(loader, own_path);
    return 1;
}

namespace {

// Title B's Amiga and FM Towns sources hold their file as read; the
// file's receipt decides, and a refused file leaves the loader as it was.
// Takes ownership of `bytes` (freed on refusal).
int hold_rqz_source(M11AssetLoader *loader, bool fmtowns, uint8_t *bytes, size_t size, const char *description) {
    // A count of 0 doubles as the mark of refusal: it stays when the receipt fails, and a valid
    // file without items is turned away the same way.
    uint16_t count = 0;
    if (!fmtowns) {
        RqzV1AmigaGraphicsReceipt receipt{};
        if (rqz_v1_amiga_graphics_receipt(bytes, size, &receipt) == 0 && receipt.valid) count = receipt.item_count;
    } else {
        RqzV1FmtownsGraphicsReceipt receipt{};
        if (rqz_v1_fmtowns_graphics_receipt(bytes, size, &receipt) == 0 && receipt.valid) count = receipt.item_count;
    }
    if (count == 0) {
        std::free(bytes);
        return 0;
    }
    // Nothing in the record has changed up to here. From now on it is cleared, its description
    // included, so `description` must be the caller's own copy.
    reset(loader);
    if (fmtowns) {
        loader->rqz_fmtowns_bytes = bytes;
        loader->rqz_fmtowns_size = size;
        loader->rqz_fmtowns = 1;
    } else {
        loader->rqz_amiga_bytes = bytes;
        loader->rqz_amiga_size = size;
        loader->rqz_amiga = 1;
    }
    loader->item_count = count;
    loader->ready = 1;
    if (description && description[0]) set_description(loader, description);
    return 1;
}

int init_rqz_from_file(M11AssetLoader *loader, bool fmtowns, const char *path, bool member_reader) {
    char own_path[M11_ASSET_DESCRIPTION_SIZE];
    if (!loader || !copy_path(own_path, path)) return 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!read_whole(own_path, &bytes, &size, member_reader)) return 0;
    // hold_rqz_source keeps or frees the bytes, so they must not be freed here.
    return hold_rqz_source(loader, fmtowns, bytes, size, own_path);
}

}  // namespace

int M11_AssetLoader_InitRqzAmigaFromFile(M11AssetLoader *loader, const char *path) {
    return init_rqz_from_file(loader, false, path, true);
}

int M11_AssetLoader_InitRqzFmtownsFromFile(M11AssetLoader *loader, const char *path) {
    return init_rqz_from_file(loader, true, path, false);
}

int M11_AssetLoader_InitRqzFmtownsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size,
                                             const char *description) {
    if (!loader || !bytes || size == 0 || size > kRqzFmtownsBufferLimit) return 0;
    char own[M11_ASSET_DESCRIPTION_SIZE] = "";
    // Copied first: the description may be the record's own.
    if (description) std::snprintf(own, sizeof own, "%s", description);
    // The caller keeps its buffer; hold_rqz_source gets this copy and owns it from there on, on
    // refusal too.
    uint8_t *copy = copy_block(bytes, size);
    if (!copy) return 0;
    return hold_rqz_source(loader, true, copy, size, own);
}

void M11_AssetLoader_Shutdown(M11AssetLoader *loader) {
    if (!loader) return;
    std::free(loader->legacy_bytes);
    std::free(loader->fmtowns_bytes);
    std::free(loader->iigs_bytes);
    std::free(loader->tk1_atari_st_bytes);
    // Runs whatever the source was, so the close also meets a nested loader that was never opened
    // and is still all zero.
    rqz_atari_st_graphics_loader_close(&loader->rqz_atari_st_loader);
    std::free(loader->rqz_amiga_bytes);
    std::free(loader->rqz_fmtowns_bytes);
    std::free(loader->view_wall_cache);
    int32_t used = loader->picture_count;
    // The count is held to the array's size so that the loop cannot run past the slots.
    if (used > M11_ASSET_MAX_PICTURES) used = M11_ASSET_MAX_PICTURES;
    for (int32_t i = 0; i < used; ++i) {
        if (loader->pictures[i].valid) std::free(loader->pictures[i].pixels);
    }
    if (loader->index) {
        F0479_MEMORY_FreeGraphicsDatState_Compat(loader->index);
        std::free(loader->index);
    }
    if (loader->stream) {
        // Every reference the loader took is dropped; the last one closes.
        while (F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(loader->stream)) {
        }
        std::free(loader->stream);
    }
    // The stream reads from this copy, so it goes after the stream.
    std::free(loader->memory_copy);
    // Zeroing drops `ready`, the format flags and the refused bits, so a new source starts without
    // the refusals of the last one. It also leaves null pointers behind, so a second call has
    // nothing to free twice.
    std::memset(loader, 0, sizeof *loader);
}

// Brings home what a byte-for-byte copy of `owner` has loaded since it was made. The two records
// share pixel blocks, and a differing slot is taken as the copy's newer picture, so the owner must
// not store pictures of its own in between. Returns the number of pictures taken over.
int M11_AssetLoader_TakeFromCopy(M11AssetLoader *owner, M11AssetLoader *copy) {
    if (!owner || !copy || owner == copy) return 0;
    // With 3 pictures in the owner and 5 in the copy, slots 0 to 2 are compared in place and slots
    // 3 and 4 are appended.
    int32_t kept = owner->picture_count < M11_ASSET_MAX_PICTURES ? owner->picture_count : M11_ASSET_MAX_PICTURES;
    int32_t used = copy->picture_count < M11_ASSET_MAX_PICTURES ? copy->picture_count : M11_ASSET_MAX_PICTURES;
    if (kept < 0) kept = 0;
    int taken = 0;
    // A slot the copy replaced already freed the owner's pixels.
    for (int32_t i = 0; i < kept && i < used; ++i) {
        // The same pixel block means that the copy left this slot alone. A different one is taken
        // over without freeing the old block.
        if (copy->pictures[i].pixels == owner->pictures[i].pixels) continue;
        owner->pictures[i] = copy->pictures[i];
        ++taken;
    }
    for (int32_t i = kept; i < used; ++i) {
        const M11Picture &p = copy->pictures[i];
        if (!p.valid) continue;
        // A number the owner already has, or one without a free slot, is not taken. Its pixels are
        // freed here, because the copy's slots are overwritten below and nothing would point to
        // them any more.
        if (find_slot(owner, p.graphic) || owner->picture_count >= M11_ASSET_MAX_PICTURES) {
            std::free(p.pixels);
            continue;
        }
        owner->pictures[owner->picture_count++] = p;
        ++taken;
    }
    // Refusals are joined, so a number that either record gave up on is not tried again by the
    // owner.
    for (size_t i = 0; i < sizeof owner->refused; ++i) owner->refused[i] |= copy->refused[i];
    // Equal pointers mean one shared cache, which must not be freed. Otherwise the owner's cache
    // wins, and the copy's is taken over if the owner has none.
    if (copy->view_wall_cache != owner->view_wall_cache) {
        if (!owner->view_wall_cache)
            owner->view_wall_cache = copy->view_wall_cache;
        else
            std::free(copy->view_wall_cache);
    }
    // Afterwards both records hold the same pointers again, so the copy can go on loading and be
    // merged once more. Only one of the two may be shut down, or the shared blocks are freed
    // twice.
    std::memcpy(copy->pictures, owner->pictures, sizeof owner->pictures);
    copy->picture_count = owner->picture_count;
    std::memcpy(copy->refused, owner->refused, sizeof owner->refused);
    copy->view_wall_cache = owner->view_wall_cache;
    return taken;
}

int M11_AssetLoader_IsReady(const M11AssetLoader *loader) { return loader && loader->ready ? 1 : 0; }

int M11_AssetLoader_SetTk1Amiga36Language(M11AssetLoader *loader, const char *code) {
    // The language can be set while no picture is stored yet; after the first one the call returns
    // 0 and the old language stays.
    if (!loader || !loader->ready || !loader->tk1_amiga36 || loader->picture_count != 0) return 0;
    uint32_t language = M11_ASSET_LANGUAGE_ENGLISH;
    // The codes are matched in all capitals or all small letters. Null or another code selects
    // English and still returns 1.
    if (code && (std::strcmp(code, "FR") == 0 || std::strcmp(code, "fr") == 0)) {
        language = M11_ASSET_LANGUAGE_FRENCH;
    } else if (code && (std::strcmp(code, "DE") == 0 || std::strcmp(code, "de") == 0)) {
        language = M11_ASSET_LANGUAGE_GERMAN;
    }
    loader->tk1_amiga36_language = language;
    return 1;
}

int32_t M11_AssetLoader_ResolveTk1Amiga36GraphicIndex(int32_t graphic, uint32_t language) {
    if (language != M11_ASSET_LANGUAGE_FRENCH && language != M11_ASSET_LANGUAGE_GERMAN) return graphic;
    // Request 27 becomes 730 in French and 740 in German; a number that is not listed is the same
    // in each language. No translated number is itself listed as a request, so resolving twice
    // does no harm.
    for (const Remap &r : kAmiga36Remaps) {
        if (r.requested == graphic) return language == M11_ASSET_LANGUAGE_FRENCH ? r.french : r.german;
    }
    return graphic;
}

int32_t m11_resolve_tk1_amiga36_graphic_index(const M11AssetLoader *loader, int32_t graphic) {
    // For other sources, and for a null loader, the number passes through unchanged, so callers
    // need not test the format first.
    if (!loader || !loader->tk1_amiga36) return graphic;
    uint32_t language = loader->tk1_amiga36_language;
    int32_t resolved = M11_AssetLoader_ResolveTk1Amiga36GraphicIndex(graphic, language);
    if (resolved != graphic && tracing()) {
        std::fprintf(stderr,
                     "asset-language-remap game=tk1 platform=amiga-v36 requested=%u resolved=%u language=%s\n",
                     (unsigned)graphic, (unsigned)resolved, language == M11_ASSET_LANGUAGE_FRENCH ? "fr" : "de");
    }
    return resolved;
}

int M11_AssetLoader_QuerySize(M11AssetLoader *loader, int32_t graphic, uint16_t *out_width, uint16_t *out_height) {
    // Both outputs are cleared before any test, so a caller that ignores the result reads 0 x 0
    // and not old values. The stored pictures are not consulted: a picture that was merely
    // installed has no size here.
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (!loader || !loader->ready || !out_width || !out_height) return 0;
    graphic = m11_resolve_tk1_amiga36_graphic_index(loader, graphic);
    if (graphic < 0) return 0;
    uint16_t w = 0, h = 0;
    int ok = 0;
    if (loader->iigs) {
        ok = tk1_v1_iigs_graphics_query(loader->iigs_bytes, (size_t)loader->iigs_size, (uint32_t)graphic, &w, &h);
    } else if (loader->fmtowns) {
        Tk1FmtownsPicTables tables{};
        const uint8_t *item = nullptr;
        size_t item_size = 0;
        Tk1FmtownsGfxHeader header{};
        // Each step feeds the next, and the first failure stops the chain. The header then stays
        // zero, and the sizes read from it are not passed on because `ok` is 0.
        ok = graphic < loader->item_count &&
             tk1_v1_fmtowns_pic_library_open_pc34(loader->fmtowns_bytes, (size_t)loader->fmtowns_size, &tables) ==
                 TK1_FMTOWNS_PIC_OK &&
             tk1_v1_fmtowns_pic_library_asset_bytes_pc34(&tables, (uint32_t)graphic, &item, &item_size) ==
                 TK1_FMTOWNS_PIC_OK &&
             tk1_v1_fmtowns_pic_library_parse_gfx_header_pc34(item, item_size, &header) == TK1_FMTOWNS_PIC_OK;
        w = header.width;
        h = header.height;
    } else if (loader->legacy) {
        ok = tk1_v1_legacy_graphics_is_bitmap_index((uint32_t)graphic) &&
             tk1_v1_legacy_graphics_query(loader->legacy_bytes, (size_t)loader->legacy_size, loader->legacy_big_endian,
                                          (uint32_t)graphic, &w, &h);
    } else if (loader->tk1_atari_st) {
        Tk1AtariStGraphics *st = (Tk1AtariStGraphics *)std::calloc(1, sizeof(Tk1AtariStGraphics));
        if (st && graphic < TK1_ATARI_ST_GRAPHICS_ITEMS &&
            tk1_v1_atari_st_graphics_open(loader->tk1_atari_st_bytes, (size_t)loader->tk1_atari_st_size, st)) {
            // The item opens with width and height as big-endian 16-bit words, so it needs at
            // least 4 bytes: 00 E0 00 88 gives 224 x 136. It is expanded whole to get at them.
            size_t expanded = st->expanded_sizes[graphic];
            uint8_t *item = expanded >= 4 ? (uint8_t *)std::calloc(expanded, 1) : nullptr;
            if (item && tk1_v1_atari_st_graphics_read(st, graphic, item, expanded) == expanded) {
                w = gk_be16(item);
                h = gk_be16(item + 2);
                ok = 1;
            }
            std::free(item);
        }
        std::free(st);
    } else if (loader->rqz_atari_st || loader->rqz_amiga || loader->rqz_fmtowns) {
        const size_t scratch_size = loader->rqz_fmtowns ? kRqzFmtownsScratchSize : kScratchSize;
        // Title B's sizes come from a full decode whose pixels are thrown away, so each call costs
        // as much as a load. A number out of range leaves `scratch` null, which skips the branches
        // below and returns 0.
        uint8_t *scratch = graphic < loader->item_count ? (uint8_t *)std::calloc(scratch_size, 1) : nullptr;
        if (scratch && loader->rqz_atari_st) {
            size_t item_size = 0;
            uint8_t *item = read_rqz_atari_st_item(loader, graphic, &item_size);
            ok = item && tk1_v1_legacy_graphics_decode_item(item, item_size, 1, scratch, scratch_size, &w, &h);
            std::free(item);
        } else if (scratch && loader->rqz_amiga) {
            ok = rqz_v1_amiga_graphics_decode_item(loader->rqz_amiga_bytes, (size_t)loader->rqz_amiga_size, graphic,
                                                   scratch, scratch_size, &w, &h);
        } else if (scratch) {
            ok = rqz_fmtowns_decode(loader, graphic, scratch, scratch_size, &w, &h);
        }
        std::free(scratch);
    } else if (loader->index && graphic < loader->index->item_count) {
        // Taken from the index as it stands. An item that decode_pc refuses, such as one not
        // classed as a picture, can still report a size here.
        w = loader->index->dimensions[graphic].width;
        h = loader->index->dimensions[graphic].height;
        ok = 1;
    }
    if (!ok) return 0;
    *out_width = w;
    *out_height = h;
    return 1;
}

int M11_AssetLoader_InstallDecodedPixels(M11AssetLoader *loader, int32_t graphic, const uint8_t *pixels,
                                         int32_t width, int32_t height) {
    if (!loader || !loader->ready || !pixels || width <= 0 || height <= 0) return 0;
    // The number is stored as given, without the language step. On a French Amiga 3.6 source, Load
    // asked for 4 looks for 728, so a replacement must be installed under 728. An existing picture
    // of that number is replaced.
    return store_copy(loader, graphic, pixels, (uint32_t)width, (uint32_t)height) ? 1 : 0;
}

namespace {

const M11Picture *decode_from_source(M11AssetLoader *loader, int32_t graphic) {
    // The order matters for FM Towns, which sets `legacy` as well: tested the other way round, its
    // pictures would go to the legacy decoder. The PC layout has no flag of its own and is what
    // remains at the end.
    if (loader->iigs) return decode_iigs(loader, graphic);
    if (loader->fmtowns) return decode_fmtowns(loader, graphic);
    if (loader->legacy) return decode_legacy(loader, graphic);
    if (loader->tk1_atari_st) return decode_tk1_atari_st(loader, graphic);
    if (loader->rqz_atari_st) return decode_rqz_atari_st(loader, graphic);
    if (loader->rqz_amiga) return decode_rqz_amiga(loader, graphic);
    if (loader->rqz_fmtowns) return decode_rqz_fmtowns(loader, graphic);
    return decode_pc(loader, graphic, tracing());
}

// Numbers outside the range are refused by every source before any decode.
bool in_refusal_range(int32_t graphic) { return graphic >= 0 && graphic < M11_ASSET_REFUSAL_RANGE; }

}  // namespace

const M11Picture *M11_AssetLoader_Load(M11AssetLoader *loader, int32_t graphic) {
    if (!loader || !loader->ready) return nullptr;
    graphic = m11_resolve_tk1_amiga36_graphic_index(loader, graphic);
    // Stored pictures come before the refused bits, so a picture installed for a number that
    // failed earlier is still served. The result belongs to the loader and ends with Shutdown.
    if (const M11Picture *cached = find_slot(loader, graphic)) return cached;
    // One bit per number: 27 is bit 3 of byte 3, so the mask is 8. The mask is used only after
    // in_refusal_range has accepted the number, which keeps the index inside the array.
    const uint8_t bit = (uint8_t)(1u << (graphic & 7));
    if (in_refusal_range(graphic) && (loader->refused[graphic >> 3] & bit)) return nullptr;
    // A full cache keeps nothing new: a decode would only be thrown away.
    if (loader->picture_count >= M11_ASSET_MAX_PICTURES) return nullptr;
    const M11Picture *p = decode_from_source(loader, graphic);
    // A failed decode is remembered whatever its cause and is not tried again until the record is
    // reset, so asking on each frame stays cheap. Numbers outside the range are not recorded.
    if (!p && in_refusal_range(graphic)) loader->refused[graphic >> 3] |= bit;
    return p;
}
