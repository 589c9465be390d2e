/*
 * Finds, decodes and times the swoosh intro. On the PC side a program is searched for the packed
 * logo, first as it stands and then after LZEXE unpacking, and the logo is expanded to two pixels
 * per byte; the sampled sound is picked from the unpacked image by its statistics. The animation
 * is a step list built around a fixed palette program. On the Amiga side the program's MD5 selects
 * a table of offsets, and the parsed record then feeds the logo and palette readers. Payloads and
 * parsed records can point into the caller's program, which must outlive them.
 */
#include "tk1/startup/swsh_compat.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "shared/formats/v1_lzexe.h"

namespace {

const uint8_t kPc34DosoundProgram[SWSH_PC34_DOSOUND_PROGRAM_SIZE] = {
    0x08, 0x10, 0x09, 0x10, 0x0C, 0x0D, 0x0D, 0x0D, 0x06, 0x1F, 0x07, 0x27, 0xFF, 0x02,
    0x06, 0x1C, 0xFF, 0x02, 0x06, 0x19, 0xFF, 0x02, 0x06, 0x16, 0xFF, 0x02, 0x06, 0x13,
    0xFF, 0x02, 0x06, 0x10, 0xFF, 0x02, 0x06, 0x0C, 0xFF, 0x02, 0x06, 0x08, 0xFF, 0x02,
    0x06, 0x04, 0xFF, 0x02, 0x06, 0x00, 0xFF, 0x02, 0x0C, 0x0A, 0x0D, 0x09, 0xFF, 0x00,
};

// The palette program as the start program holds it: a word below 8 waits
// word + 1 blanks, any other sets colour word >> 12 to word & 0x777.
const uint16_t kPaletteProgram[26] = {
    0x1777, 1, 0x2777, 1, 0x3777, 2, 0x4777, 2, 0x5777, 3, 0x6777, 3, 0x7777,
    3,      0x8777, 0x9777, 0xA555, 0xF777, 3, 0x8000, 0xB777, 0xC555, 0xD222, 3, 0xF770, 0xE770,
};
// Number reported for the first palette word; each later word adds one, so step 3 gives 282 and
// step 4 gives 283.
const uint32_t kFirstPaletteSourceLine = 282;

const uint8_t kComponentRamp[8] = {0, 36, 125, 146, 164, 190, 219, 255};

const char kAnimationEvidence[] =
    "swoosh: expand the logo, start the sound-chip program, run 26 palette words "
    "(17 colours in 10 batches, 9 waits of 30 blanks in all), then hand over to the start program";

// Hashes the bytes and then the low byte of the size, so the result differs from a plain FNV-1a
// over the same data.
uint32_t fingerprint_of(const uint8_t *bytes, size_t size) {
    uint32_t h = gk_fnv1a32(bytes, size);
    h = gk_fnv1a32_byte(h, (uint8_t)size);
    return h;
}

// ------------------------------------------------------------ logo stream

struct LogoHeader {
    uint32_t width;
    uint32_t height;
};

// Accepts smaller pictures as well as full-size ones. The lower bound of 1 matters because the
// canvas divides by the width.
bool read_logo_header(const uint8_t *logo, size_t available, LogoHeader *h) {
    if (!logo || available < 4) return false;
    h->width = gk_le16(logo);
    h->height = gk_le16(logo + 2);
    return h->width >= 1 && h->width <= SWSH_LOGO_WIDTH && h->height >= 1 && h->height <= SWSH_LOGO_HEIGHT;
}

// Pixels are placed by their index in width x height order, on rows whose
// stride is the width raised to even.
struct LogoCanvas {
    uint8_t *bitmap;
    uint32_t width;
    uint32_t stride_bytes;
    uint32_t total;
    uint32_t pos;

