/*
 * Identifies game editions by the MD5 digests of their graphics and dungeon files, and finds those
 * files on disk. A fixed table ties each variant number to a catalogue version and a dungeon
 * choice, and the digests themselves are looked up in the shared asset catalogue at each call. The
 * two find functions share one search helper and return pointers into static buffers, while
 * detection takes digests the caller already has and answers 0 when no edition fits.
 */
#include "rqz/saves/rqz_v1_variants.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"

// Rows are indexed directly by variant number, so each row must stay at the position its first
// field gives. The last field picks the dungeon digest: 1 and 2 for the two FM Towns dungeons, 0
// for the one the other rows share.
const RqzV1VariantRow g_rqz_variants[RQZ_VARIANT_COUNT] = {
    {0, "Unknown", "", "", 0},
    {1, "Legacy PC-shaped reference fixture (not a RQZ release)", "MEDIA278:P20JA_P20JB", "amiga31-multi", 0},
    {2, "Legacy multilingual reference fixture (not a RQZ release)", "MEDIA278:I34E_I34M", "amiga35-multi", 0},
    {3, "Atari ST 2.0 English", "MEDIA332:S20E_S21E", "st20-21-en", 0},
    {4, "Atari ST 2.1 English", "MEDIA332:S20E_S21E", "st20-21-en", 0},
    {5, "Amiga 3.5 English", "MEDIA529:A35E", "amiga35-en", 0},
    {6, "Amiga 3.5 Multilanguage", "MEDIA529:A35M", "amiga35-multi", 0},
    {7, "Atari ST TT (F20J)", "MEDIA529:F20J", "st20-21-en", 0},
    {8, "Atari ST (F20E)", "MEDIA529:F20E", "st20-21-en", 0},
    {9, "FM Towns English", "MEDIA669:F31E CDATA", "fmtowns-en", 1},
    {10, "FM Towns Japanese", "MEDIA687:F31J CJDATA", "fmtowns-ja", 2},
    {11, "Amiga 3.1 English", "MEDIA37:A31E", "amiga31-en", 0},
    {12, "Amiga 3.1 Multilanguage", "MEDIA38:A31M", "amiga31-multi", 0},
};

namespace {

const char *text_or_empty(const char *s) { return s ? s : ""; }

// An unknown version or a missing digest gives an empty string and never null, so callers can test
// the first character without a null check.
const char *graphics_digest(const char *version_id) {
    if (!version_id || !version_id[0]) return "";
    const int32_t index = M12_Catalogue_FindVersionIndex("rqz", version_id);
    const M12AssetVersion *row = index >= 0 ? M12_Catalogue_GetVersion("rqz", index) : nullptr;
    return row ? text_or_empty(row->md5) : "";
}

const char *dungeon_digest(int32_t which) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!d) return "";
    if (which == 1) return text_or_empty(d->rqz_fmtowns_dungeon_md5[0]);
    if (which == 2) return text_or_empty(d->rqz_fmtowns_dungeon_md5[1]);
    return text_or_empty(d->rqz_amiga_dungeon_md5);
}

// An empty digest matches nothing, not even another empty one; otherwise an edition missing from
// the catalogue would match a caller that has no digest. Letter case is ignored.
bool same_digest(const char *a, const char *b) { return a && b && a[0] && strcasecmp(a, b) == 0; }

// Returned paths point into these buffers, one per kind of file. The next successful search of the
// same kind overwrites the earlier path, so a caller that keeps it should use the copy in its
// RqzV1FoundFile.
char s_found_dungeon[RQZ_VARIANT_PATH_SIZE];
char s_found_graphics[RQZ_VARIANT_PATH_SIZE];

uint32_t graphics_kind(const char *path) {
    const char *base = path;
    for (const char *p = path; *p; ++p) {
        // A double colon also separates path parts, and both colons are skipped: "a.zip::RQZ.DAT"
        // leaves "RQZ.DAT" and gives kind 1. Any name other than the two tested gives 3, which
        // leaves 0 free for "not found".
        if (*p == '/' || *p == '\\' || (*p == ':' && p[1] == ':')) base = p + (*p == ':' ? 2 : 1);
    }
    if (strcasecmp(base, "RQZ.DAT") == 0) return 1;
    if (strcasecmp(base, "RQZGRAPH.DAT") == 0) return 2;
    return 3;
}

// The folder, then its "rqz" folder: each name against each digest, then
// a search below the folder.
const char *find(const char *folder, const char *const *names, const char *const *md5s, char *out) {
    const char *root = folder && folder[0] ? folder : ".";
    char sub[RQZ_VARIANT_PATH_SIZE];
    const int n = std::snprintf(sub, sizeof sub, "%s/rqz", root);
    // A subfolder path that would be cut short is dropped here, as is an overlong file path below,
    // so a truncated path is never tested.
    const char *places[2] = {root, n > 0 && n < (int)sizeof sub ? sub : nullptr};
    for (const char *place : places) {
        if (!place) continue;
        for (const char *const *name = names; *name; ++name) {
            char path[RQZ_VARIANT_PATH_SIZE];
            const int w = std::snprintf(path, sizeof path, "%s/%s", place, *name);
            if (w < 0 || w >= (int)sizeof path) continue;
            for (const char *const *md5 = md5s; *md5; ++md5) {
                if ((*md5)[0] && asset_file_matches_md5(path, *md5)) {
                    std::memcpy(out, path, (size_t)w + 1);
                    return out;
                }
            }
        }
    }
    char found[RQZ_VARIANT_PATH_SIZE];
    // The fallback goes by digest and ignores the name list, so a renamed file can still be found.
    if (asset_find_by_md5_list(root, md5s, found, sizeof found, nullptr, 8) == 1) {
        std::snprintf(out, RQZ_VARIANT_PATH_SIZE, "%s", found);
        return out;
    }
    return nullptr;
}

}  // namespace

