/*
 * Ties the start-up's screens to the media a profile found by hashing both together. A real
 * receipt is made from the profile's paths, checksums and file sizes; the sequence capture then
 * builds render plans for fixed moments of the start-up, mixes the receipt's hash into each sample
 * and lets the judge function give the verdict. In the other direction, a stored receipt can be
 * turned back into a profile by scanning its folder again. The package consumption receipt works
 * on a loaded session instead: it checks the surfaces' shapes and digests their pixels.
 */
#include "rqz/startup/rqz_v1_startup_visual_capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/media/rqz_v1_startup_real_receipt.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;

// A running FNV-1a hash fed one 32-bit word at a time. The order of the calls is part of the
// result, so moving a field changes the hashes that follow from it.
struct Fnv32 {
    uint32_t h = kFnvBasis;
    void word(uint32_t v) { h = gk_fnv1a32_le32(h, v); }
    void rect(const RqzV1StartupRect &r) {
        for (int32_t v : {r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh}) word((uint32_t)v);
    }
    // Both 0 and 1 come out as 1, so a finished hash is never 0 and cannot be taken for a cleared
    // field.
    uint32_t sealed() const { return h <= 1 ? 1 : h; }
};

// The three tables share one index: sample 2 takes frame 79 and must come out as source step 21 in
// stage 2. Samples 1 and 2 are both in stage 2 and are told apart by steps 2 and 21.
const int32_t kTitleFrames[RQZ_VISUAL_TITLE_SAMPLES] = {0, 60, 79, 101};
const int32_t kTitleSteps[RQZ_VISUAL_TITLE_SAMPLES] = {1, 2, 21, 22};
const int32_t kTitleStages[RQZ_VISUAL_TITLE_SAMPLES] = {1, 2, 2, 3};

// The plan's drawing content only: its button labels are pointers to fixed
// texts and say nothing the commands do not.
uint32_t proof_hash(uint64_t media_hash, int32_t index, const RqzV1StartupRenderPlan &p, int32_t party) {
    Fnv32 f;
    // The 64-bit media hash goes in as two words, low half first, so neither half is lost.
    f.word((uint32_t)media_hash);
    f.word((uint32_t)(media_hash >> 32));
    f.word((uint32_t)index);
    for (int32_t v : {p.kind, (int32_t)p.accepts_input, p.background_graphic, p.title_source_step, p.title_stage,
                      p.title_layer_kind, p.title_transparent, p.title_palette, p.presentation_palette, p.door_step,
                      p.left_door_graphic, p.right_door_graphic, (int32_t)p.strips_active, p.button_count,
                      p.step_count, party})
        f.word((uint32_t)v);
    f.rect(p.title);
    f.rect(p.left_leaf);
    f.rect(p.right_leaf);
    f.rect(p.left_strip);
    f.rect(p.right_strip);
    // At most four buttons and eight steps are read, however large the counts are. The counts
    // themselves were hashed in full above.
    for (int32_t i = 0; i < p.button_count && i < 4; ++i) {
        f.word((uint32_t)p.buttons[i].command);
        f.word((uint32_t)p.buttons[i].enabled);
    }
    for (int32_t i = 0; i < p.step_count && i < 8; ++i) f.word((uint32_t)p.steps[i]);
    return f.sealed();
}

// A fresh start-up at the entrance's wait, as every sample begins.
RqzV1StartupPlanFacts entrance_facts() {
    RqzV1StartupPlanFacts f{};
    f.active = 1;
    f.entrance_stage = RQZ_STARTUP_ENTRANCE_WAIT_STAGE;
    return f;
}

// Clears the sample first, so a plan that cannot be built leaves a zero hash. The callers test
// this result before they look at plan, which is not to be relied on after a failure. party goes
// into the hash only and does not affect the plan.
bool take(const RqzV1StartupPlanFacts &facts, uint64_t media_hash, int32_t index, int32_t party,
          RqzV1StartupVisualSample *s, RqzV1StartupRenderPlan *plan) {
    std::memset(s, 0, sizeof *s);
    if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, plan)) return false;
    s->plan_kind = plan->kind;
    s->title_stage = plan->title_stage;
    s->proof_hash = proof_hash(media_hash, index, *plan, party);
    return true;
}

