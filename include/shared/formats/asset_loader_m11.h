// The asset loader: the one place a running title A or title B game gets a
// decoded picture by graphic number. One loader holds one graphics source
// (the edition's graphics file in whichever layout it has, or only pictures
// installed by the caller), decodes a picture on first request into one
// colour index per byte, and keeps it until shutdown in a cache of 1,024
// pictures that never evicts.
//
// Results are 1 success, 0 failure. Nothing is printed except the trace
// lines on standard error while GLIMMERAK_ASSET_TRACE is set:
//   "asset-language-remap game=tk1 platform=amiga-v36 requested=%u resolved=%u language=%s"
//   "asset-load %u w=%u h=%u comp=%u dec=%u", "asset-overrun %u first=+%lu last=+%lu",
//   "asset-done %u".
//
// A loader record must start zeroed (value-initialised or after
// M11_AssetLoader_Shutdown): initialising releases what the record holds,
// so a record of stack garbage is never valid input. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "shared/formats/tk1_graphics_dat.h"

enum : int32_t {
    M11_ASSET_MAX_PICTURES = 1024,
    M11_ASSET_DESCRIPTION_SIZE = 512,
    M11_ASSET_LANGUAGE_ENGLISH = 0,
    M11_ASSET_LANGUAGE_FRENCH = 1,
    M11_ASSET_LANGUAGE_GERMAN = 2,
    // The only Apple IIGS graphics file the catalogue knows has this size.
    M11_ASSET_IIGS_GRAPHICS_SIZE = 398713,
    M11_ASSET_IIGS_READ_LIMIT = 1048576,
    // Graphic numbers whose refusal is remembered: every source numbers its
    // items with 16 bits.
    M11_ASSET_REFUSAL_RANGE = 65536,
};

// One cached picture: width x height colour indexes, row after row without
// gaps. The loader owns it; a pointer stays valid until shutdown, and
// installing again under the same number replaces the pixels in place.
struct M11Picture {
    uint32_t valid;
    int32_t graphic;  // after the Amiga 3.6 language mapping
    uint16_t width;
    uint16_t height;
    uint8_t *pixels;
};

struct M11AssetLoader {
    uint32_t ready;
    char description[M11_ASSET_DESCRIPTION_SIZE];
    // PC layout (title A PC, Amiga 3.6, anything in the signed layout).
    Tk1GraphicsDatStream *stream;
    Tk1GraphicsDatIndex *index;
    uint8_t *memory_copy;  // the bytes the stream reads when given in memory
    uint16_t item_count;
    // Legacy 575-item layout (title A Amiga and FM Towns files).
    uint8_t *legacy_bytes;
    int64_t legacy_size;
    int32_t legacy_big_endian;
    int32_t legacy;
    // Title A FM Towns picture library.
    uint8_t *fmtowns_bytes;
    int64_t fmtowns_size;
    uint32_t fmtowns;
    // Title A Apple IIGS.
    uint8_t *iigs_bytes;
    int64_t iigs_size;
    uint32_t iigs;
    // Title A Amiga 3.6 (a PC-layout source whose pictures use the Amiga code).
    uint32_t tk1_amiga36;
    uint32_t tk1_amiga36_language;  // M11_ASSET_LANGUAGE_*
    // Title A Atari ST.
    uint8_t *tk1_atari_st_bytes;
    int64_t tk1_atari_st_size;
    uint32_t tk1_atari_st;
    // Title B Atari ST.
    RqzV1AtariStGraphicsLoader rqz_atari_st_loader;
    uint32_t rqz_atari_st;
    // Title B Amiga.
    uint8_t *rqz_amiga_bytes;
    uint64_t rqz_amiga_size;
    uint32_t rqz_amiga;
    // Title B FM Towns.
    uint8_t *rqz_fmtowns_bytes;
    uint64_t rqz_fmtowns_size;
    uint32_t rqz_fmtowns;
    M11Picture pictures[M11_ASSET_MAX_PICTURES];
    int32_t picture_count;  // slots used, filled in order, never emptied before shutdown
    // One bit per graphic number the source could not give as a picture.
    // The view asks for a missing picture again on every frame, and each
    // answer would be a fresh decode; the source's bytes never change while
    // the loader holds them, so the first answer stands.
    uint8_t refused[M11_ASSET_REFUSAL_RANGE / 8];
    // The game view's mirrored Atari ST/Amiga wall pictures (one malloc'd
    // block, laid out by the game view), kept with the pictures they were
    // made from and freed with them at shutdown.
    void *view_wall_cache;
};