// A number outside the table is answered with row 0. The one graphics digest fills both graphics
// fields of the result.
RqzV1VariantInfo rqz_v1_runtime_get_variant_info(uint32_t variant) {
    const RqzV1VariantRow &row = g_rqz_variants[variant < RQZ_VARIANT_COUNT ? variant : 0];
    const char *graphics = graphics_digest(row.catalogue_version);
    return {row.variant, row.name, row.media_tag, graphics, graphics, dungeon_digest(row.dungeon)};
}

const char *rqz_v1_runtime_variant_name(uint32_t variant) {
    return variant < RQZ_VARIANT_COUNT ? g_rqz_variants[variant].name : "Unknown";
}

// Rows 1, 2, 9 and 10 have no hint here. An unlisted hint gives 0, which the graphics search
// treats like no hint at all.
uint32_t rqz_v1_runtime_variant_from_hint(const char *hint) {
    static const struct {
        const char *hint;
        uint32_t variant;
    } known_hints[] = {{"st20_en", 3},      {"st21_en", 4},        {"amiga35_en", 5}, {"amiga35_multi", 6},
                       {"amiga31_en", 11},  {"amiga31_multi", 12}, {"st_f20j", 7},    {"st_f20e", 8}};
    if (!hint || !hint[0]) return 0;
    for (const auto &k : known_hints) {
        if (strcasecmp(k.hint, hint) == 0) return k.variant;
    }
    return 0;
}

uint32_t rqz_v1_runtime_detect_variant(uint32_t, uint32_t, const char *graphics_md5, const char *dungeon_md5) {
    // The first row listed wins where two share a graphics digest. The
    // multilanguage Amiga graphics answer their release rows (12 and 6),
    // never the reference-fixture rows that share those digests, and each
    // row is checked against its own dungeon, so the FM Towns editions are
    // found with theirs.
    static const struct {
        const char *version;
        uint32_t variant;
    } order[] = {{"st20-21-hd-en", 4}, {"amiga31-multi", 12}, {"amiga35-multi", 6}, {"st20-21-en", 3},
                 {"amiga35-en", 5},    {"fmtowns-en", 9},     {"fmtowns-ja", 10},   {"amiga31-en", 11}};
    for (const auto &o : order) {
        // The first graphics match settles the answer: if its dungeon does not fit, the result is
        // 0 and later rows are not tried. Amiga 3.1 multilanguage graphics give 12 with the shared
        // dungeon but 0 with an FM Towns one.
        if (!same_digest(graphics_md5, graphics_digest(o.version))) continue;
        return same_digest(dungeon_md5, dungeon_digest(g_rqz_variants[o.variant].dungeon)) ? o.variant : 0;
    }
    return 0;
}

const char *rqz_v1_runtime_find_dungeon(const char *data_folder, RqzV1FoundFile *out) {
    static const char *const names[] = {"DUNGEON.DAT", "dungeon.dat", nullptr};
    // Every edition's dungeon: the caller pairs it with the graphics' row.
    const char *md5s[] = {dungeon_digest(0), dungeon_digest(1), dungeon_digest(2), nullptr};
    const char *found = find(data_folder, names, md5s, s_found_dungeon);
    if (out) {
        std::snprintf(out->path, sizeof out->path, "%s", found ? found : "");
        out->kind = 0;
    }
    return found;
}

const char *rqz_v1_runtime_find_graphics(const char *data_folder, const char *hint, RqzV1FoundFile *out) {
    static const char *const names[] = {"rqz.dat",      "RQZ.DAT",      "rqzgraph.dat", "RQZGRAPH.DAT",
                                        "graphics.dat", "GRAPHICS.DAT", nullptr};
    // Zero-filled and two entries longer than the loop below can fill, so the list always ends in
    // a null.
    const char *md5s[RQZ_VARIANT_COUNT + 2] = {};
    int n = 0;
    const uint32_t variant = rqz_v1_runtime_variant_from_hint(hint);
    const char *found = nullptr;
    if (variant != 0) {
        const RqzV1VariantInfo info = rqz_v1_runtime_get_variant_info(variant);
        // A recognised hint whose digest is missing finds nothing; it does not widen to the other
        // editions.
        if (info.graphics_md5[0]) {
            md5s[n++] = info.graphics_md5;
            // Both of these hints also accept the digest of the separate "hd" catalogue version,
            // tried after the row's own.
            if (variant == 3 || variant == 4) md5s[n++] = graphics_digest("st20-21-hd-en");
            found = find(data_folder, names, md5s, s_found_graphics);
        }
    } else {
        const int32_t rows = M12_Catalogue_VersionCount("rqz");
        for (int32_t i = 0; i < rows && n < RQZ_VARIANT_COUNT; ++i) {
            const M12AssetVersion *row = M12_Catalogue_GetVersion("rqz", i);
            if (row && row->md5 && row->md5[0]) md5s[n++] = row->md5;
        }
        found = find(data_folder, names, md5s, s_found_graphics);
    }
    // On failure the path is emptied and the kind set to 0, so nothing from an earlier search
    // remains in the caller's struct.
    if (out) {
        std::snprintf(out->path, sizeof out->path, "%s", found ? found : "");
        out->kind = found ? graphics_kind(found) : 0;
    }
    return found;
}