    // Even columns use the high half of a byte and odd columns the low half; the other half is
    // kept. In a picture 5 pixels wide, index 7 is row 1, column 2, the high half of byte 3 + 1 =
    // 4.
    void put(uint32_t p, uint8_t colour) {
        uint8_t *b = bitmap + (p / width) * stride_bytes + (p % width) / 2;
        if ((p % width) & 1) {
            *b = (uint8_t)((*b & 0xF0) | (colour & 15));
        } else {
            *b = (uint8_t)((*b & 0x0F) | ((colour & 15) << 4));
        }
    }
    uint8_t get(uint32_t p) const {
        const uint8_t b = bitmap[(p / width) * stride_bytes + (p % width) / 2];
        return ((p % width) & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4);
    }
};

// Decodes commands until width x height pixels are placed, and ignores input after that. Each
// command is checked against the pixels still to come before it writes, so a run cannot pass the
// end of the bitmap. On failure the bitmap may be partly filled.
int expand_logo(const uint8_t *logo, size_t available, uint8_t *bitmap, size_t capacity, LogoHeader *hdr) {
    if (!read_logo_header(logo, available, hdr) || !bitmap) return 0;
    const uint32_t stride_bytes = (hdr->width + 1) / 2;
    if (capacity < (size_t)stride_bytes * hdr->height) return 0;
    std::memset(bitmap, 0, (size_t)stride_bytes * hdr->height);
    if (available > SWSH_LOGO_MAX_INPUT) available = SWSH_LOGO_MAX_INPUT;
    LogoCanvas cv{bitmap, hdr->width, stride_bytes, hdr->width * hdr->height, 0};
    GkByteCursor in = gk_cursor(logo + 4, available - 4);
    while (cv.pos < cv.total) {
        const uint8_t c = gk_read_u8(&in);
        if (in.failed) return 0;
        const uint8_t colour = c & 15;
        // Short run: bits 4 to 6 hold the length minus one and the low four bits the colour, so
        // 0x35 places 4 pixels of colour 5.
        if (c < 0x80) {
            const uint32_t n = (uint32_t)(c >> 4) + 1;
            if (n > cv.total - cv.pos) return 0;
            for (uint32_t i = 0; i < n; ++i) cv.put(cv.pos++, colour);
            continue;
        }
        // Long form: bit 6 chooses a two-byte, high-byte-first count over a one-byte count, and
        // bits 4 and 5 choose the mode.
        const uint32_t n = (c & 0x40) ? gk_read_be16(&in) : gk_read_u8(&in);
        if (in.failed) return 0;
        const uint32_t mode = (c >> 4) & 3;
        const uint32_t left = cv.total - cv.pos;
        switch (mode) {
            // Long run of one colour, count plus one: 0x85 0x13 places 20 pixels of colour 5.
            case 0:
                if (n + 1 > left) return 0;
                for (uint32_t i = 0; i <= n; ++i) cv.put(cv.pos++, colour);
                break;
            case 1: {
                if (n + 1 > left) return 0;
                uint32_t nibbles = n + 1;
                // Literal pixels are stored two to a byte. When their number n + 1 is odd, the
                // command's own colour supplies the first one, so the rest fills whole bytes: n =
                // 4 places that colour and then 4 pixels from 2 bytes.
                if ((n & 1) == 0) {
                    cv.put(cv.pos++, colour);
                    nibbles = n;
                }
                const uint8_t *src = gk_cursor_take(&in, nibbles / 2);
                if (!src) return 0;
                for (uint32_t i = 0; i < nibbles; ++i) {
                    const uint8_t b = src[i / 2];
                    cv.put(cv.pos++, (i & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4));
                }
                break;
            }
            case 2:
                return 0;
            default:
                // Copies n + 1 pixels from the row above and adds one pixel of the command's
                // colour, hence n + 2. The first row has nothing above it and is refused.
                if (n + 2 > left || cv.pos < cv.width) return 0;
                // Has to go pixel by pixel: a copy longer than one row reads pixels that this same
                // loop has just placed.
                for (uint32_t i = 0; i <= n; ++i, ++cv.pos) cv.put(cv.pos, cv.get(cv.pos - cv.width));
                cv.put(cv.pos++, colour);
                break;
        }
    }
    return 1;
}

// Measures the number of nonzero pixels and their bounding box and compares both with fixed
// ranges. It assumes a full-size bitmap, so the caller has to check the dimensions first. An
// all-zero picture fails on the pixel count.
bool lit_area_has_swoosh_shape(const uint8_t *bitmap) {
    uint32_t lit = 0, top = SWSH_LOGO_HEIGHT, bottom = 0, left = SWSH_LOGO_WIDTH, right = 0;
    for (uint32_t y = 0; y < SWSH_LOGO_HEIGHT; ++y) {
        const uint8_t *row = bitmap + y * (SWSH_LOGO_WIDTH / 2);
        for (uint32_t x = 0; x < SWSH_LOGO_WIDTH; ++x) {
            const uint8_t px = (x & 1) ? (uint8_t)(row[x / 2] & 15) : (uint8_t)(row[x / 2] >> 4);
            if (!px) continue;
            ++lit;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
            if (x < left) left = x;
            if (x > right) right = x;
        }
    }
    return lit >= 8000 && lit <= 12000 && top >= 45 && top <= 60 && bottom >= 160 && bottom <= 180 &&
           left >= 15 && left <= 35 && right >= 250 && right <= 280;
}

// Demands the exact full size before expanding, because expand_logo also takes smaller pictures
// and would then fill only part of scratch. The scratch buffer needs SWSH_LOGO_BITMAP_BYTES.
bool shape_test(const uint8_t *logo, size_t available, uint8_t *scratch) {
    LogoHeader h{};
    if (available < 4 || gk_le16(logo) != SWSH_LOGO_WIDTH || gk_le16(logo + 2) != SWSH_LOGO_HEIGHT) return false;
    if (!expand_logo(logo, available, scratch, SWSH_LOGO_BITMAP_BYTES, &h)) return false;
    return lit_area_has_swoosh_shape(scratch);
}

// Tries every offset where the four header bytes occur and returns the first whose data expands
// and has the right shape. The bytes alone could turn up by chance in program code, so a match is
// never accepted without the full test.
const uint8_t *scan_for_logo(const uint8_t *bytes, size_t size, uint8_t *scratch) {
    static const uint8_t kHeader[4] = {0x40, 0x01, 0xC8, 0x00};
    if (!bytes || size < 4) return nullptr;
    for (size_t i = 0; i + 4 <= size; ++i) {
        // Comparing one byte first keeps the scan cheap; the costly expansion runs only on a
        // complete header match.
        if (bytes[i] != kHeader[0] || std::memcmp(bytes + i, kHeader, 4) != 0) continue;
        if (shape_test(bytes + i, size - i, scratch)) return bytes + i;
    }
    return nullptr;
}

// ------------------------------------------------------------ Amiga

struct AmigaProfile {
    // hunk_offset counts from the start of the file and points at the hunk's type word. The logo,
    // palette and sound offsets count from the hunk's data, 8 bytes further on.
    uint32_t hunk_offset;
    uint32_t hunk_length;
    uint32_t logo;
    uint32_t palette;
    uint32_t sound;
};
// The row number is the profile number and also selects the digest from the catalogue, so rows
// must keep their order, and those with equal offsets cannot be merged.
const AmigaProfile kAmigaProfiles[SWSH_AMIGA_PROFILE_COUNT] = {
    {4640, 73404, 308, 200, 32314},
    {5000, 73456, 360, 200, 32366},
    {5088, 73456, 360, 200, 32366},
    {5088, 73456, 360, 200, 32366},
    {5104, 73456, 360, 200, 32366},
};
const uint32_t kAmigaDataHunk = 0x3EA;
const uint16_t kAmigaWaitEvent = 0xFFFF;

// An event is two big-endian words: a colour index with a value of at most 12 bits, or the wait
// marker with a count of at most 60. A table lacking either kind is refused, since it could not
// animate anything.
bool amiga_events_valid(const uint8_t *palette) {
    bool colour = false, wait = false;
    for (uint32_t e = 0; e < SWSH_AMIGA_PALETTE_EVENTS; ++e) {
        const uint16_t index = gk_be16(palette + 4 * e);
        const uint16_t value = gk_be16(palette + 4 * e + 2);
        if (index == kAmigaWaitEvent) {
            if (value > 60) return false;
            wait = true;
        } else {
            if (index > 15 || value > 0x0FFF) return false;
            colour = true;
        }
    }
    return colour && wait;
}

}  // namespace

