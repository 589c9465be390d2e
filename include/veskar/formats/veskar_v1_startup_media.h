// Title D's start-up pictures and roster as the disc holds them: 4-bit
// tiles of eight planes-interleaved rows, 16-colour palettes of 9-bit
// colour words, and the eight heroes' names, which the US discs keep as
// 5-bit letters packed three to a word. Results: 1 found or decoded; 0 not
// found or not a picture; -1 bad input; -2 a variant without this data.
// Outputs are cleared first.
#pragma once
#include <cstddef>
#include <cstdint>

struct VeskarV1Track02Palette16Entry {
    uint16_t word;
    uint8_t red, green, blue;
    uint8_t spare;
};

struct VeskarV1Track02Palette16 {
    VeskarV1Track02Palette16Entry entries[16];
    uint64_t nonzero_words;
    uint32_t hash;  // FNV-1a 32 over the whole 16-bit words
    int32_t valid;
};

// 32 bytes to 64 pixel bytes (row by row); the non-zero pixel count and the
// FNV-1a 32 of the pixels. 1 when a pixel is set, 0 for an empty tile.
int veskar_v1_track02_decode_4bpp_tile(const uint8_t *bytes, uint64_t length, uint8_t pixels[64],
                                       uint64_t *nonzero, uint32_t *hash);
// 16 little-endian colour words. 0 with a cleared palette when a word has
// a high byte above 1 or every word is zero.
int veskar_v1_track02_decode_4bpp_palette(const uint8_t *bytes, uint64_t length,
                                          VeskarV1Track02Palette16 *out);

// ------------------------------------------------------------ bitmap samples
// Tiles sampled around the three post-boundary spans, by route kind (1, 2,
// 4 or 8), and the atlas that lines each kind's tiles up in one strip.
struct VeskarV1Track02BitmapSample {
    int32_t kind;
    uint64_t offset, user_offset;
    uint64_t length;              // 32
    uint8_t width, height, bits;  // 8, 8, 4
    uint64_t nonzero;
    uint32_t hash;
    uint8_t pixels[64];
};

struct VeskarV1Track02BitmapSamples {
    int32_t variant;
    uint64_t count;  // at most 128
    uint64_t overflow;
    uint32_t kind_mask;
    VeskarV1Track02BitmapSample samples[128];
};

struct VeskarV1Track02AtlasRoute {
    int32_t kind;
    uint64_t tile_count;  // at most 32
    uint16_t width, height;
    uint64_t first_offset, last_offset, first_user_offset;
    uint64_t tile_offsets[32];
    uint64_t tile_user_offsets[32];
    uint64_t nonzero;
    uint32_t hash;
    uint8_t rows[8][256];
};

struct VeskarV1Track02BitmapAtlas {
    int32_t variant;
    uint64_t route_count;
    uint64_t rejected;
    uint32_t kind_mask;
    uint64_t wide_added;
    uint32_t wide_mask;
    uint64_t total_tiles;
    uint64_t total_nonzero;
    uint32_t hash;
    VeskarV1Track02AtlasRoute routes[4];
};

// 1 when a sample was stored; the bank signal's answer when it found no
// spans; -2 for the End file and unknown images.
int veskar_v1_track02_catalog_startup_bitmap_samples(const uint8_t *image, uint64_t length,
                                                     const char *md5_text,
                                                     VeskarV1Track02BitmapSamples *out);
// The same with the image's bank signal already found (`found` the answer
// veskar_v1_track02_find_bank_signal gave for these bytes and digest), so a
// caller that needs the signal too searches the image once.
struct VeskarV1Track02BankSignal;
int veskar_v1_track02_catalog_startup_bitmap_samples_from_signal(const uint8_t *image, uint64_t length,
                                                                 const char *md5_text, int found,
                                                                 const VeskarV1Track02BankSignal *signal,
                                                                 VeskarV1Track02BitmapSamples *out);
// The 32 bytes at an image offset as a sample, kept only when a pixel is
// set; past 128 samples only the overflow grows. 1 stored, 0 not.
int catalog_add_startup_bitmap_sample_from_offset(VeskarV1Track02BitmapSamples *samples,
                                                  const uint8_t *image, uint64_t length,
                                                  const char *md5_text, int32_t kind,
                                                  uint64_t offset);
// At most 16 tiles a route; the wide build then gives each route every
// other sample of its kind, up to 32. 1 with tiles and set pixels, else 0
// with a cleared atlas.
int veskar_v1_track02_build_startup_bitmap_atlas(const VeskarV1Track02BitmapSamples *samples,
                                                 VeskarV1Track02BitmapAtlas *out);
int veskar_v1_track02_build_startup_bitmap_atlas_wide(const VeskarV1Track02BitmapSamples *samples,
                                                      VeskarV1Track02BitmapAtlas *out);
