// Title D's launch record: allocation and preparation of the four records a
// start needs, the party and campaign seeding from Track 02, the host
// receipts of a ready or failed start, and the hand-over to the game view.
#include "veskar/startup/veskar_v1_launch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/media/asset_vpath.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_campaign_mask.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_words.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace {

// The bound is 134,217,728 bytes. Both seeding routes test it before decoding, so an image of
// exactly that size passes and one byte more is refused, as is an empty one.
constexpr uint64_t kSeedMax = 128ull << 20;
constexpr size_t kIso5Lead = 460800;  // user data before a US ISO's first sector
// This is 458,752 bytes, that is 224 sectors of 2,048, one sector less than the lead above. Only
// the digests that veskar_v1_track02_md5_is_variant_4a accepts get it.
constexpr size_t kIso4aLead = 0x70000;

struct FreeDeleter {
    // The buffers held this way come from malloc, calloc or asset_read_path_alloc, so they must go
    // back through free. No destructor runs, which limits the zeroed() helper below to plain
    // records.
    void operator()(void *p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t, FreeDeleter>;

// Gives the receipt of a start that stops before a profile exists. The allocation calls it a
// second time after a cleanup, since the cleanup zeroes the launch together with the receipt set
// at the beginning.
void allocation_receipt(VeskarV1StartupHostReceipt *r) {
    veskar_v1_startup_host_receipt_init(r);
    r->status = 0;
    r->label = "BOOT";
    r->message = "BAD_INPUT";
    r->inspect_label = "VESKAR STARTUP";
    std::snprintf(r->inspect_text, sizeof r->inspect_text, "BAD_INPUT");
}

// Ends a failed start: everything released, only the error and the
// failure receipt left.
int fail(VeskarV1Launch *launch, int code) {
    // The receipt is built in a local because the cleanup zeroes the whole launch; written
    // straight into it, the receipt would be lost. Its texts are literals, so they outlive the
    // records freed here. The constant 0 lets callers end with "return fail(...)".
    VeskarV1StartupHostReceipt receipt;
    veskar_v1_boot_startup_launch_build_failure_host_receipt(code, &receipt);
    veskar_v1_boot_startup_launch_cleanup(launch);
    launch->error = code;
    launch->host_receipt = receipt;
    return 0;
}

// The user data of every sector placed where the disc's data track puts it.
Bytes user_data_image(const uint8_t *bytes, uint64_t size, const char *md5, uint64_t *length) {
    *length = 0;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    size_t lead = 0;
    if (variant == 5) {
        // A 2,048-byte-per-sector image must hold whole sectors; one with a remainder is refused
        // before anything is allocated, and the length stays 0.
        if (size % 2048) return nullptr;
        lead = kIso5Lead;
    } else if (variant == 4 && veskar_v1_track02_md5_is_variant_4a(md5)) {
        lead = kIso4aLead;
    }
    if (variant == 5 || lead) {
        // calloc supplies the zero fill for the lead, so only the image itself is copied. For
        // variant 5 an image of 2,048,000 bytes gives a stream of 2,508,800, and its first byte
        // lands at 460,800, the start of sector 225.
        Bytes image(static_cast<uint8_t *>(std::calloc(lead + (size_t)size, 1)));
        if (!image) return nullptr;
        std::memcpy(image.get() + lead, bytes, (size_t)size);
        *length = lead + size;
        return image;
    }
    // The raw images are handled in two steps: the user-data size is asked for first and
    // allocated, then the copy must report exactly that many bytes. A short copy gives null, and
    // the buffer is freed by its owner.
    uint64_t sectors = 0, user = 0;
    if (!veskar_v1_track02_raw_user_data_size(size, md5, &sectors, &user) || !user) return nullptr;
    Bytes image(static_cast<uint8_t *>(std::malloc((size_t)user)));
    uint64_t copied = 0;
    if (!image || !veskar_v1_track02_copy_raw_user_data(bytes, size, md5, image.get(), user, &copied) ||
        copied != user)
        return nullptr;
    *length = user;
    return image;
}

// Returns one record of zero bytes, or null when memory runs out, so each caller has to test it.
// T's constructor does not run: use it only for records whose all-zero state is a valid one.
template <typename T>
std::unique_ptr<T, FreeDeleter> zeroed() {
    return std::unique_ptr<T, FreeDeleter>(static_cast<T *>(std::calloc(1, sizeof(T))));
}

}  // namespace

// The returned texts are string literals, which is why receipts can keep the bare pointer after
// the launch is gone. A code outside 0 to -5 gives "UNKNOWN" instead of null, so the result can go
// straight into a "%s".
const char *veskar_v1_boot_startup_launch_failure_text(int code) {
    switch (code) {
    case 0: return "OK";
    case -1: return "BAD_INPUT";
    case -2: return "VESKAR TRACK 02 VERIFY FAILED";
    case -3: return "VESKAR TRACK 02 MISSING";
    case -4: return "VESKAR ASSET LOAD FAILED";
    case -5: return "VESKAR STARTUP STATE FAILED";
    default: return "UNKNOWN";
    }
}

// Works from the code alone, without a launch, so it can be used before or after the records are
// released. The message keeps the literal; inspect_text gets its own copy, cut to the field's
// size.
void veskar_v1_boot_startup_launch_build_failure_host_receipt(int code,
                                                              VeskarV1StartupHostReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->status = 0;
    r->label = "BOOT";
    r->message = veskar_v1_boot_startup_launch_failure_text(code);
    r->inspect_label = "VESKAR STARTUP";
    std::snprintf(r->inspect_text, sizeof r->inspect_text, "%s", r->message);
}

// Reads the media receipt and the save state, so it has to run after both have been filled; the
// allocation therefore calls it last. Profile and world are optional here: without them the plain
// summary line stays as the inspect text.
int veskar_v1_boot_startup_launch_build_host_receipt(VeskarV1Launch *launch) {
    if (!launch) return 0;
    VeskarV1StartupHostReceipt &r = launch->host_receipt;
    veskar_v1_startup_host_receipt_init(&r);
    r.status = 1;
    r.label = "BOOT";
    r.message = "VESKAR STARTUP";
    r.inspect_label = "VESKAR STARTUP";
    r.log_text = "T0: VESKAR STARTUP READY";
    const VeskarV1StartupMediaReceipt &m = launch->media_receipt;
    const VeskarV1SaveResume &s = launch->save_resume;
    // Until the save has been evaluated its record says nothing, so the claim reads "UNKNOWN" and
    // both slot counts are given as 0, whatever the record holds.
    const bool evaluated = launch->save_resume_evaluated != 0;
    // The line is cut to 256 characters here and once more to the receipt's own field. It is kept
    // apart from the field because the chapter receipt takes it as input, and the field is
    // overwritten with the chapter's status text afterwards.
    char text[257];
    std::snprintf(text, sizeof text,
                  "VESKAR TRACK 02 VERIFIED; variant=%s bytes=%lu media_ready=%d md5=%s; SAVE %s "
                  "vksv=%d srm=%d; roster_names=%d status=%s text_prompts=%d text_status=%s; "
                  "CHOOSE A STAGE",
                  veskar_v1_track02_variant_name(m.variant), (unsigned long)m.length, m.ready,
                  m.md5[0] ? m.md5 : "UNKNOWN", evaluated && s.claim_text[0] ? s.claim_text : "UNKNOWN",
                  evaluated ? s.vksv_valid_slots : 0, evaluated ? s.recognised_slots : 0,
                  m.roster_count, veskar_v1_track02_signal_status_name(m.sample_status),
                  m.prompt_length > 0 ? 1 : 0, veskar_v1_track02_signal_status_name(m.marker_status));
    std::snprintf(r.inspect_text, sizeof r.inspect_text, "%s", text);
    if (launch->profile && launch->world) {
        VeskarV1ChapterProfile chapter{};
        chapter.assets_verified = launch->profile->hash_verified ? 1 : 0;
        std::snprintf(chapter.region_tag, sizeof chapter.region_tag, "%s", launch->profile->region_tag);
        std::snprintf(chapter.region_text, sizeof chapter.region_text, "%s", launch->profile->platform);
        VeskarV1StartupChapterInspectReceipt chapter_receipt;
        // Only a successful chapter receipt replaces the text and the label. On failure both keep
        // the values set above, so the receipt is complete either way.
        if (veskar_v1_startup_chapter_inspect_receipt_from_facts(&chapter, launch->world, text,
                                                                 &chapter_receipt)) {
            std::snprintf(r.inspect_text, sizeof r.inspect_text, "%s", chapter_receipt.status_text);
            r.inspect_label = "STARTUP";
        }
    }
    return 1;
}

namespace {

// Seeds the party and the campaign sources from the bytes of the profile's
// verified Track 02, whose digest the proof says they have.
int init_source_from_track02(const VeskarV1BootProfile *profile, const uint8_t *track02, size_t size,
                             const VeskarV1Track02Proof *proof, VeskarV1World *world) {
    const char *md5 = profile->graphics_md5;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    // Binding knows two editions, decoding three. Variant 1 and variant 4a give 1 for both;
    // variant 3 decodes as 3 but binds as 2; variant 5 gives 2 for both.
    const int bind_edition = variant == 1 || veskar_v1_track02_md5_is_variant_4a(md5) ? 1 : 2;
    const int decode_edition = variant == 3 ? 3 : bind_edition;
    // The party is seeded straight into the world, and a later step that fails does not undo it. A
    // caller that gets 0 must therefore discard or restore the world; the launch allocation does
    // so through fail().
    if (!veskar_v1_party_init_veskar_from_track02_proven(&world->party, track02, size, md5, proof)) return 0;
    uint64_t length = 0;
    // The party reader takes the track as it stands, while the two decoders below take user data
    // with the pregap in place. The converted image is freed on return, so it serves only the
    // decoding.
    Bytes image = user_data_image(track02, size, md5, &length);
    if (!image) return 0;
    auto mask = zeroed<VeskarV1Track02CampaignMaskSource>();
    auto texts = zeroed<VeskarV1Track02RetrievalTexts>();
    if (!mask || !texts) return 0;
    veskar_v1_track02_decode_campaign_mask_source(image.get(), length, decode_edition, mask.get());
    veskar_v1_track02_decode_retrieval_text_source(image.get(), length, decode_edition, texts.get());
    veskar_v1_world_bind_track02_retrieval_text_source(world, texts.get(), bind_edition);
    // The mask binding alone decides the result. The retrieval texts are bound before it, and
    // their outcome does not stop the start.
    return veskar_v1_world_bind_track02_campaign_mask_source(world, mask.get(), bind_edition);
}

// The launch's asset holds the bytes read from the profile's Track 02 path
// after the scan hashed it; when its proof covers them they are seeded
// from as they stand, not read and hashed once more.
int init_source_of_launch(const VeskarV1Launch *launch) {
    const VeskarV1BootProfile *profile = launch->profile;
    const VskAsset *asset = launch->asset;
    // The shortcut needs a verified profile, a known digest, a loaded track and a proof covering
    // exactly these bytes for this digest. If one of them fails, the file is read from the
    // profile's path and hashed again.
    if (!profile->hash_verified || !veskar_v1_track02_variant_for_md5(profile->graphics_md5) ||
        !asset->track02_loaded ||
        !veskar_v1_track02_proof_covers(&asset->track02_proof, asset->track02, asset->track02_size,
                                        profile->graphics_md5))
        return veskar_v1_boot_init_source_veskar_party(profile, launch->world);
    // The same size limits as on the path route, tested before the 64-bit size is narrowed to
    // size_t.
    if (asset->track02_size < 1 || asset->track02_size > kSeedMax) return 0;
    return init_source_from_track02(profile, asset->track02, (size_t)asset->track02_size, &asset->track02_proof,
                                    launch->world);
}

}  // namespace

int veskar_v1_boot_init_source_veskar_party(const VeskarV1BootProfile *profile,
                                            VeskarV1World *world) {
    if (!profile || !world || !profile->hash_verified) return 0;
    if (!veskar_v1_track02_variant_for_md5(profile->graphics_md5)) return 0;
    uint8_t *raw = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(profile->graphics_path, &raw, &size)) return 0;
    // Ownership is taken before the size test, so that an empty or oversized file is freed on the
    // early return as well.
    Bytes bytes(raw);
    if (size < 1 || size > kSeedMax) return 0;
    // One hash of the image, which the roster reader takes as proven.
    VeskarV1Track02Proof proof{};
    // The profile's hash_verified speaks of an earlier read. The bytes just read are proved
    // against the digest before the party is seeded, so a file changed in between is refused.
    if (!veskar_v1_track02_prove(bytes.get(), size, profile->graphics_md5, &proof)) return 0;
    return init_source_from_track02(profile, bytes.get(), size, &proof, world);
}

