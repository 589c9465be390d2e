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
// first text marker starts (names and titles as plain text). The US ISO
// has no such names (0).
int veskar_v1_track02_catalog_startup_roster_names(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02StartupRoster *out);
