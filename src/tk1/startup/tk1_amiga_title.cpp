/*
 * Checks that an older Amiga graphics file and a swoosh file belong together, then describes the
 * title screen in a receipt: its picture's parts, colours and zoom. Two entry points differ in
 * that check, one looking the pair up in a table of editions and the other matching a complete
 * four-file set. Both then decode the title picture and meet in the builder that works from parts.
 * The zoom geometry is computed on request, step by step, from a finished receipt.
 */
#include "tk1/startup/tk1_amiga_title.h"

#include <cstring>

#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "deps/deps_md5.h"
#include "shared/formats/rqz_v1_graphics_files.h"
#include "tk1/startup/swsh_compat.h"

// Pixel values index this table. Each word holds red, green and blue in four bits apiece, which
// the conversions to eight bits here and in the entrance code rely on.
const uint16_t tk1_v1_amiga_startup_palette[16] = {0x000, 0x666, 0x888, 0x840, 0xCA8, 0xC00, 0x080, 0x0A0,
                                                   0x864, 0xF00, 0xA86, 0x642, 0x444, 0xAAA, 0x620, 0xFFF};

namespace {

constexpr int32_t k_width = 320;
constexpr int32_t k_height = 200;
constexpr size_t k_picture = (size_t)k_width * k_height;
constexpr uint32_t k_title_graphic = 1;

// The picture's parts as the title shows them: the presenter's strip, the
// logo the zoom grows, the lower words.
struct Band {
    // The bands cover rows 137 to 152, 0 to 79 and 80 to 136. They must stay within the picture's
    // 200 rows, since the counting does not check.
    int32_t first_row, rows;
};
constexpr Band k_bands[3] = {{137, 16}, {0, 80}, {80, 57}};

// One row per known edition: graphics receipt class and variant, then the
// catalogue's swoosh profile and Amiga graphics slot.
struct KnownPair {
    // Edition and variant are the search key and occur together only once in the table. The other
    // two numbers choose the expected digests, and the graphics slot is added to
    // M12_GVD_TK1_AMIGA.
    uint32_t edition, variant;
    int32_t swoosh_profile;
    int32_t graphics_slot;
};
constexpr KnownPair k_pairs[] = {
    {5, 1, 0, 5},  // demo
    {1, 1, 1, 0},  // 2.0 English
    {1, 2, 2, 1},  // 2.0 French
    {1, 3, 3, 2},  // 2.0 German
    {2, 1, 4, 3},  // 2.1 English
};

// A missing or empty digest matches nothing, so two unknown values do not count as a pair.
bool same_text(const char *a, const char *b) { return a && b && a[0] && std::strcmp(a, b) == 0; }

// Non-zero pixels of a band and the colour it uses most.
uint32_t band_pixels(const uint8_t *picture, const Band &band, uint8_t *dominant) {
    uint32_t counts[256] = {};
    uint32_t total = 0;
    for (int32_t r = band.first_row; r < band.first_row + band.rows; ++r) {
        for (int32_t x = 0; x < k_width; ++x) {
            const uint8_t c = picture[(size_t)r * k_width + (size_t)x];
            if (c) {
                ++counts[c];
                ++total;
            }
        }
    }
    // Colour 0 is never counted, so it remains the answer for an empty band. On a tie the lower
    // index wins, because only a larger count replaces the best: 40 pixels each of colours 3 and 9
    // give 3.
    uint8_t best = 0;
    for (int c = 1; c < 256; ++c) {
        if (counts[c] > counts[best]) best = (uint8_t)c;
    }
    *dominant = best;
    return total;
}

// Graphic 1 of an older Amiga graphics file, decoded; empty when it is not
// 320x200.
std::vector<uint8_t> title_picture(const uint8_t *graphics, size_t size) {
    std::vector<uint8_t> picture(k_picture, 0);
    uint16_t w = 0, h = 0;
    // The buffer holds exactly one full screen. Clearing it on failure is the signal both callers
    // test with empty().
    if (!tk1_v1_amiga_graphics_decode(graphics, size, k_title_graphic, picture.data(), picture.size(), &w, &h) ||
        w != k_width || h != k_height) {
        picture.clear();
    }
    return picture;
}

// The graphics receipt of an older file of the classes the title knows.
bool title_graphics(const uint8_t *graphics, size_t size, Tk1AmigaGraphicsReceipt *receipt) {
    // This call reports success with 0, the reverse of the functions in this file, so the
    // comparison must not be dropped.
    return tk1_v1_amiga_graphics_receipt(graphics, size, receipt) == 0 && receipt->valid &&
           (receipt->edition == 1 || receipt->edition == 2 || receipt->edition == 5);
}

// The size is compared first, so a file of the wrong length is turned away without being hashed.
bool file_is(const uint8_t *bytes, size_t size, size_t want_size, const char *want_md5) {
    if (!bytes || size != want_size || !want_md5 || !want_md5[0]) return false;
    char hex[33] = "";
    return asset_memory_md5_hex(bytes, size, hex) && std::strcmp(hex, want_md5) == 0;
}

}  // namespace

