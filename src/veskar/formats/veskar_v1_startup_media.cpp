/*
 * Pulls startup text, names, tiles, a font and palettes out of a Track 02 image whose edition is
 * told by its MD5 text. The image readers clear their output, map the MD5 to a variant from 1 to
 * 5, and use offsets or searches suited to it. Variants 1 to 3 are raw images of 2,352-byte
 * sectors, so positions are translated to user data; 4 and 5 hold user data alone. Samples found
 * in an image feed the atlas builders, whose routes can be coloured with a decoded palette.
 * Results are 1 for success, 0 for nothing usable and negative for bad arguments or variants.
 */
#include "veskar/formats/veskar_v1_startup_media.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_words.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint32_t kFnvPrime = GK_FNV32_PRIME;
constexpr uint64_t kRawSector = 2352;

// Each 3-bit component scaled to 0-255: round(c x 255 / 7).
constexpr uint8_t kComponent[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// The packed-name search windows, in raw image offsets.
struct Window {
    uint64_t begin, end;
};
// All three windows are the same 1,024 bytes. In the US BIN, 739,016 is sector 314 (314 * 2,352 =
// 738,528) plus a 16-byte header plus 472, and 314 is 225 + 89; in the CloneCD image, 209,816 is
// sector 89 plus the same 488. The window lies inside one sector's user data, so the search does
// not cross a sector boundary.
constexpr Window kUsBinNames{739016, 740040};
constexpr Window kCloneCdNames{209816, 210840};
// The US ISO is the US BIN's user data after its 225 pregap sectors: the
// same window is user sector 89's bytes 472 to 1,496.
constexpr Window kUsIsoNames{89 * 2048 + 472, 89 * 2048 + 1496};

// A null or empty MD5 gives 0, which lies outside the accepted variants, so callers answer it with
// -2.
int variant_of(const char *md5) {
    return md5 && md5[0] ? veskar_v1_track02_variant_for_md5(md5) : 0;
}

}  // namespace