// ------------------------------------------------------------ logo

int SWSH_Compat_ExpandLogoToBitmap(const uint8_t *logo, size_t available, uint8_t *bitmap, size_t capacity) {
    LogoHeader h{};
    return expand_logo(logo, available, bitmap, capacity, &h);
}

// Allocates its own scratch bitmap and discards it, so only the verdict comes back.
int SWSH_Compat_LogoPassesShapeTest(const uint8_t *logo, size_t available) {
    if (!logo) return 0;
    std::vector<uint8_t> scratch(SWSH_LOGO_BITMAP_BYTES);
    return shape_test(logo, available, scratch.data()) ? 1 : 0;
}

// Prefers a logo found directly in the program, which out then merely points to. If it turns up
// only after unpacking, out owns the unpacked image and has to go through
// SWSH_Compat_ReleaseLogoImagePayload. Since out is overwritten at the start, a payload that still
// owns an image must be released before it is used again.
int SWSH_Compat_FindLogoImagePayloadEx(const uint8_t *program, size_t size, SwshLogoPayload *out) {
    if (!out) return 0;
    *out = SwshLogoPayload{};
    if (!program || size < 4) return 0;
    std::vector<uint8_t> scratch(SWSH_LOGO_BITMAP_BYTES);
    if (const uint8_t *logo = scan_for_logo(program, size, scratch.data())) {
        out->logo = logo;
        out->logo_available = size - (size_t)(logo - program);
        return 1;
    }
    uint8_t *image = nullptr;
    size_t image_size = 0;
    if (!V1_LZEXE_UnpackLoadModule091(program, size, &image, &image_size)) return 0;
    const uint8_t *logo = scan_for_logo(image, image_size, scratch.data());
    if (!logo) {
        std::free(image);
        return 0;
    }
    out->logo = logo;
    // Counts to the end of the image, not of the logo, whose packed length is known only by
    // decoding it.
    out->logo_available = image_size - (size_t)(logo - image);
    out->unpacked = image;
    out->unpacked_size = image_size;
    return 1;
}

