/*
 * Checks that decoded pictures, fonts and colour remaps match the hashes or tables expected of
 * them, and records the outcome as a receipt of numbers for one drawing step. A receipt function
 * clears the output first, then rehashes the material it needs; where several parts must agree,
 * their hashes are folded into one combined word. Zero stands for failure all the way up: a
 * missing or altered part hashes to 0, the fold then gives 0, and the receipt is left zeroed. On
 * success the hash fields are set and a list of values is appended, which a reader can tell apart
 * by position alone.
 */
#include "tk1/view/tk1_material_receipts.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk1/rules/tk1_thing_digest.h"

// Maps each of the 16 colours to itself except 3, 5 and 10, which become 0. A caller's remap is
// compared with this table byte for byte, so changing an entry changes which remaps are accepted.
const uint8_t kTk1V1F0662InvisibilityPaletteChangesPc34[16] = {0, 1, 2, 0,  4,  0,  6,  7,
                                                               8, 9, 0, 11, 12, 13, 14, 15};
// Maps each colour to itself except 6, which becomes 12, and 7, which becomes 1. The smoke
// receipts list these two pairs as the values 6, 12, 7, 1, so table and lists must change
// together.
const uint8_t kTk1V1F0663SmokePaletteChangesPc34[16] = {0, 1, 2,  3,  4,  5,  12, 1,
                                                        8, 9, 10, 11, 12, 13, 14, 15};

namespace {

// Returns 0 for null or empty input, which lets the code above use 0 as "no hash" without a
// separate flag. Data whose real hash came out as 0 would be refused too.
uint32_t fnv1a(const uint8_t *bytes, size_t length) {
    if (!bytes || length == 0) return 0;
    return gk_fnv1a32(bytes, length);
}

// How pixel_count is judged against Need::count. Area ignores that number and asks for exactly
// width times height, for pictures whose size is not known beforehand.
enum class Count { MoreThan, AtLeast, Exactly, Area };

// What a picture must look like to be accepted. In entry_hash a negative graphic matches any
// number, and a width of 0 skips both size checks, so height is then ignored. find() knows no such
// wildcards and compares all three fields exactly.
struct Need {
    int32_t graphic;
    int32_t width;
    int32_t height;
    Count rule;
    int32_t count;
};

// The hash of an entry that meets `need` and still holds what was decoded;
// 0 when it does not.
uint32_t entry_hash(const Tk1V1MaterialEntry *e, const Need &need) {
    // These tests come before the hash because it reads pixel_count bytes from pixels, one byte
    // per pixel; a negative count cast to size_t would become a huge length.
    if (!e || !e->valid || !e->pixels || e->pixel_count <= 0) return 0;
    if (need.graphic >= 0 && e->graphic != need.graphic) return 0;
    if (need.width > 0 && (e->width != need.width || e->height != need.height)) return 0;
    bool count_ok = false;
    switch (need.rule) {
        case Count::MoreThan: count_ok = e->pixel_count > need.count; break;
        case Count::AtLeast: count_ok = e->pixel_count >= need.count; break;
        case Count::Exactly: count_ok = e->pixel_count == need.count; break;
        case Count::Area:
            // The product is taken in 64 bits, since two large 32-bit sides could overflow. A 16
            // by 9 picture needs exactly 144 pixels.
            count_ok = e->width > 0 && e->height > 0 &&
                       (int64_t)e->pixel_count == (int64_t)e->width * e->height;
            break;
    }
    if (!count_ok) return 0;
    const uint32_t hash = fnv1a(e->pixels, (size_t)e->pixel_count);
    // A stored_hash of 0 can't pass, as the fresh hash must be nonzero as well as equal.
    return hash != 0 && hash == e->stored_hash ? hash : 0;
}

// Returns the first valid entry with the wanted graphic and size, or null; a count of 0 or less
// finds nothing. Pixels are not looked at here, so if that first entry later fails its hash, a
// good duplicate further on is not tried.
const Tk1V1MaterialEntry *find(const Tk1V1MaterialEntry *list, int32_t count, const Need &need) {
    if (!list) return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (list[i].valid && list[i].graphic == need.graphic && list[i].width == need.width &&
            list[i].height == need.height)
            return &list[i];
    return nullptr;
}

// A null from find() needs no check here, because entry_hash turns it into 0.
uint32_t listed_hash(const Tk1V1MaterialEntry *list, int32_t count, const Need &need) {
    return entry_hash(find(list, count, need), need);
}

// Accepts graphic 557 or 695 with exactly 768 bytes whose hash still equals the stored one;
// anything else gives 0.
uint32_t one_font_hash(const Tk1V1FontMaterial &f) {
    if (!f.valid || (f.graphic != 557 && f.graphic != 695) || !f.bitmap || f.byte_count != 768)
        return 0;
    const uint32_t hash = fnv1a(f.bitmap, 768);
    return hash != 0 && hash == f.stored_hash ? hash : 0;
}

// The last acceptable font of the list counts.
uint32_t font_hash(const Tk1V1FontMaterial *fonts, int32_t count, int32_t *graphic) {
    uint32_t found = 0;
    if (!fonts) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t h = one_font_hash(fonts[i]);
        // The hash and the graphic number are set together, so they describe the same font. With
        // no acceptable font, *graphic keeps the caller's value.
        if (h) {
            found = h;
            *graphic = fonts[i].graphic;
        }
    }
    return found;
}

