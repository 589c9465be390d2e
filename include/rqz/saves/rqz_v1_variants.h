// Title B's thirteen edition variants and the finders of a variant's
// dungeon and graphics files. The identifying digests are not copied here:
// each row names its media catalogue row and dungeon digest, read from the
// installed catalogue when asked, so a test catalogue renames them
// everywhere at once.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int { RQZ_VARIANT_COUNT = 13, RQZ_VARIANT_PATH_SIZE = 512 };

struct RqzV1VariantInfo {
    uint32_t variant;
    const char *name;
    const char *media_tag;
    const char *graphics_md5;  // "" when the catalogue has none
    const char *graphics_md5_2;
    const char *dungeon_md5;
};

// The rows as built in: number, name, media tag, the catalogue row whose
// digest is the graphics file's, and which dungeon digest applies.
struct RqzV1VariantRow {
    uint32_t variant;
    const char *name;
    const char *media_tag;
    const char *catalogue_version;  // "" for none
    int32_t dungeon;                // 0 the Atari ST/Amiga dungeon, 1 FM Towns English, 2 FM Towns Japanese
};
extern const RqzV1VariantRow g_rqz_variants[RQZ_VARIANT_COUNT];

// The row with its digests from the catalogue; row 0 above 12. The texts
// live until the catalogue changes.
RqzV1VariantInfo rqz_v1_runtime_get_variant_info(uint32_t variant);
const char *rqz_v1_runtime_variant_name(uint32_t variant);
// "st20_en" 3, "st21_en" 4, ... compared ignoring case; 0 otherwise.
uint32_t rqz_v1_runtime_variant_from_hint(const char *hint);
// The variant two digests name (either may be null); 0 when unknown.
uint32_t rqz_v1_runtime_detect_variant(uint32_t unused_a, uint32_t unused_b, const char *graphics_md5,
                                       const char *dungeon_md5);

struct RqzV1FoundFile {
    char path[RQZ_VARIANT_PATH_SIZE];
    uint32_t kind;  // dungeon: 0; graphics: 1 "RQZ.DAT", 2 "RQZGRAPH.DAT", 3 any other
};
// The verified dungeon or graphics file in or below the folder (a static
// buffer until the next call) or null; `out` (optional) gets it too.
const char *rqz_v1_runtime_find_dungeon(const char *data_folder, RqzV1FoundFile *out);
const char *rqz_v1_runtime_find_graphics(const char *data_folder, const char *hint, RqzV1FoundFile *out);