const uint8_t *SWSH_Compat_FindLogoImagePayload(const uint8_t *program, size_t size) {
    SwshLogoPayload payload{};
    if (!SWSH_Compat_FindLogoImagePayloadEx(program, size, &payload)) return nullptr;
    // A logo inside the unpacked image would dangle once the payload is released, so null is
    // returned for it. Null therefore does not prove that the program has no logo; the Ex variant
    // tells the two cases apart.
    const uint8_t *logo = payload.unpacked ? nullptr : payload.logo;
    SWSH_Compat_ReleaseLogoImagePayload(&payload);
    return logo;
}

// Clearing the record after freeing makes a second release harmless.
void SWSH_Compat_ReleaseLogoImagePayload(SwshLogoPayload *payload) {
    if (!payload) return;
    std::free(payload->unpacked);
    *payload = SwshLogoPayload{};
}

// ------------------------------------------------------------ steps and timing

uint32_t SWSH_Compat_GetSourceAnimationStepCount(void) { return SWSH_STEP_COUNT; }

// Steps 1 and 2 are the logo and the sound, the 26 palette words take steps 3 to 28, and the
// hand-over comes last. SWSH_STEP_COUNT therefore has to be 29; a larger value would index past
// the end of kPaletteProgram.
int SWSH_Compat_GetSourceAnimationStep(uint32_t step, SwshAnimationStep *out) {
    if (!out) return 0;
    *out = SwshAnimationStep{};
    if (step < 1 || step > SWSH_STEP_COUNT) return 0;
    out->step = step;
    if (step == 1) {
        out->kind = SWSH_STEP_EXPAND_LOGO;
        out->provenance = "expand the logo picture to the screen";
    } else if (step == 2) {
        out->kind = SWSH_STEP_START_SOUND;
        out->provenance = "start the sound-chip program";
    } else if (step == SWSH_STEP_COUNT) {
        out->kind = SWSH_STEP_RUN_PROGRAM;
        out->provenance = "hand over to the start program";
    } else {
        const uint16_t word = kPaletteProgram[step - 3];
        out->source_line = kFirstPaletteSourceLine + (step - 3);
        if (word < 8) {
            out->kind = SWSH_STEP_WAIT;
            out->vblanks = (uint32_t)word + 1;
            out->provenance = "palette program: wait word + 1 blanks";
        } else {
            out->kind = SWSH_STEP_SET_COLOUR;
            // Word 0xA555 becomes colour 10 with value 0x555, while word 3 above is a wait of 4
            // blanks.
            out->colour_index = word >> 12;
            out->colour_value = (uint16_t)(word & 0x777);
            out->provenance = "palette program: set one colour";
        }
    }
    return 1;
}