// Chains the hashes from the FNV basis, so their order matters: swapping two pictures in a
// caller's list gives a different combined word. One zero makes the whole result 0, which is how a
// single bad part refuses a receipt.
uint32_t fold(std::initializer_list<uint32_t> hashes) {
    uint32_t combined = GK_FNV32_BASIS;
    for (uint32_t h : hashes) {
        if (h == 0) return 0;
        combined = gk_fnv1a32_word(combined, h);
    }
    return combined;
}

// The length is tested before memcmp, so a shorter buffer is not read past its end. The expected
// table is taken as a reference to an array of 16, so one of another size won't compile.
bool remap_is(const uint8_t *remap, size_t length, const uint8_t (&expected)[16]) {
    return remap && length == 16 && std::memcmp(remap, expected, 16) == 0 && fnv1a(remap, 16) != 0;
}

// Appends at value_count, so the receipt must have been cleared by start() for the list to begin
// at 0. Values beyond the maximum are dropped silently while the result is still 1, and since most
// lists end with a hash, that would be lost first. Values are 64 bits wide so that a 32-bit hash
// doesn't turn negative.
int fill(Tk1V1MaterialReceipt *out, std::initializer_list<int64_t> values) {
    out->ok = 1;
    out->valid = 1;
    for (int64_t v : values)
        if (out->value_count < TK1_MATERIAL_RECEIPT_MAX_VALUES) out->values[out->value_count++] = v;
    return 1;
}

// Must run before any other check, so that a call turned down for bad arguments leaves a zeroed
// receipt and not the previous one.
bool start(Tk1V1MaterialReceipt *out) {
    if (!out) return false;
    std::memset(out, 0, sizeof *out);
    return true;
}

// Needs a non-null receipt, which start() has established by the time it is used.
int refuse(Tk1V1MaterialReceipt *out) {
    std::memset(out, 0, sizeof *out);
    return 0;
}

// 144 times 73 is 10512, so "more than 10511" asks for at least the full area. The other MoreThan
// needs work the same way: 26 times 26 is 676, and 67 times 29 is 1943.
const Need kOpenScroll = {23, 144, 73, Count::MoreThan, 10511};
const Need kEmptyPanel = {20, 144, 73, Count::MoreThan, 10511};
const Need kIconFrame = {29, 26, 26, Count::MoreThan, 675};
// For the AtLeast needs the count is the area itself, here 16 times 9. A longer buffer passes too,
// but the hash then covers the surplus bytes as well.
const Need kEye = {18, 16, 9, Count::AtLeast, 144};
const Need kMouth = {19, 16, 9, Count::AtLeast, 144};
const Need kInventory = {17, 224, 136, Count::AtLeast, 30464};
const Need kSlotBox = {33, 18, 18, Count::AtLeast, 324};
const Need kPartyShield = {37, 67, 29, Count::MoreThan, 1942};
const Need kFireShield = {38, 67, 29, Count::MoreThan, 1942};
const Need kSpellShield = {39, 67, 29, Count::MoreThan, 1942};
// Exactly leaves no room for surplus pixels: 88 times 45 is 3960, and 76 times 14 below is 1064.
const Need kDamage = {14, 88, 45, Count::Exactly, 3960};
const Need kChampionIcons = {28, 76, 14, Count::Exactly, 1064};