// Runs in a fixed order: four records, profile with asset and save, world, seeding, viewport,
// title and save receipts, media, host receipt. From the profile step on, each failure goes
// through fail(), which leaves only an error and its receipt. A caller gets either a complete
// launch or one that owns nothing.
int veskar_v1_boot_startup_launch_alloc(const char *data_dir, const char *verified_path,
                                        const char *verified_md5, const char *explicit_save_path,
                                        VeskarV1Launch *launch) {
    if (!launch) return 0;
    // Overwrites the pointers without freeing them. A launch that still owns records must go
    // through the cleanup before it is used again, or those records leak.
    std::memset(launch, 0, sizeof *launch);
    // Error and receipt are set before the arguments are tested, so the return for a null or empty
    // data_dir already carries both.
    launch->error = VESKAR_BOOT_BAD_INPUT;
    allocation_receipt(&launch->host_receipt);
    if (!data_dir || !data_dir[0]) return 0;
    launch->profile = static_cast<VeskarV1BootProfile *>(std::calloc(1, sizeof(VeskarV1BootProfile)));
    launch->world = static_cast<VeskarV1World *>(std::calloc(1, sizeof(VeskarV1World)));
    launch->viewport = static_cast<VeskarVp *>(std::calloc(1, sizeof(VeskarVp)));
    launch->asset = static_cast<VskAsset *>(std::calloc(1, sizeof(VskAsset)));
    if (!launch->profile || !launch->world || !launch->viewport || !launch->asset) {
        // Some of the four records may exist while others are null; the release skips the null
        // ones. The cleanup also wipes error and receipt, so both are set again after it.
        veskar_v1_boot_startup_launch_cleanup(launch);
        launch->error = VESKAR_BOOT_BAD_INPUT;
        allocation_receipt(&launch->host_receipt);
        return 0;
    }
    // Starts as bad input, so a preparation that fails without writing a code still gives fail()
    // an error to report.
    int32_t error = VESKAR_BOOT_BAD_INPUT;
    if (!veskar_v1_boot_prepare_startup_profile(launch->profile, data_dir, verified_path, verified_md5,
                                                explicit_save_path, launch->asset,
                                                &launch->save_resume,
                                                &launch->save_resume_evaluated, &error))
        return fail(launch, error);
    veskar_v1_world_init_runtime(launch->world);
    // Only a verified profile is seeded. With an unverified one the start goes on without Track 02
    // seeding; it is not treated as a failure.
    if (launch->profile->hash_verified && !init_source_of_launch(launch))
        return fail(launch, VESKAR_BOOT_VERIFY_FAILED);
    if (!veskar_vp_ops()->init_from_data_dir(launch->viewport, data_dir))
        return fail(launch, VESKAR_BOOT_BAD_INPUT);
    if (!veskar_v1_startup_initial_title_state_receipt(launch->world, &launch->initial_title,
                                                       &launch->initial_title_receipt) ||
        !veskar_v1_startup_save_resume_state_receipt(&launch->save_resume,
                                                     launch->save_resume_evaluated,
                                                     &launch->save_resume_receipt))
        return fail(launch, VESKAR_BOOT_STATE_FAILED);
    const VskAsset *asset = launch->asset;
    // Pointer and size go in as a pair: a size of 0 sends a null pointer and a null pointer sends
    // a size of 0, so the capture never sees one without the other.
    veskar_v1_startup_media_capture_track02_state_receipt(asset->track02_size ? asset->track02 : nullptr,
                                                          asset->track02 ? asset->track02_size : 0,
                                                          launch->profile->graphics_md5,
                                                          &launch->media_receipt);
    // The world copies what it keeps of the routes (their packed maps and
    // digests), so binding from this temporary record leaves nothing
    // pointing into it once the detach has copied it and the cleanup
    // zeroed it.
    if (veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(&launch->media_receipt)) {
        veskar_v1_startup_media_bind_runtime_receipt(launch->world, &launch->media_receipt);
        veskar_v1_startup_media_bind_runtime_palette(launch->world, asset->track02, asset->track02_size,
                                                     launch->profile->graphics_md5);
    }
    veskar_v1_boot_startup_launch_build_host_receipt(launch);
    launch->error = VESKAR_BOOT_OK;
    return 1;
}

