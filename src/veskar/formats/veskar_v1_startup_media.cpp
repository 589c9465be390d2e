#include "veskar_v1_startup_media.h"

#include <cstdio>
#include <cstring>

#include "gk_bytes.h"
#include "veskar_track02_media.h"
#include "veskar_v1_track02.h"
#include "veskar_v1_track02_words.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr uint64_t kRawSector = 2352;

// Each 3-bit component scaled to 0-255: round(c x 255 / 7).
constexpr uint8_t kComponent[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// The packed-name search windows, in raw image offsets.
struct Window {
    uint64_t begin, end;
};
constexpr Window kUsBinNames{739016, 740040};
constexpr Window kCloneCdNames{209816, 210840};

int variant_of(const char *md5) {
    return md5 && md5[0] ? veskar_v1_track02_variant_for_md5(md5) : 0;
}

}  // namespace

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
            h = (h ^ v) * kFnvPrime;
        }
    }
    *nonzero = count;
    *hash = h;
    return count ? 1 : 0;
}

int veskar_v1_track02_decode_4bpp_palette(const uint8_t *bytes, uint64_t length,
                                          VeskarV1Track02Palette16 *out) {
    if (out) *out = VeskarV1Track02Palette16{};
    if (!bytes || length < 32 || !out) return -1;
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
        p.hash = (p.hash ^ word) * kFnvPrime;
    }
    if (!p.nonzero_words) return 0;
    p.valid = 1;
    *out = p;
    return 1;
}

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

int packed_roster(const uint8_t *image, uint64_t length, const char *md5, Window window,
                  VeskarV1Track02StartupRoster *out) {
    if (length % kRawSector) return 0;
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
        for (uint64_t at = position; at + span <= end; at += 2) {
            if (matches_at(image, at, words, count, mask)) {
                found = at;
                break;
            }
        }
        if (found == UINT64_MAX) return 0;
        uint64_t user = 0;
        if (veskar_v1_track02_raw_offset_to_user_offset(found, length, md5, &user) != 1) return 0;
        VeskarV1Track02StartupRosterEntry &e = out->entries[out->count];
        if (!decode_at(image, found, std::strlen(name), e.name, sizeof e.name) ||
            std::strcmp(e.name, name) != 0) {
            e = VeskarV1Track02StartupRosterEntry{};
            return 0;
        }
        e.name_offset = found;
        e.name_user_offset = user;
        ++out->count;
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
    const uint64_t n = std::strlen(needle);
    if (!n || to < n) return UINT64_MAX;
    for (uint64_t at = from; at + n <= to; ++at)
        if (image[at] == (uint8_t)needle[0] && std::memcmp(image + at, needle, n) == 0) return at;
    return UINT64_MAX;
}

// The cluster's length from `at` (the end of its farthest name), or 0 when
// a name is missing from the 768 bytes.
uint64_t cluster_length(const uint8_t *image, uint64_t length, uint64_t at) {
    if (length - at < kClusterWindow) return 0;
    uint64_t longest = 0;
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
        ++at;
    }
    return out->count ? 1 : 0;
}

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

int veskar_v1_track02_catalog_startup_roster_names(const uint8_t *image, uint64_t length,
                                                   const char *md5_text,
                                                   VeskarV1Track02StartupRoster *out) {
    if (out) *out = VeskarV1Track02StartupRoster{};
    if (!image || !length || !out) return -1;
    const int variant = variant_of(md5_text);
    out->variant = variant;
    switch (variant) {
    case 2: return packed_roster(image, length, md5_text, kUsBinNames, out);
    case 3: return packed_roster(image, length, md5_text, kCloneCdNames, out);
    case 4: {
        if (!veskar_v1_track02_md5_is_variant_4a(md5_text)) return -2;
        VeskarV1JpRosterEntry jp[VESKAR_ROSTER_HEROES];
        const int read = veskar_v1_track02_jp_roster_read(image, length, md5_text, jp);
        if (read != 1) return read;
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
    case 5: return 0;
    default: return -2;
    }
}