// The logo grows about a fixed centre. Step 0 is 48x12 at 136, 74 and step 17 is 320x80 at 0, 40;
// in both the middle lies at 160, 80. The last two numbers are the size of the source, which stays
// the same.
int tk1_v1_amiga_title_f0437_zoom_step(const Tk1V1AmigaTitleReceipt *receipt, uint32_t step,
                                       Tk1V1AmigaTitleZoomStep *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaTitleZoomStep{};
    if (!receipt || !receipt->valid || step >= TK1_AMIGA_TITLE_ZOOM_STEPS) return 0;
    const int32_t a = (int32_t)step;
    *out = Tk1V1AmigaTitleZoomStep{step, (272 - 16 * a) / 2, (148 - 4 * a) / 2, 48 + 16 * a, 12 + 4 * a, 320, 80};
    return 1;
}

// The row for the edition and variant decides alone: edition 1, variant 3 needs swoosh profile 3
// and graphics slot 2, and a mismatch there is not tried against other rows.
int tk1_v1_amiga_title_pair_known(uint32_t edition, uint32_t variant, const char *swoosh_md5,
                                  const char *graphics_md5) {
    for (const KnownPair &p : k_pairs) {
        if (p.edition != edition || p.variant != variant) continue;
        return same_text(swoosh_md5, tk1_v1_amiga_swsh_profile_md5(p.swoosh_profile)) &&
                       same_text(graphics_md5, M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA + p.graphics_slot))
                   ? 1
                   : 0;
    }
    return 0;
}

// Does not check that swoosh and graphics belong together; the callers do so first. The picture
// must hold 320 * 200 = 64000 bytes, as only width and height are given to vouch for it.
int tk1_v1_amiga_title_f0437_receipt_from_parts(const Tk1AmigaGraphicsReceipt *graphics, const char *swoosh_md5,
                                                const uint8_t *picture, int32_t width, int32_t height,
                                                Tk1V1AmigaTitleReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaTitleReceipt{};
    if (!graphics || !graphics->valid || !(graphics->edition == 1 || graphics->edition == 2 || graphics->edition == 5) ||
        !swoosh_md5 || std::strlen(swoosh_md5) != 32 || !picture || width != k_width || height != k_height) {
        return 0;
    }
    Tk1V1AmigaTitleReceipt r{};
    // The length was checked to be 32, so 33 bytes take the text with its terminator.
    std::memcpy(r.swoosh_md5, swoosh_md5, 33);
    deps_md5_hex(graphics->md5, r.graphics_md5);
    r.width = k_width;
    r.height = k_height;
    r.picture_fnv1a = rqz_v1_fnv1a32(picture, k_picture);
    // The order must match k_bands, since one index picks both the band and the counter it fills.
    uint32_t *counts[3] = {&r.strip_pixels, &r.logo_pixels, &r.words_pixels};
    for (int b = 0; b < 3; ++b) {
        uint8_t dominant = 0;
        *counts[b] = band_pixels(picture, k_bands[b], &dominant);
        // The mask keeps the index within the 16 colours: a dominant value of 18 would use entry
        // 2.
        const uint16_t word = tk1_v1_amiga_startup_palette[dominant & 15];
        r.title_colours[b][0] = (uint8_t)(((word >> 8) & 15) * 17);
        r.title_colours[b][1] = (uint8_t)(((word >> 4) & 15) * 17);
        r.title_colours[b][2] = (uint8_t)((word & 15) * 17);
    }
    // All three parts must show something, so a picture with one blank band is refused even if the
    // others are filled.
    if (!r.strip_pixels || !r.logo_pixels || !r.words_pixels) return 0;
    // The source row and the row counts repeat the numbers in k_bands; change them together, or
    // the pixel counts will describe other rows than the receipt names.
    r.strip_source_row = 137;
    r.strip_rows = 16;
    r.strip_dest_row = 90;
    r.logo_rows = 80;
    r.words_rows = 57;
    r.words_dest_row = 118;
    r.words_extra[0] = 0;
    r.words_extra[1] = 80;
    r.graphic = 1;
    r.zoom_blits = TK1_AMIGA_TITLE_ZOOM_STEPS;
    r.delay = 25;
    r.raster_line = 152;
    // The title opens on black, shows the presenter's strip, goes back to
    // black and then grows the logo and lays the words in the start-up
    // colours.
    for (int p = 1; p < 4; ++p) std::memcpy(r.palettes[p], tk1_v1_amiga_startup_palette, sizeof r.palettes[p]);
    r.provenance = "Amiga title: strip, 18 zoom blits of the logo, lower words; four palette fades";
    r.valid = 1;
    *out = r;
    return 1;
}

