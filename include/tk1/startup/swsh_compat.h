// Title A's swoosh logo (shared with title B): the maker's 16-colour logo
// that is revealed colour by colour while a short sound plays.
//
// PC: the logo picture lies somewhere inside the start program (after
// unpacking it when it is packed): 40 01 C8 00 (width 320, height 200,
// little-endian), then a byte-wise command stream. It is expanded to 4-bit
// pixels, two to a byte, left pixel in the high nibble, rows of the width
// raised to even. The palette program of 26 words and the 56-byte
// sound-chip program (pairs of register and value; 0xFF n waits n blanks;
// 0xFF 0 ends) are built in.
//
// Amiga: the swoosh program is known by its MD5 (five editions); its data
// hunk holds four 320x200 bitplanes, 27 palette events and an 8-bit sample.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t SWSH_PC34_DOSOUND_PROGRAM_SIZE = 56;

enum : uint32_t {
    SWSH_LOGO_WIDTH = 320,
    SWSH_LOGO_HEIGHT = 200,
    SWSH_LOGO_PIXELS = 64000,
    SWSH_LOGO_BITMAP_BYTES = 32000,   // 160 bytes a row
    SWSH_LOGO_MAX_INPUT = 65536,      // bytes of a logo stream ever read
    SWSH_STEP_COUNT = 29,
    SWSH_SOUND_SIZE = 9078,           // the sampled swoosh sound
    SWSH_AMIGA_PLANE_BYTES = 8000,
    SWSH_AMIGA_PALETTE_EVENTS = 27,
    SWSH_AMIGA_PROFILE_COUNT = 5,
    SWSH_AMIGA_MAX_PROGRAM = 8u << 20,
};

// Where the logo was found. `logo` points into the given bytes, or into
// `unpacked` (owned, free with SWSH_Compat_ReleaseLogoImagePayload) when the
// program had to be unpacked first; `logo_available` is the number of bytes
// from the logo to the end of the buffer it lies in.
struct SwshLogoPayload {
    const uint8_t *logo;
    size_t logo_available;
    uint8_t *unpacked;
    size_t unpacked_size;
};

// 1 with the payload filled when a logo passing the shape test was found in
// the bytes or, failing that, in their LZEXE 0.91 unpacked image; 0 with the
// payload cleared (and nothing left allocated) otherwise.
int SWSH_Compat_FindLogoImagePayloadEx(const uint8_t *program, size_t size, SwshLogoPayload *out);
// The logo's address only when it lies in the given bytes themselves.
const uint8_t *SWSH_Compat_FindLogoImagePayload(const uint8_t *program, size_t size);
void SWSH_Compat_ReleaseLogoImagePayload(SwshLogoPayload *payload);

// Expands a logo picture (header and commands, at most `available` bytes
// and never more than 65,536 read) into `bitmap` (capacity in bytes), which
// is cleared first. 1 when the picture was filled exactly; 0 for a bad
// header, a mode-2 command, a copy in the first row, a command that would
// overrun the picture or input that ends first.
int SWSH_Compat_ExpandLogoToBitmap(const uint8_t *logo, size_t available, uint8_t *bitmap, size_t capacity);
// 1 when the bytes hold a 320x200 logo whose lit pixels have the swoosh's
// shape (8,000-12,000 of them, top row 45-60, bottom 160-180, left column
// 15-35, right 250-280).
int SWSH_Compat_LogoPassesShapeTest(const uint8_t *logo, size_t available);

enum : uint32_t {
    SWSH_STEP_EXPAND_LOGO = 0,
    SWSH_STEP_START_SOUND = 1,
    SWSH_STEP_SET_COLOUR = 2,
    SWSH_STEP_WAIT = 3,
    SWSH_STEP_RUN_PROGRAM = 4,
};

struct SwshAnimationStep {
    uint32_t step;          // 1-29
    uint32_t kind;          // SWSH_STEP_*
    uint32_t colour_index;  // set colour: 0-15
    uint16_t colour_value;  // set colour: 0RGB, 3 bits a component
    uint32_t vblanks;       // wait: 1-8
    uint32_t source_line;   // the palette command's line; 0 for the other steps
    const char *provenance;
};