// Derives the totals from the palette program itself, so they follow any change to it. The text in
// kAnimationEvidence repeats them by hand and has to be changed along with the program.
SwshTimingEvidence SWSH_Compat_GetSourceTimingEvidence(void) {
    SwshTimingEvidence t{};
    bool in_batch = false;
    for (uint16_t word : kPaletteProgram) {
        ++t.palette_commands;
        if (word < 8) {
            ++t.wait_commands;
            t.wait_vblanks += (uint32_t)word + 1;
            in_batch = false;
        } else {
            ++t.colour_commands;
            // Colour words with no wait between them form one batch: 0x8777, 0x9777, 0xA555 and
            // 0xF777 count as four commands but one batch.
            if (!in_batch) ++t.colour_batches;
            in_batch = true;
        }
    }
    t.presented_frames = t.colour_commands;
    t.ms_per_vblank = 20;
    t.source_path = "SWOOSH start program, palette program";
    t.routine = "T0901000_PlaySoundAndAnimatePalette";
    t.description = kAnimationEvidence;
    return t;
}

const char *SWSH_Compat_GetSourceAnimationEvidence(void) { return kAnimationEvidence; }

uint32_t SWSH_Compat_GetRuntimeDelayMsForVblankCount(uint32_t blanks) {
    // Multiplied in 64 bits and capped instead of wrapping: 214748364 blanks still fit, one more
    // gives the 32-bit maximum.
    const uint64_t ms = (uint64_t)blanks * 20u;
    return ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)ms;
}

uint32_t SWSH_Compat_GetRuntimeInitialLogoHoldMs(void) { return 400; }
uint32_t SWSH_Compat_GetRuntimeFinalHoldMs(void) { return 2400; }

uint8_t SWSH_Compat_SwooshComponentToRgb8_sourceUsed(uint32_t component) { return kComponentRamp[component & 7]; }

// Each component sits in its own four bits, of which the lowest three count. 0x770 gives full red,
// full green and no blue.
int SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(uint16_t word, uint8_t out_rgb[3]) {
    if (!out_rgb) return 0;
    out_rgb[0] = SWSH_Compat_SwooshComponentToRgb8_sourceUsed((word >> 8) & 7);
    out_rgb[1] = SWSH_Compat_SwooshComponentToRgb8_sourceUsed((word >> 4) & 7);
    out_rgb[2] = SWSH_Compat_SwooshComponentToRgb8_sourceUsed(word & 7);
    return 1;
}

// ------------------------------------------------------------ sound-chip program

const uint8_t *SWSH_Compat_GetPc34DosoundProgram(size_t *size) {
    if (size) *size = SWSH_PC34_DOSOUND_PROGRAM_SIZE;
    return kPc34DosoundProgram;
}

uint32_t SWSH_Compat_GetPc34DosoundProgramFingerprint(void) {
    return fingerprint_of(kPc34DosoundProgram, sizeof kPc34DosoundProgram);
}

// The fingerprint rejects most wrong data, but equal hashes do not prove equal bytes, so the final
// word belongs to the comparison.
int SWSH_Compat_ValidatePc34DosoundProgram(const uint8_t *bytes, size_t size) {
    if (!bytes || size != SWSH_PC34_DOSOUND_PROGRAM_SIZE) return 0;
    if (fingerprint_of(bytes, size) != SWSH_Compat_GetPc34DosoundProgramFingerprint()) return 0;
    return std::memcmp(bytes, kPc34DosoundProgram, size) == 0 ? 1 : 0;
}

// ------------------------------------------------------------ sampled sound