namespace {

// A fresh start from the player's disc has no capture plan yet: no plan, or
// an all-zero one, is absent, and ready media binds without it.
bool plan_absent(const VeskarV1Track02CaptureTargetPlan *plan) {
    return !plan || veskar_v1_track02_capture_target_plan_absent(plan);
}

}  // namespace

// On refusal campaign_bound is 0, but the campaign copy may remain. A null campaign or a failed
// allocation leaves it zeroed; a campaign that is incomplete, has another digest or fails its plan
// stays readable in the launch without being bound.
int veskar_v1_boot_startup_launch_bind_campaign_media(VeskarV1Launch *launch,
                                                      const VeskarV1Track02Campaign *campaign,
                                                      const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!launch) return 0;
    // The campaign may be the launch's own copy: take it before clearing.
    auto taken = zeroed<VeskarV1Track02Campaign>();
    if (taken && campaign) *taken = *campaign;
    std::memset(&launch->campaign, 0, sizeof launch->campaign);
    launch->campaign_bound = 0;
    if (!campaign || !taken) return 0;
    launch->campaign = *taken;
    const VeskarV1Track02Campaign &c = *taken;
    const bool complete = c.status == VESKAR_CAMPAIGN_STATUS_READY && veskar_v1_track02_campaign_ready(&c) &&
                          c.intake.status == VESKAR_TRACK02_INTAKE_VERIFIED && c.intake.from_cue &&
                          c.intake.track02_path[0] && c.intake.source_path[0];
    // The campaign has to carry the same digest as the launch's profile, otherwise its media would
    // belong to a different image from the one the world was seeded from.
    if (!launch->profile || !complete ||
        std::strcmp(c.track02_md5, launch->profile->graphics_md5) != 0 ||
        !(plan_absent(plan) || veskar_v1_track02_campaign_media_bind_capture_plan(&c, plan)))
        return 0;
    launch->campaign_bound = 1;
    return 1;
}