bool menu_shown(const RqzV1StartupRenderPlan &p) { return p.kind == 3 && p.accepts_input && p.button_count > 0; }

}  // namespace

int rqz_v1_boot_startup_real_receipt_from_profile_pc34(const RqzV1BootProfile *profile,
                                                       RqzV1StartupRealReceipt *real) {
    if (!real) return 0;
    rqz_v1_startup_real_receipt_init(real);
    if (!profile) return 0;
    const RqzV1BootProfile &p = *profile;
    uint64_t graphics_size = 0, dungeon_size = 0;
    // Both sizes are needed; if one cannot be had, the receipt stays as just initialised.
    if (!rqz_v1_startup_real_path_size(p.graphics_path, &graphics_size) ||
        !rqz_v1_startup_real_path_size(p.dungeon_path, &dungeon_size))
        return 0;
    // Two flags share one value, graphics_found in bit 32 and assets_ready in bit 0, so both set
    // give 0x100000001.
    const uint64_t found = ((uint64_t)(p.graphics_found != 0) << 32) | (uint64_t)(p.assets_ready != 0);
    // graphics_kind passes through uint32_t so that a negative value would not spread into the
    // upper half, where the scan function below puts its mode. Success also needs a nonzero hash,
    // because 0 stands for no receipt.
    return rqz_v1_startup_real_receipt_from_profile_fields(p.data_dir, p.graphics_path, p.dungeon_path,
                                                           p.graphics_md5, p.dungeon_md5, graphics_size, dungeon_size,
                                                           (uint32_t)p.variant, (uint64_t)(uint32_t)p.graphics_kind,
                                                           found, (uint32_t)(p.dungeon_found != 0), real) == 1 &&
                   real->hash != 0
               ? 1
               : 0;
}