// Accepts the same four graphics that the combined smoke receipt requires; 489 to 497 are refused.
bool is_smoke_graphic(int32_t g) { return g == 488 || (g >= 498 && g <= 500); }

}  // namespace

const uint8_t *tk1_v1_f0662_invisibility_palette_changes_pc34() {
    return kTk1V1F0662InvisibilityPaletteChangesPc34;
}

const uint8_t *tk1_v1_f0663_smoke_palette_changes_pc34() { return kTk1V1F0663SmokePaletteChangesPc34; }

// Combines the open scroll picture with a font from the list. The other list-based receipts follow
// this pattern and differ in the pictures they need and the values they write.
int tk1_v1_f0341_scroll_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                              const Tk1V1FontMaterial *fonts, int32_t font_count,
                                              Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    // Stays 0 if no font is acceptable, but then the fold is 0 as well, so a filled receipt holds
    // 557 or 695.
    int32_t font = 0;
    const uint32_t combined =
        fold({listed_hash(pictures, count, kOpenScroll), font_hash(fonts, font_count, &font)});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    return fill(out, {23, 144, 73, 8, 101, 0, 15, font, combined});
}

// Writes 48 values: the font, its hash and the number 4, then four groups of 11 that begin with 1,
// 2, 3 and 4, then the combined hash. A value added or removed inside a group shifts all that
// follow it.
int tk1_v1_f0342_object_description_material_receipt_pc34(const Tk1V1MaterialEntry *pictures,
                                                          int32_t count,
                                                          const Tk1V1FontMaterial *fonts,
                                                          int32_t font_count,
                                                          Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    int32_t font = 0;
    // Kept in a variable because the font hash is also written to the list on its own, not just
    // folded in.
    const uint32_t fh = font_hash(fonts, font_count, &font);
    const uint32_t combined = fold({listed_hash(pictures, count, kEmptyPanel),
                                    listed_hash(pictures, count, kIconFrame), fh});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    // The panel, the icon frame, the name and the description lines, as the
    // drawing steps record them.
    return fill(out, {font, fh, 4,  1,    20,   101, 0,    0,   144,  73,  4,  0,  -1, 1140,
                      2,    29, 504, 0,   0,    26,  26,   13,  -1,   12,  1141, 3, font, 506,
                      0,    0,  0,   0,   13,   -1,  -1,   1198, 4,   font, 556, 0,  0,  0,
                      0,    13, -1,  -1,  1200, combined});
}

// Uses the same panel picture as the object description, but without the icon frame, so this
// receipt can succeed where that one is refused.
int tk1_v1_f0351_stats_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                             const Tk1V1FontMaterial *fonts, int32_t font_count,
                                             Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    int32_t font = 0;
    const uint32_t combined =
        fold({listed_hash(pictures, count, kEmptyPanel), font_hash(fonts, font_count, &font)});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    return fill(out, {20, 144, 73, 8, 101, 557, 559, font, combined});
}

int tk1_v1_f0352_eye_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                           const Tk1V1FontMaterial *fonts, int32_t font_count,
                                           Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    int32_t font = 0;
    // The braced list is evaluated and folded from left to right: eye, mouth, then font. Both
    // pictures are needed; one alone gives no receipt.
    const uint32_t combined = fold({listed_hash(pictures, count, kEye),
                                    listed_hash(pictures, count, kMouth),
                                    font_hash(fonts, font_count, &font)});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    return fill(out, {18, 19, 16, 9, 8, 503, 83, 57, font, combined});
}