// 0 for no sample or a full route.
int startup_atlas_append_tile(VeskarV1Track02AtlasRoute *route,
                              const VeskarV1Track02BitmapSample *sample);

// ------------------------------------------------------------ palette windows
struct VeskarV1Track02PaletteWindow {
    int32_t variant;
    uint64_t offset, user_offset;
    uint64_t length;  // 32
    uint32_t hash;    // FNV-1a 32 of the 32 bytes
    int32_t read, decoded;
    int32_t evidence[2];  // set only by the trace tools
    VeskarV1Track02Palette16 palette;
};

// 32 bytes at an image offset (through the sectors of a raw image) as a
// palette. 1 decoded; 0 with a cleared window when they are no palette; -1
// for fewer than 32 bytes there; -2 for the Japanese ISOs and unknown images.
int veskar_v1_track02_inspect_4bpp_palette_window(const uint8_t *image, uint64_t length,
                                                  const char *md5_text, uint64_t offset,
                                                  VeskarV1Track02PaletteWindow *out);
// 1 when the window decoded and both pieces of evidence are set.
int veskar_v1_track02_palette_window_evidence_can_promote(
    const VeskarV1Track02PaletteWindow *window);

struct VeskarV1Track02RgbaRoute {
    int32_t result;
    int32_t kind;
    uint16_t width, rows;
    uint32_t hash;  // over the colour words the pixels use
    uint8_t rgba[8][256 * 4];
};

// An atlas route's pixels through a palette.
int veskar_v1_track02_colorize_startup_bitmap_route(const VeskarV1Track02AtlasRoute *route,
                                                    const VeskarV1Track02Palette16 *palette,
                                                    VeskarV1Track02RgbaRoute *out);

// ------------------------------------------------------------ stage-2 palette
// The 32 colours (VCE indices 224-255) the disc's stage-2 program uploads,
// found by proving the program's own upload routine on the raw BINs.
struct VeskarV1Track02Stage2VcePalette {
    int32_t variant;
    uint16_t first_index, count;  // 224, 32
    uint64_t routine_offset, routine_user_offset;
    uint64_t data_offset, data_user_offset;
    uint64_t data_length;  // 64
    uint32_t data_hash;
    uint8_t data[64];
    VeskarV1Track02Palette16 palettes[2];
    int32_t decoded[2];
    int32_t result;
};

struct VeskarV1VcePaletteEntry {
    uint32_t colour;  // 0xAARRGGBB
    uint16_t word;
};

struct VeskarV1VcePaletteTable {
    uint32_t lead;
    VeskarV1VcePaletteEntry entries[256];
};

// 1 read; 0 when the routine or its data are not where the program puts
// them (the record cleared); -2 for images other than the raw BINs.
int veskar_v1_track02_read_stage2_vce_palette(const uint8_t *image, uint64_t length,
                                              const char *md5_text,
                                              VeskarV1Track02Stage2VcePalette *out);
// Colours 224-255 of the table from the read. The components scale by 36,
// so full intensity is 252 as the console's own colour table has it.
int veskar_v1_track02_load_stage2_vce_palette(const uint8_t *image, uint64_t length,
                                              const char *md5_text, VeskarV1VcePaletteTable *table,
                                              VeskarV1Track02Stage2VcePalette *out);

// ------------------------------------------------------------ font
struct VeskarV1Track02FontTiles {
    int32_t result;
    int32_t variant;
    uint64_t user_offset;
    uint64_t tile_count;  // 96
    uint64_t nonempty;
    uint32_t hash;
    uint8_t tiles[96][64];
};

// The start-up font's 96 tiles. The Japanese and US BINs read user data
// 2,501,120 and 2,503,168 through their sectors; the CloneCD image, which
// starts 225 sectors later, reads 2,042,368 the same way; the ISOs read
// 2,042,368 as it stands. 1 when a tile is not empty; 0 for an image too
// short; -2 for the End file and unknown images.
int veskar_v1_track02_extract_font_tiles(const uint8_t *image, uint64_t length,
                                         const char *md5_text, VeskarV1Track02FontTiles *out);

// ------------------------------------------------------------ format catalogue
enum : int32_t {
    VESKAR_GRAPHICS_FORMAT_PALETTE = 1,       // "huc6260-palette-4bpp"
    VESKAR_GRAPHICS_FORMAT_STRIDE_TABLE = 2,  // "le16-stride-table"
    VESKAR_GRAPHICS_FORMAT_CANDIDATES_MAX = 64,
};

struct VeskarV1Track02GraphicsFormatCandidate {
    int32_t kind;
    uint64_t jp_offset, us_offset;            // in the raw images
    uint64_t jp_user_offset, us_user_offset;  // in their user data
    uint64_t length;                          // 32 for a palette, 16 for a stride table
    uint32_t hash;                            // FNV-1a 32 of those bytes
    uint16_t first_word;
    uint16_t stride;       // 0 for a palette
    uint64_t entries;      // 16 or 8
    uint64_t colours;      // distinct non-zero words; 8 for a stride table
};