// Turns 32 bytes into 64 colour numbers from 0 to 15. Planes 0 and 1 alternate in the first 16
// bytes, planes 2 and 3 in the last 16, and the leftmost pixel is the top bit: a row with p0 =
// 0x80, p2 = 0x80 and the others 0 starts with 1 + 4 = 5. A blank tile returns 0 but still gets
// its pixels and hash, and the font reader relies on that.
int veskar_v1_track02_decode_4bpp_tile(const uint8_t *bytes, uint64_t length, uint8_t pixels[64],
                                       uint64_t *nonzero, uint32_t *hash) {
    if (pixels) std::memset(pixels, 0, 64);
    if (nonzero) *nonzero = 0;
    if (hash) *hash = 0;
    if (!bytes || length < 32 || !pixels || !nonzero || !hash) return -1;
    uint32_t h = kFnvBasis;
    uint64_t count = 0;
    for (int r = 0; r < 8; ++r) {
        const uint8_t p0 = bytes[2 * r], p1 = bytes[2 * r + 1], p2 = bytes[16 + 2 * r],
                      p3 = bytes[17 + 2 * r];
        for (int x = 0; x < 8; ++x) {
            const int bit = 7 - x;
            const uint8_t v = (uint8_t)(((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) |
                                        (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3));
            pixels[8 * r + x] = v;
            count += v != 0;
            h = gk_fnv1a32_word(h, v);
        }
    }
    *nonzero = count;
    *hash = h;
    return count ? 1 : 0;
}

// Decodes 16 little-endian words of nine bits: blue in bits 0 to 2, red in 3 to 5, green in 6 to
// 8. 0x01C7 gives blue 255, red 0 and green 255. A word above 0x01FF or sixteen zero words is
// refused with 0.
int veskar_v1_track02_decode_4bpp_palette(const uint8_t *bytes, uint64_t length,
                                          VeskarV1Track02Palette16 *out) {
    if (out) *out = VeskarV1Track02Palette16{};
    if (!bytes || length < 32 || !out) return -1;
    // Built in a local copy, so a window that fails at a later word leaves out empty instead of
    // half filled.
    VeskarV1Track02Palette16 p{};
    p.hash = kFnvBasis;
    for (int i = 0; i < 16; ++i) {
        const uint16_t word = gk_le16(bytes + 2 * i);
        if (word > 0x01FF) return 0;
        VeskarV1Track02Palette16Entry &e = p.entries[i];
        e.word = word;
        e.blue = kComponent[word & 7];
        e.red = kComponent[(word >> 3) & 7];
        e.green = kComponent[(word >> 6) & 7];
        p.nonzero_words += word != 0;
        p.hash = gk_fnv1a32_word(p.hash, word);
    }
    if (!p.nonzero_words) return 0;
    p.valid = 1;
    *out = p;
    return 1;
}

// Packs three letters to a word, five bits each, the first letter highest. ABCD becomes 0x0022 and
// 0x0F5A: D is 3 << 10, and the two places past the end hold 26. last_mask is then 0x7C00, so a
// comparison looks at D alone and ignores what the image has in those places. Returns the number
// of words, or 0 for an empty name, more than 48 letters or anything but A to Z.
int veskar_v1_track02_pack_roster_name(const char *name, uint16_t words[16], uint16_t *last_mask) {
    if (words) std::memset(words, 0, 16 * sizeof(uint16_t));
    if (last_mask) *last_mask = 0;
    if (!name || !words || !last_mask) return 0;
    const size_t n = std::strlen(name);
    if (n == 0 || n > 48) return 0;
    const int count = (int)((n + 2) / 3);
    for (int w = 0; w < count; ++w) {
        uint16_t word = 0;
        for (int k = 0; k < 3; ++k) {
            const size_t at = (size_t)(3 * w + k);
            uint16_t letter = 26;  // past the end of the name
            if (at < n) {
                if (name[at] < 'A' || name[at] > 'Z') return 0;
                letter = (uint16_t)(name[at] - 'A');
            }
            word = (uint16_t)(word | letter << (10 - 5 * k));
        }
        words[w] = word;
    }
    // The letters used in the last word, 1 to 3. A full word is compared on all 16 bits, so its
    // top bit must be clear in the image too.
    const size_t valid = n - 3 * (size_t)(count - 1);
    *last_mask = valid == 1 ? 0x7C00 : valid == 2 ? 0x7FE0 : 0xFFFF;
    return count;
}

namespace {

bool matches_at(const uint8_t *image, uint64_t at, const uint16_t *words, int count,
                uint16_t last_mask) {
    for (int w = 0; w < count; ++w) {
        const uint16_t have = gk_le16(image + at + 2 * (uint64_t)w);
        const uint16_t mask = w == count - 1 ? last_mask : 0xFFFF;
        if ((have & mask) != (words[w] & mask)) return false;
    }
    return true;
}

// Letters back from the image, `letters` of them; false for a code past Z.
bool decode_at(const uint8_t *image, uint64_t at, size_t letters, char *out, size_t capacity) {
    if (letters + 1 > capacity) return false;
    for (size_t k = 0; k < letters; ++k) {
        const uint16_t word = gk_le16(image + at + 2 * (k / 3));
        const unsigned code = (word >> (10 - 5 * (k % 3))) & 0x1F;
        if (code >= 26) return false;
        out[k] = (char)('A' + code);
    }
    out[letters] = '\0';
    return true;
}

// `raw` for a whole-sector image, whose user offsets are worked out; an
// ISO's offsets are its user offsets.
int packed_roster(const uint8_t *image, uint64_t length, const char *md5, Window window, bool raw,
                  VeskarV1Track02StartupRoster *out) {
    if (raw && length % kRawSector) return 0;
    // Clipping to the image keeps matches_at, which has no bounds test of its own, inside it. With
    // a short image the search below finds nothing and the result is 0.
    const uint64_t end = window.end < length ? window.end : length;
    uint64_t position = window.begin;
    for (int index = 0; index < 8; ++index) {
        const char *name = veskar_v1_track02_roster_name(index);
        uint16_t words[16];
        uint16_t mask = 0;
        const int count = veskar_v1_track02_pack_roster_name(name, words, &mask);
        if (!count) return 0;
        const uint64_t span = 2 * (uint64_t)count;
        uint64_t found = UINT64_MAX;
        // Steps by whole words, so a name is found only at an even distance from position.
        for (uint64_t at = position; at + span <= end; at += 2) {
            if (matches_at(image, at, words, count, mask)) {
                found = at;
                break;
            }
        }
        // Returning here leaves the names found so far in out; only a result of 1 means all eight.
        if (found == UINT64_MAX) return 0;
        uint64_t user = found;
        if (raw && veskar_v1_track02_raw_offset_to_user_offset(found, length, md5, &user) != 1) return 0;
        VeskarV1Track02StartupRosterEntry &e = out->entries[out->count];
        if (!decode_at(image, found, std::strlen(name), e.name, sizeof e.name) ||
            std::strcmp(e.name, name) != 0) {
            e = VeskarV1Track02StartupRosterEntry{};
            return 0;
        }
        e.name_offset = found;
        e.name_user_offset = user;
        ++out->count;
        // The next search starts behind this name, so the eight must appear in roster order.
        position = found + span;
    }
    return 1;
}

constexpr char kPrompt[] = "GO AWAY AND RESURRECT VESKAR";
constexpr uint64_t kClusterWindow = 768;
// The titles the Japanese cluster carries, cut where the disc cuts them.
constexpr const char *kTitles[8] = {
    "",          "GUARDIAN OF WISDO", "THE RESOLUTE",      "LORD OF FEALTY",
    "THE BRAVE", "KNIGHT OF STRENGT", "MASTER OF THE WIN", "THE SURVIVOR"};

// First occurrence of `needle` in [from, to), or UINT64_MAX.
uint64_t find(const uint8_t *image, uint64_t from, uint64_t to, const char *needle) {
    // gk_find_bytes gets `to` as its length, so the search is kept to the window. Its SIZE_MAX is
    // turned into UINT64_MAX, one value for callers to test whatever the width of size_t.
    if (from > to) return UINT64_MAX;
    const size_t at = gk_find_bytes(image, to, from, needle, std::strlen(needle));
    return at == SIZE_MAX ? UINT64_MAX : at;
}

// The cluster's length from `at` (the end of its farthest name), or 0 when
// a name is missing from the 768 bytes.
uint64_t cluster_length(const uint8_t *image, uint64_t length, uint64_t at) {
    if (length - at < kClusterWindow) return 0;
    uint64_t longest = 0;
    // Index 0 is left out because it is the lead name the cluster starts with. The order of the
    // others does not matter: the farthest end wins, so a five-letter name found 100 bytes in
    // gives at least 105.
    for (int k = 1; k < 6 + 1; ++k) {
        const char *name = veskar_v1_track02_roster_name(k);
        const uint64_t found = find(image, at, at + kClusterWindow, name);
        if (found == UINT64_MAX) return 0;
        const uint64_t end = found - at + std::strlen(name);
        if (end > longest) longest = end;
    }
    return longest;
}

bool is_4a(const char *md5) { return veskar_v1_track02_md5_is_variant_4a(md5) == 1; }

// Japanese BIN: the names and titles as text in the window the first
// marker starts.
int cluster_roster(const uint8_t *image, uint64_t length, const char *md5,
                   VeskarV1Track02StartupRoster *out) {
    VeskarV1Track02TextMarkers markers;
    if (veskar_v1_track02_catalog_startup_text_markers(image, length, md5, &markers) != 1) return 0;
    const uint64_t from = markers.markers[0].offset;
    const uint64_t to = length - from < kClusterWindow ? length : from + kClusterWindow;
    for (int index = 0; index < 8; ++index) {
        const char *name = veskar_v1_track02_roster_name(index);
        const uint64_t at = find(image, from, to, name);
        uint64_t user = 0;
        if (at == UINT64_MAX ||
            veskar_v1_track02_raw_offset_to_user_offset(at, length, md5, &user) != 1)
            return 0;
        VeskarV1Track02StartupRosterEntry e{};
        e.name_offset = at;
        e.name_user_offset = user;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        // Entry 0 has no title: it skips this search and keeps title_found at 0. For the others a
        // missing title fails the whole roster.
        if (kTitles[index][0]) {
            const uint64_t title = find(image, from, to, kTitles[index]);
            if (title == UINT64_MAX) return 0;
            uint64_t title_user = 0;
            veskar_v1_track02_raw_offset_to_user_offset(title, length, md5, &title_user);
            e.title_offset = title;
            e.title_user_offset = title_user;
            e.title_found = 1;
            std::snprintf(e.title, sizeof e.title, "%s", kTitles[index]);
        }
        out->entries[out->count++] = e;
    }
    return out->count ? 1 : 0;
}

}  // namespace

const char *veskar_v1_track02_startup_text_marker_kind_name(int kind) {
    switch (kind) {
    case VESKAR_MARKER_US_PROMPT: return "us-resurrect-veskar-prompt";
    case VESKAR_MARKER_JP_ROSTER: return "jp-champion-roster-cluster";
    default: return "unknown";
    }
}

// Scans the image for each occurrence of the US prompt or, in the Japanese variants, of roster
// name 0 with names 1 to 6 within 768 bytes of it. Returns 1 when a marker was stored, 0 when none
// was, -1 for bad arguments and -2 for a variant without a marker kind, such as 5.
int veskar_v1_track02_catalog_startup_text_markers(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02TextMarkers *out) {
    if (out) *out = VeskarV1Track02TextMarkers{};
    if (!out || !image || !length) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    int kind = 0;
    if (variant == 2 || variant == 3)
        kind = VESKAR_MARKER_US_PROMPT;
    else if (variant == 1 || (variant == 4 && is_4a(md5_text)))
        kind = VESKAR_MARKER_JP_ROSTER;
    else
        return -2;
    const bool raw = variant != 4;
    const char *lead = kind == VESKAR_MARKER_US_PROMPT ? kPrompt : veskar_v1_track02_roster_name(0);
    uint64_t at = 0;
    for (;;) {
        at = find(image, at, length, lead);
        if (at == UINT64_MAX) break;
        const uint64_t size = kind == VESKAR_MARKER_US_PROMPT ? std::strlen(kPrompt)
                                                              : cluster_length(image, length, at);
        uint64_t user = at;
        // A size of 0 means the surrounding names were missing; such a hit is passed over without
        // being counted.
        const bool placed = size && (!raw || veskar_v1_track02_raw_offset_to_user_offset(
                                                 at, length, md5_text, &user) == 1);
        if (placed) {
            const uint64_t ordinal = out->count + out->overflow;
            if (out->count < 8)
                out->markers[out->count++] =
                    VeskarV1Track02TextMarker{kind, at, user, size, ordinal};
            else
                ++out->overflow;
        }
        // Moves on by one byte, not by the marker's size, so a lead inside the marker just handled
        // is still seen and the loop always advances.
        ++at;
    }
    return out->count ? 1 : 0;
}

// Runs the catalogue again, then copies the marker with the given ordinal among those of the
// wanted kind as a terminated string. Only the eight stored markers can be reached. copied and
// entry are set on success alone; a catalogue result other than 1 is passed through.
int veskar_v1_track02_copy_startup_text_marker(const uint8_t *image, uint64_t length,
                                               const char *md5_text, int kind, uint64_t ordinal,
                                               char *dest, size_t capacity, uint64_t *copied,
                                               VeskarV1Track02TextMarker *entry) {
    if (dest && capacity) dest[0] = '\0';
    if (copied) *copied = 0;
    if (entry) *entry = VeskarV1Track02TextMarker{};
    if (!image || !length || !dest || !capacity || !copied || !entry || kind == 0) return -1;
    VeskarV1Track02TextMarkers markers;
    const int found =
        veskar_v1_track02_catalog_startup_text_markers(image, length, md5_text, &markers);
    if (found != 1) return found;
    uint64_t seen = 0;
    for (uint64_t m = 0; m < markers.count; ++m) {
        const VeskarV1Track02TextMarker &mk = markers.markers[m];
        // The short circuit makes seen count markers of this kind only: for ordinal 1 the first
        // match compares 0 and is skipped, the second compares 1 and is used.
        if (mk.kind != kind || seen++ != ordinal) continue;
        if (mk.length >= capacity) return -1;
        uint64_t user = mk.offset;
        if (markers.variant == 4) {
            if (mk.offset > length || length - mk.offset < mk.length) return -1;
            std::memcpy(dest, image + mk.offset, (size_t)mk.length);
        } else {
            const int c = veskar_v1_track02_copy_raw_user_data_range(
                image, length, md5_text, mk.offset, mk.length, reinterpret_cast<uint8_t *>(dest),
                capacity - 1, &user);
            if (c != 1) {
                dest[0] = '\0';
                return c;
            }
        }
        // The copy reports the user offset it read from; if that differs from the catalogue's, the
        // text is dropped.
        if (user != mk.user_offset) {
            dest[0] = '\0';
            return 0;
        }
        dest[mk.length] = '\0';
        *copied = mk.length;
        *entry = mk;
        return 1;
    }
    return 0;
}

// Chooses the reader by variant: packed five-bit names for 2, 3 and 5, plain text near the first
// marker for 1, and the separate roster reader for 4. The outcome is the chosen reader's own
// result.
int veskar_v1_track02_catalog_startup_roster_names(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02StartupRoster *out) {
    if (out) *out = VeskarV1Track02StartupRoster{};
    if (!image || !length || !out) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    switch (variant) {
    case 2: return packed_roster(image, length, md5_text, kUsBinNames, true, out);
    case 3: return packed_roster(image, length, md5_text, kCloneCdNames, true, out);
    case 4: {
        if (!veskar_v1_track02_md5_is_variant_4a(md5_text)) return -2;
        VeskarV1JpRosterEntry jp[VESKAR_ROSTER_HEROES];
        const int read = veskar_v1_track02_jp_roster_read(image, length, md5_text, jp);
        if (read != 1) return read;
        // On this path the user offsets and title_found stay 0; only the texts and their image
        // offsets are filled.
        for (int k = 0; k < VESKAR_ROSTER_HEROES; ++k) {
            VeskarV1Track02StartupRosterEntry &e = out->entries[k];
            std::snprintf(e.name, sizeof e.name, "%s", jp[k].name);
            std::snprintf(e.title, sizeof e.title, "%s", jp[k].title);
            e.name_offset = jp[k].start;
            e.title_offset = jp[k].after_name;
        }
        out->count = VESKAR_ROSTER_HEROES;
        return 1;
    }
    case 1: return cluster_roster(image, length, md5_text, out);
    // The US ISO carries the BIN's packed names in its user data: without
    // them its Soul Room would offer no hero at all.
    case 5: return packed_roster(image, length, md5_text, kUsIsoNames, false, out);
    default: return -2;
    }
}

// ------------------------------------------------------------ bitmap samples
int catalog_add_startup_bitmap_sample_from_offset(VeskarV1Track02BitmapSamples *samples,
                                                  const uint8_t *image, uint64_t length,
                                                  const char *md5_text, int32_t kind,
                                                  uint64_t offset) {
    // Stores one tile if it can be copied and has a set pixel. The order matters: blank or
    // unreadable tiles are turned away before the capacity test, so overflow counts only tiles
    // that would have been kept.
    if (!samples || !image) return 0;
    uint8_t bytes[32];
    uint64_t user = 0;
    if (track02_copy_startup_bitmap_bytes(image, length, md5_text, offset, 32, bytes, sizeof bytes,
                                          &user) != 1)
        return 0;
    VeskarV1Track02BitmapSample sample{};
    if (veskar_v1_track02_decode_4bpp_tile(bytes, 32, sample.pixels, &sample.nonzero,
                                           &sample.hash) != 1)
        return 0;
    if (samples->count >= 128) {
        ++samples->overflow;
        return 0;
    }
    sample.kind = kind;
    sample.offset = offset;
    sample.user_offset = user;
    sample.length = 32;
    sample.width = sample.height = 8;
    sample.bits = 4;
    samples->samples[samples->count++] = sample;
    // The catalogue below uses kinds 1, 2, 4 and 8, one bit each, so the mask can tell them apart.
    samples->kind_mask |= (uint32_t)kind;
    return 1;
}

namespace {

struct SampleAt {
    int32_t kind;
    int anchor;
    uint64_t delta;
};

bool has_kind(const VeskarV1Track02BitmapSamples &s, int32_t kind) {
    for (uint64_t k = 0; k < s.count; ++k)
        if (s.samples[k].kind == kind) return true;
    return false;
}

}  // namespace

int veskar_v1_track02_catalog_startup_bitmap_samples(const uint8_t *image, uint64_t length,
                                                     const char *md5_text,
                                                     VeskarV1Track02BitmapSamples *out) {
    if (out) *out = VeskarV1Track02BitmapSamples{};
    if (!out || !image || !length || !md5_text) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    if (variant < 1 || variant > 5 || (variant == 4 && !is_4a(md5_text))) return -2;
    VeskarV1Track02BankSignal signal{};
    const int found = veskar_v1_track02_find_bank_signal(image, length, md5_text, &signal);
    return veskar_v1_track02_catalog_startup_bitmap_samples_from_signal(image, length, md5_text, found, &signal,
                                                                        out);
}

// Samples 8x8 tiles at fixed distances from up to three anchors in the signal. Table A is used for
// every accepted variant; raw images with at least one anchor, and variants 4 and 5 with all
// three, add tables B and C; variant 5 with one anchor uses D and E instead. At most 68 samples
// are tried, so the 128 places in the list suffice.
int veskar_v1_track02_catalog_startup_bitmap_samples_from_signal(const uint8_t *image, uint64_t length,
                                                                 const char *md5_text, int found,
                                                                 const VeskarV1Track02BankSignal *signal_in,
                                                                 VeskarV1Track02BitmapSamples *out) {
    if (out) *out = VeskarV1Track02BitmapSamples{};
    if (!out || !image || !length || !md5_text || !signal_in) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    if (variant < 1 || variant > 5 || (variant == 4 && !is_4a(md5_text))) return -2;
    if (found != 1) return found;
    const VeskarV1Track02BankSignal &signal = *signal_in;
    const uint64_t anchors = signal.anchor_count;
    const bool raw = variant <= 3;
    // Skips an index past the three anchors and, when asked, one the search did not find.
    // skip_missing may be false only where all three are known to exist, as in the branch for
    // variants 4 and 5.
    const auto add = [&](int32_t kind, int anchor, uint64_t delta, bool skip_missing) {
        if (anchor >= 3 || (skip_missing && (uint64_t)anchor >= anchors)) return;
        catalog_add_startup_bitmap_sample_from_offset(out, image, length, md5_text, kind,
                                                      signal.span_anchors[anchor] + delta);
    };
    // Samples sit 4 bytes apart while a tile takes 32, so neighbours share 28 bytes.
    const auto run = [&](int32_t kind, int anchor, uint64_t from, int n, bool skip_missing) {
        for (int k = 0; k < n; ++k) add(kind, anchor, from + 4 * (uint64_t)k, skip_missing);
    };
    // From 16 this covers offsets 16 to 60, with kinds 4, 4, 8, 8 repeating.
    const auto twelve = [&](uint64_t from) {
        static const int32_t kKinds[4] = {4, 4, 8, 8};
        for (int k = 0; k < 12; ++k) add(kKinds[k % 4], 0, from + 4 * (uint64_t)k, true);
    };
    // Table A: every variant.
    run(4, 0, 0, 2, true);
    run(8, 0, 8, 2, true);
    run(1, 1, 0, 8, true);
    run(2, 2, 0, 8, true);
    if ((raw && anchors >= 1) || ((variant == 5 || variant == 4) && anchors == 3)) {
        const bool skip = raw;
        twelve(16);
        // Table B.
        run(1, 1, 32, 4, skip);
        run(2, 2, 32, 4, skip);
        run(4, 1, 0, 2, skip);
        run(8, 2, 8, 2, skip);
        // Table C.
        run(1, 1, 48, 4, skip);
        run(2, 2, 48, 4, skip);
        run(4, 1, 16, 4, skip);
        run(8, 2, 16, 4, skip);
    } else if (variant == 5 && anchors == 1) {
        // Table D: the low offsets only while the kind has nothing yet.
        const SampleAt d[] = {{4, 0, 0}, {4, 0, 4}, {8, 0, 8}, {8, 0, 12}};
        for (const SampleAt &e : d)
            if (!has_kind(*out, e.kind) || e.delta > 43) add(e.kind, 0, e.delta, true);
        // delta starts at 44, so the second test always holds and the kind's earlier samples do
        // not matter.
        for (int k = 0; k < 8; ++k) {
            const uint64_t delta = 44 + 4 * (uint64_t)k;
            if (!has_kind(*out, 1) || delta > 43) add(1, 0, delta, true);
        }
        for (int k = 0; k < 8; ++k) {
            const uint64_t delta = 60 + 4 * (uint64_t)k;
            if (!has_kind(*out, 2) || delta > 43) add(2, 0, delta, true);
        }
        twelve(92);
        // Table E.
        run(1, 0, 140, 4, true);
        run(2, 0, 156, 4, true);
        run(4, 0, 172, 4, true);
        run(8, 0, 188, 4, true);
    }
    return out->count ? 1 : 0;
}

// Lays the tile to the right of those already in the route and updates offsets, width and totals.
// The limit of 32 keeps column 8 * t + 7 below 256. Returns 0 with the route unchanged when it is
// full.
int startup_atlas_append_tile(VeskarV1Track02AtlasRoute *route,
                              const VeskarV1Track02BitmapSample *sample) {
    if (!route || !sample || route->tile_count >= 32) return 0;
    const uint64_t t = route->tile_count;
    for (int r = 0; r < 8; ++r) std::memcpy(&route->rows[r][8 * t], sample->pixels + 8 * r, 8);
    if (t == 0) {
        route->first_offset = sample->offset;
        route->first_user_offset = sample->user_offset;
    }
    route->tile_offsets[t] = sample->offset;
    route->tile_user_offsets[t] = sample->user_offset;
    route->last_offset = sample->offset;
    route->tile_count = t + 1;
    route->width = (uint16_t)(8 * route->tile_count);
    route->nonzero += sample->nonzero;
    // The tile number makes each term depend on position. Plain XOR would let two equal tiles
    // cancel out and would not notice a changed order.
    route->hash ^= sample->hash + (uint32_t)route->tile_count * kFnvPrime;
    return 1;
}

namespace {

VeskarV1Track02AtlasRoute *route_of(VeskarV1Track02BitmapAtlas &a, int32_t kind) {
    for (uint64_t r = 0; r < a.route_count; ++r)
        if (a.routes[r].kind == kind) return &a.routes[r];
    return nullptr;
}

bool holds(const VeskarV1Track02AtlasRoute &route, uint64_t offset) {
    for (uint64_t t = 0; t < route.tile_count; ++t)
        if (route.tile_offsets[t] == offset) return true;
    return false;
}

// 1 when the atlas has tiles and set pixels; else the atlas is cleared.
int total(VeskarV1Track02BitmapAtlas &a) {
    // Recounts from the routes instead of adding to old totals, so it can run again after routes
    // have grown. An atlas without tiles or set pixels is cleared whole, variant and rejected
    // count included.
    a.total_tiles = a.total_nonzero = 0;
    a.hash = 0;
    for (uint64_t r = 0; r < a.route_count; ++r) {
        a.total_tiles += a.routes[r].tile_count;
        a.total_nonzero += a.routes[r].nonzero;
        a.hash ^= a.routes[r].hash + (uint32_t)a.routes[r].kind * kFnvBasis;
    }
    if (!a.total_tiles || !a.total_nonzero) {
        a = VeskarV1Track02BitmapAtlas{};
        return 0;
    }
    return 1;
}

}  // namespace

// Groups samples by kind into at most four routes of at most 16 tiles, in sample order. A fifth
// kind or a seventeenth tile counts as rejected; a sample of kind 0 is passed over uncounted.
// Returns the verdict of total, or -1 for a null argument.
int veskar_v1_track02_build_startup_bitmap_atlas(const VeskarV1Track02BitmapSamples *samples,
                                                 VeskarV1Track02BitmapAtlas *out) {
    if (out) *out = VeskarV1Track02BitmapAtlas{};
    if (!samples || !out) return -1;
    VeskarV1Track02BitmapAtlas &a = *out;
    a.variant = samples->variant;
    const uint64_t n = samples->count < 128 ? samples->count : 128;
    for (uint64_t k = 0; k < n; ++k) {
        const VeskarV1Track02BitmapSample &s = samples->samples[k];
        if (!s.kind) continue;
        VeskarV1Track02AtlasRoute *route = route_of(a, s.kind);
        if (!route) {
            if (a.route_count >= 4) {
                ++a.rejected;
                continue;
            }
            route = &a.routes[a.route_count++];
            route->kind = s.kind;
            route->height = 8;
            a.kind_mask |= (uint32_t)s.kind;
        }
        if (route->tile_count >= 16 || !startup_atlas_append_tile(route, &s)) ++a.rejected;
    }
    return total(a);
}

// Builds the narrow atlas first, then goes over the samples again to fill each route up to 32
// tiles. For instance, 20 samples of one kind at different offsets give 16 tiles, then 4 more, and
// wide_added is 4.
int veskar_v1_track02_build_startup_bitmap_atlas_wide(const VeskarV1Track02BitmapSamples *samples,
                                                      VeskarV1Track02BitmapAtlas *out) {
    const int built = veskar_v1_track02_build_startup_bitmap_atlas(samples, out);
    if (built != 1) return built;
    VeskarV1Track02BitmapAtlas &a = *out;
    const uint64_t n = samples->count < 128 ? samples->count : 128;
    for (uint64_t r = 0; r < a.route_count; ++r) {
        VeskarV1Track02AtlasRoute &route = a.routes[r];
        if (!route.tile_count) continue;
        const uint64_t before = route.tile_count;
        for (uint64_t k = 0; k < n && route.tile_count < 32; ++k) {
            const VeskarV1Track02BitmapSample &s = samples->samples[k];
            if (s.kind == route.kind && !holds(route, s.offset))
                startup_atlas_append_tile(&route, &s);
        }
        if (route.tile_count > before) {
            a.wide_mask |= (uint32_t)route.kind;
            a.wide_added += route.tile_count - before;
        }
    }
    // The narrow count is out of date by now, so rejected is worked out again: the catalogue's
    // overflow plus each sample whose offset is in no route of its kind. Unlike the narrow build,
    // this counts samples of kind 0.
    a.rejected = samples->overflow;
    for (uint64_t k = 0; k < n; ++k) {
        const VeskarV1Track02BitmapSample &s = samples->samples[k];
        const VeskarV1Track02AtlasRoute *route = s.kind ? route_of(a, s.kind) : nullptr;
        if (!route || !route->tile_count || !holds(*route, s.offset)) ++a.rejected;
    }
    total(a);
    return 1;
}

// ------------------------------------------------------------ font
namespace {

constexpr uint64_t kFontBytes = 96 * 32;
constexpr uint64_t kUserSectorBytes = 2048;
constexpr uint64_t kRawHeader = 16;

// User-data bytes [user, user + count) of a raw image, sector by sector.
bool copy_user(const uint8_t *image, uint64_t length, uint64_t user, uint64_t count,
               uint8_t *dest) {
    // Takes what is left of the current sector on each turn. The Japanese font begins at
    // 2,501,120, sector 1,221 byte 512, so 1,536 bytes come from raw offset 2,872,320 and the
    // other 1,536 from the next sector. On false, dest may be partly written.
    while (count) {
        const uint64_t sector = user / kUserSectorBytes, within = user % kUserSectorBytes;
        uint64_t take = kUserSectorBytes - within;
        if (take > count) take = count;
        const uint64_t at = sector * kRawSector + kRawHeader + within;
        if (at > length || length - at < take) return false;
        std::memcpy(dest, image + at, (size_t)take);
        dest += take;
        user += take;
        count -= take;
    }
    return true;
}

}  // namespace

// Decodes 96 tiles of 32 bytes from a fixed user offset. Returns 1 if at least one tile has a set
// pixel, 0 if none has or the image is too short, -1 for bad arguments and -2 for an unsupported
// variant.
int veskar_v1_track02_extract_font_tiles(const uint8_t *image, uint64_t length,
                                         const char *md5_text, VeskarV1Track02FontTiles *out) {
    if (out) *out = VeskarV1Track02FontTiles{};
    if (!image || !length || !out) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    if (variant < 1 || variant > 5 || (variant == 4 && !is_4a(md5_text))) return -2;
    uint8_t bytes[kFontBytes];
    // One place counted from different starting points: 2,501,120 and 2,503,168 are 224 and 225
    // sectors of 2,048 bytes beyond 2,042,368, the value for variants 3 to 5.
    switch (variant) {
    case 1: out->user_offset = 2501120; break;
    case 2: out->user_offset = 2503168; break;
    default: out->user_offset = 2042368; break;
    }
    if (variant <= 3) {
        if (!copy_user(image, length, out->user_offset, kFontBytes, bytes)) return 0;
    } else {
        if (out->user_offset > length || length - out->user_offset < kFontBytes) return 0;
        std::memcpy(bytes, image + out->user_offset, kFontBytes);
    }
    out->tile_count = 96;
    for (uint32_t t = 0; t < 96; ++t) {
        uint64_t nonzero = 0;
        uint32_t hash = 0;
        if (veskar_v1_track02_decode_4bpp_tile(bytes + 32 * t, 32, out->tiles[t], &nonzero,
                                               &hash) == 1)
            ++out->nonempty;
        out->hash ^= hash + t * kFnvPrime;
    }
    out->result = out->nonempty ? 1 : 0;
    return out->result;
}

// ------------------------------------------------------------ stage-2 palette
namespace {

// call and source are 16-bit addresses matched against the image, unlike the five offsets before
// them. In both rows source is call + 18 and data is routine + 18, the length of the routine, so
// the palette lies directly behind it.
struct Stage2Layout {
    uint64_t header, dispatch, routine, page_base, data;
    uint16_t call, source;
};
// US BIN first, Japanese BIN second: raw image offsets.
constexpr Stage2Layout kStage2[2] = {
    {2879133, 2880584, 2887533, 2878864, 2887551, 0x5E4D, 0x5E5F},
    {2876781, 2878232, 2885229, 2876512, 2885247, 0x5E7D, 0x5E8F},
};
constexpr uint8_t kDispatch[13] = {0xC8, 0xB1, 0x1C, 0xD0, 0x07, 0xA9, 0x13,
                                   0x20, 0xB7, 0x3A, 0x80, 0x03, 0x20};

// Accepts the palette only after the header word, the dispatch bytes and the 18-byte routine match
// in turn; each step returns 0 on a mismatch. out may be partly filled by then, and the public
// wrapper clears it.
int read_stage2(const uint8_t *image, uint64_t length, const char *md5,
                VeskarV1Track02Stage2VcePalette *out) {
    const int variant = variant_of(md5);
    out->variant = variant;
    if (variant != 1 && variant != 2) return -2;
    const Stage2Layout &l = kStage2[variant == 2 ? 0 : 1];
    uint8_t header[170], dispatch[15], routine[18];
    uint64_t user = 0;
    if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5, l.header, sizeof header,
                                                   header, sizeof header, &user) != 1 ||
        gk_le16(header + 106) != 0x46B8)
        return 0;
    if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5, l.dispatch, sizeof dispatch,
                                                   dispatch, sizeof dispatch, &user) != 1 ||
        std::memcmp(dispatch, kDispatch, sizeof kDispatch) != 0 || gk_le16(dispatch + 13) != l.call)
        return 0;
    uint64_t routine_user = 0;
    // Built at run time because bytes 11 and 12 hold the source address, low byte first, which
    // differs between the two images.
    const uint8_t upload[18] = {0xA9,
                                0xE0,
                                0x8D,
                                0x02,
                                0x04,
                                0xA9,
                                0x00,
                                0x8D,
                                0x03,
                                0x04,
                                0xE3,
                                (uint8_t)(l.source & 0xFF),
                                (uint8_t)(l.source >> 8),
                                0x04,
                                0x04,
                                0x40,
                                0x00,
                                0x60};
    if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5, l.routine, sizeof routine,
                                                   routine, sizeof routine, &routine_user) != 1 ||
        std::memcmp(routine, upload, sizeof upload) != 0)
        return 0;
    // The program sits at 0x4000 one 2,048-byte page a sector.
    const uint64_t data_offset =
        (uint64_t)((l.source - 0x4000) >> 11) * kRawSector + (l.source & 0x7FF) + l.page_base;
    // For the US BIN, 0x5E5F - 0x4000 is 0x1E5F, page 3, byte 0x65F, so 3 * 2,352 + 1,631 +
    // 2,878,864 = 2,887,551. The table's data value must agree with the address matched in the
    // routine, or no palette is read.
    if (data_offset != l.data) return 0;
    uint64_t data_user = 0;
    if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5, data_offset, 64, out->data,
                                                   64, &data_user) != 1)
        return 0;
    for (int k = 0; k < 2; ++k) {
        if (veskar_v1_track02_decode_4bpp_palette(out->data + 32 * k, 32, &out->palettes[k]) != 1)
            return 0;
        out->decoded[k] = 1;
    }
    uint32_t h = kFnvBasis;
    for (uint8_t b : out->data) h = gk_fnv1a32_byte(h, b);
    out->first_index = 224;
    out->count = 32;
    out->routine_offset = l.routine;
    out->routine_user_offset = routine_user;
    out->data_offset = data_offset;
    out->data_user_offset = data_user;
    out->data_length = 64;
    out->data_hash = h;
    out->result = 1;
    return 1;
}

}  // namespace