int SWSH_Compat_ExtractSoundFromExe(const uint8_t *program, size_t size, uint8_t *out, size_t out_size,
                                    uint32_t *out_fingerprint) {
    // Slides a window of SWSH_SOUND_SIZE bytes over the unpacked image, reads it as signed 8-bit
    // samples and keeps the qualifying window with the largest variance. Once the arguments pass,
    // out is cleared, so a later failure leaves silence there and a fingerprint of 0.
    if (out_fingerprint) *out_fingerprint = 0;
    if (!program || !out || out_size < SWSH_SOUND_SIZE) return 0;
    std::memset(out, 0, SWSH_SOUND_SIZE);
    uint8_t *image = nullptr;
    size_t n = 0;
    if (!V1_LZEXE_UnpackLoadModule091(program, size, &image, &n)) return 0;
    // The first window is summed without further bounds checks, so the image must hold at least
    // one.
    if (n < SWSH_SOUND_SIZE) {
        std::free(image);
        return 0;
    }
    const int64_t L = SWSH_SOUND_SIZE;
    const uint32_t kMaxZeroRun = 64;
    // long_zero[i]: a run of more than 64 zero bytes starts at i. A window
    // qualifies on zeros when it holds no such start that fits inside it;
    // prefix counts answer that in constant time.
    std::vector<uint32_t> long_zero_prefix(n + 1, 0);
    {
        size_t run = 0;
        std::vector<uint8_t> starts(n, 0);
        // Runs backwards so that run is the number of zeros from i onwards, which makes i the
        // start of the stretch being judged.
        for (size_t i = n; i-- > 0;) {
            run = image[i] == 0 ? run + 1 : 0;
            starts[i] = run > kMaxZeroRun ? 1 : 0;
        }
        for (size_t i = 0; i < n; ++i) long_zero_prefix[i + 1] = long_zero_prefix[i] + starts[i];
    }
    int64_t sum = 0, sumsq = 0;
    for (int64_t i = 0; i < L; ++i) {
        const int64_t v = (int8_t)image[i];
        sum += v;
        sumsq += v * v;
    }
    bool found = false;
    int64_t best_var = 0;
    size_t best_at = 0;
    for (size_t at = 0;; at += 2) {
        // Last position where 65 zeros still fit before the window ends. A run that begins inside
        // but passes the 65-byte mark only beyond the edge does not count against this window.
        const size_t last_start = at + (size_t)L - (kMaxZeroRun + 1);
        const bool zero_ok = long_zero_prefix[last_start + 1] - long_zero_prefix[at] == 0;
        // Integer division drops fractions from the mean and from the average square. The limits
        // below are compared with these rounded figures, so more exact arithmetic could select
        // another window.
        const int64_t mean = sum / L;
        const int64_t var = sumsq / L - mean * mean;
        // The limit on the sum keeps windows whose samples centre near zero, and the variance
        // floor drops nearly flat ones. On equal variance the earlier window stays.
        if (zero_ok && (sum < 0 ? -sum : sum) <= 190637 && var >= 100 && (!found || var > best_var)) {
            found = true;
            best_var = var;
            best_at = at;
        }
        // Must come before the update, which reads the two bytes behind the current window.
        if (at + 2 + (size_t)L > n) break;
        for (size_t k = 0; k < 2; ++k) {
            const int64_t gone = (int8_t)image[at + k];
            const int64_t come = (int8_t)image[at + (size_t)L + k];
            // Only the two bytes leaving and the two entering are counted, so a move costs the
            // same whatever the window length. Both sums have to be updated together or the
            // variance drifts.
            sum += come - gone;
            sumsq += come * come - gone * gone;
        }
    }
    if (found) {
        std::memcpy(out, image + best_at, SWSH_SOUND_SIZE);
        uint32_t h = gk_fnv1a32(out, SWSH_SOUND_SIZE);
        // Hashes 0 and 1 both become 1, so a found sound never reports 0, the value that stands
        // for no result.
        if (h < 2) h = 1;
        if (out_fingerprint) *out_fingerprint = h;
    }
    std::free(image);
    return found ? 1 : 0;
}

// ------------------------------------------------------------ Amiga swoosh

const char *tk1_v1_amiga_swsh_profile_md5(int32_t profile) {
    if (profile < 0 || profile >= (int32_t)SWSH_AMIGA_PROFILE_COUNT) return "";
    return M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA_SWOOSH + profile);
}