// Discovers the campaign, allocates the launch from its verified track, then binds the two. The
// discovered record stays in a heap copy of its own, because both the allocation and the cleanup
// zero the launch.
int veskar_v1_boot_startup_launch_alloc_from_campaign_media(
    const char *data_dir, const char *media_path, const char *md5, const char *explicit_save_path,
    const VeskarV1Track02CaptureTargetPlan *plan, VeskarV1Launch *launch) {
    if (!launch) return 0;
    std::memset(launch, 0, sizeof *launch);
    auto campaign = zeroed<VeskarV1Track02Campaign>();
    if (!campaign || !veskar_v1_track02_campaign_media_discover(media_path, md5, 4, campaign.get()))
        return 0;
    // Put into the launch before the checks, so that a refusal just below still shows the caller
    // what was discovered.
    launch->campaign = *campaign;
    const VeskarV1Track02Campaign &c = *campaign;
    if (c.status != VESKAR_CAMPAIGN_STATUS_READY || c.intake.status != VESKAR_TRACK02_INTAKE_VERIFIED ||
        !c.intake.track02_path[0] || !veskar_v1_track02_campaign_media_bind_capture_plan(&c, plan))
        return 0;
    if (!veskar_v1_boot_startup_launch_alloc(data_dir, c.intake.track02_path, c.track02_md5,
                                             explicit_save_path, launch)) {
        // The allocation has zeroed the launch, so the campaign is put back from the local copy.
        // Error and host receipt from the failed allocation stay as they are.
        launch->campaign = c;
        launch->campaign_bound = 0;
        return 0;
    }
    if (!veskar_v1_boot_startup_launch_bind_campaign_media(launch, &c, plan)) {
        veskar_v1_boot_startup_launch_cleanup(launch);
        launch->campaign = c;
        return 0;
    }
    return 1;
}