namespace {

struct ProfileRelease {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using HeldProfile = std::unique_ptr<RqzV1BootProfile, ProfileRelease>;

HeldProfile scanned_profile(const char *data_folder, int *scan) {
    // The memory starts zeroed and is handed to rqz_v1_boot_profile_free when the holder goes out
    // of scope, also when the initialisation fails.
    HeldProfile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
    if (!p || !rqz_v1_boot_profile_init(p.get(), data_folder)) return nullptr;
    *scan = rqz_v1_boot_scan_assets(p.get());
    return p;
}

}  // namespace

// Returns -1 without a receipt, -2 when the folder or the profile cannot be used, -3 when the
// media is incomplete and 0 otherwise. A scan result of -1 also ends in 0, with just the mode and
// the folder filled in, so a caller must look into the receipt before taking 0 as proof.
int rqz_v1_startup_real_scan_and_receipt(const char *data_folder, uint32_t mode, RqzV1StartupRealReceipt *receipt) {
    if (!receipt) return -1;
    rqz_v1_startup_real_receipt_init(receipt);
    std::error_code error;
    // With the error_code form, a folder that cannot be queried counts as no directory instead of
    // raising an exception.
    if (!data_folder || !data_folder[0] || !std::filesystem::is_directory(data_folder, error)) return -2;
    int scan = -1;
    HeldProfile profile = scanned_profile(data_folder, &scan);
    if (!profile) return -2;
    const RqzV1BootProfile &p = *profile;
    receipt->mode = mode;
    std::snprintf(receipt->data_folder, sizeof receipt->data_folder, "%s", p.data_dir);
    if (scan == -1) return 0;
    uint64_t graphics_size = 0, dungeon_size = 0;
    if (!p.graphics_found || !p.dungeon_found || !p.graphics_path[0] || !p.dungeon_path[0] || !p.graphics_md5[0] ||
        !p.dungeon_md5[0] || !rqz_v1_startup_real_path_size(p.graphics_path, &graphics_size) ||
        !rqz_v1_startup_real_path_size(p.dungeon_path, &dungeon_size))
        return -3;
    const uint64_t found = ((uint64_t)(p.graphics_found != 0) << 32) | (uint64_t)(p.assets_ready != 0);
    // The mode takes the upper 32 bits beside graphics_kind: mode 2 with kind 3 gives 0x200000003.
    // The receipt made straight from a profile leaves that half 0, so the two agree there only for
    // mode 0.
    rqz_v1_startup_real_receipt_from_profile_fields(p.data_dir, p.graphics_path, p.dungeon_path, p.graphics_md5,
                                                    p.dungeon_md5, graphics_size, dungeon_size, (uint32_t)p.variant,
                                                    (uint64_t)mode << 32 | (uint32_t)p.graphics_kind, found,
                                                    (uint32_t)(p.dungeon_found != 0), receipt);
    return 0;
}

// The cheap tests on the receipt come first and the folder is scanned only after its hash holds.
// The caller owns a usable profile only on 1; when the scan or the checksums fail, the profile has
// already been cleaned up.
int rqz_v1_boot_profile_from_startup_real_receipt_pc34(const RqzV1StartupRealReceipt *receipt,
                                                       RqzV1BootProfile *profile) {
    if (!receipt || !profile) return 0;
    const RqzV1StartupRealReceipt &r = *receipt;
    for (uint32_t word : r.complete)
        if (word != 1) return 0;
    if (!r.graphics_path[0] || !r.graphics_md5[0] || !r.dungeon_md5[0] || !r.data_folder[0] || !r.hash) return 0;
    // The hash is recomputed on a copy: a stored receipt is only read here.
    RqzV1StartupRealReceipt copy = r;
    if (rqz_v1_startup_real_receipt_recompute_hash(&copy) != 1 || copy.hash != r.hash) return 0;
    if (!rqz_v1_boot_profile_init(profile, r.data_folder)) return 0;
    // The scan must return 0 here. A folder with a complete set of files is still refused when
    // their checksums are not those of the receipt, so replaced media does not pass under an old
    // receipt.
    if (rqz_v1_boot_scan_assets(profile) != 0 || !profile->assets_ready ||
        std::strcmp(profile->graphics_md5, r.graphics_md5) != 0 ||
        std::strcmp(profile->dungeon_md5, r.dungeon_md5) != 0) {
        rqz_v1_boot_cleanup(profile);
        return 0;
    }
    return 1;
}

void rqz_v1_boot_startup_visual_sequence_capture_receipt_init_pc34(RqzV1StartupVisualSequenceReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(const RqzV1BootProfile *profile,
                                                                          RqzV1StartupVisualSequenceReceipt *receipt) {
    if (!receipt) return 0;
    rqz_v1_boot_startup_visual_sequence_capture_receipt_init_pc34(receipt);
    RqzV1StartupVisualSequenceReceipt &r = *receipt;
    // The schedule's constants are filled in before the profile is tested, so they are present
    // even when the result is 0.
    r.presents_ticks = RQZ_STARTUP_PRESENTS_TICKS;
    r.zoom_ticks = RQZ_STARTUP_ZOOM_TICKS;
    r.hold_ticks = RQZ_STARTUP_HOLD_TICKS;
    r.subtitle_ticks = RQZ_STARTUP_SUBTITLE_TICKS;
    r.pre_open_delay = RQZ_STARTUP_PRE_OPEN_DELAY_TICKS;
    r.door_steps = RQZ_STARTUP_DOOR_STEPS;
    if (!profile) return 0;
    // Every sample is sealed with the media the profile found.
    RqzV1StartupRealReceipt real;
    r.real_receipt_complete = (uint32_t)rqz_v1_boot_startup_real_receipt_from_profile_pc34(profile, &real);
    // Can be read before the verdict is tested, because the call above initialises real even when
    // it fails.
    const uint64_t media = real.hash;
    if (!r.real_receipt_complete) return 0;

    RqzV1StartupRenderPlan plan;
    for (int32_t i = 0; i < RQZ_VISUAL_TITLE_SAMPLES; ++i) {
        RqzV1StartupPlanFacts f = entrance_facts();
        f.title_active = 1;
        f.title_frame = kTitleFrames[i];
        RqzV1StartupVisualSample &s = r.samples[i];
        // take() must come first, as the other tests read the plan it builds. It also clears the
        // sample, which does no harm to ok, since that is stored after the whole expression has
        // run.
        s.ok = take(f, media, i, 0, &s, &plan) && plan.kind == 1 && plan.title_stage == kTitleStages[i] &&
                       plan.title_source_step == kTitleSteps[i] && plan.button_count == 0
                   ? 1
                   : 0;
    }
    {
        RqzV1StartupVisualSample &s = r.samples[RQZ_VISUAL_SAMPLE_ENTRANCE];
        s.ok = take(entrance_facts(), media, RQZ_VISUAL_SAMPLE_ENTRANCE, 0, &s, &plan) && menu_shown(plan) ? 1 : 0;
    }
    {
        RqzV1StartupVisualSample &s = r.samples[RQZ_VISUAL_SAMPLE_IMPORTED_PARTY];
        const int32_t count = profile->imported_champion_count;
        // Having no imported party is no failure: the sample counts as ok and skipped, with a zero
        // hash. An imported party must have 1 to 4 champions.
        if (!profile->imported_party_ready) {
            std::memset(&s, 0, sizeof s);
            s.ok = s.skipped = 1;
        } else {
            s.ok = take(entrance_facts(), media, RQZ_VISUAL_SAMPLE_IMPORTED_PARTY, count, &s, &plan) &&
                           menu_shown(plan) && count >= 1 && count <= 4
                       ? 1
                       : 0;
        }
    }
    {
        RqzV1StartupPlanFacts f = entrance_facts();
        f.entrance_stage = 6;
        f.door_opening_active = 1;
        // With the delay still running, door_step stays at the 0 from entrance_facts(), and the
        // plan must be kind 5.
        f.pre_open_delay = RQZ_STARTUP_PRE_OPEN_DELAY_TICKS;
        RqzV1StartupVisualSample &s = r.samples[RQZ_VISUAL_SAMPLE_PRE_OPEN];
        s.ok = take(f, media, RQZ_VISUAL_SAMPLE_PRE_OPEN, 0, &s, &plan) && plan.kind == 5 ? 1 : 0;
    }
    {
        RqzV1StartupPlanFacts f = entrance_facts();
        f.entrance_stage = 6;
        f.door_opening_active = 1;
        // Here the delay is left at 0, so the doors are moving and the plan must be kind 6 at this
        // very step.
        f.door_step = 3;
        RqzV1StartupVisualSample &s = r.samples[RQZ_VISUAL_SAMPLE_DOORS];
        s.ok = take(f, media, RQZ_VISUAL_SAMPLE_DOORS, 0, &s, &plan) && plan.kind == 6 && plan.door_step == 3 ? 1 : 0;
    }
    {
        RqzV1StartupPlanFacts f = entrance_facts();
        f.credits_active = 1;
        RqzV1StartupVisualSample &s = r.samples[RQZ_VISUAL_SAMPLE_CREDITS];
        s.ok = take(f, media, RQZ_VISUAL_SAMPLE_CREDITS, 0, &s, &plan) && plan.kind == 4 ? 1 : 0;
    }
    return rqz_v1_boot_startup_visual_sequence_judge_pc34(&r);
}

// Works only from the samples and real_receipt_complete and writes the derived fields anew, so it
// can be run again on a receipt that is already filled.
int rqz_v1_boot_startup_visual_sequence_judge_pc34(RqzV1StartupVisualSequenceReceipt *receipt) {
    if (!receipt) return 0;
    RqzV1StartupVisualSequenceReceipt &r = *receipt;
    const RqzV1StartupVisualSample *s = r.samples;
    uint32_t title_hashes[RQZ_VISUAL_TITLE_SAMPLES];
    bool titles = true;
    for (int32_t i = 0; i < RQZ_VISUAL_TITLE_SAMPLES; ++i) {
        title_hashes[i] = s[i].proof_hash;
        titles = titles && s[i].ok;
    }
    // Four frames of a title that moves: two equal pictures mean a frame
    // was not drawn from its own state.
    r.unique_title_hashes = rqz_v1_boot_count_unique_hashes_pc34(title_hashes, RQZ_VISUAL_TITLE_SAMPLES);
    // Needs four good samples and four different hashes; three different ones leave title_ok at 0.
    r.title_ok = titles && r.unique_title_hashes == RQZ_VISUAL_TITLE_SAMPLES ? 1 : 0;
    r.entrance_ok = s[RQZ_VISUAL_SAMPLE_ENTRANCE].ok ? 1 : 0;
    r.imported_party_ok = s[RQZ_VISUAL_SAMPLE_IMPORTED_PARTY].ok ? 1 : 0;
    r.imported_party_skipped = s[RQZ_VISUAL_SAMPLE_IMPORTED_PARTY].skipped ? 1 : 0;
    r.pre_open_ok = s[RQZ_VISUAL_SAMPLE_PRE_OPEN].ok ? 1 : 0;
    r.door_ok = s[RQZ_VISUAL_SAMPLE_DOORS].ok ? 1 : 0;
    r.credits_ok = s[RQZ_VISUAL_SAMPLE_CREDITS].ok ? 1 : 0;
    // The imported party is counted in here as well, and a skipped one passes because its ok is 1.
    r.door_and_credits_ok = r.imported_party_ok && r.pre_open_ok && r.door_ok && r.credits_ok ? 1 : 0;
    r.samples_ok = r.entrance_ok && r.door_and_credits_ok ? 1 : 0;
    Fnv32 f;
    // A skipped sample still adds its zero word, so each sample keeps its place in the sequence
    // hash.
    for (const RqzV1StartupVisualSample &one : r.samples) f.word(one.proof_hash);
    r.sequence_hash = f.sealed();
    r.ready = r.real_receipt_complete && r.title_ok && r.samples_ok ? 1 : 0;
    return (int)r.ready;
}

namespace {

// Any fixed values, used the same everywhere: the consumption digest's own
// starting state and its 41-character tag with its terminating zero.
constexpr uint64_t kConsumptionStart = 0x6A09E667F3BCC908ull;
constexpr char kConsumptionTag[42] = "GLIMMERAK/RQZ/V1-PC34/PACKAGE-CONSUMPTION";
static_assert(sizeof kConsumptionTag == 42);

// One expected surface. The table below is used both to check the session and to feed the digest,
// so changing the order of its rows changes each digest.
struct SurfaceShape {
    int32_t slot, width, height, graphic;
};
// The title bands, the door leaves, the entrance and the credits.
constexpr SurfaceShape kConsumedSurfaces[] = {
    {RQZ_STARTUP_SLOT_TITLE, 320, 153, 1},      {RQZ_STARTUP_SLOT_PRESENTS, 320, 16, 1},
    {RQZ_STARTUP_SLOT_LOGO, 320, 80, 1},        {RQZ_STARTUP_SLOT_SUBTITLE, 320, 57, 1},
    {RQZ_STARTUP_SLOT_LEFT_DOOR, 105, 161, 2},  {RQZ_STARTUP_SLOT_RIGHT_DOOR, 128, 161, 3},
    {RQZ_STARTUP_SLOT_ENTRANCE, 320, 200, 4},   {RQZ_STARTUP_SLOT_CREDITS, 320, 200, 5},
};

// Beyond the shape this makes sure that pixels is set, so the digest later covers the picture and
// not just its measurements.
bool surface_is(const RqzV1StartupSurface &s, int32_t width, int32_t height, int32_t graphic) {
    return s.valid && s.pixels && s.width == width && s.height == height && s.graphic == graphic;
}

}  // namespace

uint64_t rqz_v1_startup_real_hash_u64(uint64_t state, uint64_t value) { return gk_fnv1a64_le64(state, value); }

// A null surface leaves the state unchanged. One without pixels, or with a width or height of 0 or
// less, adds only its three numbers.
uint64_t rqz_v1_startup_real_hash_surface_pc34(uint64_t state, const RqzV1StartupSurface *surface) {
    if (!surface) return state;
    for (int32_t v : {surface->width, surface->height, surface->graphic})
        state = rqz_v1_startup_real_hash_u64(state, (uint64_t)(int64_t)v);
    if (!surface->pixels || surface->width <= 0 || surface->height <= 0) return state;
    // One byte per pixel: a 320 by 200 surface adds 64000 bytes. Both sides are widened before the
    // multiplication, so it is not done in 32-bit int.
    return gk_fnv1a64_update(state, surface->pixels, (size_t)surface->width * (size_t)surface->height);
}

// out is cleared first and filled only after the last check, so a result of 0 goes with an
// all-zero receipt.
int rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(
    const RqzV1StartupRealReceipt *receipt, const RqzV1StartupAssetSession *session,
    RqzV1StartupPackageConsumptionReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!receipt || !session) return 0;
    // The stored receipt is only read: its recomputation runs on a copy.
    RqzV1StartupRealReceipt copy = *receipt;
    for (uint32_t word : copy.complete)
        if (word != 1) return 0;
    if (copy.variant != 1 || copy.graphics_kind != 3) return 0;
    // The digest and real_hash below take the hash recomputed here on the copy.
    if (rqz_v1_startup_real_receipt_recompute_hash(&copy) != 1 || !copy.hash) return 0;
    RqzV1StartupFullRuntimeReceipt full;
    if (!rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(session, &full) || !full.ok) return 0;
    const RqzV1StartupSurface *s = session->set.surfaces;
    for (const SurfaceShape &shape : kConsumedSurfaces)
        if (!surface_is(s[shape.slot], shape.width, shape.height, shape.graphic)) return 0;
    const RqzV1StartupSurface &view = s[RQZ_STARTUP_SLOT_HUD_VIEW];
    const RqzV1StartupSurface &panel = s[RQZ_STARTUP_SLOT_HUD_PANEL];
    if (!surface_is(view, 224, 136, 17)) return 0;
    // The panel may be absent, but one that is marked valid must have the exact shape. An absent
    // panel adds nothing to the digest, and panel_present tells the two cases apart.
    const bool with_panel = panel.valid != 0;
    if (with_panel && !surface_is(panel, 144, 73, 40)) return 0;

    // The order is fixed: tag, receipt hash, the eight table surfaces, view, panel if present,
    // then the two generations. Digests can be compared only while this order stays the same.
    uint64_t h = gk_fnv1a64_update(kConsumptionStart, kConsumptionTag, sizeof kConsumptionTag);
    h = rqz_v1_startup_real_hash_u64(h, copy.hash);
    for (const SurfaceShape &shape : kConsumedSurfaces) h = rqz_v1_startup_real_hash_surface_pc34(h, &s[shape.slot]);
    h = rqz_v1_startup_real_hash_surface_pc34(h, &view);
    if (with_panel) h = rqz_v1_startup_real_hash_surface_pc34(h, &panel);
    // The generations are part of the digest, so the same pictures loaded under another generation
    // give a different value.
    h = rqz_v1_startup_real_hash_u64(h, (uint64_t)(int64_t)session->session_generation);
    h = rqz_v1_startup_real_hash_u64(h, (uint64_t)(int64_t)session->runtime_generation);

    out->valid = 1;
    // Each check can be set to 1 without a further test, since a failed one has already returned
    // above.
    for (uint32_t &c : out->checks) c = 1;
    out->panel_present = with_panel ? 1 : 0;
    out->session_generation = session->session_generation;
    out->runtime_generation = session->runtime_generation;
    out->real_hash = copy.hash;
    // Sealed like the 32-bit hashes: 0 and 1 both become 1, so a valid receipt never carries a
    // zero digest.
    out->digest = h <= 1 ? 1 : h;
    return 1;
}