int tk1_v1_f0355_inventory_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                                 const Tk1V1FontMaterial *fonts,
                                                 int32_t font_count, Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    int32_t font = 0;
    const uint32_t combined = fold({listed_hash(pictures, count, kInventory),
                                    listed_hash(pictures, count, kSlotBox),
                                    font_hash(fonts, font_count, &font)});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    return fill(out, {17, 224, 136, 33, 18, 18, font, combined});
}

// All three shield pictures must be present and intact, since one zero among them empties the
// fold.
int tk1_v1_f0659_shield_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                              const Tk1V1FontMaterial *fonts, int32_t font_count,
                                              Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || !fonts) return 0;
    int32_t font = 0;
    const uint32_t combined = fold(
        {listed_hash(pictures, count, kPartyShield), listed_hash(pictures, count, kFireShield),
         listed_hash(pictures, count, kSpellShield), font_hash(fonts, font_count, &font)});
    if (!combined) return refuse(out);
    out->font_graphic = font;
    out->combined = combined;
    return fill(out, {37, 38, 39, 67, 29, 10, font, combined});
}

// Takes one picture and one font directly, so no search is made; entry_hash itself checks the
// graphic number and size. A nonzero flag is turned down before any hashing.
int tk1_v1_f0661_damage_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                              const Tk1V1FontMaterial *font, int32_t flag,
                                              Tk1V1MaterialReceipt *out) {
    if (!start(out) || !picture || !font || flag != 0) return 0;
    const uint32_t combined = fold({entry_hash(picture, kDamage), one_font_hash(*font)});
    if (!combined) return refuse(out);
    out->font_graphic = font->graphic;
    out->combined = combined;
    return fill(out, {14, 88, 45, 64, 37, 42, 37, font->graphic, 1, combined});
}

int tk1_v1_f0662_invisibility_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                                    const Tk1V1FontMaterial *font,
                                                    const uint8_t *remap, size_t length,
                                                    Tk1V1MaterialReceipt *out) {
    if (!start(out) || !picture || !font) return 0;
    // A plain return is enough here, as start() has already zeroed the receipt.
    if (!remap_is(remap, length, kTk1V1F0662InvisibilityPaletteChangesPc34)) return 0;
    const uint32_t remap_hash = fnv1a(remap, 16);
    // The remap hash is folded in last, so the combined word covers the colours as well as the
    // icons and the font.
    const uint32_t combined =
        fold({entry_hash(picture, kChampionIcons), one_font_hash(*font), remap_hash});
    if (!combined) return refuse(out);
    out->font_graphic = font->graphic;
    out->combined = combined;
    out->remap_hash = remap_hash;
    return fill(out, {28, 76, 14, font->graphic, 16, combined});
}

// Covers a single smoke picture. The caller names the graphic, and the entry must carry the same
// number.
int tk1_v1_f0663_smoke_surface_receipt_pc34(const Tk1V1MaterialEntry *picture, int32_t graphic,
                                            const uint8_t *remap, size_t length,
                                            Tk1V1MaterialReceipt *out) {
    if (!start(out) || !picture || !is_smoke_graphic(graphic)) return 0;
    if (!remap_is(remap, length, kTk1V1F0663SmokePaletteChangesPc34)) return 0;
    // Width 0 leaves the size open, so Area is what ties the pixel count to the entry's own width
    // and height.
    const uint32_t hash = entry_hash(picture, Need{graphic, 0, 0, Count::Area, 0});
    if (!hash) return refuse(out);
    out->picture_hash = hash;
    out->remap_hash = fnv1a(remap, 16);
    return fill(out, {graphic, 16, 6, 12, 7, 1, hash, out->remap_hash});
}