// Moves the four records to the detached runtime and copies the receipts by value. The target is
// zeroed first, so it must not own records at that moment. If one of the four is null nothing
// moves, and the launch keeps what it has.
int veskar_v1_boot_startup_launch_detach_runtime(VeskarV1Launch *launch,
                                                 VeskarV1DetachedRuntime *d) {
    if (!d) return 0;
    std::memset(d, 0, sizeof *d);
    if (!launch || !launch->profile || !launch->world || !launch->viewport || !launch->asset)
        return 0;
    d->profile = launch->profile;
    d->world = launch->world;
    d->viewport = launch->viewport;
    d->asset = launch->asset;
    d->initial_title_receipt = launch->initial_title_receipt;
    d->save_resume_receipt = launch->save_resume_receipt;
    d->media_receipt = launch->media_receipt;
    d->host_receipt = launch->host_receipt;
    d->campaign = launch->campaign;
    d->campaign_bound = launch->campaign_bound;
    // The digest and the path are copied while launch->profile is still set; after the hand-over
    // the launch no longer reaches the profile.
    std::snprintf(d->graphics_md5, sizeof d->graphics_md5, "%s", launch->profile->graphics_md5);
    std::snprintf(d->display_name, sizeof d->display_name, "VESKARIAD");
    std::snprintf(d->title_id, sizeof d->title_id, "veskar");
    std::snprintf(d->track02_path, sizeof d->track02_path, "%s", launch->profile->graphics_path);
    // Clearing the pointers ends the launch's ownership. A later cleanup then finds nothing to
    // free, and the records are released once, through the detached runtime.
    launch->profile = nullptr;
    launch->world = nullptr;
    launch->viewport = nullptr;
    launch->asset = nullptr;
    return 1;
}