// Identifies the program by the MD5 of all its bytes and then checks the chosen offsets against
// the data before handing out pointers. The pointers lead into program and nothing is copied
// except the digest text, so out is usable only while that buffer lives.
int tk1_v1_amiga_swsh_parse(const uint8_t *program, size_t size, Tk1V1AmigaSwsh *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaSwsh{};
    if (!program || size < 1 || size > SWSH_AMIGA_MAX_PROGRAM) return 0;
    char md5[33] = {0};
    if (!asset_memory_md5_hex(program, size, md5)) return 0;
    int32_t profile = -1;
    for (int32_t p = 0; p < (int32_t)SWSH_AMIGA_PROFILE_COUNT && profile < 0; ++p) {
        const char *known = tk1_v1_amiga_swsh_profile_md5(p);
        // An empty digest is skipped, so a profile without one can never match.
        if (known[0] && std::strcmp(known, md5) == 0) profile = p;
    }
    if (profile < 0) return 0;
    const AmigaProfile &pr = kAmigaProfiles[profile];
    // The 8 extra bytes are the hunk's type and length words: profile 0 needs 4640 + 8 + 73404 =
    // 78052 bytes.
    if (size < (size_t)pr.hunk_offset + pr.hunk_length + 8) return 0;
    const uint8_t *hunk = program + pr.hunk_offset;
    // The hunk stores its length in 4-byte units, hence the division: 73404 bytes appear as 18351.
    if (gk_be32(hunk) != kAmigaDataHunk || gk_be32(hunk + 4) != pr.hunk_length / 4) return 0;
    const uint8_t *data = hunk + 8;
    if ((size_t)pr.sound + SWSH_SOUND_SIZE > pr.hunk_length ||
        (size_t)pr.logo + 4 * SWSH_AMIGA_PLANE_BYTES > pr.hunk_length ||
        (size_t)pr.palette + 4 * SWSH_AMIGA_PALETTE_EVENTS > pr.hunk_length)
        return 0;
    if (!amiga_events_valid(data + pr.palette)) return 0;
    out->logo = data + pr.logo;
    out->palette = data + pr.palette;
    out->sound = data + pr.sound;
    out->sound_length = SWSH_SOUND_SIZE;
    out->profile = profile;
    std::memcpy(out->md5, md5, sizeof md5);
    return 1;
}

// Turns four bit planes, stored one whole plane after another, into one byte per pixel. This
// differs from the PC logo, which stays packed two pixels to a byte.
int tk1_v1_amiga_swsh_decode_logo(const Tk1V1AmigaSwsh *swsh, uint8_t *pixels, size_t size) {
    if (!swsh || !swsh->logo || !pixels || size < SWSH_LOGO_PIXELS) return 0;
    for (uint32_t y = 0; y < SWSH_LOGO_HEIGHT; ++y) {
        for (uint32_t x = 0; x < SWSH_LOGO_WIDTH; ++x) {
            // A plane row is 40 bytes with the leftmost pixel in the top bit, so x = 10 is byte 1,
            // bit 5.
            const uint32_t at = y * 40 + x / 8;
            const uint32_t bit = 7 - (x % 8);
            uint8_t c = 0;
            // Plane k supplies bit k of the colour: a pixel set in planes 0 and 2 only has colour
            // 5.
            for (uint32_t k = 0; k < 4; ++k) c |= (uint8_t)(((swsh->logo[k * SWSH_AMIGA_PLANE_BYTES + at] >> bit) & 1) << k);
            pixels[y * SWSH_LOGO_WIDTH + x] = c;
        }
    }
    return 1;
}

// Events count from 0. Refused calls leave zeros, but index 0 with value 0 is also a possible
// event, so the return value has to be checked.
int tk1_v1_amiga_swsh_palette_event(const Tk1V1AmigaSwsh *swsh, uint32_t event, uint16_t *index,
                                    uint16_t *value) {
    if (index) *index = 0;
    if (value) *value = 0;
    if (!swsh || !swsh->palette || !index || !value || event >= SWSH_AMIGA_PALETTE_EVENTS) return 0;
    const uint16_t i = gk_be16(swsh->palette + 4 * event);
    // The wait marker is passed on in index unchanged, and the caller must test for it before
    // using index as a colour number.
    if (i > 15 && i != kAmigaWaitEvent) return 0;
    *index = i;
    *value = gk_be16(swsh->palette + 4 * event + 2);
    return 1;
}
