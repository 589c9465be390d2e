/*
 * Turns a packed Amiga file into a record of palette steps, a picture block, a sound sample and
 * its period. The container's layout and checksums are tested before anything is expanded. The
 * expanded bytes must then have the exact size, the expected fixed fields, matching digests where
 * these are known, and valid steps. The fields are read at fixed offsets, so the size test has to
 * come before them. The caller's record is filled only when everything has passed.
 */
#include "shared/formats/rqz_v1_amiga_swsh.h"

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/glimmerak_hmx_container.h"
#include "shared/formats/glimmerak_hmx_decode.h"
#include "shared/core/gk_bytes.h"

namespace {

// Places in the expanded data.
enum : size_t {
    // The range holds 108 bytes, which is 27 steps of two big-endian words each.
    k_steps = 154,      // to 261
    k_picture = 262,    // to 2,571; starts with its width and height
    k_period = 2644,
    k_sample_length = 2646,
    k_sample = 2650,    // to 11,727
};

bool container_ok(const uint8_t *bytes, size_t size) {
    GlimmerakHmxContainer c;
    GlimmerakHmxCheckReport r;
    if (GlimmerakHmxContainer_Parse(bytes, size, &c) != 0) return false;
    if (GlimmerakHmxContainer_VerifyChecksums(bytes, size, &c, &r) != 0) return false;
    if (c.hunk_count != 3 || c.bss_index != 0 || c.data_index != 1 || c.code_index != 2) return false;
    // The data must expand to exactly the record's source; a file that
    // declares another size is refused before anything is expanded.
    if (!c.has_bss_metadata || c.bss_u32[1] != RQZ_V1_SWSH_EXPANDED_SIZE) return false;
    // A compressed code segment is reported as unsupported, so only a plain
    // one passes.
    return r.common_header.status == GLIMMERAK_HMX_CHECK_MATCH && r.bss_hunk.status == GLIMMERAK_HMX_CHECK_MATCH &&
           r.data_hunk.status == GLIMMERAK_HMX_CHECK_MATCH && r.code_hunk.status == GLIMMERAK_HMX_CHECK_MATCH;
}

bool fixed_fields_ok(const uint8_t *d) {
    return gk_be16(d + k_picture) == 320 && gk_be16(d + k_picture + 2) == 200 && gk_be16(d + k_period) == RQZ_V1_SWSH_PERIOD &&
           gk_be32(d + k_sample_length) == RQZ_V1_SWSH_SAMPLE_SIZE;
}

// When the catalogue knows no digests this passes, leaving the size, the fixed fields and the step
// ranges to decide.
bool digests_ok(const uint8_t *d) {
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    if (!digests->rqz_swsh_fnv1a64_known) return true;
    const uint64_t got[3] = {
        rqz_v1_fnv1a64(d + k_steps, RQZ_V1_SWSH_PALETTE_STEPS * 4),
        rqz_v1_fnv1a64(d + k_picture, RQZ_V1_SWSH_PICTURE_SIZE),
        rqz_v1_fnv1a64(d + k_sample, RQZ_V1_SWSH_SAMPLE_SIZE),
    };
    return got[0] == digests->rqz_swsh_fnv1a64[0] && got[1] == digests->rqz_swsh_fnv1a64[1] &&
           got[2] == digests->rqz_swsh_fnv1a64[2];
}

// A step is a pair of words: a colour number up to 15 with a value below 4096, or the pause code
// with a value up to 60. The pair 3, 0x0F00 is taken, while 3, 0x1000 ends the read. Steps before
// a bad one are already stored by then, so the target must be a scratch record.
bool read_steps(const uint8_t *d, RqzV1AmigaSwoosh *out) {
    for (uint32_t i = 0; i < RQZ_V1_SWSH_PALETTE_STEPS; ++i) {
        const uint16_t what = gk_be16(d + k_steps + 4 * i), value = gk_be16(d + k_steps + 4 * i + 2);
        const bool colour = what <= 15 && value < 4096;
        const bool pause = what == RQZ_V1_SWSH_PAUSE_STEP && value <= 60;
        if (!colour && !pause) return false;
        out->palette_steps[i][0] = what;
        out->palette_steps[i][1] = value;
    }
    return true;
}

}  // namespace

uint64_t rqz_v1_fnv1a64(const uint8_t *bytes, size_t size) {
    uint64_t h = gk_fnv1a64(bytes, size);
    return h;
}

int rqz_v1_amiga_swsh_hmx_decode(const uint8_t *bytes, size_t size, RqzV1AmigaSwoosh *out) {
    if (!out) return 0;
    // Cleared before the tests, so a refusal after this point leaves a zeroed record.
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < 1 || size > RQZ_V1_SWSH_MAX_FILE || !container_ok(bytes, size)) return 0;
    GlimmerakHmx hmx;
    if (GlimmerakHmx_Parse(bytes, size, &hmx) != 0) return 0;
    if (GlimmerakHmx_Decode(&hmx) != 0) return 0;
    const uint8_t *d = hmx.data;
    RqzV1AmigaSwoosh work;
    const bool ok = hmx.data_size == RQZ_V1_SWSH_EXPANDED_SIZE && fixed_fields_ok(d) && digests_ok(d) &&
                    read_steps(d, &work);
    if (ok) {
        std::memcpy(work.picture, d + k_picture, RQZ_V1_SWSH_PICTURE_SIZE);
        std::memcpy(work.sample, d + k_sample, RQZ_V1_SWSH_SAMPLE_SIZE);
        work.period = RQZ_V1_SWSH_PERIOD;
        *out = work;
    }
    // `d` points into `hmx`, so the copies above must be made before this.
    GlimmerakHmx_Free(&hmx);
    return ok ? 1 : 0;
}