int tk1_v1_f0663_smoke_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                             const uint8_t *remap, size_t length,
                                             Tk1V1MaterialReceipt *out) {
    if (!start(out) || !pictures || count != 4) return 0;
    if (!remap_is(remap, length, kTk1V1F0663SmokePaletteChangesPc34)) return 0;
    // The entries may arrive in any order; hashing in this fixed order makes the combined word the
    // same for every arrangement.
    const int32_t order[4] = {488, 498, 499, 500};
    uint32_t hashes[4] = {};
    for (int k = 0; k < 4; ++k) {
        const Tk1V1MaterialEntry *found = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            // Matches on the graphic number alone, so an invalid entry with the same number still
            // counts as a duplicate.
            if (pictures[i].graphic != order[k]) continue;
            if (found) return refuse(out);  // each picture exactly once
            found = &pictures[i];
        }
        // If no entry matched, found is null and its hash is 0, which the fold below turns into a
        // refusal.
        hashes[k] = entry_hash(found, Need{order[k], 0, 0, Count::Area, 0});
    }
    const uint32_t combined =
        fold({hashes[0], hashes[1], hashes[2], hashes[3], fnv1a(remap, 16)});
    if (!combined) return refuse(out);
    out->combined = combined;
    out->remap_hash = fnv1a(remap, 16);
    return fill(out, {488, 498, 3, 16, 6, 12, 7, 1, combined});
}

// Accepts a picture of any size and records the target size beside it. The target only has to be
// positive; it does not enter a hash, and combined stays 0 here.
int tk1_v1_f0675_scaled_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                              int32_t target_width, int32_t target_height,
                                              const uint8_t *remap, size_t length,
                                              Tk1V1MaterialReceipt *out) {
    if (!start(out) || !picture || picture->graphic < 0 || target_width <= 0 || target_height <= 0)
        return 0;
    // No remap means a null pointer and a length of 0 together. If just one of them is set, a
    // remap counts as given and fails the check, for example null with length 16.
    const bool remap_given = remap || length;
    if (remap_given && !remap_is(remap, length, kTk1V1F0663SmokePaletteChangesPc34)) return 0;
    const uint32_t hash = entry_hash(picture, Need{picture->graphic, 0, 0, Count::Area, 0});
    if (!hash) return refuse(out);
    out->picture_hash = hash;
    out->remap_hash = remap_given ? fnv1a(remap, 16) : 0;
    return fill(out, {picture->graphic, picture->width, picture->height, target_width,
                      target_height, remap_given ? 16 : 0, hash, out->remap_hash});
}

// Accepts graphics 486 to 488, and a remap only with 488. Graphic 487 without a remap gives the
// values 487, 0, 0, its hash and 0; with one it is turned down.
int tk1_v1_f0682_transparent_material_receipt_pc34(const Tk1V1MaterialEntry *picture, int32_t flag,
                                                   const uint8_t *remap, size_t length,
                                                   Tk1V1MaterialReceipt *out) {
    if (!start(out) || !picture || flag != 0 || picture->graphic < 486 || picture->graphic > 488)
        return 0;
    const bool remap_given = remap || length;
    if (remap_given && (picture->graphic != 488 ||
                        !remap_is(remap, length, kTk1V1F0663SmokePaletteChangesPc34)))
        return 0;
    const uint32_t hash = entry_hash(picture, Need{picture->graphic, 0, 0, Count::Area, 0});
    if (!hash) return refuse(out);
    out->picture_hash = hash;
    out->remap_hash = remap_given ? fnv1a(remap, 16) : 0;
    return fill(out,
                {picture->graphic, 0, remap_given ? 16 : 0, hash, out->remap_hash});
}

// This and the functions below expose the same hash under one name per drawing step. A stored_hash
// computed through them over the same bytes is what entry_hash and one_font_hash compare with.
uint32_t tk1_v1_f0341_scroll_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0342_object_description_material_fnv1a_pc34(const uint8_t *b, size_t n) {
    return fnv1a(b, n);
}
uint32_t tk1_v1_f0351_stats_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0352_eye_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0355_inventory_material_fnv1a_pc34(const uint8_t *b, size_t n) {
    return fnv1a(b, n);
}
uint32_t tk1_v1_f0659_shield_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0661_damage_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0662_invisibility_material_fnv1a_pc34(const uint8_t *b, size_t n) {
    return fnv1a(b, n);
}
uint32_t tk1_v1_f0663_smoke_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0675_scaled_material_fnv1a_pc34(const uint8_t *b, size_t n) { return fnv1a(b, n); }
uint32_t tk1_v1_f0682_transparent_material_fnv1a_pc34(const uint8_t *b, size_t n) {
    return fnv1a(b, n);
}