// A path holding "::" is read whole and opened as a buffer; any other path
// is opened as a PC-layout graphics file read item by item.
int M11_AssetLoader_Init(M11AssetLoader *loader, const char *path);
// A PC-layout graphics file given in memory (copied). Sets the Amiga 3.6
// flag when the bytes are the known Amiga 3.6 file.
int M11_AssetLoader_InitFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size);
// No source: serves only installed pictures.
int M11_AssetLoader_InitDecodedOnly(M11AssetLoader *loader, const char *description);
int M11_AssetLoader_InitTk1LegacyFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size,
                                            int big_endian);
int M11_AssetLoader_InitTk1FmtownsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size);
int M11_AssetLoader_InitTk1IigsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size);
int M11_AssetLoader_InitTk1AtariStFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size);
int M11_AssetLoader_InitTk1LegacyFromFile(M11AssetLoader *loader, const char *path, int big_endian);
int M11_AssetLoader_InitTk1AtariStFromFile(M11AssetLoader *loader, const char *path);
int M11_AssetLoader_InitTk1IigsFromFile(M11AssetLoader *loader, const char *path);
int M11_AssetLoader_InitRqzAtariStFromFile(M11AssetLoader *loader, const char *path);
// Title B Amiga: a plain or "::" member path, kept as read.
int M11_AssetLoader_InitRqzAmigaFromFile(M11AssetLoader *loader, const char *path);
// Title B FM Towns: a plain path, or 1 to 420,000 bytes given in memory
// (copied); the description is kept when given and not empty.
int M11_AssetLoader_InitRqzFmtownsFromFile(M11AssetLoader *loader, const char *path);
int M11_AssetLoader_InitRqzFmtownsFromBuffer(M11AssetLoader *loader, const uint8_t *bytes, size_t size,
                                             const char *description);

// Frees everything and clears the record; null is ignored.
void M11_AssetLoader_Shutdown(M11AssetLoader *loader);
// `copy` is a byte copy of `owner` (nothing stored into `owner` since),
// used for a while in place of it: the copy shares the owner's blocks but
// owns none of them, so whatever it stored or replaced in that time is
// handed to the owner, which keeps it cached and frees it at its shutdown.
// The copy then shares the owner's pictures again and may be dropped or
// overwritten. Returns the number of pictures the owner took.
int M11_AssetLoader_TakeFromCopy(M11AssetLoader *owner, M11AssetLoader *copy);
int M11_AssetLoader_IsReady(const M11AssetLoader *loader);

// Only for a ready Amiga 3.6 source with nothing cached yet: "FR"/"fr"
// French, "DE"/"de" German, anything else English.
int M11_AssetLoader_SetTk1Amiga36Language(M11AssetLoader *loader, const char *code);
// The graphic number a request for `graphic` reads in the given language.
int32_t M11_AssetLoader_ResolveTk1Amiga36GraphicIndex(int32_t graphic, uint32_t language);
// The loader's form: unchanged unless the source is Amiga 3.6 in French or
// German; traces a replacement.
int32_t m11_resolve_tk1_amiga36_graphic_index(const M11AssetLoader *loader, int32_t graphic);

// Width and height without decoding into the cache.
int M11_AssetLoader_QuerySize(M11AssetLoader *loader, int32_t graphic, uint16_t *out_width, uint16_t *out_height);
// Stores a copy under the graphic number, replacing a cached picture of the
// same number. Width and height 1 to 65,535.
int M11_AssetLoader_InstallDecodedPixels(M11AssetLoader *loader, int32_t graphic, const uint8_t *pixels,
                                         int32_t width, int32_t height);
// The cached picture, decoded first when needed; null when there is none.
// A number the source refused once, or a new one once all 1,024 slots are
// used, is not decoded again; an installed picture is served all the same.
const M11Picture *M11_AssetLoader_Load(M11AssetLoader *loader, int32_t graphic);