// Takes the address of each owner pointer and sets it to null after the release, so a second call
// with the same arguments frees nothing. A null address or a null record is skipped, which lets
// half-built launches through.
void veskar_v1_boot_runtime_release(VeskarV1BootProfile **owner, VeskarV1World **world,
                                    VeskarVp **viewport, VskAsset **asset) {
    if (viewport && *viewport) {
        // Two stages: the viewport's own free function first, for what the record holds, then the
        // record itself. The asset below follows the same order; reversed, the first call would
        // read freed memory.
        veskar_vp_ops()->free(*viewport);
        std::free(*viewport);
        *viewport = nullptr;
    }
    if (asset && *asset) {
        vsk_asset_free(*asset);
        std::free(*asset);
        *asset = nullptr;
    }
    if (world && *world) {
        std::free(*world);
        *world = nullptr;
    }
    if (owner && *owner) {
        std::free(*owner);
        *owner = nullptr;
    }
}

void veskar_v1_boot_startup_launch_cleanup(VeskarV1Launch *launch) {
    if (!launch) return;
    veskar_v1_boot_runtime_release(&launch->profile, &launch->world, &launch->viewport,
                                   &launch->asset);
    std::memset(launch, 0, sizeof *launch);
}

void veskar_v1_boot_cleanup(void) {}