int veskar_v1_track02_read_stage2_vce_palette(const uint8_t *image, uint64_t length,
                                              const char *md5_text,
                                              VeskarV1Track02Stage2VcePalette *out) {
    if (out) *out = VeskarV1Track02Stage2VcePalette{};
    if (!image || !length || !out) return -1;
    const int read = read_stage2(image, length, md5_text, out);
    if (read != 1) {
        // Saved first, because clearing out would lose it; the variant is the one field a failed
        // read still reports.
        const int32_t variant = out->variant;
        *out = VeskarV1Track02Stage2VcePalette{};
        out->variant = variant;
    }
    return read;
}

// Writes the 32 colours to table entries 224 to 255 after the whole read has succeeded, so a
// failure leaves the table as it was.
int veskar_v1_track02_load_stage2_vce_palette(const uint8_t *image, uint64_t length,
                                              const char *md5_text, VeskarV1VcePaletteTable *table,
                                              VeskarV1Track02Stage2VcePalette *out) {
    if (out) *out = VeskarV1Track02Stage2VcePalette{};
    if (!table) return -1;
    VeskarV1Track02Stage2VcePalette record;
    const int read = veskar_v1_track02_read_stage2_vce_palette(image, length, md5_text, &record);
    if (read != 1) return read;
    if (record.first_index != 224 || record.count != 32) return 0;
    for (int i = 0; i < 32; ++i) {
        const uint16_t word = record.palettes[i / 16].entries[i % 16].word;
        const uint32_t blue = word & 7, red = (word >> 3) & 7, green = (word >> 6) & 7;
        VeskarV1VcePaletteEntry &e = table->entries[224 + i];
        // Packs alpha, red, green and blue from the top byte down. Components are scaled by 36
        // here, so a full one is 252 where kComponent gives 255: word 0x01C7 becomes 0xFF00FCFC.
        e.colour = 0xFF000000u | (red * 36) << 16 | (green * 36) << 8 | (blue * 36);
        e.word = word;
    }
    if (out) *out = record;
    return 1;
}