struct VeskarV1Track02GraphicsFormatCatalog {
    int32_t result;
    int32_t jp_variant, us_variant;
    uint64_t sectors_compared;
    uint64_t shared_sectors;  // equal and not all zero
    uint64_t palettes_found, stride_tables_found;
    uint64_t count;     // stored, at most 64
    uint64_t overflow;  // found beyond the 64
    int32_t reserved;
    int32_t decoder;        // 0: no decoder stands behind a candidate
    int32_t decode_blocked; // 1
    VeskarV1Track02GraphicsFormatCandidate candidates[VESKAR_GRAPHICS_FORMAT_CANDIDATES_MAX];
};

// "huc6260-palette-4bpp", "le16-stride-table", "unknown".
const char *veskar_v1_track02_graphics_format_name(int kind);
// The Japanese BIN's user-data sectors against the US BIN's (one sector
// later) or the CloneCD image's (224 sectors earlier): in every sector the
// two share, not all zero, the 16-word windows that read as a colour
// palette and the 8-word windows that rise by one multiple of 32. 1 with
// the catalogue; -2 for other images or lengths that are no whole sectors;
// -1 for missing input.
int veskar_v1_track02_catalog_graphics_format_candidates(const uint8_t *jp_image, uint64_t jp_length,
                                                         const char *jp_md5, const uint8_t *us_image,
                                                         uint64_t us_length, const char *us_md5,
                                                         VeskarV1Track02GraphicsFormatCatalog *out);
// 1 only for a catalogue of exactly one candidate that a decoder stands
// behind and nothing blocks; the catalogue above is never one.
int veskar_v1_track02_graphics_format_catalog_can_decode(const VeskarV1Track02GraphicsFormatCatalog *catalog);

// ------------------------------------------------------------ text markers
enum : int32_t {
    VESKAR_MARKER_US_PROMPT = 1,  // "GO AWAY AND RESURRECT VESKAR"
    VESKAR_MARKER_JP_ROSTER = 2,  // "VESKAR" with the six other names close behind
};

struct VeskarV1Track02TextMarker {
    int32_t kind;
    uint64_t offset;       // in the image
    uint64_t user_offset;  // in the user-data stream
    uint64_t length;
    uint64_t ordinal;  // markers met before it, those that did not fit included
};

struct VeskarV1Track02TextMarkers {
    int32_t variant;
    uint64_t count;  // at most 8
    uint64_t overflow;
    VeskarV1Track02TextMarker markers[8];
};

// "us-resurrect-veskar-prompt", "jp-champion-roster-cluster", "unknown".
const char *veskar_v1_track02_startup_text_marker_kind_name(int kind);
// The US raw images are searched for the prompt, the Japanese BIN and
// joined ISO for the name cluster. 1 when a marker was stored. In a raw
// image a marker must start in a sector's user data; one that does not is
// passed over and takes no ordinal.
int veskar_v1_track02_catalog_startup_text_markers(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02TextMarkers *out);
// The ordinal-th marker of a kind (from 0) copied out with a zero after it.
// 0 when there is none or its copy lands elsewhere in the user data; -1 for
// a marker that would not fit the destination with its zero.
int veskar_v1_track02_copy_startup_text_marker(const uint8_t *image, uint64_t length,
                                               const char *md5_text, int kind, uint64_t ordinal,
                                               char *dest, size_t capacity, uint64_t *copied,
                                               VeskarV1Track02TextMarker *entry);

// ------------------------------------------------------------ roster
struct VeskarV1Track02StartupRosterEntry {
    char name[16];
    char title[32];
    uint64_t name_offset, name_user_offset;
    uint64_t title_offset, title_user_offset;
    int32_t title_found;
};

struct VeskarV1Track02StartupRoster {
    int32_t variant;
    uint64_t count;
    uint64_t overflow;
    VeskarV1Track02StartupRosterEntry entries[8];
};

// The packed name's words (at most 16) and the mask of the last word's
// valid letters (0x7C00 one, 0x7FE0 two, 0xFFFF three); 0 words for a name
// with anything but the letters A-Z, or too long.
int veskar_v1_track02_pack_roster_name(const char *name, uint16_t words[16], uint16_t *last_mask);
// The eight heroes in roster order: the US BIN and CloneCD images from
// their packed names (1 only when all eight are found), the Japanese joined
// ISO from its roster lines, the Japanese BIN from the name cluster its
// first text marker starts (names and titles as plain text), and the US
// ISO from the packed names its user data carries where the BIN's sector
// 89 lies: a US ISO disc would otherwise offer no hero at all.
int veskar_v1_track02_catalog_startup_roster_names(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02StartupRoster *out);