// Identifies both files and checks the pair before decoding, so an unknown combination costs no
// decoding. The swoosh parse also supplies the MD5 that the table lookup needs.
int tk1_v1_amiga_title_f0437_receipt(const uint8_t *graphics, size_t graphics_size, const uint8_t *swoosh,
                                     size_t swoosh_size, Tk1V1AmigaTitleReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaTitleReceipt{};
    Tk1V1AmigaSwsh swsh{};
    Tk1AmigaGraphicsReceipt receipt{};
    if (!tk1_v1_amiga_swsh_parse(swoosh, swoosh_size, &swsh) || !title_graphics(graphics, graphics_size, &receipt)) {
        return 0;
    }
    char graphics_md5[33];
    deps_md5_hex(receipt.md5, graphics_md5);
    if (!tk1_v1_amiga_title_pair_known(receipt.edition, receipt.variant, swsh.md5, graphics_md5)) return 0;
    const std::vector<uint8_t> picture = title_picture(graphics, graphics_size);
    if (picture.empty()) return 0;
    return tk1_v1_amiga_title_f0437_receipt_from_parts(&receipt, swsh.md5, picture.data(), k_width, k_height, out);
}

// Skips the edition table, because the set check has already fixed the graphics and swoosh by size
// and MD5. It must stay first, as it also catches null files before their members are read.
int tk1_v1_amiga_title_f0437_receipt_for_startup(const Tk1V1AmigaStartupFiles *files, Tk1V1AmigaTitleReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaTitleReceipt{};
    if (!tk1_v1_amiga_startup_media_is_a22g(files)) return 0;
    Tk1V1AmigaSwsh swsh{};
    Tk1AmigaGraphicsReceipt receipt{};
    if (!tk1_v1_amiga_swsh_parse(files->swoosh, files->swoosh_size, &swsh) ||
        !title_graphics(files->graphics, files->graphics_size, &receipt)) {
        return 0;
    }
    const std::vector<uint8_t> picture = title_picture(files->graphics, files->graphics_size);
    if (picture.empty()) return 0;
    return tk1_v1_amiga_title_f0437_receipt_from_parts(&receipt, swsh.md5, picture.data(), k_width, k_height, out);
}

// All four files must match in both size and MD5; one that is absent or different makes the whole
// set fail, and the test stops at the first that does.
int tk1_v1_amiga_startup_media_is_a22g(const Tk1V1AmigaStartupFiles *files) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!files || !d) return 0;
    // The set pairs the German graphics with the German 3.6 dungeon, and
    // its swoosh is the one whose MD5 the catalogue lists third.
    return file_is(files->graphics, files->graphics_size, TK1_AMIGA_A22G_GRAPHICS_SIZE,
                   M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA + 2)) &&
                   file_is(files->dungeon, files->dungeon_size, TK1_AMIGA_A22G_DUNGEON_SIZE,
                           d->tk1_amiga36_language_dungeon_md5[1]) &&
                   file_is(files->program, files->program_size, TK1_AMIGA_A22G_PROGRAM_SIZE,
                           d->tk1_amiga_german_tk_md5) &&
                   file_is(files->swoosh, files->swoosh_size, TK1_AMIGA_A22G_SWOOSH_SIZE, d->tk1_amiga_swoosh_md5[2])
               ? 1
               : 0;
}