// ------------------------------------------------------------ palette windows
int veskar_v1_track02_inspect_4bpp_palette_window(const uint8_t *image, uint64_t length,
                                                  const char *md5_text, uint64_t offset,
                                                  VeskarV1Track02PaletteWindow *out) {
    // offset counts in the image itself: raw for variants 1 to 3, and already a user offset for
    // variant 5. Variant 4 is refused with -2, and an offset without 32 bytes from it with -1.
    if (out) *out = VeskarV1Track02PaletteWindow{};
    if (!image || !length || !out) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    if (variant < 1 || variant > 5 || variant == 4) return -2;
    if (offset >= length || length - offset < 32) return -1;
    uint8_t bytes[32];
    uint64_t user = offset;
    if (variant <= 3) {
        const int copied = veskar_v1_track02_copy_raw_user_data_range(
            image, length, md5_text, offset, 32, bytes, sizeof bytes, &user);
        if (copied != 1) return copied;
    } else {
        std::memcpy(bytes, image + offset, 32);
    }
    out->offset = offset;
    out->user_offset = user;
    out->length = 32;
    uint32_t h = kFnvBasis;
    for (uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    out->hash = h;
    out->read = 1;
    const int decoded = veskar_v1_track02_decode_4bpp_palette(bytes, 32, &out->palette);
    // A window that is no palette keeps nothing but the variant, not even the hash or the read
    // flag.
    if (decoded != 1) {
        *out = VeskarV1Track02PaletteWindow{};
        out->variant = variant;
        return decoded;
    }
    out->decoded = 1;
    return 1;
}

// Inspection leaves both evidence entries at 0, so a window can be promoted only after something
// else has set them.
int veskar_v1_track02_palette_window_evidence_can_promote(const VeskarV1Track02PaletteWindow *w) {
    return w && w->decoded && w->evidence[0] && w->evidence[1] ? 1 : 0;
}

// Turns a route's colour numbers into RGBA bytes. The size checks keep the loops inside 8 rows of
// 256 pixels, and an invalid palette is refused with -1. Pixels of colour 0 are opaque like the
// others.
int veskar_v1_track02_colorize_startup_bitmap_route(const VeskarV1Track02AtlasRoute *route,
                                                    const VeskarV1Track02Palette16 *palette,
                                                    VeskarV1Track02RgbaRoute *out) {
    if (out) std::memset(static_cast<void *>(out), 0, sizeof *out);
    if (!route || !palette || !out || !palette->valid || !route->kind || !route->width ||
        route->width > 256 || !route->height || route->height > 8 || !route->tile_count)
        return -1;
    uint32_t h = kFnvBasis;
    for (int i = 0; i < route->height; ++i) {
        for (int j = 0; j < route->width; ++j) {
            const VeskarV1Track02Palette16Entry &e = palette->entries[route->rows[i][j] & 0xF];
            uint8_t *px = &out->rgba[i][4 * j];
            px[0] = e.red;
            px[1] = e.green;
            px[2] = e.blue;
            px[3] = 255;
            h = gk_fnv1a32_word(h, e.word);
        }
    }
    out->result = 1;
    out->kind = route->kind;
    out->width = route->width;
    out->rows = route->height;
    out->hash = h;
    return 1;
}

// ------------------------------------------------------------ format catalogue
const char *veskar_v1_track02_graphics_format_name(int kind) {
    switch (kind) {
    case VESKAR_GRAPHICS_FORMAT_PALETTE: return "huc6260-palette-4bpp";
    case VESKAR_GRAPHICS_FORMAT_STRIDE_TABLE: return "le16-stride-table";
    default: return "unknown";
    }
}

namespace {

constexpr uint64_t kUserBytes = 2048;

// Distinct non-zero words of a 16-word window that is a palette: its first
// word 0 and no word above the nine VCE bits; 0 when it is none.
uint64_t palette_colours(const uint8_t *p) {
    // The first word is 0, so at most 15 distinct colours can come back. Words 0, 7, 7, 56 and
    // twelve zeros give 2.
    if (gk_le16(p) != 0) return 0;
    uint16_t seen[16];
    uint64_t distinct = 0;
    for (int i = 0; i < 16; ++i) {
        const uint16_t w = gk_le16(p + 2 * i);
        if (w > 0x01FF) return 0;
        if (!w) continue;
        bool known = false;
        for (uint64_t k = 0; k < distinct && !known; ++k) known = seen[k] == w;
        if (!known) seen[distinct++] = w;
    }
    return distinct;
}

// The common step of eight words that rise by one non-zero multiple of 32;
// 0 when they do not.
uint16_t stride_of(const uint8_t *p) {
    // Differences are taken as int, so a falling or wrapped sequence gives a negative step and is
    // refused. 0, 32, 64 and so on up to 224 gives 32.
    const int step = gk_le16(p + 2) - gk_le16(p);
    if (step <= 0 || step % 32) return 0;
    for (int i = 1; i < 7; ++i) {
        if (gk_le16(p + 2 * i + 2) - gk_le16(p + 2 * i) != step) return 0;
    }
    return (uint16_t)step;
}

}  // namespace

// Compares the two images sector by sector and searches only the sectors whose user data is
// identical and not all zero. Possible palettes and stride tables are recorded with their offsets
// in both images. It needs a Japanese BIN and a US BIN or CloneCD image, each a whole number of
// sectors, or returns -2.
int veskar_v1_track02_catalog_graphics_format_candidates(const uint8_t *jp_image, uint64_t jp_length,
                                                         const char *jp_md5, const uint8_t *us_image,
                                                         uint64_t us_length, const char *us_md5,
                                                         VeskarV1Track02GraphicsFormatCatalog *out) {
    if (out) *out = VeskarV1Track02GraphicsFormatCatalog{};
    if (!jp_image || !us_image || !jp_md5 || !us_md5 || !out) return -1;
    const int jp = variant_of(jp_md5), us = variant_of(us_md5);
    if (!jp_length || !us_length || jp_length % kRawSector || us_length % kRawSector || jp != 1 ||
        (us != 2 && us != 3))
        return -2;
    out->jp_variant = jp;
    out->us_variant = us;
    // The CloneCD image starts at Track 02's INDEX 01, the BINs 224 and 225
    // sectors before it.
    const uint64_t j0 = us == 3 ? 224 : 0, u0 = us == 3 ? 0 : 1;
    // Against the US BIN, Japanese sector 0 pairs with US sector 1, both 224 sectors before INDEX
    // 01; against the CloneCD image, sector 224 pairs with 0.
    const uint64_t jp_sectors = jp_length / kRawSector, us_sectors = us_length / kRawSector;
    const uint64_t pairs = jp_sectors > j0 && us_sectors > u0
                               ? (jp_sectors - j0 < us_sectors - u0 ? jp_sectors - j0 : us_sectors - u0)
                               : 0;
    static const uint8_t kZero[kUserBytes] = {};
    auto add = [&](const VeskarV1Track02GraphicsFormatCandidate &c) {
        if (out->count < VESKAR_GRAPHICS_FORMAT_CANDIDATES_MAX)
            out->candidates[out->count++] = c;
        else
            ++out->overflow;
    };
    for (uint64_t k = 0; k < pairs; ++k) {
        ++out->sectors_compared;
        const uint64_t js = k + j0, us_sector = k + u0;
        const uint8_t *a = jp_image + js * kRawSector + 16, *b = us_image + us_sector * kRawSector + 16;
        if (std::memcmp(a, b, kUserBytes) != 0 || std::memcmp(a, kZero, kUserBytes) == 0) continue;
        ++out->shared_sectors;
        // 2,016 is the last start at which a 32-byte palette still fits in the sector's user data.
        for (uint64_t p = 0; p <= 2016; p += 2) {
            VeskarV1Track02GraphicsFormatCandidate c{};
            c.jp_offset = js * kRawSector + 16 + p;
            c.us_offset = us_sector * kRawSector + 16 + p;
            c.jp_user_offset = js * kUserBytes + p;
            c.us_user_offset = us_sector * kUserBytes + p;
            c.first_word = gk_le16(a + p);
            if (const uint64_t colours = palette_colours(a + p); colours >= 8) {
                ++out->palettes_found;
                c.kind = VESKAR_GRAPHICS_FORMAT_PALETTE;
                c.length = 32;
                c.hash = gk_fnv1a32_update(kFnvBasis, a + p, 32);
                c.stride = 0;
                c.entries = 16;
                c.colours = colours;
                add(c);
            }
            // Not an else: one position can be both, for example when a palette starts 0, 32, 64
            // and so on to 224. c is reused, so each field that depends on the kind is set again
            // here.
            if (const uint16_t step = stride_of(a + p)) {
                ++out->stride_tables_found;
                c.kind = VESKAR_GRAPHICS_FORMAT_STRIDE_TABLE;
                c.length = 16;
                c.hash = gk_fnv1a32_update(kFnvBasis, a + p, 16);
                c.stride = step;
                c.entries = 8;
                c.colours = 8;
                add(c);
            }
        }
    }
    // The candidates are only listed: with these values the can_decode test below returns 0 for
    // any catalogue this function makes.
    out->decoder = 0;
    out->decode_blocked = 1;
    out->result = 1;
    return 1;
}

// Asks for exactly one candidate, with none lost to overflow, as well as a chosen decoder that is
// not blocked.
int veskar_v1_track02_graphics_format_catalog_can_decode(const VeskarV1Track02GraphicsFormatCatalog *c) {
    return c && c->result == 1 && c->count == 1 && c->overflow == 0 && c->decoder != 0 && c->decode_blocked == 0
               ? 1
               : 0;
}