struct SwshTimingEvidence {
    uint32_t palette_commands;      // 26
    uint32_t colour_commands;       // 17
    uint32_t wait_commands;         // 9
    uint32_t wait_vblanks;          // 30
    uint32_t presented_frames;      // 17: one present per colour command
    uint32_t colour_batches;        // 10: runs of colour commands between waits
    uint32_t ms_per_vblank;         // 20
    const char *source_path;
    const char *routine;
    const char *description;
};

uint32_t SWSH_Compat_GetSourceAnimationStepCount(void);
// 1 for steps 1-29 with the record filled; 0 (record cleared) otherwise.
int SWSH_Compat_GetSourceAnimationStep(uint32_t step, SwshAnimationStep *out);
SwshTimingEvidence SWSH_Compat_GetSourceTimingEvidence(void);
const char *SWSH_Compat_GetSourceAnimationEvidence(void);

// blanks x 20 ms; 0xFFFFFFFF when that does not fit in 32 bits.
uint32_t SWSH_Compat_GetRuntimeDelayMsForVblankCount(uint32_t blanks);
uint32_t SWSH_Compat_GetRuntimeInitialLogoHoldMs(void);
uint32_t SWSH_Compat_GetRuntimeFinalHoldMs(void);

// A 3-bit component (0-7) as 8 bits.
uint8_t SWSH_Compat_SwooshComponentToRgb8_sourceUsed(uint32_t component);
// 0RGB word (3 bits a component at bits 8, 4 and 0) to three bytes; 0 for a
// missing output.
int SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(uint16_t word, uint8_t out_rgb[3]);

// The program; *size (when given) receives 56.
const uint8_t *SWSH_Compat_GetPc34DosoundProgram(size_t *size);
// FNV-1a 32 over the 56 bytes, then one more step with the byte count 56.
uint32_t SWSH_Compat_GetPc34DosoundProgramFingerprint(void);
// 1 only for exactly this program.
int SWSH_Compat_ValidatePc34DosoundProgram(const uint8_t *bytes, size_t size);

// Finds the sampled swoosh sound in an LZEXE 0.91 packed program: the
// 9,078-byte window (at even offsets of the unpacked image) of signed bytes
// with the largest variance among those whose mean is below 21 in
// magnitude, whose variance is at least 100 and whose longest zero run is
// at most 64 bytes. 1 with the bytes copied to `out` (at least 9,078 bytes)
// and their FNV-1a 32 (0 and 1 reported as 1); 0 otherwise.
int SWSH_Compat_ExtractSoundFromExe(const uint8_t *program, size_t size, uint8_t *out, size_t out_size,
                                    uint32_t *out_fingerprint);

// The Amiga swoosh program, pointing into the caller's bytes.
struct Tk1V1AmigaSwsh {
    const uint8_t *logo;     // 4 planes of 8,000 bytes
    const uint8_t *palette;  // 27 events of 4 bytes, big-endian
    const uint8_t *sound;    // 8-bit samples
    uint32_t sound_length;   // 9,078
    int32_t profile;         // 0-4
    char md5[33];
};

// The five editions' MD5s, in profile order (from the catalogue in force).
const char *tk1_v1_amiga_swsh_profile_md5(int32_t profile);
// 1 when the program's MD5 names a profile and its data hunk holds a valid
// logo, palette and sound; 0 with the record cleared otherwise.
int tk1_v1_amiga_swsh_parse(const uint8_t *program, size_t size, Tk1V1AmigaSwsh *out);
// 320x200 colour indexes 0-15 into `pixels` (at least 64,000 bytes).
int tk1_v1_amiga_swsh_decode_logo(const Tk1V1AmigaSwsh *swsh, uint8_t *pixels, size_t size);
// Event 0-26: colour index 0-15 (value 0x0RGB) or 0xFFFF (value: blanks).
int tk1_v1_amiga_swsh_palette_event(const Tk1V1AmigaSwsh *swsh, uint32_t event, uint16_t *index,
                                    uint16_t *value);
